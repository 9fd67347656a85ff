#pragma once
// The countdown of a rain of arrows over the square of tiles it will strike: the
// zone's fill deepens, an inner square grows from the centre to the edge, a centre
// diamond tightens and the outline pulses while the archer casts; past the cast
// time everything holds and fades out over a grace second. The landing is drawn
// by the archer's area effect.

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/Rect2.h"
#include "src/effects/effect_node.h"

namespace game {

class RainOfArrowsCastVFX : public EffectNode {
public:
    static constexpr std::string_view SKILL_ID = "rain_of_arrows";
    static constexpr int CAST_Z_OFFSET = GROUND_Z_OFFSET;
    // Wider zones are refused: no skill reaches that far, and their ticks would only cost.
    static constexpr int MAX_RADIUS = 64;
    static constexpr float BRACKET_LENGTH = 11.0f;
    static constexpr float TICK_LENGTH = 4.0f;
    static constexpr engine::Color INK = hex_rgb(0x18202a);
    static constexpr engine::Color WARNING_RED = hex_rgb(0xe95d47);
    static constexpr engine::Color HOSTILE_FILL{0.96f, 0.18f, 0.1f, 0.16f};
    static constexpr engine::Color HOSTILE_OUTLINE{1.0f, 0.48f, 0.2f, 0.96f};
    using Square = std::array<engine::Vector2, 4>;

    RainOfArrowsCastVFX() : EffectNode("RainOfArrowsCastVFX") {}

    // Refuses a zero source, a cast id, radius or duration of 0 or less, a radius past MAX_RADIUS.
    bool configure(std::int64_t new_source_id, std::int64_t new_cast_id, WireCell new_center_tile,
                   int new_effect_radius, std::int64_t duration_ms, std::int64_t remaining_ms = -1);
    // False (nothing changes) before configuration or for a duration of 0 or less.
    bool sync_cast_timing(std::int64_t duration_ms, std::int64_t remaining_ms = -1);

    int effect_radius = 0;

    [[nodiscard]] double progress_at(double time_seconds) const { return progress_of(time_seconds, duration); }
    // 1 through the cast, then 1 − smoothstep over the grace second.
    [[nodiscard]] double opacity_at(double time_seconds) const override;
    [[nodiscard]] static engine::Vector2 tile_center(WireCell tile);
    [[nodiscard]] static float footprint_extent(int gameplay_radius);
    [[nodiscard]] static Square footprint_square(int gameplay_radius);
    [[nodiscard]] static Square countdown_square(int gameplay_radius, double cast_progress);
    [[nodiscard]] static engine::Color zone_fill_at(double cast_progress);
    [[nodiscard]] static engine::Rect2 footprint_rect(engine::Vector2 center_world, int gameplay_radius);
    // The half-diagonal of the centre diamond at this progress, 12 → 4 px.
    [[nodiscard]] double diamond_half_diagonal(double cast_progress) const;

    void _process(double delta) override;

protected:
    void _draw_layers(double a) override;
};

}  // namespace game
