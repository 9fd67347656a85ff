/*
 * Runs the life of a support cast's ring and supplies the curves it is drawn with. Configure picks
 * the preset, sets the clock and follows the target once; after that each processed frame follows
 * first and advances time second. When the cast clock reaches its duration, or finish is called, a
 * separate fade clock takes over and the node ends when that runs out. Losing the target skips the
 * fade.
 */
#include "src/effects/blessing_vfx.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "src/effects/effect_anchoring.h"
#include "src/effects/effect_kit.h"
#include "src/effects/effect_target.h"

namespace game {

using engine::Color;
using engine::Vector2;

namespace {

// The rows of the four ornaments; the shared keys are the Preset's defaults.
const std::array<BlessingVFX::Preset, 4>& presets() {
    using B = BlessingVFX;
    // Rows are matched to SUPPORT_SKILLS by index, so both lists must keep the same order. The
    // last three numbers are rotation speed, pulse speed and start scale.
    static const std::array<B::Preset, 4> rows = {{
        {"woven_star", 19.0f, 12.0f, B::GOLD, B::PALE_GOLD, std::nullopt, 0.72, 1.8, 0.88},
        {"barrier_shield", 21.0f, 15.5f, B::KYRIE_VIOLET, B::KYRIE_PALE, std::nullopt, -0.62, 1.15, 0.88},
        {"wind_arrows", 20.5f, 13.0f, B::AGI_MINT, B::AGI_PALE, std::nullopt, 1.05, 2.2, 0.88},
        {"cathedral_rosette", 21.0f, 13.0f, B::ANGELUS_SKY, B::ANGELUS_PEARL, B::ANGELUS_GOLD, 1.0, 0.8, 0.86},
    }};
    return rows;
}

}  // namespace

bool BlessingVFX::supports_skill(std::string_view candidate_skill_id) {
    const std::string id = EffectKit::trimmed(candidate_skill_id);
    return std::find(SUPPORT_SKILLS.begin(), SUPPORT_SKILLS.end(), id) != SUPPORT_SKILLS.end();
}

std::optional<BlessingVFX::Preset> BlessingVFX::preset_for(std::string_view candidate_skill_id) {
    const std::string id = EffectKit::trimmed(candidate_skill_id);
    for (std::size_t i = 0; i < SUPPORT_SKILLS.size(); ++i)
        if (SUPPORT_SKILLS[i] == id) return presets()[i];
    return std::nullopt;
}

engine::Rect2 BlessingVFX::world_bounds_for(std::string_view candidate_skill_id, Vector2 center_world) {
    const std::optional<Preset> preset = preset_for(candidate_skill_id);
    // For "blessing" this is 19 + 7 = 26, a square 52 px wide around the shifted centre.
    const float e = (preset ? preset->outer_radius : OUTER_RADIUS) + BOUNDS_REACH;
    return {center_world + RING_OFFSET - Vector2{e, e}, {2 * e, 2 * e}};
}

bool BlessingVFX::configure(std::int64_t new_source_id, std::int64_t new_cast_id, std::int64_t new_target_id,
                            engine::Node* target_node, int new_tile_z, std::int64_t duration_ms,
                            std::int64_t remaining_ms, std::string_view new_skill_id) {
    const std::optional<Preset> preset = preset_for(new_skill_id);
    if (new_source_id == 0 || new_cast_id <= 0 || new_target_id == 0 || duration_ms <= 0 || !preset ||
        !EffectAnchoring::is_live(target_node))
        return false;
    source_id = new_source_id;
    cast_id = new_cast_id;
    target_id = new_target_id;
    skill_id = EffectKit::trimmed(new_skill_id);
    _preset = *preset;
    const CastClock clock = cast_clock(duration_ms, remaining_ms);
    duration = clock.duration;
    elapsed = clock.elapsed;
    reduced_motion = read_reduced_motion();
    _target = static_cast<engine::Node2D*>(target_node);
    // The current position is only a placeholder here; the follow at the end sets the real one and
    // may replace the floor too.
    _place(get_position(), new_tile_z, GROUND_EFFECT_Z_OFFSET);
    _finish_configure(effect_name("SupportCast", {skill_id, source_id, cast_id}));
    // A false from here comes after the fields were written, unlike the refusals above, which
    // change nothing.
    return _follow();
}

bool BlessingVFX::_follow() {
    engine::Node2D* target = _target.get();
    // False makes the next process step end the effect.
    if (!EffectAnchoring::is_live(target) || !target->is_visible_in_tree()) return false;
    if (const auto* actor = dynamic_cast<const EffectTarget*>(target);
        actor && (actor->is_dead() || actor->is_playing_dead()))
        return false;
    set_global_position(target->get_global_position().round());
    if (const auto* floor = dynamic_cast<const EffectFloor*>(target)) tile_z = floor->effect_floor();
    // Recomputed on every follow, because the target may have changed floor.
    set_z_index(floor_z(tile_z, GROUND_EFFECT_Z_OFFSET));
    return true;
}

void BlessingVFX::sync_cast_timing(std::int64_t duration_ms, std::int64_t remaining_ms) {
    if (duration_ms <= 0 || remaining_ms < 0 || finishing) return;
    const CastClock clock = cast_clock(duration_ms, remaining_ms);
    duration = clock.duration;
    elapsed = clock.elapsed;
    queue_redraw();
}

void BlessingVFX::finish() {
    if (finishing) return;
    finishing = true;
    finish_elapsed = 0.0;
    queue_redraw();
}

void BlessingVFX::_process(double delta) {
    if (!is_configured() || !_follow()) {
        _end();
        return;
    }
    // A negative or NaN delta counts as no time passed.
    const double d = delta > 0.0 ? delta : 0.0;
    // Only the fade clock moves in this branch, so elapsed keeps the value it had when the fade
    // began.
    if (finishing) {
        finish_elapsed = std::min(finish_elapsed + d, FADE_OUT_DURATION);
        queue_redraw();
        if (finish_elapsed >= FADE_OUT_DURATION) _end();
        return;
    }
    elapsed = std::min(elapsed + d, duration);
    queue_redraw();
    // This only marks the fade as begun; its clock first advances on the next step.
    if (elapsed >= duration) finish();
}

// The sign of the fade time chooses the curve: −1 gives the fade-in, while 0 is already the
// fade-out, at full opacity.
double BlessingVFX::opacity_at(double cast_time_s, double fade_time_s) const {
    // The fade-out starts from full opacity even when the fade-in was cut short.
    if (fade_time_s >= 0.0) return 1.0 - EffectKit::_ease_out_cubic(EffectKit::clamp01(fade_time_s / FADE_OUT_DURATION));
    return EffectKit::_ease_out_cubic(EffectKit::clamp01(cast_time_s / FADE_IN_DURATION));
}

double BlessingVFX::scale_at(double t) const {
    if (reduced_motion) return 1.0;
    // A start scale of 0.88 grows to 1 within the first 0.14 s and stays there.
    return EffectKit::lerp(_preset.start_scale, 1.0, EffectKit::_ease_out_cubic(EffectKit::clamp01(t / FADE_IN_DURATION)));
}

double BlessingVFX::rotation_phase_at(double t) const {
    return reduced_motion ? 0.0 : std::max(t, 0.0) * _preset.rotation_speed;
}

double BlessingVFX::inner_rotation_phase_at(double t) const {
    const double rho = rotation_phase_at(t);
    // The row's speed is negative, so this turns the inner part against the outer: after 1 s the
    // outer phase is −0.62 and the inner 0.393 + 0.446 ≈ 0.84 rad. With reduced motion the fixed
    // tilt of π/8 remains.
    if (skill_id == "kyrie_eleison") return std::numbers::pi / 8.0 - 0.72 * rho;
    if (skill_id == "angelus") return -1.2 * rho;
    return rho;
}

double BlessingVFX::glow_at(double t) const {
    if (reduced_motion) return 0.9;
    // Swings between 0.72 and 1.0, starting at 0.86; at 1.8 Hz the first peak comes after about
    // 0.14 s.
    return 0.86 + 0.14 * std::sin(2.0 * std::numbers::pi * _preset.pulse_speed * std::max(t, 0.0));
}

}  // namespace game
