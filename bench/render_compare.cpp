// The draw-order comparison scene's occlusion vote with two stress batches on the plot
// (400 trees more than the plan), the character standing among them: the vote runs over
// every object and monster and moves the character in the container. Goal: below 50 us.

#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/SceneTree.h"
#include "src/core/log.h"
#include "src/dev/render_compare_scene.h"

namespace {

using game::render_compare::RenderCompare;

void BM_RenderCompareVote(benchmark::State& state) {
    engine::SceneTree tree;
    tree.add_autoload_new<game::Log>("Log");
    auto* scene = static_cast<RenderCompare*>(tree.get_root()->add_child(std::make_unique<RenderCompare>()));
    scene->_stress();
    scene->_stress();
    scene->_collide = false;
    scene->_place_on_grid({10, 33});
    double total_us = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        scene->_forget_vote();
        scene->_resolve_occlusion();
        total_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(scene->_conflicts);
    }
    state.counters["us"] = total_us / static_cast<double>(state.iterations());
    state.counters["objects"] = static_cast<double>(scene->_objects.size());
    state.counters["index"] = static_cast<double>(scene->character_index());
}
BENCHMARK(BM_RenderCompareVote)->Unit(benchmark::kMicrosecond);

}  // namespace
