// The travel map's marker placing, as a carrier's answer or a resize makes the panel do:
// n destinations of one map in a 480 x 300 panel, crowded into a few clusters so most
// markers are pushed apart by the ring and grid search. Counters: `markers` placed and
// `candidates_tested` a marker (ring candidates and grid points looked at); at most 288
// ring candidates and one grid pass a marker. Run a Release build.
#include <benchmark/benchmark.h>

#include "src/ui/components/travel_map.h"

namespace {

using engine::Value;

Value crowded(int n) {
    Value list = Value::array();
    for (int i = 0; i < n; ++i)
        list.push_back({{"id", "place_" + std::to_string(i)}, {"x", (i % 4) * 40}, {"y", (i % 3) * 30}, {"z", 0}, {"map_id", 1}});
    return list;
}

void BM_TravelMapPlaceMarkers(benchmark::State& state) {
    const Value destinations = crowded(static_cast<int>(state.range(0)));
    const Value origin{{"x", 60}, {"y", 30}, {"z", 0}, {"map_id", 1}};
    std::int64_t tested = 0, markers = 0;
    for (auto _ : state) {
        const game::TravelMapPanel::Placement placed = game::TravelMapPanel::place({480, 300}, destinations, origin);
        tested = placed.candidates_tested;
        markers = static_cast<std::int64_t>(placed.markers.size());
        benchmark::DoNotOptimize(placed.markers.data());
    }
    state.counters["markers"] = static_cast<double>(markers);
    state.counters["candidates_tested"] = markers > 0 ? static_cast<double>(tested) / static_cast<double>(markers) : 0.0;
}

}  // namespace

BENCHMARK(BM_TravelMapPlaceMarkers)->Arg(8)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);
