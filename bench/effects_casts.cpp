// The host's telegraph registry and the charge line's drawing.
//
// BM_TelegraphRegistry_Churn: a host in a running tree at the default cap of 24,
// where 24 sources each re-cast in turn, so every request first retires the
// source's telegraph of its older cast, then builds and admits the new one (rain
// countdowns and charge lines alternating). Time per request; counters: retired
// and admitted per request (both 1 once every source has a telegraph).
//
// BM_ChargeTelegraphDraw/N: one redraw of a charge line of N tiles in a 1280 × 720
// view, the line starting at the view's left edge. Counter: the primitives it
// records, at most 3 per visible tile (a 1280 px view shows 40 tiles, so 256
// tiles cost no more than 41).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "engine/core/SceneTree.h"
#include "engine/render/Viewport.h"
#include "src/effects/charge_telegraph_vfx.h"
#include "src/effects/transient_vfx_host.h"

namespace {

void BM_TelegraphRegistry_Churn(benchmark::State& state) {
    engine::SceneTree tree;
    engine::Viewport::of_tree(&tree)->set_size({1280, 720});
    auto* host = tree.get_root()->add_new<game::TransientVFXHost>();
    constexpr std::int64_t SOURCES = 24;
    std::int64_t cast = 1;
    std::int64_t request = 0;
    std::int64_t retired = 0, admitted = 0;
    for (auto _ : state) {
        const std::int64_t source = 1 + request % SOURCES;
        const bool had = host->active_aoe_cast_id(source) != 0;
        game::EffectNode* made = (request / SOURCES) % 2 == 0
                                     ? host->spawn_rain_of_arrows_cast_vfx(source, cast, {source, 4, 0}, 2, 2000, -1)
                                     : host->spawn_charge_cast_telegraph(source, cast, "charge", {source, 4, 0},
                                                                         {source, 9, 0}, 2000, -1);
        benchmark::DoNotOptimize(made);
        retired += had;
        admitted += made != nullptr;
        ++cast;
        ++request;
    }
    state.counters["retired"] = benchmark::Counter(static_cast<double>(retired), benchmark::Counter::kAvgIterations);
    state.counters["admitted"] = benchmark::Counter(static_cast<double>(admitted), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TelegraphRegistry_Churn);

void BM_ChargeTelegraphDraw(benchmark::State& state) {
    engine::SceneTree tree;
    engine::Viewport::of_tree(&tree)->set_size({1280, 720});
    auto line = std::make_unique<game::ChargeTelegraphVFX>();
    const auto tiles = static_cast<std::int64_t>(state.range(0));
    line->configure(1, 1, "charge", {0, 5, 0}, {tiles - 1, 5, 0}, 1000, 400);
    auto* drawn = line.get();
    tree.get_root()->add_child(std::move(line));
    std::size_t primitives = 0;
    for (auto _ : state) {
        drawn->queue_redraw();
        drawn->update_draw();
        primitives = drawn->get_draw_commands().size();
        benchmark::DoNotOptimize(primitives);
    }
    state.counters["primitives"] = static_cast<double>(primitives);
}
BENCHMARK(BM_ChargeTelegraphDraw)->Arg(2)->Arg(5)->Arg(256);

}  // namespace
