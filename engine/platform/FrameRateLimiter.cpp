#include "engine/platform/FrameRateLimiter.h"

#include <algorithm>

namespace engine {

void FrameRateLimiter::set_max_fps(int fps) {
    _max_fps = std::max(0, fps);
    _started = false;
}

std::uint64_t FrameRateLimiter::frame_done(std::uint64_t now_usec) {
    if (_max_fps <= 0) return 0;
    const std::uint64_t period = 1000000u / static_cast<std::uint64_t>(_max_fps);
    if (!_started) {
        _started = true;
        _next_usec = now_usec;
    }
    _next_usec += period;  // when the next frame may start
    if (now_usec >= _next_usec) {
        if (now_usec - _next_usec >= period) _next_usec = now_usec;  // a stall: start the schedule over
        return 0;
    }
    return _next_usec - now_usec;
}

}  // namespace engine
