// The knight's ground pictures around the centre tile: the cleave, the shield
// wall and the rally banner of KnightSkillVFX.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "src/effects/effect_kit.h"
#include "src/effects/knight_skill_vfx.h"
#include "src/effects/melee_swoosh.h"

namespace game {

using engine::Color;
using engine::Vector2;
using K = EffectKit;

namespace {

constexpr double PI = std::numbers::pi;
constexpr double TAU = 2.0 * PI;
Vector2 dir(double angle) { return {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))}; }
// The vector a quarter turn from d and of the same length: {1, 0} gives {0, -1}.
Vector2 side(Vector2 d) { return {d.y, -d.x}; }
Color at(const Color& c, double alpha) { return K::at_alpha(c, alpha); }
using Points = KnightSkillVFX::Points;

}  // namespace

// The sweep starts 0.78 of a half turn before the facing direction, so a full turn crosses that
// direction at 39% of its way.
double KnightSkillVFX::cleave_start_angle() const { return _direction.angle() - 0.78 * PI; }

Points KnightSkillVFX::cleave_arc_points(float radius, double reveal) const {
    const double start = cleave_start_angle();
    // A reveal of 1 gives the whole turn; values outside 0 to 1 are clamped.
    return _arc_points({}, radius, start, start + TAU * K::clamp01(reveal), 32);
}

void KnightSkillVFX::_draw_cleave(double a) {
    const float extent = footprint_extent(effect_radius);
    const float blade = std::max(14.0f, extent - 7.0f);
    const double r = _reveal_at(elapsed, 0.72);
    const double start = cleave_start_angle();
    // The full arc is passed along with r, so the points stay put while the reveal advances.
    MeleeSwoosh::draw(*this, cleave_arc_points(blade, 1.0), r, a, 6.0f, STEEL_PALE);
    // The inner streak starts 0.18 radians later and covers 92% of a turn, so its ends don't line
    // up with the outer one's.
    const Points inner = _arc_points({}, std::max(blade - 5.0f, 8.0f), start + 0.18, start + 0.18 + 0.92 * TAU, 24);
    MeleeSwoosh::draw(*this, inner, r, 0.72 * a, 2.5f, EDGE_WARM);
    const double corners = reduced_motion ? 1.0 : K::_smoothstep(0.62, 0.92, r);
    _draw_square_corners(footprint_square(effect_radius), 7.0f, at(STEEL_BLUE, 0.45 * a * corners));
    if (!(r > 0.82 || reduced_motion)) return;
    // A whole turn past the start is the same direction as the start, so these ticks sit where the
    // sweep closes.
    const Vector2 end = dir(start + TAU) * blade;
    const Vector2 u = end.normalized(), tau = side(u);
    for (int k = 0; k < 3; ++k) {
        // Gives three ticks side by side at offsets -3, 0 and 3, with lengths of 4, 5 and 6.
        const Vector2 o = tau * static_cast<float>((k - 1) * 3);
        draw_line((end + o).round(), (end + o + u * static_cast<float>(4 + k)).round(), at(EDGE_WARM, 0.8 * a), 1.0f,
                  false);
    }
}

void KnightSkillVFX::_draw_wall_plate(Vector2 center, double angle, double alpha) {
    if (alpha <= 0.0) return;
    static constexpr Vector2 OUTLINE[] = {{-6, 3}, {-5, -4}, {0, -7}, {5, -4}, {6, 3}, {0, 7}};
    Points plate;
    // Corners are rounded after turning and moving, so they land on whole pixels at each angle.
    for (const Vector2 p : OUTLINE) plate.push_back((p.rotated(static_cast<float>(angle)) + center).round());
    draw_colored_polygon(plate, at(GUARD_DEEP, 0.22 * alpha));
    K::_draw_layered_polyline(*this, plate, at(INK_DARK, 0.56 * alpha), at(STEEL_PALE, 0.88 * alpha), 3.0f, 1.0f);
}

void KnightSkillVFX::_draw_shield_wall(double a) {
    const float extent = footprint_extent(effect_radius);
    const Points square = footprint_square(effect_radius);
    const double assembled = _reveal_at(elapsed, 0.62);
    draw_colored_polygon(square, at(GUARD_DEEP, 0.025 * a * assembled));
    for (std::size_t k = 0; k < 4; ++k) {
        const Vector2 from = square[k], to = square[(k + 1) % 4];
        const Vector2 mid = (from + to) * 0.5f;
        // Each edge grows from its middle towards both corners. At assembled 0.5, an edge from -24
        // to 24 is drawn from -12 to 12.
        const Vector2 half = (to - from) * (0.5f * static_cast<float>(assembled));
        const Points edge{(mid - half).round(), (mid + half).round()};
        K::_draw_layered_polyline(*this, edge, at(INK_DARK, 0.64 * a), at(GUARD_CYAN, 0.9 * a), 3.0f, 1.0f, false);
    }
    _draw_square_corners(square, 10.0f, at(STEEL_PALE, 0.9 * a));
    const double w = reduced_motion ? 1.0 : K::_smoothstep(0.35, 0.78, progress_at(elapsed));
    const float inset = extent - 6.0f;
    // The angles turn the outline's {0, -7} point outwards on each side. As plates sit 6 inside
    // the extent, that point reaches 1 past it: with an extent of 24, the centre is at 18 and the
    // point at 25.
    _draw_wall_plate({0, -inset}, 0.0, a * w);
    _draw_wall_plate({inset, 0}, PI / 2, a * w);
    _draw_wall_plate({0, inset}, PI, a * w);
    _draw_wall_plate({-inset, 0}, -PI / 2, a * w);
}

void KnightSkillVFX::_draw_rally_banner(double a) {
    const float extent = footprint_extent(effect_radius);
    const double x = _reveal_at(elapsed, 0.68);
    // The square opens from 12 to the full extent: with an extent of 40 and x at 0.5 it stands at
    // 26. The corner marks below use the final footprint from the start and only fade in.
    const float e = reduced_motion ? extent : static_cast<float>(12.0 + (extent - 12.0) * x);
    const Points perimeter = _square_from_extent(e);
    draw_colored_polygon(perimeter, at(BANNER_AMBER, 0.018 * a));
    K::_draw_layered_polyline(*this, perimeter, at(INK_DARK, 0.55 * a), at(BANNER_GOLD, 0.82 * a), 3.0f, 1.0f);
    _draw_square_corners(footprint_square(effect_radius), 8.0f, at(EDGE_WARM, 0.66 * a * x));
    const double g = reduced_motion ? 1.0 : K::_smoothstep(0.08, 0.48, progress_at(elapsed));
    const Vector2 top{0, -18}, bottom{0, 16};
    // The pole is drawn downwards from its top, 34 long in all; at g 0.5 it reaches y = -1.
    const Vector2 reach = (top + (bottom - top) * static_cast<float>(g)).round();
    draw_line(top, reach, at(INK_DARK, 0.68 * a), 3.0f, false);
    draw_line(top, reach, at(BANNER_GOLD, 0.94 * a), 1.0f, false);
    // By this point the pole has reached about y = -5, past the pennant's lower edge at -7, so the
    // cloth never hangs beside empty space.
    if (g > 0.38 || reduced_motion) {
        const Points pennant{{1, -16}, {13, -13}, {7, -7}, {1, -8}};
        draw_colored_polygon(pennant, at(BANNER_AMBER, 0.42 * a));
        K::_draw_layered_polyline(*this, pennant, at(INK_DARK, 0.5 * a), at(EDGE_WARM, 0.92 * a), 3.0f, 1.0f);
    }
    // The four diamonds sit on the axes at 72% of the current extent, so they move outwards with
    // the growing square.
    for (int k = 0; k < 4; ++k)
        _draw_diamond((dir(-PI / 2 + k * PI / 2) * (0.72f * e)).round(), 1.8f, at(BANNER_GOLD, 0.78 * a * x));
}

}  // namespace game
