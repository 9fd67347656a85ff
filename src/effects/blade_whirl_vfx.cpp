/*
 * Turns one clock into a train of overlapping slashes. The static timing functions map a hit count
 * to start times and durations, and configure takes its duration from them. While the clock runs,
 * following moves the node with its target, and drawing picks the slashes whose time window is
 * open. A slash's geometry depends only on its index, the attack direction and the reveal, so
 * nothing is stored per slash.
 */
#include "src/effects/blade_whirl_vfx.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "src/effects/combat_vfx_direction.h"
#include "src/effects/effect_anchoring.h"
#include "src/effects/effect_kit.h"
#include "src/effects/effect_target.h"
#include "src/effects/melee_swoosh.h"

namespace game {

using engine::Vector2;

int BladeWhirlVFX::clamped_hits(int requested) { return std::clamp(requested, 1, MAX_PRESENTATION_HIT_COUNT); }

BladeWhirlVFX::Preset BladeWhirlVFX::preset(int requested_hit_count) {
    const double sequence = total_duration_for(requested_hit_count);
    return {clamped_hits(requested_hit_count), HIT_INTERVAL, PULSE_DURATION, START_DELAY, sequence,
            START_DELAY + sequence, true};
}

double BladeWhirlVFX::total_duration_for(int requested_hit_count) {
    // Eight hits last 7 × 0.045 + 0.1 = 0.415 s; with the pause before them the effect runs 0.635
    // s.
    return (clamped_hits(requested_hit_count) - 1) * HIT_INTERVAL + PULSE_DURATION;
}

double BladeWhirlVFX::hit_start_time(int hit_index, int requested_hit_count) {
    // An index outside the train takes the nearest hit: index 20 of 8 starts with the last one, at
    // 0.315 s.
    return std::clamp(hit_index, 0, clamped_hits(requested_hit_count) - 1) * HIT_INTERVAL;
}

int BladeWhirlVFX::revealed_hit_count_at(double time_seconds, int requested_hit_count) {
    // Written as a negated comparison so that NaN also gives 0.
    if (!(time_seconds >= 0.0)) return 0;
    const double begun = std::floor(time_seconds / HIT_INTERVAL) + 1.0;
    // At 0.1 s, floor(2.22) + 1 = 3 slashes have begun. The clamp is done in double, before the
    // cast, so a huge time can't overflow the int.
    return static_cast<int>(std::clamp(begun, 0.0, static_cast<double>(clamped_hits(requested_hit_count))));
}

engine::Rect2 BladeWhirlVFX::world_bounds(Vector2 center_world) {
    return {center_world - EFFECT_EXTENT, EFFECT_EXTENT * 2.0f};
}

bool BladeWhirlVFX::configure(std::int64_t new_source_id, std::int64_t new_target_id, engine::Node* target_node,
                              Vector2 center_world, int new_tile_z, int new_hit_count, Vector2 attack_direction) {
    if (new_source_id == 0 || new_target_id == 0 || !EffectAnchoring::is_live(target_node)) return false;
    if (!_place(center_world, new_tile_z, VFX_Z_OFFSET)) return false;
    source_id = new_source_id;
    target_id = new_target_id;
    hit_count = clamped_hits(new_hit_count);
    _direction = CombatVFXDirection::from_delta(attack_direction);
    reduced_motion = read_reduced_motion();
    duration = START_DELAY + total_duration_for(hit_count);
    _target = static_cast<engine::Node2D*>(target_node);
    _finish_configure(effect_name("BladeWhirlVFX", {source_id, target_id}));
    return true;
}

bool BladeWhirlVFX::_follow() {
    engine::Node2D* target = _target.get();
    if (!EffectAnchoring::is_live(target)) return true;  // stays where it is and plays on
    const auto* character = dynamic_cast<const EffectTarget*>(target);
    if (character && character->is_dead()) return true;
    const Vector2 anchor = character ? character->presentation_world_position() : target->get_global_position();
    // A non-finite anchor is skipped and the effect keeps its last position.
    if (EffectAnchoring::is_finite(anchor)) set_global_position(anchor.round());
    return true;
}

std::array<Vector2, 3> BladeWhirlVFX::slash_geometry(int hit_index, double reveal) const {
    const int i = std::max(hit_index, 0);
    const std::size_t k = static_cast<std::size_t>(i % 8);
    const int cycle = i / 8;
    const double phi = std::atan2(_direction.y, _direction.x);
    // Hit 9 uses entry 1 in cycle 1: 48° + 90° = 138°, plus the attack's angle. The offset below
    // turns with the attack only, so later cycles cross the same spots at new angles.
    const double theta = _HIT_ANGLES_DEGREES[k] * std::numbers::pi / 180.0 + cycle * std::numbers::pi / 2.0 + phi;
    const Vector2 d{static_cast<float>(std::cos(theta)), static_cast<float>(std::sin(theta))};
    const Vector2 m = _HIT_OFFSETS[k].rotated(static_cast<float>(phi));
    // The half length grows from 8.06 px at reveal 0 to the full 13 px at reveal 1.
    const auto half = static_cast<float>(HALF_SLASH_LENGTH * (0.62 + 0.38 * EffectKit::clamp01(reveal)));
    return {m.round(), (m - d * half).round(), (m + d * half).round()};
}

BladeWhirlVFX::Points BladeWhirlVFX::slash_curve(int hit_index) const {
    // Taken at full reveal, so the path keeps its shape for the slash's whole life and the swoosh
    // does the revealing.
    const auto [m, from, to] = slash_geometry(hit_index, 1.0);
    const Vector2 chord = (to - from).normalized();
    // For a chord toward +x the control point lies 9 px toward −y. A quadratic curve passes
    // halfway to it, so the middle stands about 4.5 px off the chord.
    const Vector2 control = m + Vector2{chord.y, -chord.x} * CURVE_BULGE;
    Points points;
    points.reserve(CURVE_POINTS);
    for (int j = 0; j < CURVE_POINTS; ++j) {
        const float t = static_cast<float>(j) / static_cast<float>(CURVE_POINTS - 1);
        points.push_back((from * ((1 - t) * (1 - t)) + control * (2 * (1 - t) * t) + to * (t * t)).round());
    }
    return points;
}

void BladeWhirlVFX::_draw_layers(double /*opacity*/) {
    const double s = elapsed - START_DELAY;
    if (s < 0.0) return;  // the pause before the first slash
    for (int i = 0; i < hit_count; ++i) {
        const double age = s - i * HIT_INTERVAL;
        // A pulse outlasts two intervals, so up to three slashes show at once: at 0.095 s their
        // ages are 0.095, 0.05 and 0.005.
        if (age >= 0.0 && age < PULSE_DURATION) _draw_slash(i, age);
    }
}

void BladeWhirlVFX::_draw_slash(int index, double age) {
    const double p = EffectKit::clamp01(age / PULSE_DURATION);
    const double reveal = reduced_motion ? 1.0 : EffectKit::_ease_out_cubic(p);
    const double alpha = std::pow(1.0 - p, 1.45);
    const Points path = slash_curve(index);
    const engine::Color& tint = index == hit_count - 1 ? EDGE_COLOR : STEEL_COLOR;
    MeleeSwoosh::draw(*this, path, reveal, alpha, SWOOSH_WIDTH, tint);
    // With reduced motion the reveal is 1 from the start, so the spark shows for the whole slash.
    if (reveal <= SPARK_REVEAL) return;
    const Vector2 tip = path.back();
    const Vector2 g = _direction * static_cast<float>(3.0 + 4.0 * reveal);
    draw_line((tip - g * 0.3f).round(), (tip + g).round(), EffectKit::at_alpha(EDGE_COLOR, 0.88 * alpha), 1.0f, false);
}

}  // namespace game
