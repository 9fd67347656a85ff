#pragma once
// Speed points to the duration of one step, by the same rule the server times
// steps with: the own character times the steps it predicts before the server has
// answered, and the character window shows a level's pace with it.

#include <cstdint>

namespace game {

class MovementSpeed {
public:
    static constexpr double BASE_SPEED_POINTS = 220.0;
    static constexpr double SPEED_POINTS_PER_LEVEL = 2.0;
    // A cardinal step lasts 1000 * TERRAIN_FACTOR / points milliseconds.
    static constexpr double TERRAIN_FACTOR = 100.0;
    static constexpr double MIN_SPEED_POINTS = 50.0;
    static constexpr int MIN_STEP_MS = 100;
    // Eight decimals, as the server multiplies: not the full square root of 2.
    static constexpr double SQRT2 = 1.41421356;
    static constexpr int MAX_TERRAIN_SPEED_POINTS = 200;
    static constexpr int MAX_TERRAIN_SLOW_PERCENT = 80;
    static constexpr int MAX_TERRAIN_HASTE_PERCENT = 100;

    [[nodiscard]] static double speed_points_for_level(std::int64_t level);
    [[nodiscard]] static int step_duration_ms_for_points(double points, bool is_diagonal);
    [[nodiscard]] static int compute_step_duration_ms(std::int64_t level, bool is_diagonal);
    [[nodiscard]] static double apply_terrain(double points, int terrain_points, int terrain_percent);
    [[nodiscard]] static int diagonal_from_cardinal_ms(int cardinal_ms);
};

}  // namespace game
