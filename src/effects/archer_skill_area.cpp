// The archer's area pictures: the footprint arithmetic, the rain layout and the
// three ground recipes of ArcherSkillVFX.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Transform2D.h"
#include "engine/render/Viewport.h"
#include "src/effects/archer_skill_vfx.h"
#include "src/effects/effect_kit.h"

namespace game {

using engine::Color;
using engine::Vector2;
using K = EffectKit;

namespace {

constexpr double PI = std::numbers::pi;
Vector2 dir(double angle) { return {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))}; }
// Turns a vector by a quarter and keeps its length: (1, 0) becomes (0, -1).
Vector2 side(Vector2 d) { return {d.y, -d.x}; }
Vector2 lerp(Vector2 a, Vector2 b, double s) { return a + (b - a) * static_cast<float>(s); }
Color at(const Color& c, double alpha) { return K::at_alpha(c, alpha); }
// The remainder in 0..m − 1, also for a negative v.
std::int64_t mod(std::int64_t v, std::int64_t m) { return ((v % m) + m) % m; }
// Half the edge in pixels, for tiles of 32 px: radius 2 gives 5 * 16 = 80, an edge of 160. A
// negative radius counts as 0 and gives 16.
float half_side(int radius) { return static_cast<float>(2 * std::max(radius, 0) + 1) * 16.0f; }

}  // namespace

Vector2 ArcherSkillVFX::area_footprint_size(int gameplay_radius) {
    const float side_px = half_side(gameplay_radius) * 2.0f;
    return {side_px, side_px};
}

engine::Rect2 ArcherSkillVFX::area_footprint_rect(Vector2 center_world, int gameplay_radius) {
    return _square_bounds(center_world, half_side(gameplay_radius));
}

engine::Rect2 ArcherSkillVFX::area_world_bounds(Vector2 center_world, int gameplay_radius) {
    return _square_bounds(center_world, half_side(gameplay_radius) + AREA_VISUAL_PADDING);
}

// The layout uses no random source, so a radius gives the same rain each time. Above the cap the
// arrows cover only the middle of the area, which bounds their number.
std::vector<ArcherSkillVFX::RainArrow> ArcherSkillVFX::rain_arrow_layout(int gameplay_radius) {
    const std::int64_t rho = std::clamp(gameplay_radius, 0, RAIN_LAYOUT_RADIUS_CAP);
    std::vector<RainArrow> arrows;
    arrows.reserve(static_cast<std::size_t>(RAIN_ARROWS_PER_TILE * (2 * rho + 1) * (2 * rho + 1)));
    for (std::int64_t y = -rho; y <= rho; ++y)
        for (std::int64_t x = -rho; x <= rho; ++x)
            for (std::int64_t lane = 0; lane < RAIN_ARROWS_PER_TILE; ++lane) {
                // Two linear mixes of tile and lane stand in for random numbers; mod keeps them in
                // range for tiles with negative coordinates. Tile (0, 0), lane 0 has a = 97 and b
                // = 53: the impact lies at (2 - 9, 15 - 9) = (-7, 6), the delay is (256 mod 48) /
                // 100 = 0.16, the length 8 + 4 = 12 and the opacity 0.68 + 0.13 = 0.81.
                const std::int64_t a = 37 * x + 17 * y + 13 * lane + 97;
                const std::int64_t b = 19 * x - 31 * y + 23 * lane + 53;
                RainArrow arrow;
                // The offset stays within 9 px of the tile's centre on both axes, so an arrow
                // lands inside its own 32 px tile.
                arrow.impact = {static_cast<float>(32 * x + mod(a, 19) - 9), static_cast<float>(32 * y + mod(b, 19) - 9)};
                arrow.entry = arrow.impact - Vector2{static_cast<float>(RAIN_TRAVEL.x + mod(b, 5) - 2),
                                                     static_cast<float>(RAIN_TRAVEL.y + mod(a, 7) - 3)};
                // Delays run from 0 to 0.47 and are measured in progress, not in seconds.
                arrow.delay = static_cast<double>(mod(a + 3 * b, 48)) / 100.0;
                arrow.length = 8.0 + static_cast<double>(mod(a - b, 5));
                arrow.opacity = 0.68 + 0.065 * static_cast<double>(mod(a + lane, 5));
                arrows.push_back(arrow);
            }
    return arrows;
}

bool ArcherSkillVFX::configure_area(std::int64_t new_source_id, std::string_view new_skill_id, WireCell new_center_tile,
                                    int new_effect_radius) {
    if (!_configure_area_from(AREA_PRESETS, "ArcherArea", new_source_id, new_skill_id, new_center_tile,
                              new_effect_radius))
        return false;
    // The cache changes only after a successful configuration. It is emptied for every pattern, so
    // no rain is left over from an earlier use, and it is filled once here so that drawing need
    // not work out the layout again.
    _cached_rain_arrows.clear();
    if (_pattern == "arrow_rain") _cached_rain_arrows = rain_arrow_layout(effect_radius);
    return true;
}

void ArcherSkillVFX::_draw_arrow_rain(double a) {
    const double p = progress_at(elapsed);
    // A wide rain is walked only where it can be seen; outside a running view all of it is drawn.
    const engine::Viewport* view = is_inside_tree() ? get_viewport() : nullptr;
    const engine::Rect2 screen = view ? view->get_visible_rect().grow(RAIN_VIEW_MARGIN) : engine::Rect2{};
    const engine::Transform2D to_screen = view ? get_global_transform_with_canvas() : engine::Transform2D{};
    // Tests the box around the whole flight path, not just its ends, so an arrow that crosses the
    // screen between two outside points is still drawn. The minimum and maximum are taken after
    // the transform, since a turned or mirrored view can swap the corners.
    const auto seen = [&](const RainArrow& arrow) {
        if (!view) return true;
        const Vector2 i = to_screen.xform(arrow.impact), e = to_screen.xform(arrow.entry);
        const Vector2 low{std::min(i.x, e.x), std::min(i.y, e.y)}, high{std::max(i.x, e.x), std::max(i.y, e.y)};
        return high.x >= screen.position.x && low.x <= screen.end().x && high.y >= screen.position.y &&
               low.y <= screen.end().y;
    };
    for (const RainArrow& arrow : _cached_rain_arrows) {
        if (!seen(arrow)) continue;
        const Vector2 d = _safe_direction(arrow.impact - arrow.entry);
        const double alpha = a * arrow.opacity;
        const float shaft = static_cast<float>(arrow.length);
        // Without motion, each arrow stands 2 px short of its impact point with a faint mark
        // there, and its delay is ignored.
        if (reduced_motion) {
            _draw_pixel_arrow((arrow.impact - d * 2.0f).round(), d, shaft, WOOD, STEEL, 0.72 * alpha);
            _draw_impact(arrow.impact, 0.48, CHARGE_GOLD, 0.34 * alpha);
            continue;
        }
        // Lambda is the arrow's own age, 0 at its delay and 1 after RAIN_ARROW_LIFE; outside that
        // range there is nothing to draw.
        const double lambda = (p - arrow.delay) / RAIN_ARROW_LIFE;
        if (lambda < 0.0 || lambda > 1.0) continue;
        // The first 78 % of the life is the fall, with a short ground shadow that darkens as the
        // arrow nears; the rest is the impact, whose age starts from 0 at the same point.
        if (lambda < 0.78) {
            const double fall = K::_ease_out_cubic(lambda / 0.78);
            _draw_pixel_arrow(lerp(arrow.entry, arrow.impact, fall).round(), d, shaft, WOOD, STEEL, alpha);
            draw_line((arrow.impact + Vector2{0, 1}).round(), (arrow.impact + Vector2{4, 1}).round(),
                      at(BARK, 0.18 * alpha * fall), 1.0f, false);
        } else {
            _draw_impact(arrow.impact, K::_smoothstep(0.78, 1.0, lambda), CHARGE_GOLD, alpha);
        }
    }
}

void ArcherSkillVFX::_draw_wind_ward(double a) {
    const double p = progress_at(elapsed);
    const bool still = reduced_motion;
    const float e = half_side(effect_radius) - 6.0f;
    const double x = still ? 1.0 : K::_ease_out_cubic(K::clamp01(p / 0.55));
    // The spin follows elapsed, not progress, so its speed does not depend on the effect's
    // duration.
    const double spin = still ? 0.0 : 1.45 * elapsed;
    const double ring = K::lerp(18.0, 0.72 * e, x);
    for (int k = 0; k < 3; ++k) {
        // The rings lie at 0.52, 0.75 and 0.98 of the current ring size, and the middle one turns
        // the other way, more slowly. Their five arcs span 0.62 of each 1.26 radian step, so about
        // half of the circle stays open.
        const float radius = static_cast<float>(ring * (0.52 + 0.23 * k));
        const double turn = k == 1 ? -0.72 : 1.0;
        for (int j = 0; j < 5; ++j) {
            const double start = spin * turn + j * 2 * PI / 5;
            draw_arc({}, radius, static_cast<float>(start), static_cast<float>(start + 0.62), 7,
                     at(WIND_GREEN, (0.72 - 0.12 * k) * a), 1.0f, false);
        }
    }
    for (int i = 0; i < 4; ++i) {
        const Vector2 g = dir(PI / 4 + i * PI / 2);
        const Vector2 tau = side(g);
        const Vector2 outer = g * static_cast<float>(e * x);
        // The inner end keeps at least 8 px from the centre, also while x is still small.
        const Vector2 inner = g * static_cast<float>(std::max(8.0, 0.42 * e * x));
        // Moving the midpoint 3 px sideways, to alternating sides, bends the straight gust.
        const Vector2 bend = tau * (i % 2 == 0 ? 3.0f : -3.0f);
        const Vector2 gust[] = {inner.round(), ((inner + outer) / 2.0f + bend).round(), outer.round()};
        draw_polyline(gust, at(WIND_PALE, 0.74 * a), 1.0f, false);
    }
    K::_draw_closed_polyline(*this, K::_square({}, e, true), at(WIND_GREEN, 0.18 * a), 1.0f, false);
}

void ArcherSkillVFX::_draw_piercing_field(double a) {
    const double p = progress_at(elapsed);
    const float e = half_side(effect_radius) - 5.0f;
    for (int i = 0; i < 7; ++i) {
        // Since 5 and 7 share no factor, the seven lanes get seven different delays in the order
        // 0, 5, 3, 1, 6, 4, 2 times 0.035. They start scattered instead of from top to bottom, and
        // the last one arrives at progress 0.21 + 0.64 = 0.85.
        const double delay = static_cast<double>((5 * i) % 7) * 0.035;
        const double q = reduced_motion ? 1.0 : K::_ease_out_cubic(K::clamp01((p - delay) / 0.64));
        if (q <= 0.0) continue;
        const float y = static_cast<float>(K::lerp(-e, e, i / 6.0));
        // Each lane slopes down by 16 px in all. As e is 5 px short of the edge, the outermost
        // lanes reach 3 px beyond the footprint.
        const Vector2 from{-e, y - 8.0f}, to{e, y + 8.0f};
        const Vector2 d = _safe_direction(to - from);
        const Vector2 head = lerp(from, to, q).round();
        const Vector2 tail = (head - d * static_cast<float>(18 + 3 * (i % 3))).round();
        draw_line(tail, head, at(PIERCE_BLUE, 0.56 * a), 2.0f, false);
        draw_line(tail, head, at(PIERCE_WHITE, 0.9 * a), 1.0f, false);
        if (q > 0.82) _draw_impact(to, K::_smoothstep(0.82, 1.0, q), PIERCE_BLUE, 0.58 * a);
    }
}

}  // namespace game
