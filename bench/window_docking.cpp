// The placement of HUD windows on its real path: the open layout with the
// reflow search over twelve windows that all overlap one another (the worst
// case: every open runs the searches), and a drop among twelve windows.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "src/ui/components/window_docking.h"

namespace {

namespace wd = game::window_docking;
using engine::Rect2;

const engine::Vector2 VIEW{1280, 720};

// Twelve windows that all overlap one another: small ones that can be spread
// out (the first search finds plans), or large ones that cannot (every search
// spends its whole budget and the window opens over them).
std::vector<Rect2> overlapping_peers(bool large) {
    std::vector<Rect2> peers;
    for (int i = 0; i < 12; ++i)
        peers.push_back({300.0f + 10 * i, 100.0f + 8 * i, large ? 220.0f : 150.0f, large ? 180.0f : 120.0f});
    return peers;
}

void BM_ReflowOpenedLayout(benchmark::State& state) {
    const bool snap = state.range(0) != 0;
    const bool large = state.range(1) != 0;
    const std::vector<Rect2> peers = overlapping_peers(large);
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
    state.SetLabel(std::string(snap ? "lanes" : "free") + (large ? ", no room" : ", room"));
}
BENCHMARK(BM_ReflowOpenedLayout)->ArgsProduct({{1, 0}, {0, 1}})->Unit(benchmark::kMicrosecond);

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

