#pragma once
// Moon and weather from the server time and the length of a game day. No message
// carries weather; clients that agree on the server time agree on the sky. The
// weather ignores the game hour, so pausing or setting the hour leaves it alone.

#include "src/map/weather_sample.h"

namespace game {

class WorldWeather {
public:
    static constexpr double LUNAR_DAYS = 12.0;
    static constexpr int WEATHER_CHANCE_PERCENT = 5;
    static constexpr int STORM_CHANCE_PERCENT = 2;
    static constexpr double LIGHTNING_PERIOD_S = 41.0;
    static constexpr int WINDOWS_PER_DAY = 4;

    // A time that is not finite or lies beyond 2^53 s (where seconds stop being exact) counts as 0;
    // a day shorter than a second counts as one second.
    [[nodiscard]] static WeatherSample sample(double server_unix, double day_duration);
    // The roll of a weather window, 0..99, for any window index.
    [[nodiscard]] static int window_roll(long long window);
};

}  // namespace game
