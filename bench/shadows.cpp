// The screen-space shadows' own work in one frame at 1280 x 720: sizing the views and
// copying the camera (before drawing), then the sun, the ambient colour and the lamps
// (gathering, ordering, heads) and following every character. 200 shadow-casting props
// and 20 lit lamps on screen, 8 characters walking among them.
//
// BM_ShadowFrame/1280x720: time per frame; counters: lamps (handed to the resolve pass),
// draw_calls (of one frame drawn by the headless renderer, shadows included) and cpu_ms
// (the frame's shadow work). Goal: the CPU part under 1 ms.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/headless_renderer.h"
#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite2D.h"
#include "engine/render/SpriteFrames.h"
#include "engine/render/Texture.h"
#include "engine/render/Viewport.h"
#include "src/core/log.h"
#include "src/effects/daynight_cycle.h"
#include "src/effects/shadow_body.h"
#include "src/effects/world_lighting.h"
#include "src/map/game_map.h"
#include "src/map/sprite_object_layer.h"
#include "src/map/tile_light.h"
#include "src/world/sprite_object_db.h"

namespace {

constexpr std::int32_t OAK = 1;  // a packaged standing object with a height picture

class NightCycle : public game::DayNightCycle {
protected:
    game::DayNightSample _sample_current_uncached() override { return sample_at_hour(21.5); }
};

class Walker : public engine::Node2D, public game::ShadowBody {
public:
    explicit Walker(const std::shared_ptr<engine::SpriteFrames>& frames) : engine::Node2D("Walker") {
        sprite = add_new<engine::AnimatedSprite2D>("anim");
        sprite->set_sprite_frames(frames);
        sprite->play("walk_down");
    }
    [[nodiscard]] int shadow_floor() const override { return 0; }
    [[nodiscard]] const engine::AnimatedSprite2D* shadow_picture() const override { return sprite; }
    [[nodiscard]] bool shows_body() const override { return true; }
    engine::AnimatedSprite2D* sprite = nullptr;
};

void BM_ShadowFrame(benchmark::State& state) {
    engine::SceneTree tree;
    tree.add_autoload_new<game::Log>("Log");
    auto* db = tree.add_autoload_new<game::SpriteObjectDB>(std::string(game::SpriteObjectDB::NODE_NAME));
    db->start();
    engine::Viewport* view = engine::Viewport::of_tree(&tree);
    view->set_size({1280, 720});
    auto* cycle = tree.get_root()->add_new<NightCycle>();
    auto* root = tree.get_root()->add_new<engine::Node2D>("Game");
    auto* world = root->add_new<engine::Node2D>("World");
    auto* map = world->add_new<game::GameMap>();
    map->set_name("GameMap");
    auto* layer = world->add_new<game::SpriteObjectLayer>();
    layer->set_object_db(db);
    map->sprite_objects = layer;
    auto* chunk = world->add_new<engine::Node2D>("Chunk");
    for (int i = 0; i < 200; ++i) {
        auto* prop = chunk->add_new<engine::Sprite2D>();
        prop->set_position({static_cast<float>(i % 20) * 64.0f, static_cast<float>(i / 20) * 72.0f + 64.0f});
        prop->set_centered(false);
        prop->add_to_group(game::SpriteObjectLayer::PROP_GROUP);
        prop->set_meta("sprite_object_id", OAK);
        prop->set_meta("sprite_object_shadow", true);
        prop->set_meta("sprite_object_floor", 0);
    }
    for (int i = 0; i < 20; ++i) {
        auto* lamp = chunk->add_new<game::TileLight>();
        lamp->set_position({static_cast<float>(i % 5) * 256.0f + 100.0f, static_cast<float>(i / 5) * 180.0f + 60.0f});
        lamp->configure({1.0f, 0.7f, 0.4f}, 1.0, 1.25, false);
    }
    auto frames = std::make_shared<engine::SpriteFrames>();
    frames->add_animation("walk_down");
    for (int f = 0; f < 4; ++f) {
        engine::Image image(64, 64);
        image.fill_rect({24, 16 + f, 16, 32}, {0.8f, 0.3f, 0.2f, 1.0f});
        frames->add_frame("walk_down", engine::Texture::create(std::move(image)));
    }
    for (int i = 0; i < 8; ++i) chunk->add_new<Walker>(frames)->set_position({160.0f * static_cast<float>(i) + 80.0f, 400.0f});

    auto owned = std::make_unique<game::WorldLighting>();
    owned->cycle = cycle;
    auto* lighting = static_cast<game::WorldLighting*>(world->add_child(std::move(owned)));
    cycle->update_lights();
    tree.step(1.0 / 60.0);
    tree.step(1.0 / 60.0);

    engine::Renderer& renderer = benchkit::headless_renderer();
    renderer.attach(tree);
    tree.step(1.0 / 60.0);  // one drawn frame for the draw-call count
    const double draw_calls = static_cast<double>(renderer.get_stats().draw_calls);
    renderer.detach();

    double spent_us = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        lighting->_pre_draw();
        lighting->_process(1.0 / 60.0);
        spent_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["lamps"] = static_cast<double>(lighting->lamps().size());
    state.counters["draw_calls"] = draw_calls;
    state.counters["cpu_ms"] = spent_us / 1000.0 / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_ShadowFrame)->Name("BM_ShadowFrame/1280x720")->Unit(benchmark::kMicrosecond);
