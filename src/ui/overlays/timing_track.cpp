/*
 * Paints a horizontal timing bar from stored ratios. set_state, flash and fade_feedback change the
 * stored values and queue a redraw; _draw only reads them and turns them into pixels from the
 * current size. Layers go back to front, so the completed part lies under the target zone and the
 * marker over both. The feedback outline fades only while fade_feedback is called with the elapsed
 * seconds.
 */
#include "src/ui/overlays/timing_track.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Rect2.h"

namespace game {

using engine::Color;
using engine::Rect2;

namespace {
constexpr float INSET = 3.0f;
constexpr Color BACKGROUND{0.03f, 0.03f, 0.03f, 0.96f};
constexpr Color EDGE{0.42f, 0.37f, 0.29f, 1.0f};
constexpr Color INNER{0.09f, 0.085f, 0.08f, 1.0f};
constexpr Color INNER_TOP_LINE{1.0f, 1.0f, 1.0f, 0.07f};
constexpr Color COMPLETED{0.74f, 0.57f, 0.27f, 0.35f};
constexpr Color ZONE_DARK{0.08f, 0.32f, 0.1f, 1.0f};
constexpr Color ZONE_BRIGHT{0.22f, 0.66f, 0.25f, 1.0f};
constexpr Color ZONE_TOP_LINE{0.72f, 0.95f, 0.7f, 1.0f};
constexpr Color MARKER_SHADOW{0.0f, 0.0f, 0.0f, 0.85f};
constexpr Color MARKER{0.96f, 0.95f, 0.9f, 1.0f};
constexpr Color MARKER_LIGHT{1.0f, 1.0f, 1.0f, 0.55f};

double clamp01(double value) { return std::clamp(value, 0.0, 1.0); }
}  // namespace

TimingTrack::TimingTrack() : engine::Control("Track") {
    set_custom_minimum_size({MIN_WIDTH, MIN_HEIGHT});
    set_mouse_filter(MouseFilter::IGNORE);
}

void TimingTrack::set_state(const State& state) {
    // The width comes first because the start's upper bound depends on it: a start of 0.95 with
    // width 0.16 becomes 0.84, so the zone ends exactly at 1.
    _state.target_width = std::clamp(state.target_width, 0.02, 1.0);
    _state.target_start = std::clamp(state.target_start, 0.0, 1.0 - _state.target_width);
    _state.marker_position = clamp01(state.marker_position);
    _state.completed_ratio = clamp01(state.completed_ratio);
    _state.marker_visible = state.marker_visible;
    queue_redraw();
}

void TimingTrack::flash(const Color& color) {
    _feedback_color = color;
    _feedback_strength = 1.0f;
    queue_redraw();
}

void TimingTrack::fade_feedback(double delta) {
    if (_feedback_strength <= 0.0f) return;
    // From full strength the outline lasts 1 / 4.5, about 0.22 seconds; a delta of 0.1 takes 1.0
    // down to 0.55.
    _feedback_strength = std::max(0.0f, _feedback_strength - static_cast<float>(delta) * FEEDBACK_FADE_PER_SECOND);
    queue_redraw();
}

void TimingTrack::_draw() {
    const engine::Vector2 size = get_size();
    const Rect2 inner{{INSET, INSET}, {size.x - 2 * INSET, size.y - 2 * INSET}};
    // At 6 pixels or less in either direction the insets leave no interior, so not even the frame
    // is drawn.
    if (inner.size.x <= 0.0f || inner.size.y <= 0.0f) return;
    const float left = inner.position.x;
    const float right = left + inner.size.x;
    const float top = inner.position.y;

    draw_rect(Rect2{{0, 0}, size}, BACKGROUND);
    draw_rect(Rect2{{0.5f, 0.5f}, {size.x - 1.0f, size.y - 1.0f}}, EDGE, false, 1.0f);
    draw_rect(inner, INNER);
    draw_rect(Rect2{{left, top}, {inner.size.x, 1.0f}}, INNER_TOP_LINE);

    const float done = std::floor(inner.size.x * static_cast<float>(_state.completed_ratio));
    if (done > 0.0f) draw_rect(Rect2{{left, top}, {done, inner.size.y}}, COMPLETED);

    const float zone_left = left + std::floor(inner.size.x * static_cast<float>(_state.target_start));
    // At least 3 pixels keep a narrow zone visible, and the cap stops it at the inner right edge.
    // With an inner width of 244, a start of 0.35 and width of 0.16 give an offset of 85 and 40
    // pixels.
    const float zone_width =
        std::min(std::max(3.0f, std::ceil(inner.size.x * static_cast<float>(_state.target_width))), right - zone_left);
    if (zone_width > 0.0f) {
        draw_rect(Rect2{{zone_left, top}, {zone_width, inner.size.y}}, ZONE_DARK);
        if (zone_width > 2.0f && inner.size.y > 2.0f)
            draw_rect(Rect2{{zone_left + 1.0f, top + 1.0f}, {zone_width - 2.0f, inner.size.y - 2.0f}}, ZONE_BRIGHT);
        draw_rect(Rect2{{zone_left, top}, {zone_width, 1.0f}}, ZONE_TOP_LINE);
    }

    if (_state.marker_visible) {
        float x = left + std::round(inner.size.x * static_cast<float>(_state.marker_position));
        // The inner max keeps the upper bound from falling below the lower one on a very narrow
        // bar, which std::clamp requires.
        x = std::clamp(x, left + 1.0f, std::max(left + 1.0f, right - 1.0f));
        draw_rect(Rect2{{x - 1.5f + 2.0f, top - 1.0f}, {3.0f, inner.size.y + 2.0f}}, MARKER_SHADOW);
        draw_rect(Rect2{{x - 1.5f, top - 2.0f}, {3.0f, inner.size.y + 4.0f}}, MARKER);
        draw_rect(Rect2{{x - 2.5f, top - 2.0f}, {1.0f, inner.size.y + 4.0f}}, MARKER_LIGHT);
    }

    if (_feedback_strength > 0.0f) {
        // Strength scales the colour's own alpha, so a translucent colour never flashes stronger
        // than it was given.
        const Color outline = _feedback_color.with_alpha(_feedback_color.a * _feedback_strength);
        draw_rect(Rect2{{2.0f, 2.0f}, {size.x - 4.0f, size.y - 4.0f}}, outline, false, 2.0f);
    }
}

}  // namespace game
