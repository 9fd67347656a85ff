// The two measuring tools, run in-process over the same code as `client --tool`:
//
//   BM_WorldWalk/<place>: the walking benchmark's short run of one place of the main world
//   (three light profiles, standing and walking). Counters: movement_hook_cpu_ms (the worst p95
//   of the floor culling run at the walking cases' step starts and ends; goal below 1 ms),
//   movement_hook_calls, frame_ms (median frame interval while walking), draw_calls.
//   The iteration time is that median frame interval.
//
//   BM_AtmosphereMode/<mode>: one full-pace run of the atmosphere benchmark at "spawn", shared by
//   all six modes. Counters: median_ms and draw_calls of the mode at noon, night_median_ms and
//   night_draw_calls at night. The iteration time is the noon median.
//
// Under the software rasteriser the frame figures are the rasteriser's, not a GPU's.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/tool_bench.h"
#include "engine/io/Paths.h"
#include "tools/dev/atmosphere_performance.h"
#include "tools/dev/quelmark_world_performance.h"

namespace {

namespace fs = std::filesystem;
using engine::Value;

void BM_WorldWalk(benchmark::State& state, const char* place) {
    const fs::path design = engine::Paths::data_root() / "tools" / "dev" / "designs" / "quelmark-world.json";
    const fs::path out = fs::temp_directory_path() / "bench-world-walk";
    double hook_p95 = 0.0, frame_ms = 0.0, draw_calls = 0.0;
    int hook_calls = 0;
    for (auto _ : state) {
        benchkit::ToolBench bench;
        tools::QuelmarkWorldPerformance tool;
        if (bench.run(tool, {out.string(), design.string(), "1080p", place, "short"}) != tools::TOOL_DONE) {
            state.SkipWithError(bench.first_error().c_str());
            break;
        }
        std::vector<double> frames;
        for (const Value& record : bench.records(tools::QuelmarkWorldPerformance::CASE_TAG)) {
            if (record["mode"] != "walking") continue;
            const Value& hooks = record["movement_hook_cpu_ms"];
            if (hooks.contains("p95")) hook_p95 = std::max(hook_p95, hooks["p95"].get<double>());
            hook_calls += record["movement_hook_calls"].get<int>();
            frames.push_back(record["frame_interval_ms"].value("median", 0.0));
            draw_calls = std::max(draw_calls, record["draw_calls_global"].value("median", 0.0));
        }
        std::sort(frames.begin(), frames.end());
        frame_ms = frames.empty() ? 0.0 : frames[frames.size() / 2];
        state.SetIterationTime(frame_ms / 1000.0);
    }
    fs::remove_all(out);
    state.counters["movement_hook_cpu_ms"] = hook_p95;
    state.counters["movement_hook_calls"] = hook_calls;
    state.counters["frame_ms"] = frame_ms;
    state.counters["draw_calls"] = draw_calls;
}
BENCHMARK_CAPTURE(BM_WorldWalk, hedinar, "hedinar")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WorldWalk, selven, "selven")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WorldWalk, durnovar, "durnovar")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WorldWalk, morenar, "morenar")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WorldWalk, waterfall, "waterfall")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WorldWalk, skardor, "skardor")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// One run serves every mode: the modes are measured in one series over the same world.
struct AtmosphereRun {
    std::vector<Value> cases;
    std::string error;
};

const AtmosphereRun& atmosphere_run() {
    static const AtmosphereRun run = [] {
        AtmosphereRun result;
        const fs::path out = fs::temp_directory_path() / "bench-atmosphere-modes";
        benchkit::ToolBench bench;
        tools::AtmospherePerformance tool(tools::AtmospherePerformance::FULL);
        if (bench.run(tool, {out.string(), "--place=spawn"}) != tools::TOOL_DONE) result.error = bench.first_error();
        else result.cases = bench.records(tools::AtmospherePerformance::CASE_TAG);
        fs::remove_all(out);
        return result;
    }();
    return run;
}

void BM_AtmosphereMode(benchmark::State& state, const char* mode) {
    const AtmosphereRun& run = atmosphere_run();
    std::optional<Value> noon, night;
    for (const Value& record : run.cases)
        if (record["mode"] == mode) (record["hour"] == 12.0 ? noon : night) = record;
    for (auto _ : state) {
        if (!noon || !night) {
            state.SkipWithError(run.error.empty() ? "the mode was not measured" : run.error.c_str());
            break;
        }
        state.SetIterationTime((*noon)["median_ms"].get<double>() / 1000.0);
    }
    if (!noon || !night) return;
    state.counters["median_ms"] = (*noon)["median_ms"].get<double>();
    state.counters["draw_calls"] = (*noon)["draw_calls"].get<double>();
    state.counters["night_median_ms"] = (*night)["median_ms"].get<double>();
    state.counters["night_draw_calls"] = (*night)["draw_calls"].get<double>();
}
BENCHMARK_CAPTURE(BM_AtmosphereMode, all, "all")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AtmosphereMode, no_shadows, "no_shadows")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AtmosphereMode, no_atmosphere, "no_atmosphere")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AtmosphereMode, no_lights, "no_lights")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AtmosphereMode, base, "base")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AtmosphereMode, all_repeat, "all_repeat")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
