#pragma once
// The warning of a charge: one square on every tile of a straight line from the
// caster's start tile to the charge's end tile, and one brighter square that walks
// from start to end as the cast runs, reaching the end tile when the charge is due.
// It has no fade, outlives its cast time by a grace second (the host normally ends
// it first) and draws only the tiles that lie in the view.

#include <cstdint>
#include <string>

#include "engine/core/Vector2i.h"
#include "src/effects/effect_node.h"

namespace game {

class ChargeTelegraphVFX : public EffectNode {
public:
    static constexpr float TILE_SIZE = TILE_SIZE_PX;
    static constexpr float SQUARE_SIZE = 28.0f;
    static constexpr float EDGE_WIDTH = 2.0f;
    // Longer lines are refused: no charge on the grid reaches that far.
    static constexpr std::int64_t MAX_TILES = 256;
    static constexpr engine::Color FILL{1.0f, 0.29f, 0.08f, 0.12f};
    static constexpr engine::Color EDGE{1.0f, 0.62f, 0.12f, 0.76f};
    static constexpr engine::Color HOT{1.0f, 0.86f, 0.3f, 0.22f};
    static constexpr engine::Color DARK{0.08f, 0.04f, 0.02f, 0.2f};

    ChargeTelegraphVFX() : EffectNode("ChargeTelegraphVFX") {}

    // Refuses a zero source, a cast id or duration of 0 or less, ends on two floors, a
    // line that is not along one axis, start equal to end, or more than MAX_TILES tiles.
    bool configure(std::int64_t new_source_id, std::int64_t new_cast_id, const std::string& new_skill_id,
                   WireCell new_from, WireCell new_to, std::int64_t new_duration_ms, std::int64_t new_remaining_ms = -1);
    // Ignored before configuration or for a duration of 0 or less.
    void sync_cast_timing(std::int64_t new_duration_ms, std::int64_t new_remaining_ms);
    [[nodiscard]] static engine::Vector2 tile_center(WireCell tile);

    std::int64_t duration_ms = 0;
    std::int64_t remaining_ms = 0;  // kept current every frame; 0 once the cast time is over
    WireCell from_tile;
    WireCell to_tile;
    int tile_count = 0;

    // min(floor(p · N), N − 1); -1 under reduced motion (no square is hot).
    [[nodiscard]] int hot_index() const;
    [[nodiscard]] engine::Vector2i step() const { return _step; }
    [[nodiscard]] double clock() const { return _clock; }

    void _process(double delta) override;
    void _draw() override;

private:
    void _set_clock(std::int64_t remaining);
    engine::Vector2i _step;
    double _clock = 0.0;
};

}  // namespace game
