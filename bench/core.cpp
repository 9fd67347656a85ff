// Core runtime costs: signal emission, and a frame that creates and frees
// many nodes (10,000 must stay well under a 144 Hz frame budget of 6.9 ms).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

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

// A frame of a crowd among map objects: 200 characters (a body and two sprites with a frame
// callback each) in draw bands of objects with none, beside an interface of 300 processing nodes.
// Each frame some characters change band and some move within theirs, as walkers do, and the
// frame is stepped: what keeping the frame lists in tree order costs, with the walk of the lists.
//   BM_StepCrowdChangingBands/N: N band changes a frame (each also places the body in its band).
struct Framed : Node {
    explicit Framed(std::string name) : Node(std::move(name)) { set_process(true); }
    void _process(double) override { ++frames; }
    long frames = 0;
};

void BM_StepCrowdChangingBands(benchmark::State& state) {
    SceneTree tree;
    Node* ui = tree.get_root()->add_new<Node>("Interface");
    for (int i = 0; i < 300; ++i) ui->add_new<Framed>("Widget" + std::to_string(i));
    Node* floor = tree.get_root()->add_new<Node>("Floor");
    constexpr int BANDS = 400;
    std::vector<Node*> bands;
    for (int b = 0; b < BANDS; ++b) {
        bands.push_back(floor->add_new<Node>("Band" + std::to_string(b)));
        for (int i = 0; i < 5; ++i) bands.back()->add_new<Node>("Object" + std::to_string(i));
    }
    std::vector<Node*> bodies;
    for (int c = 0; c < 200; ++c) {
        auto* body = bands[static_cast<std::size_t>(c * 2)]->add_new<Framed>("Walker" + std::to_string(c));
        body->add_new<Framed>("Body")->set_process_priority(0);
        body->add_new<Framed>("Outfit");
        body->set_process_input(true);
        bodies.push_back(body);
    }
    tree.step(1.0 / 60.0);
    const auto moves = static_cast<std::size_t>(state.range(0));
    std::size_t turn = 0;
    for (auto _ : state) {
        for (std::size_t m = 0; m < moves; ++m, ++turn) {
            Node* body = bodies[(turn * 37) % bodies.size()];
            Node* band = bands[(turn * 53) % bands.size()];
            body->reparent(band);
            band->move_child(body, static_cast<int>(turn % 6));
            Node* stays = bodies[(turn * 71 + 5) % bodies.size()];
            stays->get_parent()->move_child(stays, 0);
        }
        tree.step(1.0 / 60.0);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StepCrowdChangingBands)->Arg(0)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
