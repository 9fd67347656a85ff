#pragma once
// A monster's death: a still copy of its last frame flashes white for 0.04 s and
// then dissolves away through a shader over 0.2 s, while eight ash motes rise and
// fade from its feet. It depends on the monster only at configure. Without its
// shader it shows the plain copy under the motes.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/ObjectRef.h"
#include "engine/render/Sprite2D.h"
#include "src/effects/effect_node.h"
#include "src/effects/entity_sprite_snapshot.h"

namespace engine {
class Shader;
class ShaderMaterial;
}  // namespace engine

namespace game {

class MonsterDeathVFX : public EffectNode {
public:
    static constexpr std::string_view DISSOLVE_SHADER = "shaders/monster_death_dissolve.glsl";
    static constexpr std::string_view SNAPSHOT_NODE = "DissolveSnapshot";
    static constexpr double DURATION = 0.24;
    static constexpr double FLASH_DURATION = 0.04;
    static constexpr int MOTE_COUNT = 8;
    static constexpr int VFX_Z_OFFSET = GHOST_Z_OFFSET;
    static constexpr engine::Color ASH_WHITE = hex_rgb(0xd9dee8), ASH_MID = hex_rgb(0x929caf), ASH_DARK = hex_rgb(0x5f687a);
    static constexpr std::array<float, MOTE_COUNT> _MOTE_X_DRIFT = {-4, 3, -2, 4, -3, 2, -4, 3};
    static constexpr std::array<float, MOTE_COUNT> _MOTE_Y_DRIFT = {-8, -12, -10, -14, -9, -13, -11, -8};
    // The motes stay within this of the centre and start at most this far below it, px.
    static constexpr float MOTE_HALF_WIDTH_CAP = 24.0f;
    static constexpr float MOTE_BASE_CAP = 10.0f;

    MonsterDeathVFX() : EffectNode("MonsterDeathVFX") {}

    // The frame's own 0..1 coordinate of a texture coordinate; (0, 0) for an empty rectangle.
    [[nodiscard]] static engine::Vector2 atlas_local_uv(engine::Vector2 global_uv, const engine::Rect2& atlas_uv_rect);
    // The packaged dissolve, read once; null when it is missing.
    [[nodiscard]] static std::shared_ptr<const engine::Shader> dissolve_shader();

    // Refuses a zero id or a snapshot without a texture.
    bool configure(std::int64_t new_source_id, engine::Vector2 world_position, int floor,
                   const EntitySpriteSnapshot& snapshot);
    void finish_now() { _end(); }
    [[nodiscard]] double normalized_progress() const { return progress(); }
    [[nodiscard]] double dissolve_progress_at(double t) const;
    [[nodiscard]] double flash_at(double t) const;
    [[nodiscard]] engine::Vector2 snapshot_size() const { return _snapshot_size; }
    // The copied frame (null before configure or once freed) and its material (null without the shader).
    [[nodiscard]] engine::Sprite2D* snapshot_sprite() const { return _sprite.get(); }
    [[nodiscard]] engine::ShaderMaterial* dissolve_material() const;

protected:
    void _update_from_clock() override;
    void _draw_layers(double opacity) override;
    // Waits for its configure: the host configures before it admits.
    [[nodiscard]] bool _idles_unconfigured() const override { return true; }

private:
    engine::ObjectRef<engine::Sprite2D> _sprite;
    engine::Vector2 _snapshot_size{32, 32};
};

}  // namespace game
