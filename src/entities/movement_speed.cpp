/*
 * Converts a level to speed points and points to whole milliseconds per step; terrain is a
 * separate step on the points, which none of the conversions applies by itself.
 */
#include "src/entities/movement_speed.h"

#include <algorithm>
#include <cmath>

namespace game {

double MovementSpeed::speed_points_for_level(std::int64_t level) {
    return BASE_SPEED_POINTS + SPEED_POINTS_PER_LEVEL * static_cast<double>(level);
}

int MovementSpeed::step_duration_ms_for_points(double points, bool is_diagonal) {
    // NaN counts as the slowest pace rather than poisoning the timing.
    const double speed = std::isnan(points) ? MIN_SPEED_POINTS : std::max(points, MIN_SPEED_POINTS);
    // Level 10 has 240 points, so 416.67 ms: 417 straight, 589 diagonal. From 1000 points on, the
    // 100 ms minimum holds.
    double ms = std::max(1000.0 * TERRAIN_FACTOR / speed, static_cast<double>(MIN_STEP_MS));
    // Rounded once, from the unrounded cardinal value.
    if (is_diagonal) ms *= SQRT2;
    return static_cast<int>(std::round(ms));
}

int MovementSpeed::compute_step_duration_ms(std::int64_t level, bool is_diagonal) {
    return step_duration_ms_for_points(speed_points_for_level(level), is_diagonal);
}

double MovementSpeed::apply_terrain(double points, int terrain_points, int terrain_percent) {
    if (terrain_points == 0 && terrain_percent == 0) return points;
    points += std::clamp(terrain_points, -MAX_TERRAIN_SPEED_POINTS, MAX_TERRAIN_SPEED_POINTS);
    const int percent = std::clamp(terrain_percent, -MAX_TERRAIN_SLOW_PERCENT, MAX_TERRAIN_HASTE_PERCENT);
    // The percent acts on the sum: 240 points with +20 and -50 percent give 130.
    if (percent != 0) points *= 1.0 + percent / 100.0;
    return points;
}

int MovementSpeed::diagonal_from_cardinal_ms(int cardinal_ms) {
    // The input is already rounded, so 417 gives 590 here, not 589.
    return static_cast<int>(std::round(static_cast<double>(cardinal_ms) * SQRT2));
}

}  // namespace game
