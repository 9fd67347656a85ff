/*
 * Derives the whole sky from two numbers, the server time and the length of a day, with no stored
 * state. The time becomes a count of days, which gives the moon's phase, its light and the night
 * colour. The same count cut into windows gives each window a fixed roll that decides between dry,
 * rain and storm, and lightning is timed inside a storm by the raw seconds.
 */
#include "src/map/world_weather.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game {

namespace {

// Needs a < b. At or below a gives 0, at or above b gives 1, and the middle gives 0.5, with no
// kink at either end.
double smoothstep(double a, double b, double x) {
    const double s = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return s * s * (3.0 - 2.0 * s);
}

double floor_mod(double x, double m) { return x - m * std::floor(x / m); }

// The % operator keeps the sign of x, so the remainder is shifted up: -1 with m = 11 gives 10.
long long floor_mod(long long x, long long m) {
    const long long r = x % m;
    return r < 0 ? r + m : r;
}

engine::Color mix(const engine::Color& from, double r, double g, double b, double w) {
    return {static_cast<float>(from.r + (r - from.r) * w), static_cast<float>(from.g + (g - from.g) * w),
            static_cast<float>(from.b + (b - from.b) * w), 1.0f};
}

constexpr double MAX_EXACT_SECONDS = 9007199254740992.0;  // 2^53
constexpr long long COPPER_MONTH = 7;
constexpr long long COPPER_CYCLE = 11;

}  // namespace

// Reducing the window first keeps the product small and makes negative windows work. Window 12
// gives 12 * 73 + 19 = 895, so 95; window 23 gives 98.
int WorldWeather::window_roll(long long window) {
    // 73 and 100 share no factor, so any 100 windows in a row take every roll once.
    return static_cast<int>(floor_mod(floor_mod(window, 100) * 73 + 19, 100));
}

WeatherSample WorldWeather::sample(double server_unix, double day_duration) {
    // Must come before the casts below: converting a double too large for long long is undefined.
    if (!std::isfinite(server_unix) || std::abs(server_unix) > MAX_EXACT_SECONDS) server_unix = 0.0;
    // Written as a negation so that NaN also becomes 1.
    if (!(day_duration >= 1.0)) day_duration = 1.0;
    constexpr double TAU = 2.0 * std::numbers::pi;
    const double day = server_unix / day_duration;

    WeatherSample out;
    out.moon_phase = floor_mod(day / LUNAR_DAYS, 1.0);
    if (out.moon_phase >= 1.0) out.moon_phase = 0.0;  // rounding just below a whole cycle
    out.moon_light = (1.0 + std::cos(TAU * out.moon_phase)) / 2.0;
    const double ml = out.moon_light;
    engine::Color night{static_cast<float>(0.09 + 0.03 * ml), static_cast<float>(0.105 + 0.055 * ml),
                        static_cast<float>(0.135 + 0.115 * ml), 1.0f};
    // Months turn at the new moon, so each is centred on its full moon.
    const auto month = static_cast<long long>(std::floor(day / LUNAR_DAYS + 0.5));
    // Above zero only between new moon and the next full moon (phase 0.5 to 1), peaking at 0.55 at
    // phase 0.75.
    const double violet = std::pow(std::max(0.0, -std::sin(TAU * out.moon_phase)), 4.0) * 0.55;
    night = mix(night, 0.145, 0.11, 0.18, violet);
    // One month in eleven is tinted, and the high power keeps the tint close to full moon: at
    // light 0.9 it is already down to about 0.23. Month 7 runs from day 78 to day 90 with its full
    // moon on day 84.
    const double copper = floor_mod(month, COPPER_CYCLE) == COPPER_MONTH ? std::pow(ml, 14.0) : 0.0;
    out.night_color = mix(night, 0.165, 0.1, 0.115, copper * 0.85);

    const double windows = day * WINDOWS_PER_DAY;
    const auto window = static_cast<long long>(std::floor(windows));
    const double progress = windows - std::floor(windows);
    // Zero at both ends of a window, so the change of roll at a border never makes the rain jump.
    const double strength = smoothstep(0.06, 0.22, progress) * (1.0 - smoothstep(0.72, 0.94, progress));
    const int roll = window_roll(window);
    // Rolls 95 to 99 are wet, and of these 98 and 99 are storms, so a storm always has rain.
    const double wet = roll >= 100 - WEATHER_CHANCE_PERCENT ? strength : 0.0;
    out.rain = out.snow = wet;
    out.storm = roll >= 100 - STORM_CHANCE_PERCENT ? wet : 0.0;
    const double f = floor_mod(server_unix, LIGHTNING_PERIOD_S);
    // One flash per period: it climbs for 0.1 s, fades out by 0.9 s and stays dark for the rest of
    // the 41 s.
    out.lightning = out.storm * smoothstep(0.0, 0.1, f) * (1.0 - smoothstep(0.1, 0.9, f));
    out.animation_time = floor_mod(server_unix, 3600.0);
    return out;
}

}  // namespace game
