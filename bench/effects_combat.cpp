// The combat feedback pictures in a frame, and the copy of an entity's frame.
//
// BM_CombatFeedbackFrame: a host in a running tree holding a full budget of 24 live
// effects of the kinds a fight shows (eight swings of four families, four blade
// whirls, four cooldown puffs, four death dissolves, four chain sparks), each at
// the middle of its life; one frame is every effect's per-frame callback at that
// moment plus the redraw of every canvas item it owns. Counters: the drawing
// primitives recorded per frame and the items that record any (the draw calls
// before batching).
//
// BM_CaptureEntitySprite: one snapshot of a monster's current frame, an atlas
// region of a 256 × 128 sheet with the outfit tint material. Counter: heap
// allocations per snapshot (0: it holds references and numbers only).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "bench/allocation_counter.h"
#include "engine/core/SceneTree.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/Texture.h"
#include "src/effects/blade_whirl_vfx.h"
#include "src/effects/chain_spark_vfx.h"
#include "src/effects/cooldown_fail_vfx.h"
#include "src/effects/entity_sprite_snapshot.h"
#include "src/effects/melee_attack_vfx.h"
#include "src/effects/monster_death_vfx.h"
#include "src/effects/transient_vfx_host.h"

namespace {

using bench_alloc::allocations;
using bench_alloc::counting;

using engine::Vector2;


engine::Node2D* add_monster(engine::Node& parent, Vector2 at) {
    auto* monster = parent.add_new<engine::Node2D>("Monster");
    monster->set_position(at);
    auto* body = monster->add_new<engine::AnimatedSprite2D>("anim");
    auto frames = std::make_shared<engine::SpriteFrames>();
    const auto sheet = engine::Texture::create(engine::Image(256, 128));
    for (int i = 0; i < 4; ++i)
        frames->add_frame("walk_down", engine::AtlasTexture::create(sheet, {32.0f * i, 0, 32, 32}));
    body->set_sprite_frames(frames);
    body->set_animation("walk_down");
    body->set_frame(2);
    body->set_offset({0, -8});
    return monster;
}

void BM_CombatFeedbackFrame(benchmark::State& state) {
    engine::SceneTree tree;
    auto* host = tree.get_root()->add_new<game::TransientVFXHost>();
    auto* target = tree.get_root()->add_new<engine::Node2D>("Target");
    target->set_position({300, 200});
    engine::Node2D* monster = add_monster(*tree.get_root(), {340, 220});
    const char* families[] = {"sword", "axe", "dagger", "spear"};
    for (int i = 0; i < 8; ++i)
        host->spawn_melee_attack_vfx(1, 2, "melee_attack", families[i % 4], "", i % 2 ? "left_hand" : "right_hand", 0,
                                     {268, 200}, nullptr, target);
    for (int i = 0; i < 4; ++i) {
        host->spawn_blade_whirl(10 + i, 2, target, 8, nullptr);
        auto* caster = tree.get_root()->add_new<engine::Node2D>("Caster");
        caster->set_position({200.0f + 20 * i, 150});
        host->spawn_cooldown_fail(20 + i, caster);
        auto* dying = add_monster(*tree.get_root(), {400.0f + 40 * i, 220});
        (void)dying;
        host->spawn_chain_spark(30 + i, {i, 4}, {i + 2, 5}, 0, 400);
    }
    for (int i = 0; i < 4; ++i) {
        // A death's request wants a monster's server id: these are built directly instead.
        auto fx = std::make_unique<game::MonsterDeathVFX>();
        fx->configure(40 + i, monster->get_position(), 0, game::capture_entity_sprite(monster));
        host->_admit_built(std::move(fx));
    }
    std::vector<game::EffectNode*> effects;
    std::vector<engine::CanvasItem*> items;
    for (const auto& child : host->children())
        if (auto* fx = dynamic_cast<game::EffectNode*>(child.get())) {
            fx->elapsed = fx->duration * 0.5;
            fx->set_process(false);
            effects.push_back(fx);
            items.push_back(fx);
            for (const auto& part : fx->children())
                if (auto* item = dynamic_cast<engine::CanvasItem*>(part.get())) items.push_back(item);
        }
    std::size_t primitives = 0, calls = 0;
    for (auto _ : state) {
        for (game::EffectNode* fx : effects) fx->_process(0.0);
        primitives = calls = 0;
        for (engine::CanvasItem* item : items) {
            item->update_draw();
            const std::size_t n = item->get_draw_commands().size();
            primitives += n;
            calls += n > 0 ? 1 : 0;
        }
        benchmark::DoNotOptimize(primitives);
    }
    state.counters["live_effects"] = static_cast<double>(effects.size());
    state.counters["primitives_per_frame"] = static_cast<double>(primitives);
    state.counters["draw_calls"] = static_cast<double>(calls);
}
BENCHMARK(BM_CombatFeedbackFrame)->Unit(benchmark::kMicrosecond);

void BM_CaptureEntitySprite(benchmark::State& state) {
    engine::SceneTree tree;
    engine::Node2D* monster = add_monster(*tree.get_root(), {100, 100});
    std::int64_t snapshots = 0;
    allocations = 0;
    counting = true;
    for (auto _ : state) {
        const game::EntitySpriteSnapshot snapshot = game::capture_entity_sprite(monster);
        benchmark::DoNotOptimize(snapshot.texture.get());
        ++snapshots;
    }
    counting = false;
    state.counters["allocations"] = static_cast<double>(allocations.load()) / static_cast<double>(std::max<std::int64_t>(snapshots, 1));
}
BENCHMARK(BM_CaptureEntitySprite);

}  // namespace
