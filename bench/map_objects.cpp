// A view of the sample map with 2,000 map objects and 100 characters walking among
// them: the map-object layer's per-frame work (placing every character whose cell
// changed among the objects, and the fading), and the draw calls of a frame drawn
// by the off-screen renderer against the number of atlas pages the objects use.
// Draw calls must follow the pages, not the objects.
//
//   BM_MapObjectsView: 240 frames at 60 frames a second; counters p50_ms, p95_ms
//   (the layer's work per frame), draw_calls (per frame) and atlas_pages.
//   BM_MapObjectsViewQuarter: the same with 500 objects, for comparison.
//   BM_MapObjectsCrowd: 2,000 objects and 200 characters gathered in a quarter of the view,
//   as a crowd stands in the market (every character placed among the others too).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "bench/frame_floor.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Camera2D.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "src/map/game_map.h"
#include "src/map/sprite_object_layer.h"
#include "src/entities/entity_scenes.h"
#include "src/entities/remote_player.h"
#include "src/entities/route_walker.h"
#include "src/stores/collision_service.h"
#include "src/core/log.h"
#include "src/map/tile_stack.h"
#include "src/world/sprite_object_db.h"
#include "src/world/sprite_object_pictures.h"

namespace {

constexpr int OBJECTS = 2000;
constexpr int CHARACTERS = 100;
constexpr int FRAMES = 240;
const engine::Vector2i CENTRE{24, 36};
// Sample objects the filler plants: oak, pine, bush, crate, stone wall.
constexpr std::int32_t FILLER[] = {1, 2, 256, 23, 10};

using benchkit::percentile;

void run_view(benchmark::State& state, int objects, int characters = CHARACTERS, engine::Vector2i spread = {60, 32}) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    std::string error;
    std::unique_ptr<engine::RenderContext> context = engine::create_headless_context(&error);
    std::unique_ptr<engine::Renderer> renderer = context ? engine::Renderer::create_gl(*context, &error) : nullptr;
    if (!renderer) {
        state.SkipWithError(("no off-screen renderer: " + error).c_str());
        return;
    }
    std::vector<double> frame_ms;  // the layer's own share of each frame
    std::vector<double> whole_ms;  // the step and the renderer's CPU
    double draw_calls = 0;
    double pages = 0;
    double objects_in_layer = 0;
    for (auto _ : state) {
        engine::SceneTree tree;
        tree.add_autoload_new<game::Log>("Log");
        tree.add_autoload_new<game::CollisionService>(std::string(game::CollisionService::NODE_NAME));
        auto* db = tree.add_autoload_new<game::SpriteObjectDB>(std::string(game::SpriteObjectDB::NODE_NAME));
        tree.add_autoload_new<game::TileStack>(std::string(game::TileStack::NODE_NAME));
        engine::Viewport* view = engine::Viewport::of_tree(&tree);
        view->set_size({1152, 648});

        auto* world = tree.get_root()->add_new<engine::Node2D>("World");
        auto* map = world->add_new<game::GameMap>();
        auto* layer = world->add_new<game::SpriteObjectLayer>();
        auto* players = world->add_new<engine::Node2D>("Players");
        map->sprite_objects = layer;
        layer->set_actor_sources({players});
        auto* camera = tree.get_root()->add_new<engine::Camera2D>("Camera");
        camera->set_position(game::Entity::cell_centre(CENTRE));
        camera->set_zoom({0.5f, 0.5f});
        map->set_map_by_name("radezedore");
        map->load_visible_chunks(CENTRE.x, CENTRE.y, 0, 1, true);

        // Fill up to the object count on the free cells around the view, as a chunk of its own.
        std::vector<std::int32_t> filler;
        const int needed = objects - static_cast<int>(layer->object_count());
        for (int i = 0, placed = 0; placed < needed && i < 100000; ++i) {
            const int x = CENTRE.x - 36 + (i * 7) % 72;
            const int y = CENTRE.y - 20 + (i * 13) % 40;
            if (map->_chunk_instance_for(x, y, 0) && !layer->occupies_cell({x, y}, 0)) {
                filler.insert(filler.end(), {FILLER[i % 5], x, y});
                ++placed;
            }
        }
        for (int next = 0; next < static_cast<int>(filler.size());)
            next = layer->add_objects("filler", nullptr, 0, 0, 0, filler, next, UINT64_MAX);

        for (int i = 0; i < characters; ++i) {
            const engine::Vector2i from =
                CENTRE + engine::Vector2i{-spread.x / 2 + (i * 11) % spread.x, -spread.y / 2 + (i * 5) % spread.y};
            const engine::Vector2i to = from + (i % 2 ? engine::Vector2i{6, 0} : engine::Vector2i{0, 6});
            auto player = game::EntityScenes::stand_in_player("Walker" + std::to_string(i), {0.8f, 0.3f, 0.3f});
            player->add_new<game::RouteWalker>(from, to);
            players->add_child(std::move(player));
        }
        layer->set_local_player(static_cast<engine::Node2D*>(players->get_child(0)));
        for (int i = 0; i < 5; ++i) tree.step(1.0 / 60.0);  // adoption and the first placing

        double layer_us = 0;
        game::GameMap::frame_cost_observer = [&layer_us](std::string_view kind, std::int64_t us, bool nested) {
            if (!nested && kind == "sprite objects") layer_us += static_cast<double>(us);
        };
        std::uint64_t calls = 0;
        for (int frame = 0; frame < FRAMES; ++frame) {
            layer_us = 0;
            const auto started = std::chrono::steady_clock::now();
            tree.step(1.0 / 60.0);
            const double step_ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
            renderer->draw_frame(tree);
            whole_ms.push_back(step_ms + renderer->get_stats().cpu_usec / 1000.0);
            calls += renderer->get_stats().draw_calls;
            frame_ms.push_back(layer_us / 1000.0);
        }
        game::GameMap::frame_cost_observer = nullptr;
        draw_calls = static_cast<double>(calls) / FRAMES;
        pages = static_cast<double>(game::SpriteObjectPictures::of(*db).pages().size());
        objects_in_layer = static_cast<double>(layer->object_count());
        if (static_cast<int>(layer->object_count()) < objects || static_cast<int>(layer->actor_count()) < characters)
            state.SkipWithError("the view holds fewer objects or characters than asked");
    }
    state.counters["p50_ms"] = percentile(frame_ms, 0.50);
    state.counters["p95_ms"] = percentile(frame_ms, 0.95);
    state.counters["draw_calls"] = draw_calls;
    state.counters["atlas_pages"] = pages;
    state.counters["objects"] = objects_in_layer;
    benchkit::report_frames(state, *renderer, whole_ms, {1152, 648});
}
void BM_MapObjectsView(benchmark::State& state) { run_view(state, OBJECTS); }
BENCHMARK(BM_MapObjectsView)->Unit(benchmark::kMillisecond)->Iterations(1);
void BM_MapObjectsCrowd(benchmark::State& state) { run_view(state, OBJECTS, 200, {30, 16}); }
BENCHMARK(BM_MapObjectsCrowd)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same view with a quarter of the objects: its draw calls against the full view's show
// whether they follow the objects or the pages (and the characters that cut batches).
void BM_MapObjectsViewQuarter(benchmark::State& state) { run_view(state, OBJECTS / 4); }
BENCHMARK(BM_MapObjectsViewQuarter)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
