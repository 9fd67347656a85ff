#pragma once
// A small grey puff with a blue clock face beside a player whose skill was still
// cooling down: it rides with the player for 0.42 s, swells and drifts a little up
// and to the left, and fades. Drawn high in the player's floor band; it ends on the
// next frame once the player is gone or hidden.

#include <array>
#include <cstdint>

#include "engine/core/ObjectRef.h"
#include "engine/core/Rect2.h"
#include "src/effects/effect_node.h"

namespace game {

class CooldownFailVFX : public EffectNode {
public:
    static constexpr double DURATION = 0.42;
    static constexpr double FADE_IN_DURATION = 0.045;
    static constexpr double FADE_OUT_DURATION = 0.18;
    // From the player's position to the puff's origin: its ground point.
    static constexpr engine::Vector2 ANCHOR_OFFSET = RING_OFFSET;
    static constexpr engine::Vector2 DRIFT_OFFSET{-4.0f, -6.0f};
    static constexpr int VFX_Z_OFFSET = OVERHEAD_Z_OFFSET;
    static constexpr engine::Rect2 BOUNDS{-27.0f, -29.0f, 41.0f, 41.0f};
    // The puff's size under reduced motion, as a share of its swelling.
    static constexpr double STILL_PROGRESS = 0.55;
    static constexpr engine::Color CLOUD_DARK = hex_rgb(0x26313f), CLOUD_MID = hex_rgb(0x8292a6),
                                   CLOUD_LIGHT = hex_rgb(0xd8e2ed), CLOCK_BLUE = hex_rgb(0x78b9ee);
    struct Lobe {
        engine::Vector2 center;
        float radius;
        float spread;  // −1 left, +1 right, 0 none: how the lobe moves apart as it swells
    };
    static constexpr std::array<Lobe, 4> LOBES = {{
        {{-5, 1}, 4.0f, -1.0f},
        {{0, -2}, 5.0f, 0.0f},
        {{5, 1}, 3.5f, 1.0f},
        {{1, 3}, 4.0f, 0.0f},
    }};

    CooldownFailVFX() : EffectNode("CooldownFailVFX") {}

    [[nodiscard]] static engine::Rect2 world_bounds(engine::Vector2 center_world) {
        return {center_world + ANCHOR_OFFSET + BOUNDS.position, BOUNDS.size};
    }

    // Refuses a zero id, a source that is not live, or one hidden in the tree. The floor
    // given is replaced by the source's own at once.
    bool configure(std::int64_t new_source_id, engine::Node* source_node, int floor);

    [[nodiscard]] double opacity_at(double t) const override;
    [[nodiscard]] double puff_progress_at(double t) const;
    [[nodiscard]] engine::Vector2 drift_offset_at(double t) const;

protected:
    bool _follow() override;
    void _draw_layers(double opacity) override;

private:
    engine::ObjectRef<engine::Node2D> _source;
};

}  // namespace game
