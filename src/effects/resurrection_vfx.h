#pragma once
// A resurrection being cast: a golden seal under the caster, a blue soul seal
// under the dead target and a dashed soul tether between them, on the server's
// cast clock. A completed cast ends in a bright flare over the corpse; any other
// end only fades. It follows both actors itself; a vanished one ends it at once,
// a hidden one does not.

#include <cstdint>
#include <string_view>

#include "engine/core/ObjectRef.h"
#include "engine/core/Rect2.h"
#include "src/effects/effect_node.h"

namespace game {

class ResurrectionVFX : public EffectNode {
public:
    static constexpr std::string_view SKILL_ID = "arcane_ward";
    static constexpr double FADE_IN_DURATION = 0.16;
    static constexpr double FADE_OUT_DURATION = 0.32;
    static constexpr float CASTER_RADIUS = 18.0f;
    static constexpr float CORPSE_RADIUS = 23.0f;
    static constexpr float BOUNDS_PAD = 8.0f;
    static constexpr float FLARE_REACH = 9.0f;  // how far the success flare grows past the corpse seal's pad
    static constexpr engine::Color GOLD = hex_rgb(0xffd66f), PEARL = hex_rgb(0xfff7cf), SOUL_BLUE = hex_rgb(0x8edcff),
                                   SOUL_VIOLET = hex_rgb(0xb59aff);

    ResurrectionVFX() : EffectNode("ResurrectionVFX") {}

    // Refuses zero ids, a cast id or duration of 0 or less, an actor that is not live, a
    // target that is not dead and a caster that is.
    bool configure(std::int64_t new_source_id, std::int64_t new_cast_id, engine::Node* source_node,
                   std::int64_t new_target_id, engine::Node* target_node, int new_tile_z, std::int64_t duration_ms,
                   std::int64_t remaining_ms = -1);
    // Ignored while finishing, for a duration of 0 or less or a negative remaining time.
    void sync_cast_timing(std::int64_t duration_ms, std::int64_t remaining_ms);
    // Ignored once finishing: the first outcome stands.
    void finish(bool successful = true);
    [[nodiscard]] static engine::Rect2 world_bounds_for(engine::Vector2 source_world, engine::Vector2 target_world);

    bool finishing = false;
    double finish_elapsed = 0.0;
    bool completed_successfully = false;

    [[nodiscard]] double cast_progress_at(double t) const { return progress_of(t, duration); }
    [[nodiscard]] double opacity_at(double cast_time_s, double fade_time_s) const;
    [[nodiscard]] double opacity_at(double t) const override { return opacity_at(t, -1.0); }
    [[nodiscard]] double rotation_phase_at(double t) const;
    [[nodiscard]] engine::Vector2 source_anchor_world() const { return _source_world; }
    [[nodiscard]] engine::Vector2 target_anchor_world() const { return _target_world; }
    // Whether the flare is drawn now.
    [[nodiscard]] bool flare_shown() const { return finishing && completed_successfully; }

    void _process(double delta) override;
    void _draw() override;

private:
    bool _capture_anchors();
    void _draw_tether(engine::Vector2 from, engine::Vector2 to, double a, double p, double phi);
    void _draw_caster_seal(engine::Vector2 at, double a, double p, double phi, double q);
    void _draw_corpse_seal(engine::Vector2 at, double a, double p, double phi, double q);

    engine::ObjectRef<engine::Node2D> _source;
    engine::ObjectRef<engine::Node2D> _target_node;
    engine::Vector2 _source_world;
    engine::Vector2 _target_world;
};

}  // namespace game
