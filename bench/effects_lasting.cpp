// The lasting effects in a frame.
//
// BM_SwiftFootTrail_Frame/64: 64 walkers with the swift-foot condition, each a body
// sprite of a 32 px frame stepping 4 px a frame, under one trail manager with the
// whole budget of 24 stamps; one frame is a 1/60 s step of the tree. Counters: the
// live stamps after the frame (never past 24) and the snapshots taken per frame.
//
// BM_HealingFieldsIdle/16 and /256: that many idle fields under the host, one frame
// a 1/144 s step. Counter: redraws a second per field (at most 30 at any rate).
//
// BM_ConditionManager_Frame/8 and /64: that many entities both stunned and frozen,
// each with an overhead display and a body sprite; one frame is the manager's pass,
// the stars' re-layout and the ice mirroring the body.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/Texture.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Control.h"
#include "src/effects/entity_condition_vfx.h"
#include "src/effects/healing_field_vfx.h"
#include "src/effects/lasting_effect_actor.h"
#include "src/effects/swift_foot_trail_vfx.h"
#include "src/effects/transient_vfx_host.h"
#include "src/stores/effects_db.h"

namespace {

using engine::Value;
using engine::Vector2;

class Walker : public engine::Node2D, public game::LastingEffectActor {
public:
    Walker() : engine::Node2D("Walker") {}
    [[nodiscard]] bool is_playing_dead() const override { return false; }
    [[nodiscard]] bool is_regular_locomotion_active() const override { return true; }
    [[nodiscard]] bool is_mobility_presentation_active(int) const override { return false; }
    [[nodiscard]] game::OverheadUIView overhead_ui() const override { return ui; }
    game::OverheadUIView ui;
};

Walker* add_walker(engine::Node& parent, Vector2 at) {
    auto* w = parent.add_new<Walker>();
    w->set_position(at);
    auto* body = w->add_new<engine::AnimatedSprite2D>("anim");
    auto frames = std::make_shared<engine::SpriteFrames>();
    frames->add_frame("walk_down", engine::Texture::create(engine::Image(32, 32)));
    body->set_sprite_frames(frames);
    body->set_animation("walk_down");
    return w;
}

void BM_SwiftFootTrail_Frame(benchmark::State& state) {
    engine::SceneTree tree;
    engine::Viewport::of_tree(&tree)->set_size({1280, 720});
    auto* trail = tree.get_root()->add_new<game::SwiftFootTrailVFX>();
    trail->configure([](const engine::Node* node) { return game::capture_entity_sprite(node); }, [] { return 24; });
    std::vector<Walker*> walkers;
    for (int i = 0; i < state.range(0); ++i) {
        walkers.push_back(add_walker(*tree.get_root(), {40.0f + 18.0f * static_cast<float>(i % 64), 40.0f + 8.0f * static_cast<float>(i / 64)}));
        trail->sync_condition(i + 1, walkers.back(), 3'600'000);
    }
    const std::uint64_t before = trail->snapshots_taken();
    std::int64_t frames = 0, stamps = 0;
    for (auto _ : state) {
        for (Walker* w : walkers) {
            Vector2 p = w->get_position() + Vector2{0, 4};
            if (p.y > 680) p.y = 40;
            w->set_position(p);
        }
        tree.step(1.0 / 60.0);
        ++frames;
        stamps = trail->active_stamp_count();
    }
    state.counters["active_stamps"] = static_cast<double>(stamps);
    state.counters["snapshots_per_frame"] =
        static_cast<double>(trail->snapshots_taken() - before) / static_cast<double>(std::max<std::int64_t>(frames, 1));
}
BENCHMARK(BM_SwiftFootTrail_Frame)->Arg(64);

void BM_HealingFieldsIdle(benchmark::State& state) {
    engine::SceneTree tree;
    auto* host = tree.get_root()->add_new<game::TransientVFXHost>();
    Value fields = Value::array();
    for (int i = 0; i < state.range(0); ++i)
        fields.push_back({{"id", i + 1}, {"owner_id", 7}, {"tile", {{"x", i % 32}, {"y", i / 32}, {"z", 0}}}, {"remaining_ms", 30000}});
    host->sync_healing_fields(fields);
    std::vector<game::HealingFieldVFX*> held;
    for (int i = 0; i < state.range(0); ++i) held.push_back(host->healing_field_effect(i + 1));
    std::uint64_t before = 0;
    for (const auto* f : held) before += f->redraw_requests();
    std::int64_t frames = 0;
    for (auto _ : state) {
        tree.step(1.0 / 144.0);
        ++frames;
    }
    std::uint64_t after = 0;
    for (const auto* f : held) after += f->redraw_requests();
    const double seconds = static_cast<double>(std::max<std::int64_t>(frames, 1)) / 144.0;
    state.counters["redraws_per_s_per_field"] =
        static_cast<double>(after - before) / seconds / static_cast<double>(state.range(0));
}
BENCHMARK(BM_HealingFieldsIdle)->Arg(16)->Arg(256);

void BM_ConditionManager_Frame(benchmark::State& state) {
    engine::SceneTree tree;
    std::int64_t now = 1000;
    tree.add_autoload_new<game::EffectsDB>("EffectsDB");  // the packaged catalog names stunned (3) and frozen (12)
    auto* manager = tree.get_root()->add_new<game::EntityConditionVFX>([&now] { return now; });
    const Value conditions = Value::array({{{"effect_id", 3}, {"remaining_ms", 3'600'000}},
                                           {{"effect_id", 12}, {"remaining_ms", 3'600'000}}});
    std::vector<Walker*> actors;
    for (int i = 0; i < state.range(0); ++i) {
        Walker* a = add_walker(*tree.get_root(), {40.0f * static_cast<float>(i % 16), 60.0f * static_cast<float>(i / 16)});
        auto* ui = a->add_new<engine::Control>("Overhead");
        a->ui.instance = ui;
        auto* hp = ui->add_new<engine::Control>("hp");
        hp->set_position({-16, -20});
        hp->set_size({32, 4});
        a->ui.bars[1] = hp;
        actors.push_back(a);
        manager->sync_conditions(i + 1, a, conditions);
    }
    for (auto _ : state) {
        now += 16;
        tree.step(0.016);
    }
    state.counters["tracked"] = static_cast<double>(manager->tracked_entity_count());
}
BENCHMARK(BM_ConditionManager_Frame)->Arg(8)->Arg(64);

}  // namespace
