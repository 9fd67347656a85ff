#pragma once
// What the map's overlays read from the day and night node above them: the light
// and sky of the moment. The node implements it; the map holds it as a plain node.

#include "src/map/daynight_sample.h"

namespace game {

class DayNightLinks {
public:
    virtual ~DayNightLinks() = default;
    [[nodiscard]] virtual DayNightSample sample_current() = 0;
};

}  // namespace game
