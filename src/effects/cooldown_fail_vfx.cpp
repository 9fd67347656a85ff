/*
 * Anchors a short puff to a live node and paints it as four overlapping lobes with a clock face on
 * top. configure stores the source and then runs _follow once; _follow re-reads the source's
 * position and floor each time it runs and returns false when the source is gone or hidden. The
 * painter takes size and drift from the curves at elapsed, so the swelling does not depend on
 * where the source walks.
 */
#include "src/effects/cooldown_fail_vfx.h"

#include <algorithm>
#include <numbers>

#include "src/effects/effect_anchoring.h"
#include "src/effects/effect_kit.h"

namespace game {

using engine::Vector2;

bool CooldownFailVFX::configure(std::int64_t new_source_id, engine::Node* source_node, int floor) {
    if (new_source_id == 0 || !EffectAnchoring::is_live(source_node)) return false;
    auto* source = static_cast<engine::Node2D*>(source_node);
    if (!source->is_visible_in_tree()) return false;
    source_id = new_source_id;
    _source = source;
    reduced_motion = read_reduced_motion();
    duration = DURATION;
    if (!_place(source->get_global_position() + ANCHOR_OFFSET, floor, VFX_Z_OFFSET)) return false;
    _finish_configure(effect_name("CooldownPuff", {source_id}));
    return _follow();
}

bool CooldownFailVFX::_follow() {
    engine::Node2D* source = _source.get();
    if (!EffectAnchoring::is_live(source) || !source->is_visible_in_tree()) return false;
    set_global_position((source->get_global_position() + ANCHOR_OFFSET).round());
    tile_z = EffectAnchoring::_node_floor(source);
    set_z_index(floor_z(tile_z, VFX_Z_OFFSET));
    return true;
}

double CooldownFailVFX::opacity_at(double t) const {
    return std::min(EffectKit::_smoothstep(0.0, FADE_IN_DURATION, t),
                    1.0 - EffectKit::_smoothstep(std::max(duration - FADE_OUT_DURATION, 0.0), duration, t));
}

double CooldownFailVFX::puff_progress_at(double t) const {
    return reduced_motion ? STILL_PROGRESS : EffectKit::_smoothstep(0.0, duration, t);
}

Vector2 CooldownFailVFX::drift_offset_at(double t) const {
    if (reduced_motion) return {};
    return DRIFT_OFFSET * static_cast<float>(EffectKit::_smoothstep(0.0, duration, t));
}

void CooldownFailVFX::_draw_layers(double a) {
    const double p = puff_progress_at(elapsed);
    const Vector2 drift = drift_offset_at(elapsed);
    // At full swelling the outer lobes have each moved 1.5 px outward; reduced motion keeps them
    // in place, though the radius still grows by 0.7 * 0.55 px.
    const auto spread = static_cast<float>(reduced_motion ? 0.0 : 1.5 * p);
    const auto col = [a](const engine::Color& c, double share) { return EffectKit::at_alpha(c, a * share); };
    for (const Lobe& lobe : LOBES) {
        const Vector2 c = (lobe.center + Vector2{lobe.spread * spread, 0} + drift).round();
        const auto r = static_cast<float>(lobe.radius + 0.7 * p);
        draw_circle(c + Vector2{1, 1}, r + 1, col(CLOUD_DARK, 0.54), true, -1.0f, false);
        draw_circle(c, r, col(CLOUD_MID, 0.76), true, -1.0f, false);
        // With y growing downward, π to 2π is the upper half, so the light edge sits on top of the
        // lobe.
        draw_arc(c, r - 0.5f, std::numbers::pi_v<float>, 2 * std::numbers::pi_v<float>, 9, col(CLOUD_LIGHT, 0.86), 1.0f,
                 false);
    }
    // The clock face follows the drift but not the lobes' spread, and comes after the loop so that
    // no lobe covers it.
    const Vector2 face = drift.round();
    draw_circle(face, 3.0f, col(CLOUD_DARK, 0.82), true, -1.0f, false);
    draw_arc(face, 3.0f, 0.0f, 2 * std::numbers::pi_v<float>, 12, col(CLOCK_BLUE, 0.94), 1.0f, false);
    draw_line(face, face + Vector2{0, -2}, col(CLOUD_LIGHT, 1.0), 1.0f, false);
    draw_line(face, face + Vector2{2, 0}, col(CLOUD_LIGHT, 1.0), 1.0f, false);
}

}  // namespace game
