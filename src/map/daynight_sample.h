#pragma once
// The light of one moment: the world's tint, how strongly point lights shine, the
// sun's shadow values, and the sky of the same moment.

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "src/map/weather_sample.h"

namespace game {

struct DayNightSample : WeatherSample {
    engine::Color ambient{1, 1, 1, 1};  // multiplied over the whole world
    double daylight = 1.0;               // 1 in full day, 0 in full night
    double light_multiplier = 1.0;       // 1.0 in full day to 1.5 in full night
    engine::Vector2 shadow_vector{0.0f, 0.22f};  // sun shadow offset per unit of height
    double shadow_opacity = 0.29;
    double shadow_softness = 1.15;
};

}  // namespace game
