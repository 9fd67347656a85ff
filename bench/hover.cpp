// The registry's hover, once a frame from the scene root, over a crowd of 100, 1,000 and
// 4,000 other characters (a third each monsters, players and NPCs) spread around the own
// character on one floor: the pointer wanders over the crowd, so some frames find a
// character early, some only after every registry and the map-object lookup, and the
// hover card follows what is found. BM_UpdateHoverFromMemory: the crowd is read from memory each
// frame, as a played frame reads it.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <random>

#include "bench/cache_sweep.h"
#include "bench/game_scene_bench.h"
#include "engine/core/Value.h"
#include "engine/render/Viewport.h"
#include "src/map/game_map.h"

namespace {

using engine::Value;

Value cell(int x, int y) { return {{"x", x}, {"y", y}, {"z", 0}}; }

// `count` characters on a square of cells around (40, 40), every third cell left free.
Value crowd(int count) {
    Value players = Value::array(), monsters = Value::array(), npcs = Value::array();
    const int side = static_cast<int>(std::ceil(std::sqrt(count * 1.5)));
    for (int i = 0, placed = 0; placed < count; ++i) {
        if (i % 3 == 2) continue;
        const Value at = cell(40 - side / 2 + i % side, 40 - side / 2 + i / side);
        switch (placed % 3) {
        case 0: monsters.push_back({{"id", 20000 + placed}, {"monster_id", "wolf"}, {"position", at}, {"hp", 50}, {"max_hp", 50}}); break;
        case 1: players.push_back({{"id", 1000 + placed}, {"name", "Player " + std::to_string(placed)}, {"position", at}}); break;
        default: npcs.push_back({{"id", 30000 + placed}, {"npc_id", "smith"}, {"position", at}}); break;
        }
        ++placed;
    }
    return {{"players", players}, {"monsters", monsters}, {"npcs", npcs}};
}

// `evict`: the rest of a frame's work has pushed the crowd out of the caches before each hover
// (as in a played frame, where the hover reads most characters from memory); that sweep is in the
// benchmark's own time, not in us_per_frame.
void run_hover(benchmark::State& state, bool evict) {
    const int count = static_cast<int>(state.range(0));
    benchkit::CacheSweep other_work(evict);
    benchsupport::GameSceneBench scene({{"id", 7}, {"name", "Ann"}, {"pos_x", 40}, {"pos_y", 40}, {"pos_z", 0}},
                                       {.with_global = true, .view = {1280, 720}});
    scene.ws->_dispatch_world_update(crowd(count));
    scene.tree.step(1.0 / 60.0);
    const std::size_t entities =
        scene.registry->monsters.size() + scene.registry->other_players.size() + scene.registry->npcs.size();
    engine::Viewport* view = engine::Viewport::of_tree(&scene.tree);
    const engine::Transform2D to_screen = scene.root->game_map()->get_canvas_transform();
    const int side = static_cast<int>(std::ceil(std::sqrt(count * 1.5)));
    std::mt19937 random(11);
    std::uniform_real_distribution<float> offset(-side * 16.0f, side * 16.0f);
    double spent_us = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        other_work.sweep();
        view->set_mouse_position(to_screen.xform(engine::Vector2{40 * 32 + 16 + offset(random), 40 * 32 + 16 + offset(random)}));
        const auto started = std::chrono::steady_clock::now();
        scene.registry->update_hover(false, 1.0 / 60.0);
        spent_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
        ++frames;
    }
    state.counters["entities"] = static_cast<double>(entities);
    state.counters["us_per_frame"] = spent_us / static_cast<double>(frames);
}

void BM_UpdateHover(benchmark::State& state) { run_hover(state, false); }
void BM_UpdateHoverFromMemory(benchmark::State& state) { run_hover(state, true); }
BENCHMARK(BM_UpdateHover)->Arg(100)->Arg(1000)->Arg(4000)->ArgNames({"entities"})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateHoverFromMemory)->Arg(200)->Arg(1000)->ArgNames({"entities"})->Unit(benchmark::kMicrosecond);

}  // namespace
