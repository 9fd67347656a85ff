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
//
// BM_SpawnMobility/F: one relocation request of the host in a running 1280 × 720 view
// (F 0: a five-tile dash, 1: a three-tile blink), each of eight characters in turn,
// so every request supersedes that character's earlier relocation: snapshot, cull,
// configure (every sprite made here), token, bind, retire and admit. Time per
// request. Counter: allocations_after_configure, the heap allocations of every
// frame of one relocation's life after it was made (its clock, the presented point,
// shader values and the redraw), expected 0.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>

#include "bench/allocation_counter.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Signal.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/Texture.h"
#include "engine/render/Viewport.h"
#include "src/effects/charge_telegraph_vfx.h"
#include "src/effects/mobility_presentation_actor.h"
#include "src/effects/mobility_vfx.h"
#include "src/effects/transient_vfx_host.h"

namespace {

using bench_alloc::allocations;
using bench_alloc::counting;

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

// A character that hands its picture over by token, as the entities do.
class Presenter : public engine::Node2D, public game::MobilityPresentationActor {
public:
    Presenter() : engine::Node2D("Presenter") {}
    int begin_mobility_presentation(engine::Vector2 at) override {
        const int old = _token;
        _token = ++_generation;
        _at = at;
        if (old != 0) cancelled.emit(old);
        return _token;
    }
    bool update_mobility_presentation(int token, engine::Vector2 at) override {
        if (token == 0 || token != _token) return false;
        _at = at;
        return true;
    }
    bool end_mobility_presentation(int token) override {
        if (token == 0 || token != _token) return false;
        _token = 0;
        return true;
    }
    [[nodiscard]] bool mobility_token_active(int token) const override { return token == 0 ? _token != 0 : token == _token; }
    [[nodiscard]] engine::Signal<int>* mobility_cancellation() override { return &cancelled; }
    engine::Signal<int> cancelled;

private:
    int _token = 0;
    int _generation = 0;
    engine::Vector2 _at;
};

void BM_SpawnMobility(benchmark::State& state) {
    engine::SceneTree tree;
    engine::Viewport::of_tree(&tree)->set_size({1280, 720});
    auto* host = tree.get_root()->add_new<game::TransientVFXHost>();
    const bool blink = state.range(0) == 1;
    const game::WireCell from{10, 10, 0};
    const game::WireCell to = blink ? game::WireCell{13, 10, 0} : game::WireCell{15, 10, 0};
    const engine::Value relocation{{"from", {{"x", from.x}, {"y", from.y}, {"z", 0}}},
                                   {"to", {{"x", to.x}, {"y", to.y}, {"z", 0}}}};
    const auto sheet = engine::Texture::create(engine::Image(256, 128));
    constexpr int ACTORS = 8;
    std::array<Presenter*, ACTORS> actors{};
    for (Presenter*& actor : actors) {
        actor = tree.get_root()->add_new<Presenter>();
        actor->set_position(game::MobilityVFX::tile_center(to));
        auto* body = actor->add_new<engine::AnimatedSprite2D>("anim");
        auto frames = std::make_shared<engine::SpriteFrames>();
        frames->add_frame("idle", engine::AtlasTexture::create(sheet, {32, 0, 32, 32}));
        body->set_sprite_frames(frames);
        body->set_animation("idle");
    }
    const char* skill = blink ? "blink" : "dash";
    std::int64_t request = 0, shown = 0;
    for (auto _ : state) {
        const int i = static_cast<int>(request++ % ACTORS);
        game::MobilityVFX* made = host->spawn_mobility(i + 1, skill, relocation, actors[static_cast<std::size_t>(i)]);
        benchmark::DoNotOptimize(made);
        shown += made != nullptr;
    }
    state.counters["shown"] = benchmark::Counter(static_cast<double>(shown), benchmark::Counter::kAvgIterations);

    // One relocation's whole life, frame by frame, after it was made.
    host->clear_transients();
    game::MobilityVFX* one = host->spawn_mobility(1, skill, relocation, actors[0]);
    std::int64_t counted = -1;
    if (one) {
        allocations = 0;
        counting = true;
        for (int frame = 0; frame < 40 && one->elapsed < one->duration; ++frame) {
            one->_process(1.0 / 120.0);
            one->update_draw();
            for (const auto& child : one->children())
                if (auto* item = dynamic_cast<engine::CanvasItem*>(child.get())) item->update_draw();
        }
        counting = false;
        counted = allocations.load();
    }
    state.counters["allocations_after_configure"] = static_cast<double>(counted);
}
BENCHMARK(BM_SpawnMobility)->Arg(0)->Arg(1);

}  // namespace
