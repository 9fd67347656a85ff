#pragma once
// The day/night node of the map render benchmark: its clock always reads server time
// SERVER_UNIX, so every run shows the moon and weather of that moment.

#include "src/effects/daynight_cycle.h"

namespace tools {

class MapRenderBenchmarkCycle : public game::DayNightCycle {
public:
    static constexpr double SERVER_UNIX = 900.0;

protected:
    game::DayNightSample _sample_current_uncached() override;
};

}  // namespace tools
