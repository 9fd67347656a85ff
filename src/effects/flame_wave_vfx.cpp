/*
 * Draws a ring of fire whose whole look is computed from the elapsed time, with no state kept
 * between frames. configure fills the fields the inherited clock and draw rely on; opacity_at then
 * gives the overall fade and _draw_layers paints with it. progress_at drives the ring's radius and
 * the core's fade alike, so reduced motion takes effect on both by pinning it to 1.
 */
#include "src/effects/flame_wave_vfx.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "src/effects/effect_kit.h"

namespace game {

using engine::Color;
using engine::Vector2;
using K = EffectKit;

namespace {

constexpr double TAU = 2.0 * std::numbers::pi;
Color at(const Color& c, double alpha) { return K::at_alpha(c, alpha); }
float f(double v) { return static_cast<float>(v); }

}  // namespace

Vector2 FlameWaveVFX::tile_center(WireCell tile) { return K::tile_center(tile); }

// A radius of 3 gives 3 × 32 + 13 + 8 = 117 px to each side. The pad has to cover the outermost
// embers, up to 11 px beyond the ring plus a 1.35 px radius, so it must grow with them.
engine::Rect2 FlameWaveVFX::visual_bounds(Vector2 center_world, int gameplay_radius) {
    const float reach = std::max(std::abs(RING_OFFSET.x), std::abs(RING_OFFSET.y));
    const float e = static_cast<float>(std::max(gameplay_radius, 1)) * TILE_SIZE_PX + BOUNDS_PAD + reach;
    return {center_world - Vector2{e, e}, Vector2{e, e} * 2.0f};
}

bool FlameWaveVFX::configure(std::int64_t new_source_id, WireCell new_center_tile, int new_effect_radius) {
    if (new_source_id == 0 || new_effect_radius <= 0 || new_effect_radius > MAX_AREA_RADIUS) return false;
    // Placing can still refuse, so it runs before any field is written and a refused configure
    // leaves them as they were.
    if (!_place(tile_center(new_center_tile), static_cast<int>(new_center_tile.z), SPELL_IDENTITY_Z_OFFSET)) return false;
    source_id = new_source_id;
    skill_id = std::string(SKILL_ID);
    center_tile = new_center_tile;
    effect_radius = new_effect_radius;
    duration = DURATION;
    elapsed = 0.0;
    reduced_motion = read_reduced_motion();
    _finish_configure(effect_name("FlameWave", {source_id}));
    return true;
}

// Linear in time: 0.5 at 0.375 s, 1 from 0.75 s until the end.
double FlameWaveVFX::progress_at(double t) const {
    return reduced_motion ? 1.0 : std::clamp(t / TRAVEL_DURATION, 0.0, 1.0);
}

// The fade out starts at 0.96 - 0.28 = 0.68 s, while the ring is still travelling. The max keeps
// that start from going negative for a short duration.
double FlameWaveVFX::opacity_at(double t) const {
    return std::min(K::_smoothstep(0.0, FADE_IN_DURATION, t),
                    1.0 - K::_smoothstep(std::max(duration - FADE_OUT_DURATION, 0.0), duration, t));
}

double FlameWaveVFX::final_radius() const {
    return std::max(static_cast<double>(std::max(effect_radius, 1)) * TILE_SIZE_PX, 16.0);
}

// With a radius of 3 the ring grows from 12.16 to 96 px and stands at 54.08 px halfway.
double FlameWaveVFX::wave_radius_at(double t) const { return K::lerp(START_RADIUS, final_radius(), progress_at(t)); }

void FlameWaveVFX::_draw_layers(double a) {
    const double p = progress_at(elapsed);
    const float R = f(wave_radius_at(elapsed));
    const double front = a * (1.0 - 0.16 * p);
    const Vector2 origin{};
    draw_circle(origin, R, at(EMBER_RED, 0.018 * a), true, -1.0f, true);
    // Three strokes share these points, from wide and faint to thin and bright; the order keeps
    // the hot line on top.
    const K::Points ring = K::_circle(origin, R, 128);
    K::_draw_closed_polyline(*this, ring, at(EMBER_RED, 0.13 * front), 8.0f, true);
    K::_draw_closed_polyline(*this, ring, at(FLAME_ORANGE, 0.8 * front), 2.0f, true);
    K::_draw_closed_polyline(*this, ring, at(HOT_CORE, 0.92 * front), 0.9f, true);
    // The inner ring trails by 7 px at first and 13 px at the end. At the start 12.16 - 7 leaves
    // 5.16, just above the floor of 5.
    K::_draw_closed_polyline(*this, K::_circle(origin, std::max(R - f(7.0 + 6.0 * p), 5.0f), 128), at(FLAME_GOLD, 0.34 * a),
                             1.25f, true);
    for (int i = 0; i < FLAME_COUNT; ++i) {
        const double theta = i * TAU / FLAME_COUNT;
        const Vector2 n{f(std::cos(theta)), f(std::sin(theta))};
        const Vector2 b = n * R;
        const Vector2 u{-n.y, n.x};
        // The phase step per tongue keeps neighbours from flickering in unison. k stays within
        // 0..1, so a tongue is 3 to 8 px long.
        const double k = reduced_motion ? 0.5 : 0.5 + 0.5 * std::sin(elapsed * 18.0 + i * 2.17);
        const float l = f(3.0 + 5.0 * k);
        const float w = f(1.4 + 0.7 * k);
        const Color tongue = at(i % 3 == 0 ? FLAME_ORANGE : FLAME_GOLD, (0.42 + 0.42 * k) * front);
        // The base sits half a pixel inside the ring, so the tongue overlaps the line it grows
        // from.
        const Vector2 tri[3] = {b - u * w - n * 0.5f, b + n * l, b + u * w - n * 0.5f};
        draw_colored_polygon(tri, tongue);
        if (i % 4 == 0)
            draw_circle(K::round_px(b + n * f(5.0 + 6.0 * k)), f(0.8 + 0.55 * k), at(HOT_CORE, (1.0 - 0.45 * p) * a), true,
                        -1.0f, true);
    }
    // The core fades between progress 0.18 and 0.72, about 0.135 to 0.54 s. Under reduced motion
    // progress is 1, which makes this 0 and ends the draw here.
    const double c = a * (1.0 - K::_smoothstep(0.18, 0.72, p));
    if (c <= 0.0) return;
    const Vector2 core = RING_OFFSET;
    K::_draw_closed_polyline(*this, K::_circle(core, f(K::lerp(13.0, 23.0, p)), 48), at(FLAME_GOLD, 0.72 * c), 1.2f, true);
    const double turn = reduced_motion ? 0.0 : elapsed * 0.7;
    for (int j = 0; j < 8; ++j) {
        const double angle = j * TAU / 8 + turn;
        const Vector2 d{f(std::cos(angle)), f(std::sin(angle))};
        draw_line(core + d * 5.0f, core + d * f(11.0 + 5.0 * p), at(HOT_CORE, 0.76 * c), 1.0f, true);
    }
    // The dark disc goes down first so that the bright dot stands out against it.
    draw_circle(core, 3.5f, at(SMOKE, 0.58 * c), true, -1.0f, true);
    draw_circle(core, 1.45f, at(HOT_CORE, 0.96 * c), true, -1.0f, true);
}

}  // namespace game
