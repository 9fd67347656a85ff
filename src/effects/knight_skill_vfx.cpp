/*
 * Draws the skills that run between two actors and supplies the geometry and timing helpers behind
 * them. A successful configure call fixes `_direction`; from then on `_draw_layers` picks one
 * recipe by `_pattern` and hands it the current opacity. Each recipe works in node coordinates,
 * with the caster at `ACTOR_ANCHOR` and the target at `ACTOR_ANCHOR + _travel`. It turns `elapsed`
 * into a reveal from 0 to 1, places its shapes by that, and in most cases derives a second, later
 * phase for the hit. Recipes assign no members, so a picture depends only on the configured state
 * and the clock.
 */
#include "src/effects/knight_skill_vfx.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "src/effects/combat_vfx_direction.h"
#include "src/effects/effect_kit.h"
#include "src/effects/melee_swoosh.h"

namespace game {

using engine::Color;
using engine::Vector2;
using K = EffectKit;

namespace {

constexpr double PI = std::numbers::pi;
Vector2 dir(double angle) { return {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))}; }
// Perpendicular of the same length. With y pointing down, east (1, 0) gives (0, -1), which is up
// on screen, so the heavy blade bends upward for an eastward strike.
Vector2 side(Vector2 d) { return {d.y, -d.x}; }
Color at(const Color& c, double alpha) { return K::at_alpha(c, alpha); }
using Points = KnightSkillVFX::Points;

}  // namespace

// The area table is searched only when the target lookup comes back empty, so a name present in
// both would resolve to its target preset.
SkillPreset KnightSkillVFX::preset_for(std::string_view candidate) {
    const SkillPreset target = _find(TARGET_PRESETS, candidate);
    return target.empty() ? _find(AREA_PRESETS, candidate) : target;
}

// The half tile reaches from the centre of the middle cell to its edge. Radius 2 gives 2.5 · 32 =
// 80 px; zero and negative radii both give 16 px, a single tile.
float KnightSkillVFX::footprint_extent(int gameplay_radius) {
    return (static_cast<float>(std::max(gameplay_radius, 0)) + 0.5f) * TILE_SIZE_PX;
}

// Radius counts from 1 here, unlike in `footprint_extent`: radius 0 yields 48 + 18 = 66 px of half
// side, not 16 + 18.
engine::Rect2 KnightSkillVFX::area_world_bounds(Vector2 center_world, int gameplay_radius) {
    return _square_bounds(center_world, footprint_extent(std::max(gameplay_radius, 1)) + BOUNDS_PADDING);
}

Points KnightSkillVFX::_square_from_extent(float extent) { return K::_square({}, extent, true); }

Points KnightSkillVFX::footprint_square(int gameplay_radius) {
    return _square_from_extent(footprint_extent(gameplay_radius));
}

// A refused request returns before `_direction` is written, so the direction of the last accepted
// one stays. The travel passed as second argument is the fallback for a request without a
// direction of its own.
bool KnightSkillVFX::configure_target(std::int64_t new_source_id, std::int64_t new_target_id,
                                      std::string_view new_skill_id, Vector2 source_world, Vector2 target_world,
                                      int floor, Vector2 attack_direction) {
    if (!_configure_target_from(TARGET_PRESETS, "KnightVFX", new_source_id, new_target_id, new_skill_id, source_world,
                                target_world, floor))
        return false;
    _direction = CombatVFXDirection::from_delta(attack_direction, _travel);
    return true;
}

bool KnightSkillVFX::configure_area(std::int64_t new_source_id, std::string_view new_skill_id, WireCell new_center_tile,
                                    int new_effect_radius, Vector2 attack_direction) {
    if (!_configure_area_from(AREA_PRESETS, "KnightVFX", new_source_id, new_skill_id, new_center_tile,
                              new_effect_radius))
        return false;
    _direction = CombatVFXDirection::from_delta(attack_direction);
    return true;
}

// `fraction` is the share of the life the motion takes: at progress 0.32 with fraction 0.64 the
// easing receives 0.5. Past the fraction the clamp holds the motion at its end, and the floor of
// 0.001 keeps a zero fraction from dividing by zero. Reduced motion shows the finished pose from
// the first frame.
double KnightSkillVFX::_reveal_at(double t, double fraction) const {
    if (reduced_motion) return 1.0;
    return K::_ease_out_cubic(K::clamp01(progress_at(t) / std::max(fraction, 0.001)));
}

// Driven by the eased reveal, not by time, so the hit stays tied to how far the shape has
// travelled even if the preset's duration changes.
double KnightSkillVFX::_impact_at(double reveal, double threshold) const {
    return reduced_motion ? 1.0 : K::_smoothstep(threshold, 1.0, reveal);
}

// --- geometry and strokes ---

Points KnightSkillVFX::_quadratic_curve(Vector2 start, Vector2 control, Vector2 finish, int segments) {
    const int n = std::max(segments, 1);
    Points points;
    points.reserve(static_cast<std::size_t>(n + 1));
    for (int i = 0; i <= n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        points.push_back((start * ((1 - t) * (1 - t)) + control * (2 * (1 - t) * t) + finish * (t * t)).round());
    }
    return points;
}

Points KnightSkillVFX::_arc_points(Vector2 center, float radius, double start, double end, int segments) {
    const int n = std::max(segments, 1);
    Points points;
    points.reserve(static_cast<std::size_t>(n + 1));
    // The multiplication by the double span comes before the division by n, so no integer division
    // occurs. An `end` below `start` sweeps the other way.
    for (int i = 0; i <= n; ++i) points.push_back((center + dir(start + (end - start) * i / n) * radius).round());
    return points;
}

// Cuts the line by length, not by point count. For (0,0), (10,0), (10,10) at progress 0.75, the
// total is 20 and 15 is visible: the first segment uses 10, the second is cut at share 0.5, and
// the result ends at (10,5). No points or no progress gives an empty result, so callers must check
// the size before drawing.
Points KnightSkillVFX::_partial_polyline(std::span<const Vector2> points, double progress) {
    Points out;
    if (points.empty() || progress <= 0.0) return out;
    out.push_back(points.front());
    if (points.size() == 1) return out;
    double total = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i) total += (points[i] - points[i - 1]).length();
    // All points coincide, so there is no length to share out; first and last are returned, which
    // still makes a drawable pair.
    if (total <= 0.001) {
        out.push_back(points.back());
        return out;
    }
    const double visible = total * K::clamp01(progress);
    double consumed = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const double length = (points[i] - points[i - 1]).length();
        // The tolerance accepts a vertex that the cut misses by a hair, instead of computing a
        // nearly identical point beside it.
        if (consumed + length <= visible + 0.001) {
            out.push_back(points[i]);
            consumed += length;
            continue;
        }
        if (length > 0.001) {
            const double share = K::clamp01((visible - consumed) / length);
            out.push_back((points[i - 1] + (points[i] - points[i - 1]) * static_cast<float>(share)).round());
        }
        break;
    }
    return out;
}

void KnightSkillVFX::_draw_dashed_polyline(std::span<const Vector2> points, const Color& color, float dash, float gap) {
    if (points.size() < 2) return;
    const float step = std::max(dash + gap, 0.5f);  // a zero step would never end
    // The pattern restarts at each vertex. With dash 4 and gap 3, a segment of 10 px gets dashes
    // from 0 to 4 and from 7 to 10, the last one clipped at the segment's end.
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Vector2 start = points[i - 1];
        const float length = (points[i] - start).length();
        // Rounding can merge neighbouring points, as when a tether has barely begun to grow; such
        // a segment has no direction to divide out.
        if (length <= 0.001f) continue;
        const Vector2 u = (points[i] - start) / length;
        for (float c = 0.0f; c < length; c += step)
            draw_line((start + u * c).round(), (start + u * std::min(c + dash, length)).round(), color, 1.0f, false);
    }
}

void KnightSkillVFX::_draw_square_corners(std::span<const Vector2> corners, float leg, const Color& color) {
    if (corners.size() != 4) return;
    for (std::size_t i = 0; i < 4; ++i) {
        const Vector2 c = corners[i];
        // Index i + 3 modulo 4 is the previous corner without going below zero. The corners must
        // therefore come in order around the square, or legs would run along a diagonal.
        for (const Vector2 other : {corners[(i + 3) % 4], corners[(i + 1) % 4]}) {
            const Vector2 toward = other - c;
            if (toward.length_squared() <= 0.0f) continue;
            draw_line(c.round(), (c + toward.normalized() * leg).round(), color, 1.0f, false);
        }
    }
}

void KnightSkillVFX::_draw_diamond(Vector2 c, float radius, const Color& color) {
    const Vector2 corners[] = {(c + Vector2{0, -radius}).round(), (c + Vector2{radius, 0}).round(),
                               (c + Vector2{0, radius}).round(), (c + Vector2{-radius, 0}).round()};
    draw_colored_polygon(corners, color);
}

Points KnightSkillVFX::_shield_polygon(Vector2 c, float scale) {
    // Offsets from the centre, starting at the top and going clockwise on screen, 20 px wide and
    // 28 px tall at scale 1. `_draw_ally_shield` repeats these corners in its strokes, so a change
    // here must be made there too.
    static constexpr Vector2 OUTLINE[] = {{0, -14}, {10, -8}, {8, 6}, {0, 14}, {-8, 6}, {-10, -8}};
    Points points;
    for (const Vector2 p : OUTLINE) points.push_back((p * scale + c).round());
    return points;
}

// --- the targeted recipes ---

void KnightSkillVFX::_draw_layers(double a) {
    // Patterns are the second column of the presets, not skill ids. A new preset needs a row here
    // with exactly the same string; a pattern without a row draws nothing.
    static constexpr struct {
        std::string_view pattern;
        void (KnightSkillVFX::*draw)(double);
    } RECIPES[] = {
        {"shield_ram", &KnightSkillVFX::_draw_shield_ram},   {"ally_shield", &KnightSkillVFX::_draw_ally_shield},
        {"heavy_swoosh", &KnightSkillVFX::_draw_heavy_swoosh}, {"challenge", &KnightSkillVFX::_draw_challenge},
        {"cleave", &KnightSkillVFX::_draw_cleave},           {"shield_wall", &KnightSkillVFX::_draw_shield_wall},
        {"rally_banner", &KnightSkillVFX::_draw_rally_banner},
    };
    for (const auto& recipe : RECIPES)
        if (recipe.pattern == _pattern) (this->*recipe.draw)(a);
}

void KnightSkillVFX::_draw_shield_ram(double a) {
    const Vector2 from = ACTOR_ANCHOR, to = ACTOR_ANCHOR + _travel, d = _direction, n = side(d);
    const double r = _reveal_at(elapsed, 0.64);
    const Vector2 c = from + (to - from) * static_cast<float>(r);
    const Vector2 trail[] = {(from - d * 6.0f).round(), ((from + c) / 2.0f).round(), c.round()};
    MeleeSwoosh::draw(*this, trail, 1.0, 0.68 * a, 5.0f, STEEL_BLUE);
    // The plate has its nose 7 px ahead of the moving centre and its 16 px wide back 6 px behind
    // it, so it points along the snapped direction while it moves along the actual travel.
    const Points shield{(c - d * 6.0f - n * 8.0f).round(), (c + d * 4.0f - n * 5.0f).round(), (c + d * 7.0f).round(),
                        (c + d * 4.0f + n * 5.0f).round(), (c - d * 6.0f + n * 8.0f).round()};
    draw_colored_polygon(shield, at(STEEL_DEEP, 0.72 * a));
    K::_draw_layered_polyline(*this, shield, at(INK_DARK, 0.72 * a), at(STEEL_PALE, 0.96 * a), 4.0f, 1.0f);
    draw_line((c - d * 5.0f).round(), (c + d * 4.0f).round(), at(STEEL_BLUE, 0.78 * a), 1.0f, false);
    const double i = _impact_at(r, 0.7);
    if (!reduced_motion && i <= 0.0) return;
    const double facing = d.angle();
    // The arc covers 0.56π to either side of the facing, about 202° in all, and its radius grows
    // from 10 to 12 px as the impact builds.
    const Points arc = _arc_points(to, static_cast<float>(10 + 2 * i), facing - 0.56 * PI, facing + 0.56 * PI, 12);
    MeleeSwoosh::draw(*this, arc, 1.0, 0.88 * a, 3.5f, EDGE_WARM);
    for (int k = 0; k < 4; ++k) {
        // The four sparks leave at -0.82, -0.27, 0.28 and 0.83 radians from the facing, an almost
        // symmetric fan.
        const Vector2 u = dir(facing - 0.82 + 0.55 * k);
        const Vector2 root = to + u * static_cast<float>(7 + 2 * i);
        draw_line(root.round(), (root + u * static_cast<float>(2 + 4 * i)).round(), at(STEEL_PALE, (0.55 + 0.35 * i) * a),
                  1.0f, false);
    }
}

void KnightSkillVFX::_draw_ally_shield(double a) {
    const Vector2 g = (ACTOR_ANCHOR + _travel).round();
    const double assembled = _reveal_at(elapsed, 0.6);
    // What is still missing from the assembly: at 1 the strokes stand apart by their full offsets,
    // at 0 their ends meet and close the outline.
    const float q = static_cast<float>(1.0 - assembled);
    const double sigma = a * (0.62 + 0.38 * assembled);
    const struct {
        Vector2 points[3];
        Vector2 offset;
    } STROKES[] = {
        {{{0, -14}, {-10, -8}, {-8, 6}}, {-6 * q, -2 * q}},
        {{{0, -14}, {10, -8}, {8, 6}}, {6 * q, -2 * q}},
        {{{8, 6}, {0, 14}, {-8, 6}}, {0, 6 * q}},
    };
    for (const auto& stroke : STROKES) {
        const Points points{(g + stroke.points[0] + stroke.offset).round(), (g + stroke.points[1] + stroke.offset).round(),
                            (g + stroke.points[2] + stroke.offset).round()};
        K::_draw_layered_polyline(*this, points, at(INK_DARK, 0.6 * sigma), at(GUARD_CYAN, 0.9 * sigma), 3.0f, 1.0f,
                                  false);
    }
    draw_colored_polygon(_shield_polygon(g, 0.82f), at(GUARD_DEEP, 0.075 * a * assembled));
    // Runs on raw progress, so the cross starts to appear at 0.5, shortly before the strokes
    // finish closing at 0.6.
    const double lock = reduced_motion ? 1.0 : K::_smoothstep(0.5, 0.8, progress_at(elapsed));
    if (lock <= 0.0) return;
    draw_line(g + Vector2{-5, 0}, g + Vector2{5, 0}, at(STEEL_PALE, 0.88 * a * lock), 1.0f, false);
    draw_line(g + Vector2{0, -5}, g + Vector2{0, 5}, at(EDGE_WARM, 0.82 * a * lock), 1.0f, false);
    _draw_diamond(g, 1.8f, at(EDGE_WARM, a * lock));
}

// Grows with distance between two limits: no travel gives 16, raised to 18; 32 px gives 26.24; 64
// px gives 36.48, cut to 30.
double KnightSkillVFX::heavy_strike_lift() const {
    return std::max(18.0, std::min(30.0, 0.32 * _travel.length() + 16.0));
}

Points KnightSkillVFX::heavy_strike_curve() const {
    const Vector2 from = ACTOR_ANCHOR, to = ACTOR_ANCHOR + _travel;
    // Because a quadratic curve rises half as far as its control point, a lift of 26.24 puts the
    // control 29.24 px aside and the blade's middle about 14.6 px from the chord.
    const Vector2 control = (from + to) / 2.0f + side(_direction) * static_cast<float>(heavy_strike_lift() + 3.0);
    return _quadratic_curve(from, control, to, 22);
}

void KnightSkillVFX::_draw_heavy_swoosh(double a) {
    const Vector2 to = ACTOR_ANCHOR + _travel, d = _direction, n = side(d);
    const Points blade = heavy_strike_curve();
    const double r = _reveal_at(elapsed, 0.72);
    MeleeSwoosh::draw(*this, blade, r, a, 7.0f, STEEL_PALE);
    Points edge;
    for (const Vector2 p : blade) edge.push_back((p + n * 4.0f).round());
    // The thin second edge trails the blade by 0.12 of the curve and stops at 0.88 when the blade
    // is complete. Without the lower limit its reveal would start negative.
    MeleeSwoosh::draw(*this, edge, std::max(r - 0.12, 0.0), 0.56 * a, 2.4f, STEEL_BLUE);
    const double i = _impact_at(r, 0.84);
    if (i <= 0.0 && !reduced_motion) return;
    const float s = static_cast<float>(4 + 8 * i);
    const Vector2 flash[] = {(to - d * (0.52f * s)).round(), (to - n * 2.0f).round(), (to + d * s).round(),
                             (to + n * 2.0f).round()};
    draw_colored_polygon(flash, at(EDGE_WARM, 0.9 * a));
    for (const float sigma : {-1.0f, 1.0f}) {
        const Vector2 u = (d * 0.55f + n * sigma).normalized();
        draw_line((to + u * 4.0f).round(), (to + u * static_cast<float>(7 + 5 * i)).round(), at(STEEL_PALE, 0.86 * a),
                  2.0f, false);
    }
}

void KnightSkillVFX::_draw_challenge(double a) {
    const Vector2 from = ACTOR_ANCHOR, to = ACTOR_ANCHOR + _travel, d = _direction, n = side(d);
    const double r = _reveal_at(elapsed, 0.58);
    const Vector2 ends[] = {(from + d * 7.0f).round(), (to - d * 10.0f).round()};
    const Points tether = _partial_polyline(ends, r);
    if (tether.size() >= 2) {
        draw_polyline(tether, at(INK_DARK, 0.6 * a), 3.0f, false);
        // The dashes go over the solid dark line, which stays visible in the gaps and keeps the
        // tether readable as one line.
        _draw_dashed_polyline(tether, at(TAUNT_RED, 0.86 * a), 4.0f, 3.0f);
    }
    // `_impact_at` always ends at reveal 1, so the ramp is written out here to have the chevrons
    // at full strength by 0.88.
    const double v = reduced_motion ? 1.0 : K::_smoothstep(0.55, 0.88, r);
    if (v <= 0.0) return;
    for (const float sigma : {-1.0f, 1.0f}) {
        const Vector2 w = n * sigma;
        // Tips lie 6 px from the target and backs 14 px, so the two chevrons point inward at it
        // from either side of the tether.
        const Vector2 tip = to + w * 6.0f, back = to + w * 14.0f;
        const Points chevron{(back - d * 5.0f).round(), tip.round(), (back + d * 5.0f).round()};
        K::_draw_layered_polyline(*this, chevron, at(INK_DARK, 0.58 * a * v), at(TAUNT_RED, 0.96 * a * v), 3.0f, 1.0f,
                                  false);
    }
    // The mark is placed in screen terms, 18 px above the target whatever the direction; its dot
    // sits 4 px below the end of the bar.
    const Vector2 m = (to + Vector2{0, -18}).round();
    draw_line(m + Vector2{0, -4}, m + Vector2{0, 2}, at(TAUNT_RED, 0.94 * a * v), 2.0f, false);
    _draw_diamond(m + Vector2{0, 6}, 1.5f, at(EDGE_WARM, 0.9 * a * v));
}

}  // namespace game
