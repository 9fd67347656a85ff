#pragma once
// The frozen look: an icy copy of an entity's body sprite laid just over it, frame
// by frame. It never animates on its own; every frame it takes the body's frame,
// flips, transform and outfit tints. The condition manager makes and releases it;
// it frees itself when the entity or its body sprite goes.

#include <memory>
#include <string_view>

#include "engine/core/ObjectRef.h"
#include "engine/core/Value.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/Node2D.h"

namespace engine {
class Material;
class ShaderMaterial;
}  // namespace engine

namespace game {

class IcedStatusVFX : public engine::Node2D {
public:
    static constexpr std::string_view SHADER = "shaders/iced_status.glsl";
    static constexpr std::string_view OVERLAY_NODE = "IcedSilhouette";
    static constexpr double SHIMMER_CYCLES_PER_SECOND = 0.24;
    static constexpr float MIX_AMOUNT = 0.78f;
    static constexpr float OVERLAY_OPACITY = 0.62f;

    IcedStatusVFX() : engine::Node2D("IcedStatusVFX") {}

    bool reduced_motion = false;
    double elapsed = 0.0;
    // The condition manager's rule (entity shown, alive, standing); the ice shows only while
    // it holds and its own (the body sprite visible too) does.
    void set_manager_shown(bool shown);
    [[nodiscard]] bool manager_shown() const { return _manager_shown; }

    // False for a node that is gone, waits for its free, or has no animated body sprite.
    bool configure(engine::Node* actor);
    void finish_now();
    [[nodiscard]] double shimmer_phase() const;
    [[nodiscard]] engine::AnimatedSprite2D* overlay_sprite() const { return _overlay.get(); }
    [[nodiscard]] engine::ShaderMaterial* material() const { return _material.get(); }
    [[nodiscard]] static engine::Value preset();
    // The entity's animated body sprite: the child "anim", else its first animated sprite child.
    [[nodiscard]] static engine::AnimatedSprite2D* body_sprite_of(const engine::Node* actor);

    void _process(double delta) override;

private:
    // Copies the source's look; false when the entity or its sprite is gone.
    bool _mirror();

    engine::ObjectRef<engine::Node2D> _actor;
    engine::ObjectRef<engine::AnimatedSprite2D> _source;
    engine::ObjectRef<engine::AnimatedSprite2D> _overlay;
    std::shared_ptr<engine::ShaderMaterial> _material;
    const engine::Material* _tints_from = nullptr;  // compared only, never read through
    bool _tints_copied = false;
    bool _configured = false;
    bool _manager_shown = true;
};

}  // namespace game
