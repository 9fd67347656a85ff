/*
 * Draws a cast that links two actors, in two phases kept apart by finishing. While casting,
 * _process first refreshes both anchors through _capture_anchors, then advances elapsed; losing
 * either actor ends the node without a fade. finish records the outcome and starts the second
 * phase, in which elapsed and the anchors stand still and finish_elapsed alone runs until the node
 * ends. _draw works in coordinates relative to the caster and hands the same opacity, progress and
 * turning phase to the tether and the two seals.
 */
#include "src/effects/resurrection_vfx.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "src/effects/effect_anchoring.h"
#include "src/effects/effect_kit.h"
#include "src/effects/effect_target.h"

namespace game {

using engine::Color;
using engine::Rect2;
using engine::Vector2;
using K = EffectKit;

namespace {

constexpr double TAU = 2.0 * std::numbers::pi;

const EffectTarget* actor_of(const engine::Node* node) { return dynamic_cast<const EffectTarget*>(node); }

void cross(engine::CanvasItem& canvas, Vector2 at, float arm, const Color& color, float width) {
    canvas.draw_line(at - Vector2{arm, 0}, at + Vector2{arm, 0}, color, width, true);
    canvas.draw_line(at - Vector2{0, arm}, at + Vector2{0, arm}, color, width, true);
}

Rect2 square_around(Vector2 c, float half) { return {c - Vector2{half, half}, {2 * half, 2 * half}}; }

}  // namespace

Rect2 ResurrectionVFX::world_bounds_for(Vector2 source_world, Vector2 target_world) {
    const Rect2 caster = square_around(source_world + RING_OFFSET, CASTER_RADIUS + BOUNDS_PAD);
    const Rect2 corpse = square_around(target_world + RING_OFFSET, CORPSE_RADIUS + BOUNDS_PAD + FLARE_REACH);
    // The merged box also holds the tether, since a straight line between the two centres cannot
    // leave it. The corpse's half side is 23 + 8 + 9 = 40, the caster's 18 + 8 = 26.
    return caster.merge(corpse);
}

bool ResurrectionVFX::configure(std::int64_t new_source_id, std::int64_t new_cast_id, engine::Node* source_node,
                                std::int64_t new_target_id, engine::Node* target_node, int new_tile_z,
                                std::int64_t duration_ms, std::int64_t remaining_ms) {
    if (new_source_id == 0 || new_target_id == 0 || new_cast_id <= 0 || duration_ms <= 0) return false;
    if (!EffectAnchoring::is_live(source_node) || !EffectAnchoring::is_live(target_node)) return false;
    const EffectTarget* corpse = actor_of(target_node);
    // The target has to be an EffectTarget, as nothing else can report being dead. The source may
    // be another kind of node; its death is checked only if it can report it.
    if (!corpse || !corpse->is_dead()) return false;
    if (const EffectTarget* caster = actor_of(source_node); caster && caster->is_dead()) return false;
    source_id = new_source_id;
    cast_id = new_cast_id;
    target_id = new_target_id;
    skill_id = std::string(SKILL_ID);
    const CastClock clock = cast_clock(duration_ms, remaining_ms);
    duration = clock.duration;
    elapsed = clock.elapsed;
    reduced_motion = read_reduced_motion();
    _source = static_cast<engine::Node2D*>(source_node);
    _target_node = static_cast<engine::Node2D*>(target_node);
    // The node's present position serves as a placeholder: _capture_anchors moves it to the caster
    // right after. new_tile_z matters when the caster reports no floor of its own.
    _place(get_position(), new_tile_z, GROUND_EFFECT_Z_OFFSET);
    // Comes before _finish_configure, so a failure here leaves the node unconfigured: it draws
    // nothing, and _process would end it.
    if (!_capture_anchors()) return false;
    _finish_configure(effect_name("ResurrectionCast", {source_id, cast_id}));
    return true;
}

bool ResurrectionVFX::_capture_anchors() {
    engine::Node2D* source = _source.get();
    engine::Node2D* target = _target_node.get();
    // Both actors are checked before anything is written, so a failed call keeps the last pair of
    // anchors intact.
    if (!EffectAnchoring::is_live(source) || !EffectAnchoring::is_live(target)) return false;
    _source_world = source->get_global_position().round();
    _target_world = target->get_global_position().round();
    // The node sits on the caster, which lets _draw place the corpse by the plain difference of
    // the two anchors. Both are rounded to whole pixels.
    set_global_position(_source_world);
    if (const auto* floor = dynamic_cast<const EffectFloor*>(source)) tile_z = floor->effect_floor();
    set_z_index(floor_z(tile_z, GROUND_EFFECT_Z_OFFSET));
    return true;
}

void ResurrectionVFX::sync_cast_timing(std::int64_t duration_ms, std::int64_t remaining_ms) {
    // Unlike configure, this takes no negative remaining time. While finishing, new timing would
    // shift the progress and turning of seals that are meant to stand still during the fade.
    if (duration_ms <= 0 || remaining_ms < 0 || finishing) return;
    const CastClock clock = cast_clock(duration_ms, remaining_ms);
    duration = clock.duration;
    elapsed = clock.elapsed;
    queue_redraw();
}

void ResurrectionVFX::finish(bool successful) {
    if (finishing) return;
    // Sets the state without ending the node; _process plays the fade and then ends it, so it must
    // keep running after this call.
    finishing = true;
    completed_successfully = successful;
    finish_elapsed = 0.0;
    queue_redraw();
}

void ResurrectionVFX::_process(double delta) {
    if (!is_configured()) {
        _end();
        return;
    }
    // A negative delta counts as 0, so neither clock can run backwards.
    const double d = delta > 0.0 ? delta : 0.0;
    if (finishing) {
        // The seals stay where they were, even if an actor goes meanwhile.
        finish_elapsed = std::min(finish_elapsed + d, FADE_OUT_DURATION);
        queue_redraw();
        if (finish_elapsed >= FADE_OUT_DURATION) _end();
        return;
    }
    // Reached only while casting. Here a lost actor ends the node at once, before the clock moves.
    if (!_capture_anchors()) {
        _end();
        return;
    }
    elapsed = std::min(elapsed + d, duration);
    queue_redraw();
    // A clock that runs out with no outcome reported counts as no success: the seals fade without
    // a flare, and a finish(true) after this is ignored. The fade itself begins with the next
    // call.
    if (elapsed >= duration) finish(false);
}

double ResurrectionVFX::opacity_at(double cast_time_s, double fade_time_s) const {
    // A negative fade time means the cast is still running. The ease-out drops fast: 0.16 s into
    // the 0.32 s fade, 0.125 is left. The fade-in below rises the same way, to 0.875 after 0.08 s.
    if (fade_time_s >= 0.0) return 1.0 - K::_ease_out_cubic(K::clamp01(fade_time_s / FADE_OUT_DURATION));
    return K::_ease_out_cubic(K::clamp01(cast_time_s / FADE_IN_DURATION));
}

double ResurrectionVFX::rotation_phase_at(double t) const { return reduced_motion ? 0.0 : std::max(t, 0.0) * 0.72; }

void ResurrectionVFX::_draw() {
    if (!is_configured()) return;
    const double a = opacity_at(elapsed, finishing ? finish_elapsed : -1.0);
    if (a <= 0.0) return;
    const double p = cast_progress_at(elapsed);
    const double phi = rotation_phase_at(elapsed);
    // Swings between 0.64 and 1, 1.45 times a second. It reads elapsed, so it freezes during the
    // fade like the turning does.
    const double q = reduced_motion ? 0.9 : 0.82 + 0.18 * std::sin(elapsed * TAU * 1.45);
    const Vector2 s = RING_OFFSET;
    // The corpse seal's centre seen from the node: with the caster at (100, 100) and the corpse at
    // (160, 100), this is (60, 0) plus the ring offset.
    const Vector2 t = (_target_world - _source_world) + RING_OFFSET;
    // Drawn first, so that both seals lie over the tether's ends.
    _draw_tether(s, t, a, p, phi);
    _draw_caster_seal(s, a, p, phi, q);
    _draw_corpse_seal(t, a, p, phi, q);
}

void ResurrectionVFX::_draw_tether(Vector2 from, Vector2 to, double a, double p, double phi) {
    const Vector2 span = to - from;
    // Below 4 px there is no room for a tether, and returning here also keeps the division by
    // length away from zero.
    if (span.length_squared() < 16.0f) return;
    const double tau = a * (0.22 + 0.34 * p);
    draw_line(from, to, K::at_alpha(SOUL_BLUE, 0.08 * tau), 4.0f, true);
    // 7 px dashes and gaps, centred so that both ends are dashes.
    constexpr float DASH = 7.0f, PERIOD = 14.0f;
    const float length = span.length();
    const Vector2 dir = span / length;
    // The last dash needs no gap after it, hence length + DASH. A 60 px tether gets 4 dashes using
    // 49 px, with 5.5 px left over at each end. At 5 px the count would be 0, so max makes it 1,
    // and the clamps in the loop trim that dash to the whole span.
    const int dashes = std::max(1, static_cast<int>(std::floor((length + DASH) / PERIOD)));
    const float used = static_cast<float>(dashes) * PERIOD - DASH;
    const float lead = (length - used) / 2.0f;
    const Color dash = K::at_alpha(PEARL, 0.62 * tau);
    for (int i = 0; i < dashes; ++i) {
        const float start = std::max(lead + static_cast<float>(i) * PERIOD, 0.0f);
        const float end = std::min(start + DASH, length);
        draw_line(from + dir * start, from + dir * end, dash, 1.0f, false);
    }
    if (reduced_motion) return;
    for (int i = 0; i < 3; ++i) {
        // Three beads a third of the way apart run from caster to corpse, about 1.7 lengths per
        // cast plus a little from the turning. Keeping the fraction sends them back to the start:
        // at p = 0.5, leaving phi out, they stand at 0.85, 0.18 and 0.52.
        double share = 1.7 * p + 0.08 * phi + i / 3.0;
        share -= std::floor(share);
        draw_circle((from + span * static_cast<float>(share)).round(), 1.5f, K::at_alpha(PEARL, 0.8 * a), true, -1.0f, true);
    }
}

void ResurrectionVFX::_draw_caster_seal(Vector2 at, double a, double p, double phi, double q) {
    const auto f = static_cast<float>(phi);
    K::_draw_glow_ring(*this, at, CASTER_RADIUS, GOLD, static_cast<float>(0.78 * a * q), 1.2f, 4.5f);
    K::_draw_segmented_ring(*this, at, 14.5f, 6, f, PEARL, static_cast<float>(0.78 * a), 1.0f, 0.2f, {8, true});
    // The hexagon grows from 8 to 10 px with progress and turns against the segmented ring around
    // it.
    K::_draw_closed_polyline(*this,
                             K::_regular_polygon(at, static_cast<float>(8.0 + 2.0 * p), 6,
                                                 -0.72f * f + std::numbers::pi_v<float> / 6.0f),
                             K::at_alpha(SOUL_BLUE, (0.42 + 0.28 * p) * a), 1.0f, true);
    cross(*this, at, 5.0f, K::at_alpha(PEARL, 0.94 * a), 1.25f);
    draw_circle(at, 1.45f, K::at_alpha(GOLD, 0.96 * a), true, -1.0f, true);
}

void ResurrectionVFX::_draw_corpse_seal(Vector2 at, double a, double p, double phi, double q) {
    const auto f = static_cast<float>(phi);
    // The seal opens from 86% to full size over the first 0.32 s. This runs on seconds, not
    // progress, so a long cast does not open more slowly. The rings and runes below take their
    // radius from it and stay together.
    const double r = reduced_motion ? 1.0 : K::lerp(0.86, 1.0, K::_ease_out_cubic(K::clamp01(elapsed / 0.32)));
    const auto outer = static_cast<float>(CORPSE_RADIUS * r);
    K::_draw_glow_ring(*this, at, outer, SOUL_BLUE, static_cast<float>((0.62 + 0.28 * p) * a * q), 1.25f, 5.5f);
    K::_draw_segmented_ring(*this, at, outer - 3.5f, 8, -1.1f * f + std::numbers::pi_v<float> / 8.0f, PEARL,
                            static_cast<float>((0.54 + 0.34 * p) * a), 1.0f, 0.16f, {8, true});
    K::_draw_closed_polyline(*this, K::_circle(at, static_cast<float>(13.0 * r), 40),
                             K::at_alpha(SOUL_VIOLET, (0.38 + 0.38 * p) * a), 1.0f, true);
    for (int j = 0; j < 8; ++j) {
        // Eight runes 45° apart, carried round at about a third of the turning phase.
        const double theta = 0.35 * phi + j * TAU / 8.0;
        const Vector2 rune = (at + Vector2{static_cast<float>(std::cos(theta)), static_cast<float>(std::sin(theta))} *
                                       (outer - 0.5f)).round();
        K::_draw_diamond(*this, K::upright_diamond(rune, static_cast<float>(1.25 + 0.7 * p)),
                         K::at_alpha(PEARL, (0.48 + 0.46 * p) * a), K::DiamondFill::FILLED, false);
    }
    // The soul rises up to 3 px at mid-cast and is back on the centre when progress reaches 1.
    const double lift = reduced_motion ? 0.0 : 3.0 * std::sin(p * std::numbers::pi);
    const Vector2 soul = at - Vector2{0.0f, static_cast<float>(lift)};
    draw_circle(soul, static_cast<float>(6.5 + 2.0 * p), K::at_alpha(SOUL_BLUE, (0.08 + 0.08 * p) * a), true, -1.0f, true);
    cross(*this, soul, 5.4f, K::at_alpha(PEARL, 0.94 * a), 1.35f);
    K::_draw_diamond(*this, K::upright_diamond(soul, 1.6f), K::at_alpha(SOUL_BLUE, 0.98 * a), K::DiamondFill::FILLED,
                     false);
    if (!flare_shown()) return;
    const double e = K::clamp01(finish_elapsed / FADE_OUT_DURATION);
    // The flare's widest radius, 32, equals CORPSE_RADIUS + FLARE_REACH, the reach that
    // world_bounds_for allows for, so change them together. Its alpha falls with both e and a: at
    // half the fade the radius is 29 and the alpha about 0.06.
    K::_draw_glow_ring(*this, at, static_cast<float>(K::lerp(8.0, 32.0, K::_ease_out_cubic(e))), PEARL,
                       static_cast<float>((1.0 - e) * a), 1.1f, 5.0f);
}

}  // namespace game
