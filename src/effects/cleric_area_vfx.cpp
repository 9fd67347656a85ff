/*
 * Places, times and paints three cleric area effects around one tile. A successful configure picks
 * a row of PRESETS, places the node and stores what the later code reads: duration, effect_radius,
 * reduced_motion and the preset. _draw_layers then hands the opacity to the painter matching
 * skill_id, which asks the curve functions for their values at elapsed, so a picture depends on
 * stored state and time alone. Reduced motion replaces the moving curves with fixed values.
 */
#include "src/effects/cleric_area_vfx.h"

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
constexpr double TAU = 2.0 * PI;
constexpr K::SegmentedRing SEGMENTS{10, true, true};
constexpr K::GlowRing GLOW{96, 0.12f, true};

Vector2 unit(double angle) { return {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))}; }
Color at(const Color& c, double alpha) { return K::at_alpha(c, alpha); }
float f(double v) { return static_cast<float>(v); }
double floored_mod(double v, double m) { return v - std::floor(v / m) * m; }

}  // namespace

ClericAreaVFX::Preset ClericAreaVFX::preset_for(std::string_view candidate) {
    const std::string id = K::trimmed(candidate);
    for (const Preset& preset : PRESETS)
        if (preset.skill == id) return preset;
    return {};
}

Vector2 ClericAreaVFX::tile_center(WireCell tile) { return K::tile_center(tile); }

float ClericAreaVFX::visual_radius_for(int gameplay_radius) {
    // The area reaches half a tile past its outermost tile centre, so radius 2 gives 2.5 tiles
    // less the 8 px inset. Radii below 1 count as 1, and the result is at least 12 px.
    return std::max(static_cast<float>(std::max(gameplay_radius, 1)) * TILE_SIZE_PX + TILE_SIZE_PX / 2 - VISUAL_EDGE_INSET,
                    12.0f);
}

engine::Rect2 ClericAreaVFX::visual_bounds(Vector2 center_world, int gameplay_radius) {
    // The cure square extends VISUAL_EDGE_INSET beyond the visual radius, which the added 8 px
    // covers; the factor 1.12 leaves room for the sanctuary ring when it springs past its size.
    const float e = 1.12f * visual_radius_for(gameplay_radius) + 8.0f;
    return {center_world - Vector2{e, e}, Vector2{e, e} * 2.0f};
}

bool ClericAreaVFX::configure(std::int64_t new_source_id, std::string_view new_skill_id, WireCell new_center_tile,
                              int new_effect_radius) {
    const Preset preset = preset_for(new_skill_id);
    if (new_source_id == 0 || new_effect_radius <= 0 || new_effect_radius > MAX_AREA_RADIUS || preset.empty())
        return false;
    // _place runs after the argument checks and before the assignments, so a refusal here leaves
    // the skill, radius and preset of this object as they were.
    if (!_place(tile_center(new_center_tile), static_cast<int>(new_center_tile.z), Z_OFFSET)) return false;
    source_id = new_source_id;
    skill_id = std::string(preset.skill);
    center_tile = new_center_tile;
    effect_radius = new_effect_radius;
    _visual_preset = preset;
    duration = preset.duration;
    elapsed = 0.0;
    reduced_motion = read_reduced_motion();
    _finish_configure(effect_name("ClericArea", {skill_id, source_id}));
    return true;
}

// --- curves ---

double ClericAreaVFX::opacity_at(double t) const {
    // The smaller of the two ramps wins. For healing_circle (0.78 s) the fade-in ends at 0.09 s
    // and the fade-out starts at 0.50 s; the max keeps that start from going negative for a
    // duration under 0.28 s.
    const double d = duration;
    return std::min(K::_smoothstep(0.0, FADE_IN_DURATION, t),
                    1.0 - K::_smoothstep(std::max(d - FADE_OUT_DURATION, 0.0), d, t));
}

double ClericAreaVFX::rotation_phase_at(double t) const {
    return reduced_motion ? 0.0 : std::max(t, 0.0) * _visual_preset.rotation_speed;
}

double ClericAreaVFX::wave_progress_at(double t) const {
    // Under reduced motion the wave counts as arrived, so the healing ring stands at full radius,
    // while the rune crosses and the sanctuary dome, whose opacity is zero at 1, are skipped.
    if (reduced_motion) return 1.0;
    // The wave is home before the fade-out is half done.
    const double reach = std::max(duration - 0.45 * FADE_OUT_DURATION, MIN_PROGRESS_DURATION);
    return K::_ease_out_cubic(std::clamp(t / reach, 0.0, 1.0));
}

double ClericAreaVFX::cure_pulse_phase_at(double t) const {
    if (reduced_motion) return 1.0;
    return floored_mod(std::max(t, 0.0), CURE_PULSE_INTERVAL) / CURE_PULSE_INTERVAL;
}

int ClericAreaVFX::cure_completed_pulses_at(double t) {
    // Counts whole intervals, so t = 1.3 gives 2. It ignores reduced_motion, so the markers still
    // light one by one when the sweep stands still.
    return std::clamp(static_cast<int>(std::floor(std::max(t, 0.0) / CURE_PULSE_INTERVAL)), 0, CURE_PULSE_COUNT);
}

Vector2 ClericAreaVFX::_square_perimeter_point(Vector2 center, float b, double s) {
    // s counts laps, and one lap is four edges: the whole part of w picks the edge and the
    // fraction the place on it. s = 0.375 gives w = 1.5, the middle of the right edge, (b, 0) from
    // the centre.
    const double w = floored_mod(s, 1.0) * 4.0;
    const int edge = static_cast<int>(std::floor(w));
    const float l = f(w - edge);
    const auto lerp = [](float a, float z, float t) { return a + (z - a) * t; };
    switch (edge) {
        case 0: return center + Vector2{lerp(-b, b, l), -b};
        case 1: return center + Vector2{b, lerp(-b, b, l)};
        case 2: return center + Vector2{lerp(b, -b, l), b};
        default: return center + Vector2{-b, lerp(b, -b, l)};
    }
}

Vector2 ClericAreaVFX::_square_perimeter_normal(double s) {
    // Must split the lap exactly as _square_perimeter_point does, or a rune's tail would point
    // along the wrong side. A corner belongs to the edge that starts there: s = 0.25 gives the
    // right edge.
    switch (static_cast<int>(std::floor(floored_mod(s, 1.0) * 4.0))) {
        case 0: return {0, -1};
        case 1: return {1, 0};
        case 2: return {0, 1};
        default: return {-1, 0};
    }
}

// --- drawing ---

void ClericAreaVFX::_draw_layers(double a) {
    if (skill_id == "sanctuary") _draw_sanctuary(a);
    else if (skill_id == "aegis_script") _draw_cure(a);
    else _draw_healing_circle(a);
}

void ClericAreaVFX::_draw_plus(Vector2 c, float arm, const Color& color, float width) {
    draw_line(c - Vector2{arm, 0}, c + Vector2{arm, 0}, color, width, true);
    draw_line(c - Vector2{0, arm}, c + Vector2{0, arm}, color, width, true);
}

void ClericAreaVFX::_draw_healing_circle(double a) {
    const Vector2 c = RING_OFFSET;
    const double R = visual_radius();
    const double t = elapsed;
    const double phi = rotation_phase_at(t);
    const double p = wave_progress_at(t);
    const double k = reduced_motion ? 0.88 : 0.82 + 0.18 * std::sin(TAU * 2.4 * t);
    const double w = K::lerp(16.0, R, p);
    const double wa = a * (1.0 - 0.58 * p);
    draw_circle(c, f(w), at(HEAL_GREEN, 0.035 * wa), true, -1.0f, true);
    K::_draw_glow_ring(*this, c, f(w), HEAL_GREEN, f(0.82 * wa), 1.25f, 6.0f, GLOW);
    K::_draw_segmented_ring(*this, c, f(0.82 * R), 8, f(phi), HEAL_MINT, f(0.86 * a), 1.2f, 0.18f, SEGMENTS);
    K::_draw_segmented_ring(*this, c, f(0.48 * R), 6, f(-1.35 * phi + PI / 6), HEAL_GREEN, f(0.56 * a * k), 1.0f, 0.24f,
                            SEGMENTS);
    const double rr = K::lerp(0.24 * R, 0.72 * R, p);
    // The crosses travel outward with the wave and are gone when p reaches 1, having begun to fade
    // at 0.62.
    const double ra = a * (1.0 - K::_smoothstep(0.62, 1.0, p));
    if (ra > 0.0)
        for (int i = 0; i < 8; ++i)
            _draw_plus(K::round_px(c + unit(0.65 * phi + i * TAU / 8) * f(rr)), f(2.6 + 0.65 * k), at(HEAL_CORE, 0.9 * ra),
                       1.15f);
    draw_circle(c, 10.0f, at(HEAL_GREEN, 0.13 * a * k), true, -1.0f, true);
    K::_draw_closed_polyline(*this, K::_circle(c, 9.0f, 32), at(HEAL_MINT, 0.66 * a), 1.0f, true);
    _draw_plus(c, 6.8f, at(DEEP_PAD, 0.92 * a), 2.8f);
    _draw_plus(c, 5.8f, at(HEAL_CORE, 0.98 * a), 1.85f);
}

void ClericAreaVFX::_draw_sanctuary(double a) {
    const Vector2 c = RING_OFFSET;
    const double R = visual_radius();
    const double t = elapsed;
    const double phi = rotation_phase_at(t);
    const double p = wave_progress_at(t);
    const double arrival = reduced_motion ? 1.0 : K::_ease_out_back(std::clamp(t / 0.32, 0.0, 1.0));
    const double k = reduced_motion ? 0.9 : 0.84 + 0.16 * std::sin(TAU * 1.35 * t);
    // O carries the spring and can exceed R for a moment; octagons, spokes and diamonds derive
    // from it, so they move with the outer ring, while the dome uses R.
    const double O = R * arrival;
    const double dr = K::lerp(0.3 * R, R, p);
    const double da = a * (1.0 - p);
    const double ir = 0.58 * O;
    // Opposite sign to phi, so the octagon and spokes turn against the segmented rings; the inner
    // octagon gets -psi and turns back the other way.
    const double psi = -1.4 * phi + PI / 8;
    if (da > 0.0) {
        draw_circle(c, f(dr), at(SANCTUARY_SKY, 0.055 * da), true, -1.0f, true);
        K::_draw_glow_ring(*this, c, f(dr), SANCTUARY_SKY, f(0.56 * da), 1.0f, 5.0f, GLOW);
    }
    K::_draw_segmented_ring(*this, c, f(O), 12, f(phi), SANCTUARY_PEARL, f(0.88 * a), 1.25f, 0.12f, SEGMENTS);
    K::_draw_segmented_ring(*this, c, f(O - 5.0), 12, f(phi + PI / 12), SANCTUARY_GOLD, f(0.42 * a * k), 0.9f, 0.2f,
                            SEGMENTS);
    K::_draw_closed_polyline(*this, K::_regular_polygon(c, f(ir), 8, f(psi)), at(SANCTUARY_SKY, 0.72 * a * k), 1.15f, true);
    K::_draw_closed_polyline(*this, K::_regular_polygon(c, f(ir - 5.0), 8, f(-psi)), at(SANCTUARY_PEARL, 0.48 * a), 0.9f,
                             true);
    for (int i = 0; i < 8; ++i) {
        const Vector2 u = unit(psi + i * TAU / 8);
        draw_line(c + u * f(ir + 2.0), c + u * f(O - 2.5), at(SANCTUARY_GOLD, 0.34 * a), 1.0f, true);
        K::_draw_diamond(*this, K::_regular_polygon(c + u * f(O), 2.0f, 4, f(PI / 4)), at(SANCTUARY_PEARL, 0.94 * a),
                         K::DiamondFill::FILLED);
    }
    draw_circle(c, 12.0f, at(SANCTUARY_GOLD, 0.11 * a), true, -1.0f, true);
    K::_draw_closed_polyline(*this, K::_circle(c, 11.0f, 36), at(SANCTUARY_GOLD, 0.7 * a), 1.0f, true);
    const Color emblem = at(SANCTUARY_PEARL, 0.98 * a);
    draw_line(c + Vector2{0, -7}, c + Vector2{0, 7}, emblem, 1.55f, true);
    draw_line(c + Vector2{-5.5f, -1.8f}, c + Vector2{5.5f, -1.8f}, emblem, 1.55f, true);
    draw_circle(c, 1.65f, at(SANCTUARY_SKY, 0.96 * a), true, -1.0f, true);
}

void ClericAreaVFX::_draw_cure(double a) {
    const Vector2 origin{};
    const Vector2 c = RING_OFFSET;
    const double t = elapsed;
    const double phi = rotation_phase_at(t);
    const double q = cure_pulse_phase_at(t);
    const double k = reduced_motion ? 0.9 : 0.84 + 0.16 * std::sin(TAU * 2.0 * t);
    // Full tile edges without the inset of visual_radius: radius 2 gives a half extent of 2.5
    // tiles, a square five tiles wide.
    const float E = (static_cast<float>(std::max(effect_radius, 1)) + 0.5f) * TILE_SIZE_PX;
    const float SE = reduced_motion ? E : f(K::lerp(9.0, E, K::_ease_out_cubic(q)));
    // Each sweep has faded out by the time q wraps from 1 to 0, so the jump of SE back to 9 px is
    // not seen.
    const double sa = reduced_motion ? 0.38 * a : a * (1.0 - q);
    draw_colored_polygon(K::_square(origin, E), at(CURE_CYAN, 0.034 * a));
    K::_draw_closed_polyline(*this, K::_square(origin, E), at(CURE_VIOLET, 0.2 * a), 5.0f, true);
    K::_draw_closed_polyline(*this, K::_square(origin, E), at(CURE_CYAN, 0.82 * a), 1.2f, true);
    K::_draw_closed_polyline(*this, K::_square(origin, E - 6.0f), at(CURE_PEARL, 0.34 * a * k), 1.0f, true);
    if (sa > 0.0) {
        K::_draw_closed_polyline(*this, K::_square(origin, SE), at(CURE_CYAN, 0.18 * sa), 5.0f, true);
        K::_draw_closed_polyline(*this, K::_square(origin, SE), at(CURE_PEARL, 0.94 * sa), 1.1f, true);
    }
    constexpr std::array<Vector2, 4> CORNERS = {{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
    for (const Vector2 s : CORNERS) {
        const Vector2 P = s * (E - 1.0f);
        // s gives the sign of each bracket arm, which therefore runs inward: at the top-left
        // corner s.x is -1, so the arm ends 9 px to the right.
        draw_line(P, P - Vector2{9.0f * s.x, 0}, at(CURE_PEARL, 0.82 * a), 1.0f, false);
        draw_line(P, P - Vector2{0, 9.0f * s.y}, at(CURE_PEARL, 0.82 * a), 1.0f, false);
    }
    // Zero at q = 1, which hides the runes' return from 0.92 E to 0.28 E and drops them under
    // reduced motion.
    const double fa = a * (1.0 - K::_smoothstep(0.55, 1.0, q));
    if (fa > 0.0) {
        const float TE = E * f(K::lerp(0.28, 0.92, q));
        for (int i = 0; i < 8; ++i) {
            // The drift is small: phi ends near 3.54 after 3 s, which is 0.09 of a lap, about a
            // third of an edge.
            const double s = floored_mod(i / 8.0 + 0.025 * phi, 1.0);
            const Vector2 F = K::round_px(_square_perimeter_point(origin, TE, s));
            const Vector2 n = _square_perimeter_normal(s);
            K::_draw_diamond(*this, K::_regular_polygon(F, 1.8f, 4, f(PI / 4)), at(CURE_DARK, 0.72 * fa),
                             K::DiamondFill::FILLED);
            draw_line(F - n * 4.0f, F - n, at(CURE_CYAN, 0.52 * fa), 1.0f, false);
        }
    }
    draw_colored_polygon(K::_regular_polygon(c, 10.0f, 4, f(PI / 4)), at(CURE_CYAN, 0.1 * a * k));
    K::_draw_closed_polyline(*this, K::_regular_polygon(c, 9.0f, 4, f(PI / 4)), at(CURE_PEARL, 0.72 * a), 1.0f, true);
    _draw_plus(c, 6.4f, at(CURE_DARK, 0.9 * a), 3.0f);
    _draw_plus(c, 5.7f, at(CURE_PEARL, 0.98 * a), 1.65f);
    const int lit = cure_completed_pulses_at(t);
    for (int j = 0; j < CURE_PULSE_COUNT; ++j) {
        // The divisor repeats CURE_PULSE_COUNT, and both must change together to keep the markers
        // evenly spread. Marker 3 has s = 0.5, the bottom-right corner.
        const Vector2 m = K::round_px(_square_perimeter_point(origin, E - 3.0f, j / 6.0));
        draw_circle(m, 1.25f, j < lit ? at(CURE_CYAN, 0.9 * a) : at(CURE_DARK, 0.48 * a), true, -1.0f, true);
    }
}

}  // namespace game
