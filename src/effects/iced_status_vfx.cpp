/*
 * Keeps an overlay sprite in the same pose as an actor's body sprite. configure finds the body
 * sprite, builds the overlay with a material of its own over a shared shader, and copies the look
 * once; after that _process calls _mirror each frame and then advances the shimmer. _mirror also
 * works out visibility from the manager's flag, the actor, its sprite and whether the actor is
 * down. When _mirror fails in _process, the node queues its own free.
 */
#include "src/effects/iced_status_vfx.h"

#include <cmath>

#include "engine/io/Paths.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderMaterial.h"
#include "src/effects/effect_anchoring.h"
#include "src/effects/effect_node.h"
#include "src/effects/effect_target.h"
#include "src/effects/entity_sprite_snapshot.h"
#include "src/effects/lasting_effect_actor.h"
#include "src/stores/outfit_colorizer.h"

namespace game {

namespace {

std::shared_ptr<const engine::Shader> ice_shader() {
    // One program for every frozen look; the path is fixed, never built from input.
    static std::shared_ptr<const engine::Shader> shader;
    // A failed load leaves the pointer null, so the next call tries again. Callers must cope with
    // null: configure then leaves the overlay without a material.
    if (!shader)
        if (const auto path = engine::Paths::data_path(IcedStatusVFX::SHADER)) shader = engine::Shader::load(path->string());
    return shader;
}

bool alive(const engine::Node* node) { return node && !node->is_queued_for_deletion(); }

}  // namespace

engine::AnimatedSprite2D* IcedStatusVFX::body_sprite_of(const engine::Node* actor) {
    if (!actor) return nullptr;
    if (auto* body = dynamic_cast<engine::AnimatedSprite2D*>(
            actor->find_child(EntitySpriteSnapshot::BODY_SPRITE_NODE, false)))
        return body;
    // The overlay's name is skipped so that an ice copy is never taken for the body.
    for (int i = 0; i < actor->get_child_count(); ++i)
        if (auto* sprite = dynamic_cast<engine::AnimatedSprite2D*>(actor->get_child(i)); sprite &&
            sprite->get_name() != OVERLAY_NODE)
            return sprite;
    return nullptr;
}

bool IcedStatusVFX::configure(engine::Node* actor) {
    if (!EffectAnchoring::is_live(actor)) return false;
    engine::AnimatedSprite2D* source = body_sprite_of(actor);
    if (!source) return false;
    _actor = static_cast<engine::Node2D*>(actor);
    _source = source;
    reduced_motion = EffectNode::read_reduced_motion();
    set_name("IcedStatusVFX");
    set_z_as_relative(true);
    // One above the body sprite, so the ice is drawn over it: a body at 3 puts this node at 4.
    set_z_index(source->get_z_index() + 1);
    auto overlay = std::make_unique<engine::AnimatedSprite2D>(std::string(OVERLAY_NODE));
    overlay->set_texture_filter(engine::TextureFilter::NEAREST);
    if (std::shared_ptr<const engine::Shader> shader = ice_shader()) {
        _material = engine::ShaderMaterial::create(shader);
        _material->set_shader_parameter("mix_amount", MIX_AMOUNT);
        _material->set_shader_parameter("opacity", OVERLAY_OPACITY);
        _material->set_shader_parameter("shimmer_phase", 0.0f);
        overlay->set_material(_material);
    }
    // The reference is taken before the move below, which empties the unique_ptr.
    _overlay = overlay.get();
    add_child(std::move(overlay));
    _configured = true;
    // Copies the look at once, so the overlay need not wait for the first _process to have frames
    // and a pose.
    _mirror();
    set_process(true);
    return true;
}

// The flag is stored even before configure, whose first _mirror then applies it. When the actor or
// sprite is gone, the node is hidden here and left to _process to free.
void IcedStatusVFX::set_manager_shown(bool shown) {
    _manager_shown = shown;
    if (_configured && !_mirror()) set_visible(false);
}

void IcedStatusVFX::finish_now() {
    // queue_free only marks the node for a later free, so it is hidden first.
    hide();
    queue_free();
}

double IcedStatusVFX::shimmer_phase() const {
    if (!_material) return 0.0;
    const engine::ShaderValue v = _material->get_shader_parameter("shimmer_phase");
    const float* phase = std::get_if<float>(&v);
    return phase ? *phase : 0.0;
}

engine::Value IcedStatusVFX::preset() {
    return {{"mix_amount", MIX_AMOUNT},
            {"opacity", OVERLAY_OPACITY},
            {"shimmer_cycles_per_second", SHIMMER_CYCLES_PER_SECOND},
            {"pixel_filter", "nearest"}};
}

bool IcedStatusVFX::_mirror() {
    engine::Node2D* actor = _actor.get();
    engine::AnimatedSprite2D* source = _source.get();
    engine::AnimatedSprite2D* overlay = _overlay.get();
    if (!alive(actor) || !alive(source) || !overlay) return false;
    const auto* target = dynamic_cast<const EffectTarget*>(actor);
    const auto* lasting = dynamic_cast<const LastingEffectActor*>(actor);
    const bool down = (target && target->is_dead()) || (lasting && lasting->is_playing_dead());
    set_visible(_manager_shown && actor->is_visible() && source->is_visible() && !down);
    if (overlay->get_sprite_frames() != source->get_sprite_frames()) overlay->set_sprite_frames(source->get_sprite_frames());
    const engine::Material* tints = source->get_material().get();
    // Tints are copied again only when the source carries a different material object. The flag is
    // needed as well as the pointer: a source without a material gives null, which equals the
    // initial _tints_from, and the first copy would be skipped.
    if (_material && (!_tints_copied || tints != _tints_from)) {
        _tints_from = tints;
        _tints_copied = true;
        OutfitColorizer::copy_tints(tints, *_material);
    }
    // Done after the sprite frames are shared above, because the animation name must exist in the
    // overlay's set. A name the set lacks leaves the overlay's frame unchanged.
    if (const auto& frames = source->get_sprite_frames(); frames && frames->has_animation(source->get_animation())) {
        if (overlay->get_animation() != source->get_animation()) overlay->set_animation(source->get_animation());
        overlay->set_frame_and_progress(source->get_frame(), source->get_frame_progress());
    }
    if (overlay->is_playing()) overlay->stop();
    overlay->set_centered(source->is_centered());
    overlay->set_offset(source->get_offset());
    overlay->set_flip_h(source->is_flipped_h());
    overlay->set_flip_v(source->is_flipped_v());
    overlay->set_position(source->get_position());
    overlay->set_rotation(source->get_rotation());
    overlay->set_scale(source->get_scale());
    overlay->set_skew(source->get_skew());
    overlay->set_visibility_layer(source->get_visibility_layer());
    return true;
}

void IcedStatusVFX::_process(double delta) {
    if (!_configured) return;
    if (!_mirror()) {
        queue_free();
        return;
    }
    if (reduced_motion || !_material) return;
    elapsed += delta > 0.0 ? delta : 0.0;
    // The phase is wrapped to below 1 in double before it is narrowed, so it stays precise however
    // long the ice lasts. After 5 seconds, 5 * 0.24 = 1.2 gives 0.2.
    _material->set_shader_parameter("shimmer_phase", static_cast<float>(std::fmod(elapsed * SHIMMER_CYCLES_PER_SECOND, 1.0)));
}

}  // namespace game
