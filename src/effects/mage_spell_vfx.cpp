/*
 * Draws the mage's spells from the configured travel and the running clock. `_draw_layers` selects
 * one recipe by `_pattern`; the bolt and the nova take their moving geometry from `bolt_streak`
 * and `frost_extent`, while the rune and the word compute theirs in place. Directions come
 * straight from `_travel`, without snapping to the grid, and a zero travel gives a zero direction
 * that collapses offsets instead of dividing by zero. The recipes assign no members, and reduced
 * motion swaps each moving value for a fixed one.
 */
#include "src/effects/mage_spell_vfx.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "src/effects/effect_kit.h"

namespace game {

using engine::Color;
using engine::Vector2;
using K = EffectKit;

namespace {

constexpr double PI = std::numbers::pi;
Vector2 dir(double angle) { return {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))}; }
Vector2 side(Vector2 d) { return {d.y, -d.x}; }
Color at(const Color& c, double alpha) { return K::at_alpha(c, alpha); }
// Zero for the zero vector: this class has no fallback direction.
Vector2 unit(Vector2 v) { return v.length_squared() > 0.0f ? v / v.length() : Vector2{}; }
K::Points polygon(Vector2 c, float radius, int sides, double phase) {
    return K::_regular_polygon(c, radius, sides, static_cast<float>(phase), true);
}

}  // namespace

SkillPreset MageSpellVFX::preset_for(std::string_view candidate) {
    const SkillPreset target = _find(TARGET_PRESETS, candidate);
    return target.empty() ? _find(AREA_PRESETS, candidate) : target;
}

// Radius 0 and 1 both give 1.5 · 32 + 10 = 58 px of half side, which leaves room around the 41 px
// the frost square finally reaches.
engine::Rect2 MageSpellVFX::area_world_bounds(Vector2 center_world, int gameplay_radius) {
    const float half = (static_cast<float>(std::max(gameplay_radius, 1)) + 0.5f) * TILE_SIZE_PX + AREA_VISUAL_PADDING;
    return _square_bounds(center_world, half);
}

// The names compared are the presets' patterns, not the skill ids: `arcane_bolt` arrives here as
// `bolt`. An unlisted pattern draws nothing.
void MageSpellVFX::_draw_layers(double a) {
    if (_pattern == "bolt") _draw_bolt(a);
    else if (_pattern == "ruin_rune") _draw_ruin_rune(a);
    else if (_pattern == "mana_word") _draw_mana_word(a);
    else if (_pattern == "frost_nova") _draw_frost_nova(a);
}

// --- pieces ---

void MageSpellVFX::_draw_diamond(Vector2 center, float radius, const Color& color) {
    const K::Points corners = polygon(center, radius, 4, PI / 4);
    draw_colored_polygon(corners, color);
}

void MageSpellVFX::_draw_partial_closed(std::span<const Vector2> points, double progress, const Color& color,
                                        float width) {
    const int n = static_cast<int>(points.size());
    if (n < 2 || progress <= 0.0) return;
    // k is the number of edges shown. Six points at progress 0.4 give 2.4, rounded up to 3 edges
    // and so 4 points; the first edge appears as soon as progress leaves zero.
    const int k = std::clamp(static_cast<int>(std::ceil(n * progress)), 1, n);
    K::Points drawn(points.begin(), points.begin() + std::min(k + 1, n));
    // True only when every edge is due: the points have run out, and repeating the first one draws
    // the closing edge.
    if (k + 1 > n) drawn.push_back(points.front());
    draw_polyline(drawn, color, width, false);
}

void MageSpellVFX::_draw_word_glyph(Vector2 c, float radius, double alpha, bool mirrored) {
    // Flips the chevron left to right so that the caster's and the target's glyphs mirror each
    // other. Its size is fixed in pixels and does not follow `radius`.
    const float m = mirrored ? -1.0f : 1.0f;
    K::_draw_closed_polyline(*this, polygon(c, radius, 4, PI / 4), at(ARCANE_VIOLET, 0.76 * alpha), 1.0f, false);
    const Vector2 chevron[] = {(c + Vector2{-3 * m, -5}).round(), (c + Vector2{m, 0}).round(),
                               (c + Vector2{-2 * m, 5}).round()};
    draw_polyline(chevron, at(MANA_PALE, 0.9 * alpha), 1.0f, false);
    draw_circle(c, 1.2f, at(MANA_BLUE, alpha));
}

// --- recipes ---

std::array<Vector2, 3> MageSpellVFX::bolt_streak() const {
    const double p = progress_at(elapsed);
    const double q = reduced_motion ? 1.0 : K::_ease_out_cubic(K::clamp01(p / 0.72));
    const Vector2 v = _travel;
    const Vector2 d = unit(v);
    const Vector2 s = CAST_ANCHOR, e = s + v;
    const Vector2 head = s + v * static_cast<float>(q);
    const Vector2 tail = reduced_motion ? e - d * std::min(12.0f, v.length())
                                        : s + v * static_cast<float>(std::max(0.0, q - 0.16));
    // One pixel to the side of the middle gives the streak its slight bend; with no travel all
    // three points coincide.
    const Vector2 kink = ((tail + head) / 2.0f + side(d)).round();
    return {tail.round(), kink, head.round()};
}

void MageSpellVFX::_draw_bolt(double a) {
    const double p = progress_at(elapsed);
    // Must stay the same formula as in `bolt_streak`, or the burst below would lose step with the
    // head it belongs to.
    const double q = reduced_motion ? 1.0 : K::_ease_out_cubic(K::clamp01(p / 0.72));
    const std::array<Vector2, 3> streak = bolt_streak();
    draw_polyline(streak, at(ARCANE_VIOLET, 0.3 * a), 3.0f, false);
    draw_polyline(streak, at(ARCANE_CYAN, 0.9 * a), 1.0f, false);
    _draw_diamond(streak[2], 2.2f, at(ARCANE_WHITE, a));
    // The burst opens while the head still has 24% of the way to go, then widens from 3 to 10 px
    // as the head arrives and fades to 0.55 of the opacity.
    if (q <= 0.76) return;
    const Vector2 e = CAST_ANCHOR + _travel;
    const double i = K::_smoothstep(0.76, 1.0, q);
    const double b = a * (1.0 - 0.45 * i);
    K::_draw_segmented_ring(*this, e, static_cast<float>(K::lerp(3, 10, i)), 6, static_cast<float>(PI / 6),
                            ARCANE_CYAN, static_cast<float>(0.78 * b), 1.0f, 0.34f, {8, false, false});
    for (int k = 0; k < 4; ++k) {
        const Vector2 u = dir(PI / 4 + k * PI / 2);
        draw_line((e + u * 3.0f).round(), (e + u * static_cast<float>(K::lerp(5, 9, i))).round(),
                  at(ARCANE_WHITE, 0.84 * b), 1.0f, false);
    }
}

void MageSpellVFX::_draw_ruin_rune(double a) {
    const double p = progress_at(elapsed);
    const bool still = reduced_motion;
    const Vector2 c = (_travel + GROUND_ANCHOR).round();
    // The outlines are complete at 0.36 of the life and the cracks start to spread at 0.48, so the
    // rune stands whole for a moment. Reduced motion keeps that whole state, with the cracks short
    // and faint.
    const double s = still ? 1.0 : K::_ease_out_cubic(K::clamp01(p / 0.36));
    const double spin = still ? 0.0 : -1.1 * elapsed;
    const double f = still ? 0.0 : K::_smoothstep(0.48, 0.92, p);
    _draw_partial_closed(polygon(c, 18, 6, spin + PI / 6), s, at(RUNE_CRIMSON, 0.88 * a), 1.0f);
    // The negative factor turns the inner square against the outer hexagon, at 0.7 of its speed.
    _draw_partial_closed(polygon(c, 10, 4, -0.7 * spin + PI / 4), s, at(RUNE_VIOLET, 0.76 * a), 1.0f);
    for (int k = 0; k < 3; ++k) {
        const Vector2 u = dir(spin + k * 2 * PI / 3);
        draw_line((c + u * 4.0f).round(), (c + u * static_cast<float>(15.0 * s)).round(), at(ARCANE_WHITE, 0.72 * a),
                  1.0f, false);
    }
    for (int k = 0; k < 5; ++k) {
        // Crack angles leave out `spin`, so the cracks stay fixed while the rune turns above them.
        // Their reach grows from 5 + 4 + 2 = 11 px to 5 + 8 + 8 = 21 px, past the hexagon's radius
        // of 18.
        const Vector2 u = dir(k * 2 * PI / 5 + 0.37);
        const Vector2 across = side(u) * (k % 2 == 0 ? 1.0f : -1.0f);
        const Vector2 p0 = c + u * 5.0f;
        const Vector2 p1 = p0 + u * static_cast<float>(4 + 4 * f) + across;
        const Vector2 p2 = p1 + u * static_cast<float>(2 + 6 * f);
        const Vector2 crack[] = {p0.round(), p1.round(), p2.round()};
        draw_polyline(crack, at(RUNE_CRIMSON, (0.25 + 0.7 * f) * a), 1.0f, false);
    }
    draw_circle(c, 3.0f, at(RUNE_DARK, 0.82 * a));
    _draw_diamond(c, 2.0f, at(ARCANE_WHITE, 0.94 * a));
}

void MageSpellVFX::_draw_mana_word(double a) {
    const double p = progress_at(elapsed);
    const Vector2 v = _travel;
    const Vector2 sc = CAST_ANCHOR;
    const Vector2 tc = (CAST_ANCHOR + v).round();
    const double r = reduced_motion ? 1.0 : K::_smoothstep(0.0, 0.22, p);
    // The link leaves 14% of the travel free at each end for the glyphs: over 100 px it runs from
    // 14 to 86.
    const Vector2 from = (sc + v * 0.14f).round(), to = (sc + v * 0.86f).round();
    draw_line(from, to, at(MANA_BLUE, 0.24 * a * r), 2.0f, false);
    draw_line(from, to, at(MANA_PALE, 0.62 * a * r), 1.0f, false);
    _draw_word_glyph(sc, 10.0f, a * r, false);
    _draw_word_glyph(tc, 7.0f, a * r, true);
    if (reduced_motion) {
        draw_circle(sc, 2.0f, at(MANA_PALE, 0.9 * a));
        return;
    }
    const Vector2 across = side(unit(v));
    for (int k = 0; k < 3; ++k) {
        // Each mote starts 0.09 of the life after the previous one and travels for 0.56: the first
        // from 0.18 to 0.74, the last from 0.36 to 0.92. One that has arrived stays drawn at the
        // caster.
        const double lambda = K::clamp01((p - 0.18 - 0.09 * k) / 0.56);
        if (lambda <= 0.0) continue;
        const double u = K::_smoothstep(0.0, 1.0, lambda);
        const Vector2 base = tc + (sc - tc) * static_cast<float>(u);
        // The sine is zero at both ends, so a mote leaves the target and reaches the caster on the
        // line, swinging up to 3 px between; the odd one swings to the other side.
        const float wobble = static_cast<float>(std::sin(PI * u) * 3.0) * (k % 2 == 0 ? 1.0f : -1.0f);
        const Vector2 m = (base + across * wobble).round();
        draw_circle(m, 1.6f, at(MANA_BLUE, 0.48 * a));
        draw_circle(m, 0.8f, at(MANA_PALE, a));
    }
}

// Full size is reached at 0.72 of the life. Radius 3 ends at 3.5 · 32 - 7 = 105 px; the smallest
// radius ends at 41, still above the starting 12, so the square always grows.
double MageSpellVFX::frost_extent() const {
    const double x = reduced_motion ? 1.0 : K::_ease_out_cubic(K::clamp01(progress_at(elapsed) / 0.72));
    const double final_extent = (gameplay_radius() + 0.5) * TILE_SIZE_PX - 7.0;
    return K::lerp(12.0, final_extent, x);
}

void MageSpellVFX::_draw_frost_nova(double a) {
    const double p = progress_at(elapsed);
    const float e = static_cast<float>(frost_extent());
    // Only the square and its spikes use this fading opacity, which ends at 0.68 of `a`; the core
    // keeps the full value.
    const double front = a * (1.0 - 0.32 * p);
    const K::Points square = K::_square({}, e, false);
    draw_colored_polygon(square, at(FROST_BLUE, 0.022 * front));
    K::_draw_closed_polyline(*this, square, at(FROST_DEEP, 0.25 * front), 3.0f, false);
    K::_draw_closed_polyline(*this, square, at(FROST_PALE, 0.78 * front), 1.0f, false);
    for (int k = 0; k < 16; ++k) {
        const Vector2 d = dir(k * 2 * PI / 16);
        const bool even = k % 2 == 0;
        const float reach = even ? e : 0.72f * e;
        // The floor of 7 px keeps spikes clear of the core's centre. Even the short ones start at
        // 0.72 · 12 = 8.64 px, so inner and outer ends never swap.
        draw_line((d * std::max(7.0f, reach - 14.0f)).round(), (d * reach).round(),
                  at(FROST_BLUE, (even ? 0.46 : 0.3) * front), 1.0f, false);
        if (!even) continue;
        const Vector2 tau = side(d);
        const Vector2 root = (d * (reach - 5.0f)).round();
        draw_line(root, (d * (reach - 2.0f) + tau * 3.0f).round(), at(FROST_PALE, 0.72 * front), 1.0f, false);
        draw_line(root, (d * (reach - 2.0f) - tau * 3.0f).round(), at(FROST_PALE, 0.72 * front), 1.0f, false);
    }
    // Pulses between 13 · 0.64 = 8.32 px and 13 px, timed by `elapsed` itself, so the beat does
    // not stretch with the effect's duration.
    const float core = reduced_motion ? 13.0f : static_cast<float>(13.0 * (0.82 + 0.18 * std::sin(12.0 * elapsed)));
    K::_draw_segmented_ring(*this, {}, core, 8, static_cast<float>(PI / 8), FROST_PALE, static_cast<float>(0.9 * a),
                            1.0f, 0.18f, {8, false, false});
    draw_circle({}, 2.0f, at(FROST_PALE, 0.96 * a));
}

}  // namespace game
