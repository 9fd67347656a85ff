/*
 * Draws a timed aura that stays attached to its caster. configure stores the caster and the fixed
 * duration, then calls _follow once so that position, floor and depth are right from the start;
 * _follow returns false when the aura has to go. The look depends on elapsed alone:
 * rotation_phase_at drives the turning, while pulse_index_at and pulse_phase_at split the time
 * into a beat number and the fraction of that beat. _draw_layers combines them and puts the emblem
 * on top.
 */
#include "src/effects/renewal_vfx.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "src/effects/actor_down.h"
#include "src/effects/effect_anchoring.h"
#include "src/effects/effect_floor.h"
#include "src/effects/effect_kit.h"

namespace game {

using engine::Color;
using engine::Vector2;

namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr SegmentedRingStyle RING_STYLE{8, true, false};

Vector2 polar(float radius, float angle) { return {radius * std::cos(angle), radius * std::sin(angle)}; }

}  // namespace

bool RenewalVFX::configure(std::int64_t new_source_id, engine::Node* source_node, int new_tile_z) {
    // The liveness check comes first because actor_lies_down takes the node by reference. A node
    // already configured is refused, so an aura cannot be moved to another caster.
    if (is_configured() || new_source_id == 0 || !EffectAnchoring::is_live(source_node) || actor_lies_down(*source_node))
        return false;
    auto* caster = static_cast<engine::Node2D*>(source_node);
    if (!_place(caster->get_global_position(), new_tile_z, GROUND_EFFECT_Z_OFFSET)) return false;
    source_id = new_source_id;
    skill_id = std::string(SKILL_ID);
    duration = DURATION;
    elapsed = 0.0;
    reduced_motion = read_reduced_motion();
    _caster = caster;
    _finish_configure(effect_name("Renewal", {source_id}));
    // The node is configured by now, so after a false from here it cannot be configured again.
    return _follow();
}

engine::Rect2 RenewalVFX::world_bounds(Vector2 center_world) {
    const float half = OUTER_RADIUS + BOUNDS_PAD;
    // Takes the caster's position and adds RING_OFFSET itself, as the drawing does; passing the
    // ring's centre would shift the box twice.
    return {center_world + RING_OFFSET - Vector2{half, half}, {2 * half, 2 * half}};
}

bool RenewalVFX::_follow() {
    engine::Node2D* caster = _caster.get();
    if (!EffectAnchoring::is_live(caster) || !caster->is_visible_in_tree() || actor_lies_down(*caster)) return false;
    set_global_position(caster->get_global_position().round());
    // A caster that reports no floor leaves tile_z as it was. The depth is set afterwards, so it
    // follows a change of floor in the same call.
    if (const auto* floor = dynamic_cast<const EffectFloor*>(caster)) tile_z = floor->effect_floor();
    set_z_index(floor_z(tile_z, GROUND_EFFECT_Z_OFFSET));
    return true;
}

double RenewalVFX::opacity_at(double t) const {
    // The lower of the two ramps wins, so they may overlap without a jump. With 5 s, t = 0.08 is
    // halfway in and t = 4.83 halfway out, both 0.5. The inner max keeps the fade-out from
    // starting before 0.
    return std::min(EffectKit::_smoothstep(0.0, FADE_IN_DURATION, t),
                    1.0 - EffectKit::_smoothstep(std::max(duration - FADE_OUT_DURATION, 0.0), duration, t));
}

double RenewalVFX::rotation_phase_at(double t) const { return reduced_motion ? 0.0 : std::max(t, 0.0) * TURN_RATE; }

int RenewalVFX::pulse_index_at(double t) {
    // t = 2.3 is beat 2. At exactly t = 5 the division gives 5, and the clamp keeps it on the last
    // mote, 4.
    return std::clamp(static_cast<int>(std::floor(std::max(t, 0.0) / PULSE_INTERVAL)), 0, PULSE_COUNT - 1);
}

double RenewalVFX::pulse_phase_at(double t) const {
    if (reduced_motion) return 1.0;
    const double beats = std::max(t, 0.0) / PULSE_INTERVAL;
    // The fraction of the current beat: t = 2.3 gives 0.3, and it drops back to 0 at each new
    // beat.
    return beats - std::floor(beats);
}

void RenewalVFX::_draw_layers(double a) {
    const Vector2 c = RING_OFFSET;
    const auto phi = static_cast<float>(rotation_phase_at(elapsed));
    const double beat = pulse_phase_at(elapsed);
    // The sine is 0 at both ends of a beat, so q swells from 0.84 to 1 and back without a jump
    // where the phase restarts.
    const double q = reduced_motion ? 0.9 : 0.84 + 0.16 * std::sin(beat * std::numbers::pi);
    const auto fa = [a](double share) { return static_cast<float>(a * share); };
    EffectKit::_draw_segmented_ring(*this, c, OUTER_RADIUS, 10, phi, LIFE_MINT, fa(0.78), 1.15f, 0.14f, RING_STYLE);
    // The negative factor turns the inner ring the other way, a quarter faster than the outer one.
    EffectKit::_draw_segmented_ring(*this, c, INNER_RADIUS, 8, -1.25f * phi + PI / 8, MANA_PALE, fa(0.68), 1.0f, 0.18f,
                                    RING_STYLE);
    EffectKit::_draw_glow_ring(*this, c, OUTER_RADIUS, LIFE_GREEN, fa(0.36 * q), 0.9f, 4.0f);
    if (reduced_motion) {
        EffectKit::_draw_glow_ring(*this, c, OUTER_RADIUS, CORE, fa(0.24), 1.0f, 4.5f);
    } else {
        const auto wave = static_cast<float>(EffectKit::lerp(8.0, 29.0, EffectKit::_ease_out_cubic(beat)));
        // The wave is fully transparent by the time it reaches radius 29, which hides its jump
        // back to 8. At half a beat it is at about 26.4 with a share of 0.35.
        EffectKit::_draw_glow_ring(*this, c, wave, CORE, fa((1.0 - beat) * 0.7), 1.0f, 4.5f);
    }
    const int now = pulse_index_at(elapsed);
    for (int i = 0; i < PULSE_COUNT; ++i) {
        // Motes start at the top, 72° apart, and drift at 0.18 of the ring's turn, about 30° over
        // the whole aura.
        const float theta = -PI / 2 + static_cast<float>(i) * 2 * PI / PULSE_COUNT + 0.18f * phi;
        const Vector2 at = (c + polar(MOTE_RADIUS, theta)).round();
        const bool even = i % 2 == 0;
        // Spent beats keep a dim colour, the current one is bright, those to come are pale.
        const Color color = i < now ? (even ? LIFE_GREEN : MANA_BLUE) : i == now ? (even ? LIFE_MINT : MANA_PALE) : CORE;
        // At t = 2.3, motes 0 and 1 get 0.5, mote 2 gets 0.98, and motes 3 and 4 get 0.42.
        const double share = i < now ? 0.5 : i == now ? 0.98 : 0.42;
        const auto radius = static_cast<float>(1.25 + (i == now ? 0.6 * q : 0.0));
        draw_circle(at, radius, EffectKit::at_alpha(color, a * share), true, -1.0f, true);
    }
    _draw_emblem(a);
}

void RenewalVFX::_draw_emblem(double a) {
    const Vector2 c = RING_OFFSET;
    draw_circle(c, 9.5f, EffectKit::at_alpha(LIFE_GREEN, a * 0.08), true, -1.0f, true);
    const Vector2 leaf = c + Vector2{-2.4f, 0.6f};
    const Vector2 u = polar(1.0f, -0.55f);
    // u points along the leaf and v is u turned by 90°, so changing the one angle tilts blade and
    // vein together.
    const Vector2 v{-u.y, u.x};
    const std::array<Vector2, 4> blade = {leaf - u * 4.5f, leaf + v * 2.5f, leaf + u * 4.5f, leaf - v * 2.5f};
    EffectKit::_draw_closed_polyline(*this, blade, EffectKit::at_alpha(LIFE_MINT, a * 0.9), 1.1f, true);
    draw_line(leaf - u * 3.4f, leaf + u * 3.4f, EffectKit::at_alpha(DEEP, a * 0.72), 0.9f, true);
    const Vector2 drop = c + Vector2{3.2f, 0.8f};
    const std::array<Vector2, 6> outline = {drop + Vector2{0, -4.8f}, drop + Vector2{3.0f, 0.5f},
                                            drop + Vector2{2.1f, 3.4f}, drop + Vector2{0, 4.4f},
                                            drop + Vector2{-2.1f, 3.4f}, drop + Vector2{-3.0f, 0.5f}};
    EffectKit::_draw_closed_polyline(*this, outline, EffectKit::at_alpha(MANA_PALE, a * 0.92), 1.1f, true);
    draw_circle(c, 1.2f, EffectKit::at_alpha(CORE, a * 0.96), true, -1.0f, true);
}

}  // namespace game
