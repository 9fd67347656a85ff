#pragma once
// The burst on a character that casts Swift Foot: a green copy of its frame at the
// moment of the cast flashes in over 24 ms and is gone by 130 ms, while two bright
// motes drift back from its feet, against its facing, for 170 ms in all. It rides
// on the character and ends on the first frame the character is gone, hidden,
// dead or lying down. Reduced motion leaves it as it is: it is short and small.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/ObjectRef.h"
#include "engine/render/Sprite2D.h"
#include "src/effects/effect_node.h"
#include "src/effects/entity_sprite_snapshot.h"

namespace engine {
class ShaderMaterial;
}

namespace game {

class SwiftFootVFX : public EffectNode {
public:
    static constexpr std::string_view SILHOUETTE_SHADER = "shaders/swift_foot_silhouette.glsl";
    static constexpr double DURATION = 0.17;
    static constexpr double SILHOUETTE_DURATION = 0.13;
    static constexpr double FADE_IN_DURATION = 0.024;
    static constexpr double PEAK_OPACITY = 0.3;
    static constexpr double COLOR_MIX = 0.72;
    static constexpr int MOTE_COUNT = 2;
    static constexpr engine::Color SILHOUETTE_TINT = hex_rgb(0x76c96a);
    static constexpr engine::Color SECONDARY_TINT = hex_rgb(0xb8f46a);
    static constexpr engine::Color HIGHLIGHT_TINT = hex_rgb(0xf1ff9a);
    static constexpr std::array<engine::Color, MOTE_COUNT> _MOTE_COLORS = {SECONDARY_TINT, HIGHLIGHT_TINT};
    static constexpr std::array<engine::Vector2, MOTE_COUNT> _MOTE_SIZES = {{{2, 2}, {1, 2}}};
    static constexpr std::array<float, MOTE_COUNT> _MOTE_BACK_OFFSETS = {4, 7};
    static constexpr std::array<float, MOTE_COUNT> _MOTE_SIDE_OFFSETS = {3, -2};
    static constexpr std::array<float, MOTE_COUNT> _MOTE_DRIFTS = {4, 7};
    static constexpr engine::Vector2 FOOT_POINT{0, 10};
    static constexpr const char* SILHOUETTE_NODE = "SwiftFootSilhouette";

    SwiftFootVFX() : EffectNode("SwiftFootVFX") {}

    int mote_count = MOTE_COUNT;
    engine::Vector2 movement_direction{0, 1};

    // Refuses source 0, a source that is gone, a snapshot without a texture or a zero direction.
    bool configure(std::int64_t new_source_id, engine::Node* source_node, int floor, engine::Vector2 direction,
                   const EntitySpriteSnapshot& snapshot);
    void finish_now() { _end(); }
    [[nodiscard]] double normalized_progress() const { return duration <= 0.0 ? 1.0 : progress(); }
    [[nodiscard]] static double silhouette_opacity_at(double t);
    // "up", "right" and "left" point their way; every other word (diagonals too) points down.
    [[nodiscard]] static engine::Vector2 direction_for_facing(std::string_view facing);
    // The motes' top-left corners at a progress (drawn as rectangles of _MOTE_SIZES).
    [[nodiscard]] std::array<engine::Vector2, MOTE_COUNT> mote_corners_at(double p) const;
    [[nodiscard]] static double mote_alpha_at(double p);
    [[nodiscard]] engine::ShaderMaterial* material() const { return _material.get(); }
    [[nodiscard]] engine::Sprite2D* silhouette() const { return _silhouette.get(); }

    [[nodiscard]] double opacity_at(double t) const override { return progress_of(t, duration) < 1.0 ? 1.0 : 0.0; }

protected:
    bool _follow() override;
    void _update_from_clock() override;
    void _draw_layers(double opacity) override;

private:
    engine::ObjectRef<engine::Node2D> _source;
    engine::ObjectRef<engine::Sprite2D> _silhouette;
    std::shared_ptr<engine::ShaderMaterial> _material;
};

}  // namespace game
