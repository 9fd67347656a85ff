#pragma once
// The five-second aura under a caster of Renewal: two segmented rings turning
// against each other, a green glow ring, a wave that swells once a second and
// lights one of five motes per beat, and a small leaf-and-drop emblem. It follows
// the caster and its floor, fades in and out, and vanishes at once (no fade) when
// the caster dies, lies down, is hidden or goes. Reduced motion stills the turning
// and the wave; the beats still count.

#include <cstdint>
#include <string_view>

#include "engine/core/ObjectRef.h"
#include "engine/core/Rect2.h"
#include "src/effects/effect_node.h"

namespace game {

class RenewalVFX : public EffectNode {
public:
    static constexpr std::string_view SKILL_ID = "renewal";
    // Centred where the selection ring sits under the caster (EffectNode::RING_OFFSET).
    static constexpr double DURATION = 5.0;
    static constexpr int PULSE_COUNT = 5;
    static constexpr double PULSE_INTERVAL = DURATION / PULSE_COUNT;
    static constexpr double FADE_IN_DURATION = 0.16;
    static constexpr double FADE_OUT_DURATION = 0.34;
    static constexpr double TURN_RATE = 0.58;  // radians a second
    static constexpr float OUTER_RADIUS = 22.0f;
    static constexpr float INNER_RADIUS = 14.0f;
    static constexpr float MOTE_RADIUS = 18.0f;
    static constexpr float BOUNDS_PAD = 9.0f;
    static constexpr engine::Color LIFE_GREEN = hex_rgb(0x48e39c), LIFE_MINT = hex_rgb(0xc4ffe2),
                                   MANA_BLUE = hex_rgb(0x63c8ff), MANA_PALE = hex_rgb(0xd5f3ff),
                                   CORE = hex_rgb(0xf7fff8), DEEP = hex_rgb(0x12332c);

    RenewalVFX() : EffectNode("RenewalVFX") {}

    // Refuses id 0 and a caster that is gone, dead or lying down; false too when the caster
    // is hidden at once (the caller frees the node).
    bool configure(std::int64_t new_source_id, engine::Node* source_node, int new_tile_z);
    // The square of half side 31 around the aura's centre, for culling.
    [[nodiscard]] static engine::Rect2 world_bounds(engine::Vector2 center_world);

    [[nodiscard]] double opacity_at(double t) const override;
    [[nodiscard]] double rotation_phase_at(double t) const;
    [[nodiscard]] static int pulse_index_at(double t);
    [[nodiscard]] double pulse_phase_at(double t) const;

protected:
    bool _follow() override;
    void _draw_layers(double opacity) override;

private:
    void _draw_emblem(double a);
    engine::ObjectRef<engine::Node2D> _caster;
};

}  // namespace game
