/*
 * Holds the mode names and the clamped frame-rate and scale settings that window implementations
 * share.
 */
#include "engine/platform/WindowControl.h"

#include <algorithm>
#include <cmath>

namespace engine {

const char* window_mode_name(WindowMode mode) {
    switch (mode) {
        case WindowMode::WINDOWED: return "windowed";
        case WindowMode::MINIMIZED: return "minimized";
        case WindowMode::MAXIMIZED: return "maximized";
        case WindowMode::FULLSCREEN: return "fullscreen";
        case WindowMode::EXCLUSIVE_FULLSCREEN: return "exclusive_fullscreen";
    }
    return "windowed";
}

void WindowControl::set_max_fps(int fps) { _max_fps = std::clamp(fps, 0, MAX_FPS_LIMIT); }

// Ignores the cap set through set_max_fps: with vsync on, a 144 Hz display gives 144, and a
// reported rate of 0 gives 60.
int WindowControl::default_max_fps() const {
    const int rate = get_refresh_rate();
    if (!is_vsync() || rate <= 0) return FALLBACK_MAX_FPS;
    return std::min(rate, MAX_FPS_LIMIT);
}

void WindowControl::set_content_scale(double scale) {
    // std::clamp would let NaN through, so non-finite values are dropped and the old scale stays.
    if (!std::isfinite(scale)) return;
    scale = std::clamp(scale, MIN_CONTENT_SCALE, MAX_CONTENT_SCALE);
    if (scale == _content_scale) return;
    _content_scale = scale;
    content_scale_changed.emit(scale);
}

}  // namespace engine
