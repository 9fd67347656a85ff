/*
 * Draws the archer's targeted skills from lines, arcs and small polygons, mostly rounded to whole
 * pixels. _draw_layers looks up the configured _pattern and hands the overall alpha to the
 * matching recipe; the area recipes of the same class go through the same table. A targeted recipe
 * takes its end points and axes from line_of, turns progress into overlapping phases and combines
 * shared pieces such as arrow, lane and impact. These recipes store nothing between frames, so a
 * picture follows from elapsed, the travel vector and reduced_motion, which swaps the moving
 * phases for fixed values.
 */
#include "src/effects/archer_skill_vfx.h"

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
Vector2 lerp(Vector2 a, Vector2 b, double s) { return a + (b - a) * static_cast<float>(s); }
Color at(const Color& c, double alpha) { return K::at_alpha(c, alpha); }

}  // namespace

// Spaces around the id are dropped first; after that the match must be exact.
bool ArcherSkillVFX::suppresses_projectile_silhouette(std::string_view candidate) {
    const std::string id = K::trimmed(candidate);
    return std::find(AUTHORITATIVE_PROJECTILE_ONLY_SKILLS.begin(), AUTHORITATIVE_PROJECTILE_ONLY_SKILLS.end(), id) !=
           AUTHORITATIVE_PROJECTILE_ONLY_SKILLS.end();
}

// The target presets win if an id stands in both tables.
SkillPreset ArcherSkillVFX::preset_for(std::string_view candidate) {
    const SkillPreset target = _find(TARGET_PRESETS, candidate);
    return target.empty() ? _find(AREA_PRESETS, candidate) : target;
}

// Returns a unit vector for any finite input of ordinary size. The limit applies to the squared
// length, so a vector shorter than about 0.03 px gives the diagonal (0.71, 0.71) instead of a
// division by almost zero; NaN fails the comparison and ends there too.
Vector2 ArcherSkillVFX::_safe_direction(Vector2 v) {
    if (v.length_squared() > 0.001f) return v / v.length();
    return Vector2{1, 1} / std::sqrt(2.0f);
}

bool ArcherSkillVFX::configure_target(std::int64_t new_source_id, std::int64_t new_target_id,
                                      std::string_view new_skill_id, Vector2 source_world, Vector2 target_world,
                                      int floor) {
    if (!_configure_target_from(TARGET_PRESETS, "ArcherVFX", new_source_id, new_target_id, new_skill_id, source_world,
                                target_world, floor))
        return false;
    // Drops the arrows of an earlier area use; a refused call returns before this and keeps them.
    _cached_rain_arrows.clear();
    return true;
}

// --- pieces ---

void ArcherSkillVFX::_draw_pixel_arrow(Vector2 head, Vector2 v, float shaft, const Color& shaft_color,
                                       const Color& tip_color, double alpha) {
    // Only the arrow is left out for the listed skills: a recipe that calls this still draws its
    // other pieces, such as the heal cross or the ring.
    if (suppresses_projectile_silhouette(skill_id)) return;
    const Vector2 d = _safe_direction(v);
    const Vector2 n = side(d);
    const Vector2 tip = head.round();
    // With the tip at (0, 0), direction (1, 0) and a shaft of 11, the neck is at (-3, 0) and the
    // tail at (-11, 0). The head is the triangle from the tip to 2 px on either side of the neck.
    const Vector2 neck = (tip - d * 3.0f).round();
    const Vector2 tail = (tip - d * shaft).round();
    draw_line(tail, neck, at(shaft_color, alpha), 1.0f, false);
    const Vector2 head_points[] = {tip, (neck + n * 2.0f).round(), (neck - n * 2.0f).round()};
    draw_colored_polygon(head_points, at(tip_color, alpha));
    // The two feathers run forward from the tail to points 3 px along and 2 px to each side, so
    // they open towards the head.
    const Vector2 f = (tail + d * 3.0f).round();
    draw_line(tail, (f + n * 2.0f).round(), at(tip_color, 0.82 * alpha), 1.0f, false);
    draw_line(tail, (f - n * 2.0f).round(), at(tip_color, 0.82 * alpha), 1.0f, false);
}

void ArcherSkillVFX::_draw_energy_lane(Vector2 p, Vector2 q, double reveal, const Color& under, const Color& core,
                                       double alpha, float dash, float gap) {
    const float whole = (q - p).length();
    // A lane without length has no direction, and the division below would fail on it.
    if (whole <= 0.001f || reveal <= 0.0 || alpha <= 0.0) return;
    const Vector2 u = (q - p) / whole;
    const float visible = whole * static_cast<float>(K::clamp01(reveal));
    const float step = std::max(dash + gap, 0.5f);  // a zero step would never end
    // Dashes keep their place while the lane grows, and only the last one is cut. A lane of 50 px
    // at reveal 0.5 shows 25 px: with dash 7 and gap 4 that is 0 to 7, 11 to 18 and 22 to 25.
    for (float c = 0.0f; c < visible; c += step) {
        const Vector2 from = (p + u * c).round();
        const Vector2 to = (p + u * std::min(c + dash, visible)).round();
        // The wide, faint line must come first so that the thin, bright one lies on top of it.
        draw_line(from, to, at(under, 0.46 * alpha), 2.0f, false);
        draw_line(from, to, at(core, 0.92 * alpha), 1.0f, false);
    }
}

// Age runs from 0 to 1: the four diagonal spokes grow while everything fades. At age 0.5 they
// reach 3.5 px at half the alpha; from age 1 on nothing is drawn, so callers that want a still
// mark pass an age below 1.
void ArcherSkillVFX::_draw_impact(Vector2 c, double age, const Color& color, double alpha) {
    const double s = K::clamp01(age);
    const double b = alpha * (1.0 - s);
    if (b <= 0.0) return;
    const float reach = static_cast<float>(K::lerp(1.0, 6.0, s));
    for (int i = 0; i < 4; ++i) {
        const Vector2 u = dir(PI / 4 + i * PI / 2);
        draw_line((c + u).round(), (c + u * reach).round(), at(color, 0.86 * b), 1.0f, false);
    }
    draw_circle(c.round(), 1.0f, at(STEEL, b));
}

void ArcherSkillVFX::_draw_heal_cross(Vector2 c, float size, double alpha, const Color& color) {
    // The arms stay at least 2 px long however small the size.
    const float m = std::max(size / 2.0f, 2.0f);
    draw_line((c - Vector2{m, 0}).round(), (c + Vector2{m, 0}).round(), at(color, alpha), 2.0f, false);
    draw_line((c - Vector2{0, m}).round(), (c + Vector2{0, m}).round(), at(color, alpha), 2.0f, false);
    draw_circle(c.round(), 1.0f, at(RESCUE_WHITE, alpha));
}

void ArcherSkillVFX::_draw_segmented_ring(Vector2 c, float radius, int n, float phase, const Color& color, double alpha,
                                          float width) {
    K::_draw_segmented_ring(*this, c, radius, n, phase, color, static_cast<float>(alpha), width, 0.32f, {6, false, false});
}

// --- the targeted recipes ---

void ArcherSkillVFX::_draw_layers(double a) {
    // Joins pattern names to recipes. The text must equal the preset's pattern exactly: a pattern
    // without a row here draws nothing and raises no error.
    static constexpr struct {
        std::string_view pattern;
        void (ArcherSkillVFX::*draw)(double);
    } RECIPES[] = {
        {"power_charge_impact", &ArcherSkillVFX::_draw_power_charge},
        {"healing_arrow", &ArcherSkillVFX::_draw_healing_arrow},
        {"double_energy_impact", &ArcherSkillVFX::_draw_double_energy},
        {"piercing_streaks", &ArcherSkillVFX::_draw_piercing_streaks},
        {"target_reticle", &ArcherSkillVFX::_draw_target_reticle},
        {"rescue_bolt", &ArcherSkillVFX::_draw_rescue_bolt},
        {"arrow_rain", &ArcherSkillVFX::_draw_arrow_rain},
        {"wind_ward", &ArcherSkillVFX::_draw_wind_ward},
        {"piercing_field", &ArcherSkillVFX::_draw_piercing_field},
    };
    for (const auto& recipe : RECIPES)
        if (recipe.pattern == _pattern) (this->*recipe.draw)(a);
}

namespace {
// The start, the end and the frame of a targeted picture.
struct Line {
    // The recipes unpack this by position as [s, e, d, n], and all four fields have the same type,
    // so a changed order would compile and draw wrongly.
    Vector2 s, e, d, n;
};
// The travel vector is added to the target anchor, so s stays fixed and e carries the distance. If
// both ends coincide, d is the fallback diagonal, and n is still perpendicular to it.
Line line_of(Vector2 travel) {
    const Vector2 s = ArcherSkillVFX::CAST_ANCHOR;
    const Vector2 e = ArcherSkillVFX::TARGET_ANCHOR + travel;
    const Vector2 d = ArcherSkillVFX::_safe_direction(e - s);
    return {s, e, d, side(d)};
}
}  // namespace

void ArcherSkillVFX::_draw_power_charge(double a) {
    const auto [s, e, d, n] = line_of(_travel);
    const double p = progress_at(elapsed), t = elapsed;
    const bool still = reduced_motion;
    // Pulses between 0.44 and 1, changing the glow's alpha and the length of the spokes.
    const double k = still ? 1.0 : 0.72 + 0.28 * std::sin(24.0 * t);
    const double f = still ? 1.0 : 1.0 - K::_smoothstep(0.5, 0.88, p);
    const double r = still ? 1.0 : K::_ease_out_cubic(K::_smoothstep(0.18, 0.67, p));
    // The phases overlap: the lane grows from progress 0.18 to 0.67, the charge fades from 0.5 to
    // 0.88 and the impact ages from 0.56 to 0.94. The still picture uses age 0.34, because a
    // finished impact would be invisible.
    const double g = still ? 0.34 : K::clamp01((p - 0.56) / 0.38);
    draw_circle(s, 5.0f, at(CHARGE_ORANGE, 0.16 * a * k * f));
    _draw_segmented_ring(s, 7.0f, 6, still ? 0.0f : static_cast<float>(-2.1 * t), CHARGE_GOLD, 0.7 * a * f, 1.0f);
    for (int i = 0; i < 4; ++i) {
        const Vector2 u = dir(PI / 4 + i * PI / 2);
        draw_line((s + u * 9.0f).round(), (s + u * static_cast<float>(13.0 + 3.0 * k)).round(),
                  at(CHARGE_GOLD, 0.52 * a * f), 1.0f, false);
    }
    if (r > 0.0)
        _draw_energy_lane((s + d * 8.0f + n).round(), (e - d * 5.0f + n).round(), r, CHARGE_ORANGE, CHARGE_GOLD,
                          (still ? 0.48 : 0.62) * a, 7.0f, 4.0f);
    // The progress test is needed because g is clamped to 0 before 0.56, and age 0 is the impact
    // at its brightest.
    if (still || p > 0.56) _draw_impact(e, g, CHARGE_GOLD, a);
}

void ArcherSkillVFX::_draw_healing_arrow(double a) {
    const auto [s, e, d, n] = line_of(_travel);
    const double p = progress_at(elapsed);
    const bool still = reduced_motion;
    const double q = still ? 1.0 : K::_ease_out_cubic(K::clamp01(p / 0.7));
    const Vector2 m = lerp(s, e, q).round();
    // The trail covers the last 18 % of the path; the lower limit keeps it from starting behind
    // the caster's anchor.
    if (!still) draw_line(lerp(s, e, std::max(q - 0.18, 0.0)).round(), m, at(HEAL_GREEN, 0.32 * a), 2.0f, false);
    _draw_pixel_arrow(m, d, 11.0f, HEAL_GREEN, HEAL_MINT, a);
    // This tests the eased travel q, not progress, so the cross appears once the arrow has covered
    // 66 % of its way, however the easing is shaped.
    if (q > 0.66 || still) {
        const double r = still ? 1.0 : K::_smoothstep(0.66, 0.9, q);
        // As r goes from 0 to 1 the cross fades in, while the ring widens from 5 to 12 px and
        // loses about a third of its strength.
        _draw_heal_cross(e, static_cast<float>(5.0 + 2.0 * r), a * r, HEAL_MINT);
        draw_arc(e, static_cast<float>(5.0 + 7.0 * r), 0.0f, static_cast<float>(2 * PI), 24,
                 at(HEAL_GREEN, 0.68 * a * (1.0 - 0.35 * r)), 1.0f, false);
    }
}

void ArcherSkillVFX::_draw_double_energy(double a) {
    const auto [s, e, d, n] = line_of(_travel);
    const double p = progress_at(elapsed);
    const bool still = reduced_motion;
    for (int i = 0; i < 2; ++i) {
        // The lanes run 3 px to either side of the direct line, and the second follows the first
        // by 0.1 of progress.
        const Vector2 o = n * (i == 0 ? -3.0f : 3.0f);
        const double delay = 0.1 * i;
        const double r = still ? 1.0 : K::_ease_out_cubic(K::clamp01((p - delay) / 0.58));
        if (r <= 0.0) continue;
        const double pulse = still ? 1.0 : 1.0 - K::_smoothstep(delay + 0.18, delay + 0.48, p);
        draw_circle((s + o).round(), 3.0f, at(CHARGE_ORANGE, 0.2 * a * pulse));
        _draw_energy_lane((s + o + d * 6.0f).round(), (e + o - d * 4.0f).round(), r, CHARGE_ORANGE, STEEL,
                          (i == 0 ? 0.42 : 0.58) * a, 5.0f, 4.0f);
        // The impacts begin at progress 0.52 and 0.62 and last 0.34, so the second ends at 0.96,
        // just before the effect does. As with the single charge, the test holds back an impact
        // whose clamped age is still 0.
        if (still || p > delay + 0.52)
            _draw_impact((e + o).round(), still ? 0.32 : K::clamp01((p - delay - 0.52) / 0.34), CHARGE_GOLD, 0.78 * a);
    }
}

void ArcherSkillVFX::_draw_piercing_streaks(double a) {
    const auto [s, e, d, n] = line_of(_travel);
    const double p = progress_at(elapsed);
    const bool still = reduced_motion;
    const double q = still ? 1.0 : K::_ease_out_cubic(K::clamp01(p / 0.68));
    for (int i = 0; i < 3; ++i) {
        const Vector2 l = n * (3.0f * static_cast<float>(i - 1));
        // The middle streak is the strongest and, at 20 px against 13, also the longest.
        const double w = i == 1 ? 1.0 : 0.58;
        // The path ends 12 px beyond the target, so the streaks pass through it instead of
        // stopping there.
        const Vector2 m = lerp(s + l, e + d * 12.0f + l, q).round();
        const Vector2 tail = (m - d * (i == 1 ? 20.0f : 13.0f)).round();
        draw_line(tail, m, at(PIERCE_BLUE, 0.68 * a * w), 2.0f, false);
        draw_line(tail, m, at(PIERCE_WHITE, 0.94 * a * w), 1.0f, false);
    }
    if (q > 0.72) {
        const double u = K::_smoothstep(0.72, 1.0, q);
        for (int i = 0; i < 3; ++i) {
            const Vector2 o = n * (4.0f * static_cast<float>(i - 1));
            // The exit lines start 5 px before the target and grow from 5 to 15 px behind it.
            draw_line((e - d * 5.0f + o).round(), (e + d * static_cast<float>(K::lerp(5, 15, u)) + o).round(),
                      at(PIERCE_WHITE, (i == 1 ? 0.9 : 0.6) * a), 1.0f, false);
        }
    }
}

void ArcherSkillVFX::_draw_target_reticle(double a) {
    // Only the target end matters here; nothing is drawn at the caster.
    const Vector2 c = line_of(_travel).e;
    const double p = progress_at(elapsed);
    const bool still = reduced_motion;
    const double settle = still ? 1.0 : K::_ease_out_cubic(K::clamp01(p / 0.3));
    // The reticle closes from 18 to 12 px during the first 30 % of progress and then keeps its
    // size, while the spin goes on.
    const float radius = static_cast<float>(K::lerp(18, 12, settle));
    const double spin = still ? 0.0 : 1.7 * elapsed;
    for (int i = 0; i < 4; ++i) {
        const double angle = spin + i * PI / 2;
        draw_arc(c, radius, static_cast<float>(angle - 0.34), static_cast<float>(angle + 0.34), 5, at(MARK_RED, 0.92 * a),
                 1.0f, false);
        // Each tick crosses the middle of its arc, from 3 px inside the radius to 4 px outside,
        // and turns with it.
        draw_line((c + dir(angle) * (radius - 3.0f)).round(), (c + dir(angle) * (radius + 4.0f)).round(),
                  at(MARK_GOLD, 0.78 * a), 1.0f, false);
    }
    // The centre cross uses fixed axes, so it stays upright while the arcs turn.
    draw_line(c + Vector2{-5, 0}, c + Vector2{5, 0}, at(MARK_RED, 0.75 * a), 1.0f, false);
    draw_line(c + Vector2{0, -5}, c + Vector2{0, 5}, at(MARK_RED, 0.75 * a), 1.0f, false);
    draw_circle(c, 1.0f, at(MARK_GOLD, a));
}

void ArcherSkillVFX::_draw_rescue_bolt(double a) {
    const auto [s, e, d, n] = line_of(_travel);
    const double p = progress_at(elapsed);
    const bool still = reduced_motion;
    const double q = still ? 1.0 : K::_ease_out_cubic(K::clamp01(p / 0.62));
    const Vector2 m = lerp(s, e, q).round();
    if (!still) {
        // The streak has a fixed length of 18 px, unlike the healing trail, so at the start it
        // reaches back behind the caster's anchor.
        const Vector2 tail = (m - d * 18.0f).round();
        draw_line(tail, m, at(RESCUE_CYAN, 0.3 * a), 3.0f, false);
        draw_line(tail, m, at(RESCUE_WHITE, 0.76 * a), 1.0f, false);
    }
    // Drawn after the streak so that the arrow lies on top of it.
    _draw_pixel_arrow(m, d, 9.0f, RESCUE_CYAN, RESCUE_WHITE, a);
    if (q > 0.58 || still) {
        const double r = still ? 1.0 : K::_smoothstep(0.58, 0.92, q);
        _draw_heal_cross(e, 7.0f, r * a, RESCUE_WHITE);
        // The ring starts at full strength while the cross still fades in: at r = 0.5 its radius
        // is 9 px and its alpha 0.85 of a.
        _draw_segmented_ring(e, static_cast<float>(K::lerp(5, 13, r)), 4, static_cast<float>(PI / 4), RESCUE_CYAN,
                             (1.0 - 0.3 * r) * a, 1.0f);
    }
}

}  // namespace game
