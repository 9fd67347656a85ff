/*
 * Plays the short pulse of a cast: a tinted copy of the caster's frame as a child sprite, and two
 * motes the node draws itself. configure checks its input, places the node and builds the copy;
 * after that _follow keeps the node on the caster, _update_from_clock fades the copy and
 * _draw_layers paints the motes. Copy and motes fade on separate curves, and the copy ends first.
 */
#include "src/effects/swift_foot_vfx.h"

#include <algorithm>
#include <cmath>

#include "engine/render/ShaderMaterial.h"
#include "src/effects/actor_down.h"
#include "src/effects/effect_anchoring.h"
#include "src/effects/effect_kit.h"
#include "src/effects/snapshot_frame.h"
#include "src/effects/swift_foot_trail_vfx.h"
#include "src/stores/outfit_colorizer.h"

namespace game {

using engine::Vector2;

// The fallback is a unit vector too, so configure does not refuse a caster for an unknown facing.
Vector2 SwiftFootVFX::direction_for_facing(std::string_view facing) {
    if (facing == "up") return {0, -1};
    if (facing == "right") return {1, 0};
    if (facing == "left") return {-1, 0};
    return {0, 1};
}

// Two joined curves that meet at the peak. At t = 0.077 s, e is 0.053 / 0.106 = 0.5 and the
// opacity is 0.3 * 0.5^1.45, about 0.11; from 0.13 s on it is 0.
double SwiftFootVFX::silhouette_opacity_at(double t) {
    const double at = std::clamp(t, 0.0, SILHOUETTE_DURATION);
    if (at < FADE_IN_DURATION) return PEAK_OPACITY * EffectKit::_ease_out_cubic(at / FADE_IN_DURATION);
    const double e = EffectKit::clamp01((at - FADE_IN_DURATION) / (SILHOUETTE_DURATION - FADE_IN_DURATION));
    return PEAK_OPACITY * std::pow(1.0 - e, 1.45);
}

double SwiftFootVFX::mote_alpha_at(double p) { return 0.78 * std::pow(1.0 - EffectKit::clamp01(p), 1.35); }

bool SwiftFootVFX::configure(std::int64_t new_source_id, engine::Node* source_node, int floor, Vector2 direction,
                             const EntitySpriteSnapshot& snapshot) {
    // One use per node: a second call is refused. All refusals come before the source and the
    // sprite are set.
    if (is_configured() || new_source_id == 0 || !EffectAnchoring::is_live(source_node)) return false;
    if (!snapshot.texture) return false;
    if (!EffectAnchoring::is_finite(direction) || direction.length_squared() <= 0.0f) return false;
    auto* source = static_cast<engine::Node2D*>(source_node);
    if (!_place(source->get_position(), floor, GHOST_Z_OFFSET)) return false;
    source_id = new_source_id;
    movement_direction = direction.normalized();
    _source = source;
    duration = DURATION;

    auto sprite = std::make_unique<engine::Sprite2D>(SILHOUETTE_NODE);
    show_snapshot_frame(*sprite, snapshot);
    if (std::shared_ptr<const engine::Shader> shader = SwiftFootTrailVFX::silhouette_shader()) {
        _material = engine::ShaderMaterial::create(shader);
        _material->set_shader_parameter("tint_color", SILHOUETTE_TINT);
        _material->set_shader_parameter("mix_amount", static_cast<float>(COLOR_MIX));
        _material->set_shader_parameter("opacity", 0.0f);
        // Outfit colours carry over to the copy.
        OutfitColorizer::copy_tints(snapshot.material.get(), *_material);
        sprite->set_material(_material);
    }
    // Taken before the move below, which empties the unique_ptr.
    _silhouette = sprite.get();
    // The motes are this node's own drawing, under the copy.
    add_child(std::move(sprite));
    _finish_configure(effect_name("SwiftFootPulse", {source_id}));
    return true;
}

// False means that the caster can no longer carry the pulse. The position is rounded so that the
// copy and the motes stay on whole pixels.
bool SwiftFootVFX::_follow() {
    engine::Node2D* source = _source.get();
    if (!EffectAnchoring::is_live(source) || !source->is_visible_in_tree() || actor_lies_down(*source)) return false;
    set_global_position(source->get_global_position().round());
    return true;
}

void SwiftFootVFX::_update_from_clock() {
    if (_material) _material->set_shader_parameter("opacity", static_cast<float>(silhouette_opacity_at(elapsed)));
}

// Facing down, backward is (0, -1) and side is (-1, 0). The first mote starts at (0, 10) + (0, -4)
// + (-3, 0) = (-3, 6) and drifts 4 px to (-3, 2); half its 2 x 2 size comes off, so its corner
// ends at (-4, 1). The side offsets differ in sign, which puts the motes on either side of the
// path.
std::array<Vector2, SwiftFootVFX::MOTE_COUNT> SwiftFootVFX::mote_corners_at(double p) const {
    const auto eased = static_cast<float>(EffectKit::_ease_out_cubic(p));
    const Vector2 backward = -movement_direction;
    const Vector2 side{-movement_direction.y, movement_direction.x};
    std::array<Vector2, MOTE_COUNT> corners{};
    for (int i = 0; i < MOTE_COUNT; ++i) {
        const Vector2 start = FOOT_POINT + backward * _MOTE_BACK_OFFSETS[i] + side * _MOTE_SIDE_OFFSETS[i];
        const Vector2 centre = (start + backward * (_MOTE_DRIFTS[i] * eased)).round();
        corners[i] = (centre - _MOTE_SIZES[i] / 2.0f).round();
    }
    return corners;
}

// The passed opacity is ignored, because the motes fade by their own curve over the whole
// duration.
void SwiftFootVFX::_draw_layers(double /*opacity*/) {
    const double p = normalized_progress();
    if (p >= 1.0) return;
    const double alpha = mote_alpha_at(p);
    const auto corners = mote_corners_at(p);
    for (int i = 0; i < MOTE_COUNT; ++i)
        draw_rect({corners[i], _MOTE_SIZES[i]}, EffectKit::at_alpha(_MOTE_COLORS[i], alpha), true);
}

}  // namespace game
