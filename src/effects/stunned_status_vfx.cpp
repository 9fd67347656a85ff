/*
 * Draws stars circling on an ellipse around the visible bars and names of an overhead display.
 * Nothing moves or shows until configure has accepted a view. From then on each frame measures
 * that view afresh, moves this control to its middle, advances the clock and asks for a redraw,
 * which turns the clock into an orbit angle and that into star places. Once the display's root is
 * gone, the next frame queues this node's free instead.
 */
#include "src/effects/stunned_status_vfx.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "src/effects/effect_anchoring.h"
#include "src/effects/effect_kit.h"
#include "src/effects/effect_node.h"

namespace game {

using engine::Vector2;

namespace {

constexpr double PI = std::numbers::pi;

bool live_control(const engine::Control* control) {
    return control && !control->is_queued_for_deletion();
}

// The element's box after scaling about its pivot, in its parent's coordinates.
engine::Rect2 visual_rect(const engine::Control& c) {
    // A mirrored element has a negative scale; without abs its size would turn negative and its
    // end would lie before its position.
    const Vector2 scale{std::abs(c.get_scale().x), std::abs(c.get_scale().y)};
    const Vector2 pivot = c.get_pivot_offset();
    // The pivot stays put while the box shrinks or grows about it: position 10, pivot 20, size 40
    // at scale 0.5 gives 20 to 40.
    return {c.get_position() + pivot - pivot * scale, c.get_size() * scale};
}

std::array<Vector2, 10> star_polygon(Vector2 c, float r, float rotation) {
    std::array<Vector2, 10> points;
    for (int j = 0; j < 10; ++j) {
        const double angle = rotation - PI / 2 + j * PI / 5;
        // Even points are tips and odd ones notches, 36 degrees apart, starting from straight up
        // at rotation 0.
        const float d = j % 2 == 0 ? r : 0.43f * r;
        points[static_cast<std::size_t>(j)] =
            c + Vector2{static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))} * d;
    }
    return points;
}

}  // namespace

bool StunnedStatusVFX::configure(const OverheadUIView& ui) {
    if (!live_control(ui.instance.get())) return false;
    _ui = ui;
    reduced_motion = EffectNode::read_reduced_motion();
    set_name("StunnedStatusVFX");
    set_mouse_filter(MouseFilter::IGNORE);
    set_z_index(RELATIVE_Z);
    set_z_as_relative(true);
    _configured = true;
    _update_anchor();
    set_process(true);
    queue_redraw();
    return true;
}

void StunnedStatusVFX::follow(const OverheadUIView& ui) {
    if (_configured && ui.instance.get() == _ui.instance.get()) _ui = ui;
}

void StunnedStatusVFX::finish_now() {
    hide();
    queue_free();
}

double StunnedStatusVFX::orbit_phase() const { return reduced_motion ? 0.0 : elapsed * ANGULAR_SPEED; }

engine::Value StunnedStatusVFX::preset() {
    return {{"star_count", STAR_COUNT},         {"radius_x", ORBIT_RADIUS_X},       {"min_radius_y", MIN_ORBIT_RADIUS_Y},
            {"max_radius_y", MAX_ORBIT_RADIUS_Y}, {"angular_speed", ANGULAR_SPEED}, {"screen_space", true}};
}

StunnedStatusVFX::Layout StunnedStatusVFX::layout_for_ui(const OverheadUIView& ui) {
    constexpr float INF = std::numeric_limits<float>::infinity();
    float top = INF, bottom = -INF, left = INF, right = -INF;
    const auto widen = [&](const engine::Control* c, bool horizontal) {
        if (!live_control(c) || !c->is_visible()) return;
        const engine::Rect2 r = visual_rect(*c);
        top = std::min(top, r.position.y);
        bottom = std::max(bottom, r.end().y);
        // Names count for height only, so a long or uneven name does not pull the orbit sideways
        // off the bars.
        if (!horizontal) return;
        left = std::min(left, r.position.x);
        right = std::max(right, r.end().x);
    };
    for (const auto& bar : ui.bars) widen(bar.get(), true);
    widen(ui.name.get(), false);
    widen(ui.party_name.get(), false);
    // Nothing visible leaves top at infinity and bottom below it: the default layout stands in.
    if (top > bottom) return {};
    const float half = std::max((bottom - top) / 2.0f, 0.0f);
    // With names but no bars, left and right are still infinite, so x falls back to 0.
    const float x = left <= right ? (left + right) / 2.0f : 0.0f;
    // A stack 20 high gives 10 + 4 = 14; one 40 high gives 24, held to 18.
    return {{x, (top + bottom) / 2.0f}, std::clamp(half + ORBIT_PADDING_Y, MIN_ORBIT_RADIUS_Y, MAX_ORBIT_RADIUS_Y)};
}

void StunnedStatusVFX::_update_anchor() {
    const Layout layout = layout_for_ui(_ui);
    set_position(layout.center.round());
    orbit_radius = {ORBIT_RADIUS_X, layout.radius_y};
}

void StunnedStatusVFX::_process(double delta) {
    if (!_configured || !live_control(_ui.instance.get())) {
        queue_free();
        return;
    }
    _update_anchor();
    if (!reduced_motion) elapsed += delta > 0.0 ? delta : 0.0;
    queue_redraw();
}

StunnedStatusVFX::Star StunnedStatusVFX::star_at(double theta) const {
    // Depth is 1 at the bottom of the ellipse, the near side (size 3.7, full alpha), and 0 at the
    // top (2.3, 0.62).
    const double depth = (std::sin(theta) + 1.0) / 2.0;
    const Vector2 c = Vector2{static_cast<float>(std::cos(theta)) * ORBIT_RADIUS_X,
                              static_cast<float>(std::sin(theta)) * orbit_radius.y}
                          .round();
    return {c, static_cast<float>(EffectKit::lerp(2.3, 3.7, depth)), static_cast<float>(EffectKit::lerp(0.62, 1.0, depth))};
}

void StunnedStatusVFX::_draw() {
    if (!_configured) return;
    const double phi = orbit_phase();
    for (int i = 0; i < STAR_COUNT; ++i) {
        const double theta = phi + 2 * PI * i / STAR_COUNT;
        const Star star = star_at(theta);
        // Each star turns about itself at about a third of its orbit's pace.
        const auto rotation = static_cast<float>(theta * 0.35);
        draw_circle(star.center, star.size + 2.2f, EffectKit::at_alpha(STAR_GLOW, 0.16 * star.alpha));
        // The outline is the same star 0.8 larger, so a rim stays visible once the gold one covers
        // it.
        draw_colored_polygon(star_polygon(star.center, star.size + 0.8f, rotation),
                             EffectKit::at_alpha(STAR_OUTLINE, 0.92 * star.alpha));
        draw_colored_polygon(star_polygon(star.center, star.size, rotation), EffectKit::at_alpha(STAR_GOLD, star.alpha));
        draw_circle(star.center + Vector2{-0.5f, -0.7f}, 0.65f, EffectKit::at_alpha(STAR_HIGHLIGHT, star.alpha));
    }
}

}  // namespace game
