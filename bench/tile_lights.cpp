// The day and night cycle's push of the light multiplier to every tile light, as each
// frame makes it: lights hung 100 to a chunk node on floor 0, none flickering, each
// deriving its floor from where it hangs (a tile's own light has it pinned, which is cheaper).
//
// BM_TileLightPush/N: the multiplier stays at full night, so each light re-derives its
// floor and compares one number. Goal: 10 000 lights under 0.3 ms.
// BM_TileLightPushChanging/N: the multiplier moves every push (dusk), so every light
// writes its colour, state and energy.
// Time per push; counters: lights, and ns_per_light (the push's time over the lights).

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/SceneTree.h"
#include "engine/render/Node2D.h"
#include "src/effects/daynight_cycle.h"
#include "src/map/tile_light.h"

namespace {

// A cycle whose sample is pinned, so only the push is measured.
class PinnedCycle : public game::DayNightCycle {
public:
    double multiplier = 1.5;

protected:
    game::DayNightSample _sample_current_uncached() override {
        game::DayNightSample sample = sample_at_hour(23.0);
        sample.light_multiplier = multiplier;
        return sample;
    }
};

void push(benchmark::State& state, bool changing) {
    engine::SceneTree tree;
    const auto lights = static_cast<int>(state.range(0));
    auto* world = tree.get_root()->add_new<engine::Node2D>("World");
    engine::Node2D* chunk = nullptr;
    for (int i = 0; i < lights; ++i) {
        if (i % 100 == 0) chunk = world->add_new<engine::Node2D>();
        auto* light = chunk->add_new<game::TileLight>();
        light->set_position({static_cast<float>(i % 100) * 32.0f, static_cast<float>(i / 100) * 32.0f});
        light->configure({1.0f, 0.75f, 0.4f}, 1.0, 1.0, false);
    }
    auto* cycle = tree.get_root()->add_new<PinnedCycle>();
    cycle->set_process(false);
    cycle->update_lights();
    bool dusk = false;
    for (auto _ : state) {
        if (changing) {
            // A new frame, whose sample carries the next multiplier; outside the timing.
            state.PauseTiming();
            dusk = !dusk;
            cycle->multiplier = dusk ? 1.4 : 1.45;
            tree.step(0.0);
            cycle->update_lighting();
            state.ResumeTiming();
        }
        cycle->update_lights();
    }
    state.counters["lights"] = lights;
    state.counters["ns_per_light"] =
        benchmark::Counter(static_cast<double>(lights) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);  // seconds per light
}

void BM_TileLightPush(benchmark::State& state) { push(state, false); }
void BM_TileLightPushChanging(benchmark::State& state) { push(state, true); }

}  // namespace

BENCHMARK(BM_TileLightPush)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TileLightPushChanging)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
