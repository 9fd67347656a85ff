// Core runtime costs: signal emission, and a frame that creates and frees
// many nodes (10,000 must stay well under a 144 Hz frame budget of 6.9 ms).
#include <benchmark/benchmark.h>

#include "engine/core/SceneTree.h"
#include "engine/core/Signal.h"

using namespace engine;

namespace {

void BM_SignalEmit(benchmark::State& state) {
    Signal<int> signal;
    long sum = 0;
    for (int i = 0; i < state.range(0); ++i) signal.connect([&sum](int v) { sum += v; });
    for (auto _ : state) {
        signal.emit(1);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SignalEmit)->Arg(1)->Arg(8)->Arg(64);

// Listeners tied to receivers' lifetimes pay a liveness check per call.
void BM_SignalEmitTiedReceivers(benchmark::State& state) {
    Signal<int> signal;
    std::vector<std::unique_ptr<Node>> receivers;
    long sum = 0;
    for (int i = 0; i < state.range(0); ++i) {
        receivers.push_back(std::make_unique<Node>());
        signal.connect(receivers.back().get(), [&sum](int v) { sum += v; });
    }
    for (auto _ : state) {
        signal.emit(1);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SignalEmitTiedReceivers)->Arg(8)->Arg(64);

// One frame: N nodes added under one parent in the tree, all queued for
// freeing, and the frame stepped (which frees them at its end). Nodes keep
// their default name, as most code leaves it, so sibling names must be made
// unique; the second form names them apart to show the rest of the cost.
void create_and_free(benchmark::State& state, bool distinct_names) {
    SceneTree tree;
    Node* parent = tree.get_root()->add_new<Node>("Parent");
    const int count = static_cast<int>(state.range(0));
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        std::string name = distinct_names ? std::to_string(i) : std::string();
        name.insert(0, distinct_names ? "N" : "Node");
        names.push_back(std::move(name));
    }
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) parent->add_new<Node>(names[static_cast<std::size_t>(i)])->queue_free();
        tree.step(1.0 / 144.0);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_CreateAndFreeNodesPerFrame(benchmark::State& state) { create_and_free(state, false); }
void BM_CreateAndFreeNamedNodesPerFrame(benchmark::State& state) { create_and_free(state, true); }
BENCHMARK(BM_CreateAndFreeNodesPerFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateAndFreeNamedNodesPerFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
