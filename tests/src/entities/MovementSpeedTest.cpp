// Speed points to step durations, the ground's correction, and how the own
// character picks the duration of a predicted step.

#include <gtest/gtest.h>

#include "src/entities/local_player.h"
#include "src/entities/movement_speed.h"

namespace {

using game::MovementSpeed;

TEST(MovementSpeed, LevelsAndPointsGiveTheServersDurations) {
    struct Case {
        double points;
        int cardinal_ms;
        int diagonal_ms;
    };
    const Case cases[] = {
        {MovementSpeed::speed_points_for_level(0), 455, 643},
        {MovementSpeed::speed_points_for_level(1), 450, 637},
        {MovementSpeed::speed_points_for_level(50), 313, 442},  // 312.5 rounds away from zero
        {MovementSpeed::speed_points_for_level(100), 238, 337},
        {1000.0, 100, 141},  // no step is shorter than 100 ms
        {30.0, 2000, 2828},  // fewer than 50 points count as 50
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        EXPECT_EQ(MovementSpeed::step_duration_ms_for_points(c.points, false), c.cardinal_ms);
        EXPECT_EQ(MovementSpeed::step_duration_ms_for_points(c.points, true), c.diagonal_ms);
    }
    EXPECT_EQ(MovementSpeed::speed_points_for_level(50), 320.0);
    EXPECT_EQ(MovementSpeed::compute_step_duration_ms(1, true), 637);
    // Rounded twice: one off the duration from points.
    EXPECT_EQ(MovementSpeed::diagonal_from_cardinal_ms(450), 636);
}

TEST(MovementSpeed, GroundAddsFlatPointsThenPercentWithinItsBounds) {
    struct Case {
        int flat, percent;
        double points;
        int cardinal_ms;
    };
    const Case cases[] = {
        {0, 0, 222.0, 450},
        {0, -50, 111.0, 901},
        {-300, 0, 22.0, 2000},  // flat part bounded to -200; timed as 50 points
        {0, -95, 44.4, 2000},   // at most 80 % slower
        {0, 100, 444.0, 225},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flat << "," << c.percent);
        const double points = MovementSpeed::apply_terrain(222.0, c.flat, c.percent);
        EXPECT_NEAR(points, c.points, 1e-9);
        EXPECT_EQ(MovementSpeed::step_duration_ms_for_points(points, false), c.cardinal_ms);
    }
}

TEST(MovementSpeed, APredictedStepIsTimedFromPointsElseFromTheLearnedOrLevelDuration) {
    game::LocalPlayer player;
    player.level = 1;
    // Nothing reported yet: the level's formula (no map, so ordinary ground).
    EXPECT_EQ(player.get_step_duration_ms(false, {5, 5}), 450);
    EXPECT_EQ(player.get_step_duration_ms(true, {5, 5}), 636);
    player.apply_move_duration_ms(0);
    player.apply_move_duration_ms(400);
    EXPECT_EQ(player.get_step_duration_ms(false, {5, 5}), 400);
    EXPECT_EQ(player.get_step_duration_ms(true, {5, 5}), 566);
    player.apply_move_speed_points(-5);
    EXPECT_EQ(player.speed_points, 0.0);
    player.apply_move_speed_points(250);
    EXPECT_EQ(player.get_step_duration_ms(false, {5, 5}), 400);
    EXPECT_EQ(player.get_step_duration_ms(true, {5, 5}), 566);
    // Once points are known, server durations no longer change the timing.
    player.apply_move_duration_ms(900);
    EXPECT_EQ(player.get_step_duration_ms(false, {5, 5}), 400);
    player.apply_move_speed_points(1e12);
    EXPECT_EQ(player.speed_points, game::LocalPlayer::MAX_SPEED_POINTS);
}

}  // namespace
