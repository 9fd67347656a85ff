// The draw pass's walk of the game scene with a crowd of 200 other characters around the own
// one, each with its name plate and bars: the draw list of the window's view and of the height
// view that walks the same world for the characters' silhouettes, built as a frame builds them
// (no GPU). Reports the time of both walks a frame (us_per_frame), the nodes each visits and the
// items each keeps. Arg 1: the rest of a frame's work has pushed the scene out of the caches before
// the walks (as in a played frame, where the walk reads most nodes from memory; the benchmark's
// own time then holds that sweep too, us_per_frame does not); arg 0: the walks back to back. Here
// the height view keeps no items (no GL, no silhouettes) but walks the world for them all the same.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "bench/cache_sweep.h"
#include "bench/game_scene_bench.h"
#include "engine/core/Value.h"
#include "engine/render/RecordingCanvas.h"
#include "engine/render/Viewport.h"
#include "src/effects/world_lighting.h"

namespace {

using engine::Value;

constexpr int CROWD = 200;
constexpr double FRAME_S = 1.0 / 60.0;

void BM_CanvasWalkCrowd(benchmark::State& state) {
    const bool cold = state.range(0) == 1;
    benchkit::CacheSweep other_work(cold);
    benchsupport::GameSceneBench scene({{"id", 7}, {"name", "Ann"}, {"pos_x", 10}, {"pos_y", 10}, {"pos_z", 0}},
                                       {.with_global = true, .view = {1152, 648}});
    Value players = Value::array();
    for (int i = 0; i < CROWD; ++i)  // twenty by ten around the own character, every cell taken
        players.push_back({{"id", 1000 + i}, {"name", "Player " + std::to_string(i)},
                           {"position", {{"x", i % 20}, {"y", 5 + i / 20}, {"z", 0}}}, {"hp", 70 + i % 30},
                           {"max_hp", 100}});
    scene.ws->_dispatch_world_update({{"players", players}});
    if (scene.registry->other_players.size() != CROWD) {
        state.SkipWithError("the crowd was not spawned");
        return;
    }
    for (int i = 0; i < 30; ++i) scene.tree.step(FRAME_S);
    engine::Viewport* window = engine::Viewport::of_tree(&scene.tree);
    auto* height = dynamic_cast<engine::Viewport*>(
        scene.root->find_child(std::string(game::WorldLighting::HEIGHT_VIEW), true));
    engine::CanvasDrawList list;
    std::size_t visited = 0, items = 0, height_visited = 0, height_items = 0;
    double spent_us = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        other_work.sweep();
        const auto started = std::chrono::steady_clock::now();
        list.build(*window);
        visited = list.visited_nodes();
        items = list.items().size();
        if (height) {
            list.build(*height);
            height_visited = list.visited_nodes();
            height_items = list.items().size();
        }
        spent_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
        ++frames;
        benchmark::DoNotOptimize(list.items().data());
    }
    state.counters["us_per_frame"] = spent_us / static_cast<double>(frames);
    state.counters["visited"] = static_cast<double>(visited);
    state.counters["items"] = static_cast<double>(items);
    state.counters["height_visited"] = static_cast<double>(height_visited);
    state.counters["height_items"] = static_cast<double>(height_items);
}
BENCHMARK(BM_CanvasWalkCrowd)->Arg(0)->Arg(1)->ArgNames({"cold"})->Unit(benchmark::kMicrosecond);

}  // namespace
