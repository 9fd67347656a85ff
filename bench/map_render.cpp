// The map render benchmark tool run in-process on the headless renderer, with the client's
// process-wide services: standing at the default cell of the main map (frame times and draw
// calls of the sampled frames), and flying right then down faster than streaming keeps up
// (frames whose view still held an unbuilt chunk, the longest such stretch). Each iteration
// is one whole run of the tool; the counters are read from the metrics.json it writes.
// Settling and sampling are shortened so a software rasteriser finishes in minutes.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/frame_floor.h"
#include "bench/headless_renderer.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Json.h"
#include "src/game/autoloads.h"
#include "src/map/game_map.h"
#include "tools/dev/map_render_benchmark.h"
#include "tools/dev/map_render_benchmark_options.h"
#include "tools/dev/tool_main_loop.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    engine::Value metrics;
};

Outcome run_tool(const fs::path& out, std::vector<std::string> args) {
    engine::Renderer& renderer = benchkit::headless_renderer();
    fs::remove_all(out);
    args.push_back("out=" + out.string());
    Outcome outcome;
    {
        engine::SceneTree tree;
        game::add_autoloads(tree);
        renderer.attach(tree);
        tree.get_root()->add_child(
            std::make_unique<tools::ToolMainLoop>(std::make_unique<tools::MapRenderBenchmark>(), std::move(args)));
        while (tree.step(1.0 / 60.0)) {
        }
        renderer.detach();
        outcome.status = tree.exit_code();
    }
    game::GameMap::reset_frame_costs();
    if (auto metrics = engine::Json::read_file(out / "metrics.json")) outcome.metrics = std::move(*metrics);
    return outcome;
}

// The floor on the same renderer, for the quads of the run's last frame.
void report_floor_of(benchmark::State& state, const engine::Value& metrics) {
    state.counters["frames_p95_ms"] = metrics["frames"]["p95"].get<double>();
    benchkit::report_floor(state, benchkit::headless_renderer(), benchkit::headless_renderer().get_drawn_quads(),
                           tools::MapRenderBenchmarkOptions::VIEWPORT, metrics["frames"]["p95"].get<double>());
}

fs::path scratch(const char* name) {
    const fs::path folder = fs::temp_directory_path() / name;
    // The services keep their settings in the user data folder: a scratch one, not the user's.
    setenv("XDG_DATA_HOME", (folder / "user").c_str(), 1);
    return folder;
}

void BM_MapRenderStand(benchmark::State& state) {
    const fs::path folder = scratch("bench-map-render-stand");
    Outcome outcome;
    for (auto _ : state) {
        outcome = run_tool(folder / "out", {"mode=stand", "settle=60", "samples=120"});
        if (outcome.status != 0 || !outcome.metrics.is_object()) {
            state.SkipWithError("the benchmark run failed (no renderer that draws?)");
            break;
        }
    }
    if (outcome.status == 0 && outcome.metrics.is_object()) {
        state.counters["frames_p50_ms"] = outcome.metrics["frames"]["p50"].get<double>();
        state.counters["draw_calls_p50"] = outcome.metrics["draw_calls"]["p50"].get<double>();
        state.counters["render_cpu_p50_ms"] = outcome.metrics["render_cpu_ms"]["p50"].get<double>();
        state.counters["render_cpu_p95_ms"] = outcome.metrics["render_cpu_ms"]["p95"].get<double>();
        report_floor_of(state, outcome.metrics);
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_MapRenderStand)->Unit(benchmark::kSecond)->Iterations(1);

void BM_MapRenderFly(benchmark::State& state) {
    const fs::path folder = scratch("bench-map-render-fly");
    Outcome outcome;
    for (auto _ : state) {
        outcome = run_tool(folder / "out", {"mode=fly", "dir=right,down", "distance=40"});
        if (outcome.status != 0 || !outcome.metrics.is_object()) {
            state.SkipWithError("the benchmark run failed (no renderer that draws?)");
            break;
        }
    }
    if (outcome.status == 0 && outcome.metrics.is_object()) {
        state.counters["frames_with_unbuilt_view"] = outcome.metrics["frames_with_unbuilt_view"].get<double>();
        state.counters["longest_unbuilt_view_ms"] = outcome.metrics["longest_unbuilt_view_ms"].get<double>();
        state.counters["frames_p50_ms"] = outcome.metrics["frames"]["p50"].get<double>();
        state.counters["jumps"] = outcome.metrics["jumps"].get<double>();
        report_floor_of(state, outcome.metrics);
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_MapRenderFly)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
