/*
 * Pins the clock to SERVER_UNIX again before each uncached sample, then leaves the sampling to
 * DayNightCycle.
 */
#include "tools/dev/map_render_benchmark_cycle.h"

#include "src/stores/world_clock.h"

namespace tools {

game::DayNightSample MapRenderBenchmarkCycle::_sample_current_uncached() {
    if (game::WorldClock* pinned = clock()) pinned->pin_server_time(SERVER_UNIX);
    return DayNightCycle::_sample_current_uncached();
}

}  // namespace tools
