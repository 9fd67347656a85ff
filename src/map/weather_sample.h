#pragma once
// The sky of one moment, derived from the server's time alone: every client that
// shares the server time computes the same record.

#include "engine/core/Color.h"

namespace game {

struct WeatherSample {
    double moon_phase = 0.0;  // 0 full moon, 0.5 new moon
    double moon_light = 1.0;  // 1 at full moon, 0 at new moon
    engine::Color night_color{0.12f, 0.16f, 0.25f, 1.0f};  // what full night turns to under this moon
    double rain = 0.0;
    double snow = 0.0;   // always equal to rain: the map decides where each falls
    double storm = 0.0;  // rain in a storm window, else 0
    double lightning = 0.0;
    double animation_time = 0.0;  // server seconds modulo one hour, shared by the weather's motion
};

}  // namespace game
