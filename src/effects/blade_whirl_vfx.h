#pragma once
// A multi-hit blade strike landing on one target: after a short pause a fast
// train of short curved slashes flickers over it, each with its own angle and
// offset from a fixed table turned to the attack's direction; the last slash has
// a warm edge. It rides on the target while the target lives; a target that dies
// or goes away leaves it where it was, playing to its end.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Rect2.h"
#include "src/effects/effect_node.h"

namespace game {

class BladeWhirlVFX : public EffectNode {
public:
    using Points = std::vector<engine::Vector2>;
    static constexpr int DEFAULT_HIT_COUNT = 8;
    static constexpr int MAX_PRESENTATION_HIT_COUNT = 32;
    static constexpr double HIT_INTERVAL = 0.045;
    static constexpr double PULSE_DURATION = 0.1;
    static constexpr double START_DELAY = 0.22;
    static constexpr double TOTAL_DURATION = START_DELAY + (DEFAULT_HIT_COUNT - 1) * HIT_INTERVAL + PULSE_DURATION;
    static constexpr int VFX_Z_OFFSET = GROUND_Z_OFFSET;
    static constexpr float HALF_SLASH_LENGTH = 13.0f;
    static constexpr float SWOOSH_WIDTH = 4.5f;
    static constexpr engine::Vector2 EFFECT_EXTENT{29.0f, 29.0f};
    static constexpr engine::Color STEEL_COLOR{0.78f, 0.91f, 1.0f, 1.0f};
    static constexpr engine::Color EDGE_COLOR{1.0f, 0.98f, 0.78f, 1.0f};
    // How far the curve's control point stands off the chord, px.
    static constexpr float CURVE_BULGE = 9.0f;
    static constexpr int CURVE_POINTS = 11;
    // The tip spark shows once a slash is revealed past this.
    static constexpr double SPARK_REVEAL = 0.78;

    // Written for an attack toward +x; entry k serves hits k, k + 8, ... each cycle turned 90° more.
    static constexpr std::array<float, 8> _HIT_ANGLES_DEGREES = {-58, 48, -24, 67, -72, 22, -43, 55};
    static constexpr std::array<engine::Vector2, 8> _HIT_OFFSETS = {{
        {-6, -6}, {6, -7}, {-8, 0}, {8, 1}, {-5, 6}, {5, 6}, {0, -3}, {0, 0},
    }};

    BladeWhirlVFX() : EffectNode("BladeWhirlVFX") {}

    [[nodiscard]] static int clamped_hits(int requested);
    // The timing of a train of the count (clamped), for a board that sets the clock itself.
    struct Preset {
        int hit_count;
        double hit_interval, pulse_duration, start_delay, sequence_duration, total_duration;
        bool target_centered;
    };
    [[nodiscard]] static Preset preset(int requested_hit_count = DEFAULT_HIT_COUNT);
    // (n − 1) × HIT_INTERVAL + PULSE_DURATION: the train without the pause.
    [[nodiscard]] static double total_duration_for(int requested_hit_count);
    [[nodiscard]] static double hit_start_time(int hit_index, int requested_hit_count = DEFAULT_HIT_COUNT);
    // How many slashes have begun this long after the pause (0 before it).
    [[nodiscard]] static int revealed_hit_count_at(double time_seconds, int requested_hit_count = DEFAULT_HIT_COUNT);
    [[nodiscard]] static engine::Rect2 world_bounds(engine::Vector2 center_world);

    // Refuses a zero id or a target that is not live.
    bool configure(std::int64_t new_source_id, std::int64_t new_target_id, engine::Node* target_node,
                   engine::Vector2 center_world, int new_tile_z, int new_hit_count = DEFAULT_HIT_COUNT,
                   engine::Vector2 attack_direction = {1, 0});

    [[nodiscard]] int revealed_hit_count() const { return revealed_hit_count_at(elapsed - START_DELAY, hit_count); }
    [[nodiscard]] engine::Vector2 attack_direction() const { return _direction; }
    // The slash's centre and its two ends, whole pixels.
    [[nodiscard]] std::array<engine::Vector2, 3> slash_geometry(int hit_index, double reveal) const;
    [[nodiscard]] Points slash_curve(int hit_index) const;

    int hit_count = DEFAULT_HIT_COUNT;

protected:
    bool _follow() override;
    void _draw_layers(double opacity) override;

private:
    void _draw_slash(int index, double age);

    engine::ObjectRef<engine::Node2D> _target;
    engine::Vector2 _direction{1, 0};
};

}  // namespace game
