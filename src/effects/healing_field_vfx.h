#pragma once
// One healing field the server keeps on a tile: a dark green pad with a turning
// segmented ring and a white plus, kept in step with the server's records by the
// effect host's field registry. It has no clock that ends it while it lies idle
// (the host frees it when an update stops listing it), and off screen it is not
// redrawn; once activated it plays a short burst and frees itself.

#include <cstdint>

#include "engine/core/Rect2.h"
#include "engine/core/Value.h"
#include "src/effects/effect_node.h"

namespace game {

class HealingFieldVFX : public EffectNode {
public:
    enum class Phase { IDLE = 0, ACTIVATING = 1 };

    static constexpr int FIELD_Z_OFFSET = TELEGRAPH_Z_OFFSET;
    static constexpr double SPAWN_FADE_DURATION = 0.14;
    static constexpr double ACTIVATION_DURATION = 0.38;
    static constexpr double REDUCED_ACTIVATION_DURATION = 0.22;
    static constexpr double IDLE_REDRAW_STEP = 1.0 / 30.0;
    static constexpr float FIELD_RADIUS = 13.5f;
    static constexpr float BURST_RADIUS = 23.0f;
    static constexpr float BOUNDS_HALF_SIDE = BURST_RADIUS + 3.0f;
    static constexpr engine::Color PAD = hex_rgb(0x082e1b), FIELD_GREEN = hex_rgb(0x22c875), MINT = hex_rgb(0x59f2a0),
                                   PALE_MINT = hex_rgb(0xd9ffea), PLUS_CORE = hex_rgb(0xf0fff5);

    HealingFieldVFX() : EffectNode("HealingField") {}

    std::int64_t field_id = 0;
    std::int64_t owner_id = 0;
    WireCell tile;
    std::int64_t remaining_ms = 0;  // stored only: the field never counts it down
    Phase phase = Phase::IDLE;
    double age = 0.0;
    double phase_elapsed = 0.0;
    std::int64_t activation_target_id = 0;

    // From a {id, owner_id, tile, remaining_ms} record; refuses id or owner 0, a tile that is
    // not three integers, and a missing or negative remaining time.
    bool configure(const engine::Value& snapshot);
    // A later record of the same field while it lies idle: owner, tile and remaining time.
    bool apply_snapshot(const engine::Value& snapshot);
    // Starts the burst once.
    bool activate(std::int64_t target = 0);

    [[nodiscard]] static engine::Vector2 tile_center(WireCell cell);
    [[nodiscard]] static engine::Rect2 visual_bounds(engine::Vector2 center_world);
    [[nodiscard]] static engine::Value preset();
    // How many redraws the field has asked for since it was made.
    [[nodiscard]] std::uint64_t redraw_requests() const { return _redraws; }

    // --- timing, pure functions of seconds ---
    [[nodiscard]] double activation_lifetime() const;
    [[nodiscard]] double idle_pulse_at(double t) const;
    [[nodiscard]] double idle_rotation_at(double t) const;
    [[nodiscard]] double activation_progress_at(double t) const;
    [[nodiscard]] double activation_ring_radius_at(double t) const;
    [[nodiscard]] double activation_plus_scale_at(double t) const;
    [[nodiscard]] engine::Vector2 activation_plus_offset_at(double t) const;

    void _process(double delta) override;
    void _draw() override;

private:
    struct Look {
        double alpha, energy, rotation, plus_scale;
        engine::Vector2 plus_offset;
        double flash, plus_alpha;
    };
    // A tile that is three integers, read from a record's "tile".
    [[nodiscard]] static bool read_tile(const engine::Value& snapshot, WireCell& out);
    void _place_on(WireCell cell);
    void _request_redraw();
    void _draw_field(const Look& look);
    void _draw_burst();

    double _redraw_accumulator = 0.0;
    double _frozen_rotation = 0.0;
    std::uint64_t _redraws = 0;
};

}  // namespace game
