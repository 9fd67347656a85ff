// Moon and weather from the server time: the calendar's moon and night colours, the
// wet and stormy windows and their strength, the lightning period, and times that
// are not times.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "src/map/world_weather.h"

namespace {

using game::WeatherSample;
using game::WorldWeather;

constexpr double DAY = 7200.0;

void expect_colour(const engine::Color& got, double r, double g, double b, const std::string& where) {
    EXPECT_NEAR(got.r, r, 5e-5) << where;
    EXPECT_NEAR(got.g, g, 5e-5) << where;
    EXPECT_NEAR(got.b, b, 5e-5) << where;
    EXPECT_EQ(got.a, 1.0f) << where;
}

TEST(WorldWeather, TheCalendarGivesTheMoonAndTheWeatherOfItsWindow) {
    const struct {
        double server_unix;
        double rain, storm, lightning;
    } cases[] = {
        {0.0, 0, 0, 0},          // window 0, roll 19: dry
        {22'500.0, 1, 0, 0},     // window 12 (roll 95), mid-window: rain, no storm
        {42'271.1, 1, 1, 1},     // window 23 (roll 98): a storm, 0.1 s into the flash
        {42'271.5, 1, 1, 0.5},   // the flash half gone
        {42'272.0, 1, 1, 0},     // and over
        {41'652.0, 0.5, 0.5, 0}, // 14 % into the window: half strength
        {41'508.0, 0, 0, 0},     // 6 % in: nothing yet
    };
    for (const auto& c : cases) {
        const WeatherSample s = WorldWeather::sample(c.server_unix, DAY);
        const std::string where = "at " + std::to_string(c.server_unix);
        EXPECT_NEAR(s.rain, c.rain, 1e-4) << where;
        EXPECT_EQ(s.snow, s.rain) << where;
        EXPECT_NEAR(s.storm, c.storm, 1e-4) << where;
        EXPECT_NEAR(s.lightning, c.lightning, 1e-4) << where;
        EXPECT_NEAR(s.animation_time, std::fmod(c.server_unix, 3600.0), 1e-9) << where;
    }
    const WeatherSample start = WorldWeather::sample(0.0, DAY);
    EXPECT_EQ(start.moon_phase, 0.0);
    EXPECT_EQ(start.moon_light, 1.0);
    expect_colour(start.night_color, 0.12, 0.16, 0.25, "full moon");
    const WeatherSample day3 = WorldWeather::sample(22'500.0, DAY);
    EXPECT_NEAR(day3.moon_phase, 0.2604, 5e-5);
    EXPECT_NEAR(day3.moon_light, 0.4673, 5e-5);
    expect_colour(day3.night_color, 0.10402, 0.1307, 0.18874, "day 3.125");
}

TEST(WorldWeather, NightColoursFollowTheMoonTheVioletPhaseAndTheCopperMonth) {
    const struct {
        double day;
        double r, g, b;
        const char* what;
    } cases[] = {
        {0, 0.12, 0.16, 0.25, "full moon, month 0"},
        {6, 0.09, 0.105, 0.135, "new moon"},
        {9, 0.127, 0.12012, 0.18562, "violet phase"},
        {84, 0.15825, 0.109, 0.13525, "full moon of the copper month"},
        {84 + 132, 0.15825, 0.109, 0.13525, "eleven months later"},
        {96, 0.12, 0.16, 0.25, "the month after"},
    };
    for (const auto& c : cases) {
        const WeatherSample s = WorldWeather::sample(c.day * DAY, DAY);
        expect_colour(s.night_color, c.r, c.g, c.b, c.what);
        EXPECT_LT(std::max({s.night_color.r, s.night_color.g, s.night_color.b}), 0.3f) << c.what;
    }
}

TEST(WorldWeather, FiveWindowsInEveryHundredAreWetAndTwoOfThemStorms) {
    std::set<int> wet;
    std::set<int> storms;
    for (long long w = -300; w <= 300; ++w) {
        const int roll = WorldWeather::window_roll(w);
        ASSERT_GE(roll, 0) << w;
        ASSERT_LT(roll, 100) << w;
        // The middle of the window, where a wet window is at full strength.
        const WeatherSample s = WorldWeather::sample((static_cast<double>(w) + 0.5) * DAY / 4.0, DAY);
        const int mod = static_cast<int>(((w % 100) + 100) % 100);
        if (s.rain > 0.0) wet.insert(mod);
        if (s.storm > 0.0) storms.insert(mod);
        EXPECT_EQ(s.rain > 0.0, roll >= 95) << w;
    }
    EXPECT_EQ(wet, (std::set<int>{12, 23, 49, 60, 86}));
    EXPECT_EQ(storms, (std::set<int>{23, 60}));
}

TEST(WorldWeather, TimesAndDayLengthsThatAreNotUsableFallBack) {
    const WeatherSample zero = WorldWeather::sample(0.0, DAY);
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), 1e300, -1e300, 9.1e15}) {
        const WeatherSample s = WorldWeather::sample(bad, DAY);
        EXPECT_EQ(s.moon_phase, zero.moon_phase) << bad;
        EXPECT_EQ(s.rain, zero.rain) << bad;
        EXPECT_EQ(s.animation_time, zero.animation_time) << bad;
        EXPECT_EQ(s.night_color, zero.night_color) << bad;
    }
    // A day of 0 or less, or no number, is one second long.
    const WeatherSample one = WorldWeather::sample(9.0, 1.0);
    for (const double day : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN()}) {
        const WeatherSample s = WorldWeather::sample(9.0, day);
        EXPECT_EQ(s.moon_phase, one.moon_phase) << day;
        EXPECT_EQ(s.night_color, one.night_color) << day;
    }
    EXPECT_NEAR(one.moon_phase, 0.75, 1e-12);
    // Negative times keep every value in its range.
    const WeatherSample before = WorldWeather::sample(-1000.5, DAY);
    EXPECT_GE(before.moon_phase, 0.0);
    EXPECT_LT(before.moon_phase, 1.0);
    EXPECT_GE(before.animation_time, 0.0);
    EXPECT_LT(before.animation_time, 3600.0);
}

}  // namespace
