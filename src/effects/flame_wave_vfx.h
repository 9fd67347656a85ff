#pragma once
// The flame wave: a ring of fire that runs from the centre tile out to the skill's
// radius in 0.75 s with 32 flickering tongues and embers on its front, a small core
// flash at the ground point that fades while the ring travels, and nothing left
// after 0.96 s. Under reduced motion the ring stands at its end from the first
// frame, the tongues hold still and the core is never shown.

#include <cstdint>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Rect2.h"
#include "engine/core/Vector2.h"
#include "src/effects/effect_node.h"

namespace game {

class FlameWaveVFX : public EffectNode {
public:
    static constexpr std::string_view SKILL_ID = "flame_wave";
    static constexpr double DURATION = 0.96;
    static constexpr double TRAVEL_DURATION = 0.75;
    static constexpr double FADE_IN_DURATION = 0.07;
    static constexpr double FADE_OUT_DURATION = 0.28;
    static constexpr float BOUNDS_PAD = 13.0f;
    static constexpr int FLAME_COUNT = 32;
    static constexpr float START_RADIUS = 0.38f * TILE_SIZE_PX;  // 12.16 px
    static constexpr int SPELL_IDENTITY_Z_OFFSET = GROUND_Z_OFFSET;
    static constexpr int MAX_AREA_RADIUS = 64;

    static constexpr engine::Color EMBER_RED = rgb(0xff4a21), FLAME_ORANGE = rgb(0xff8a2d), FLAME_GOLD = rgb(0xffd45c),
                                   HOT_CORE = rgb(0xfff4c2), SMOKE = rgb(0x4a1d22);

    FlameWaveVFX() : EffectNode("FlameWaveVFX") {}

    [[nodiscard]] static engine::Vector2 tile_center(WireCell tile);
    [[nodiscard]] static engine::Rect2 visual_bounds(engine::Vector2 center_world, int gameplay_radius);

    // Refuses a source id of 0 and a radius outside 1..MAX_AREA_RADIUS.
    bool configure(std::int64_t new_source_id, WireCell new_center_tile, int new_effect_radius);

    int effect_radius = 0;

    [[nodiscard]] double progress_at(double t) const;
    [[nodiscard]] double opacity_at(double t) const override;
    [[nodiscard]] double final_radius() const;
    [[nodiscard]] double final_half_extent() const { return final_radius(); }
    [[nodiscard]] double wave_radius_at(double t) const;
    [[nodiscard]] double wave_half_extent_at(double t) const { return wave_radius_at(t); }

protected:
    void _draw_layers(double opacity) override;
};

}  // namespace game
