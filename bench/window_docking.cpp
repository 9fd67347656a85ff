// The placement of HUD windows on its real path: the open layout with the
// reflow search over twelve windows that all overlap one another (the worst
// case: every open runs the searches), and a drop among twelve windows.

#include <benchmark/benchmark.h>

#include <vector>

#include "src/ui/components/window_docking.h"

namespace {

namespace wd = game::window_docking;
using engine::Rect2;

const engine::Vector2 VIEW{1280, 720};

std::vector<Rect2> overlapping_peers() {
    std::vector<Rect2> peers;
    for (int i = 0; i < 12; ++i) peers.push_back({300.0f + 10 * i, 100.0f + 8 * i, 150, 120});
    return peers;
}

void BM_ReflowOpenedLayout(benchmark::State& state) {
    const bool snap = state.range(0) != 0;
    const std::vector<Rect2> peers = overlapping_peers();
    const Rect2 window{500, 150, 240, 200};
    const Rect2 bounds = wd::safe_rect(VIEW);
    wd::ReflowCounters total;
    long layouts = 0;
    for (auto _ : state) {
        wd::ReflowCounters counters;
        benchmark::DoNotOptimize(wd::resolve_opened_layout(window, peers, bounds, VIEW.x, snap, &counters));
        total.candidate_tests += counters.candidate_tests;
        total.searches += counters.searches;
        total.plans_scored += counters.plans_scored;
        ++layouts;
    }
    const double n = static_cast<double>(layouts);
    state.counters["candidate_tests"] = static_cast<double>(total.candidate_tests) / n;
    state.counters["searches"] = static_cast<double>(total.searches) / n;
    state.counters["plans_scored"] = static_cast<double>(total.plans_scored) / n;
    state.SetLabel(snap ? "lanes" : "free");
}
BENCHMARK(BM_ReflowOpenedLayout)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_ResolveDrop(benchmark::State& state) {
    std::vector<Rect2> peers;
    for (int i = 0; i < 12; ++i) peers.push_back({8.0f + 210 * (i % 6), 50.0f + 300 * static_cast<float>(i / 6), 200, 290});
    const Rect2 bounds = wd::safe_rect(VIEW);
    const Rect2 moving{430, 200, 240, 260};
    long candidates = 0, drops = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(wd::resolve_drop(moving, {530, 250}, peers, bounds, &candidates));
        ++drops;
    }
    state.counters["candidates"] = static_cast<double>(candidates) / static_cast<double>(drops);
}
BENCHMARK(BM_ResolveDrop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
