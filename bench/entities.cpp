// The game scene's entity registry and router on one large world update: 200 other
// players, 300 monsters, 100 NPCs and 500 ground items around the own character,
// dispatched by the game socket's fan-out into the real scene (router first, then
// the registry, then the per-player signals). "first_sight" spawns everything from
// an empty registry each time; "steady" applies the same view again with everyone
// one cell further (steps queued, nothing spawned). And the pointer's point query
// over 1,000 pick bodies. Then the other characters' looks: baking a tinted still
// picture of an outfit cell, and one frame (step and draw) of a crowd of 100 tinted
// players and 100 monsters walking their queued steps. Then the ground items' draw order, and one frame
// of the game scene with 64 team-ping markers on the world (and none, to compare).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>
#include <memory>
#include <random>
#include <unordered_set>

#include "bench/frame_floor.h"
#include "bench/game_scene_bench.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Value.h"
#include "engine/physics/CharacterBody2D.h"
#include "engine/physics/CollisionShape2D.h"
#include "engine/physics/PhysicsSpace2D.h"
#include "engine/physics/RectangleShape2D.h"
#include "bench/headless_renderer.h"
#include "bench/process_memory.h"
#include "bench/thread_clock.h"
#include "engine/core/Clock.h"
#include "engine/io/Paths.h"
#include "engine/render/Camera2D.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrames.h"
#include "engine/render/Texture.h"
#include "engine/render/Viewport.h"
#include "src/entities/monster.h"
#include "src/stores/outfit_colorizer.h"
#include "src/entities/remote_player.h"
#include "src/game/game_root.h"
#include "src/stores/monster_appearance_db.h"
#include "src/stores/outfit_db.h"
#include "src/services/game_session_service_new.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/collision_service.h"
#include "src/core/log.h"
#include "src/systems/entity_manager.h"
#include "src/game/team_ping_controller.h"
#include "src/map/tile_stack.h"
#include "src/stores/team_pings.h"
#include "src/ui/game_interface_scenes.h"
#include "src/ui/overlays/team_ping_world_overlay.h"
#include "src/world/sprite_object_db.h"

namespace {

using engine::Value;

Value cell(int x, int y) { return {{"x", x}, {"y", y}, {"z", 0}}; }

using benchkit::thread_cpu_ms;

Value crowd(int shift) {
    Value players = Value::array(), monsters = Value::array(), npcs = Value::array(), items = Value::array();
    for (int i = 0; i < 200; ++i)
        players.push_back({{"id", 1000 + i}, {"name", "Player " + std::to_string(i)}, {"position", cell(i % 20 + shift, i / 20)},
                           {"hp", 90}, {"max_hp", 100}, {"move_duration_ms", 300}, {"guild_tag", "TAG"}});
    for (int i = 0; i < 300; ++i)
        monsters.push_back({{"id", 20000 + i}, {"monster_id", i % 2 ? "wolf" : "cave_bat"},
                            {"position", cell(i % 30 + shift, 12 + i / 30)}, {"hp", 50}, {"max_hp", 50},
                            {"behavior", "aggressive"}});
    for (int i = 0; i < 100; ++i)
        npcs.push_back({{"id", 30000 + i}, {"npc_id", "smith"}, {"name", "Smith"}, {"position", cell(i % 10 + shift, 30 + i / 10)}});
    for (int i = 0; i < 500; ++i)
        items.push_back({{"id", 40000 + i}, {"item_def_id", "apple"}, {"position", cell(i % 25, 45 + i / 25)}, {"quantity", 1}});
    return {{"players", players}, {"monsters", monsters}, {"npcs", npcs}, {"items", items}};
}

struct Scene : benchsupport::GameSceneBench {
    Scene() : GameSceneBench({{"id", 7}, {"name", "Ann"}, {"pos_x", 10}, {"pos_y", 10}, {"pos_z", 0}}) {}
    [[nodiscard]] std::size_t entities() const {
        return registry->other_players.size() + registry->monsters.size() + registry->npcs.size() +
               registry->world_items.size();
    }
};

void BM_ApplyWorldUpdate(benchmark::State& state) {
    const bool first_sight = state.range(0) == 0;
    Scene scene;
    const Value updates[2] = {crowd(0), crowd(1)};
    scene.ws->_dispatch_world_update(updates[0]);
    const std::size_t entities = scene.entities();
    std::int64_t spawns = 0, updates_done = 0;
    double spent_us = 0;
    int turn = 0;
    for (auto _ : state) {
        if (first_sight) {
            state.PauseTiming();
            scene.registry->clear_all_entities();
            scene.tree.step(1.0 / 60.0);  // the cleared nodes are freed
            state.ResumeTiming();
        }
        const auto started = std::chrono::steady_clock::now();
        scene.ws->_dispatch_world_update(updates[first_sight ? 0 : (++turn & 1)]);
        spent_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
        ++updates_done;
        if (first_sight) spawns += static_cast<std::int64_t>(scene.entities());
        if (!first_sight) {
            state.PauseTiming();
            scene.tree.step(0.3);  // the queued steps are walked
            state.ResumeTiming();
        }
    }
    state.counters["entities"] = static_cast<double>(entities);
    state.counters["spawns"] = benchmark::Counter(static_cast<double>(spawns) / static_cast<double>(updates_done));
    state.counters["us_per_update"] = spent_us / static_cast<double>(updates_done);
}
BENCHMARK(BM_ApplyWorldUpdate)->Arg(0)->Arg(1)->ArgNames({"steady"})->Unit(benchmark::kMicrosecond);

// The items layer's draw order after its piles changed: N ground items (from one world
// update, many sharing tiles) put back in order from a shuffled layer, as the end of a
// frame with pile changes does.
void BM_ItemDrawOrderSort(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Scene scene;
    Value items = Value::array();
    for (int i = 0; i < count; ++i)
        items.push_back({{"id", 50000 + i}, {"item_def_id", "apple"}, {"position", cell(i % 40, i / 40 % 30)},
                         {"quantity", 1}});
    scene.ws->_dispatch_world_update({{"items", items}});
    scene.tree.step(1.0 / 60.0);
    engine::Node* layer = scene.root->world_items();
    std::mt19937 random(7);
    for (auto _ : state) {
        state.PauseTiming();
        const int children = layer->get_child_count();
        for (int i = 0; i < children; ++i)
            layer->move_child(layer->get_child(static_cast<int>(random() % static_cast<unsigned>(children))), i);
        state.ResumeTiming();
        scene.registry->sort_world_items();
    }
    state.counters["items"] = static_cast<double>(scene.registry->world_items.size());
}
BENCHMARK(BM_ItemDrawOrderSort)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_PickPoint(benchmark::State& state) {
    engine::SceneTree tree;
    auto* world = tree.get_root()->add_new<engine::Node2D>("World");
    auto shape = std::make_shared<engine::RectangleShape2D>(engine::Vector2{32, 32});
    for (int i = 0; i < 1000; ++i) {
        auto* body = world->add_new<engine::CharacterBody2D>("Body" + std::to_string(i));
        body->set_position({(i % 40) * 24.0f + 16, (i / 40) * 24.0f + 16});  // neighbours overlap a little
        body->add_new<engine::CollisionShape2D>("Shape", shape);
    }
    engine::PhysicsSpace2D* space = engine::PhysicsSpace2D::of_tree(&tree);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(0, 40 * 24), y(0, 25 * 24);
    std::int64_t hits = 0, queries = 0;
    for (auto _ : state) {
        const auto found = space->intersect_point({x(random), y(random)}, 32, true, false);
        hits += static_cast<std::int64_t>(found.size());
        ++queries;
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(queries);
}
BENCHMARK(BM_PickPoint);

// One 48 px outfit cell of a real sample sheet, baked with all four tints.
void BM_OutfitBakeImage(benchmark::State& state) {
    const auto sheet = engine::Image::load(engine::Paths::data_path("assets/outfits/Knight_Male.png").value_or("").string());
    if (!sheet) {
        state.SkipWithError("the sample outfit sheet is missing");
        return;
    }
    const int cell = sheet->get_width() / 16;
    const engine::Image base = sheet->get_region({0, cell * 2, cell, cell});
    const engine::Image mask = sheet->get_region({sheet->get_width() / 2, cell * 2, cell, cell});
    const game::OutfitColorizer::Tints tints = {{"body", engine::Color(0.8f, 0.2f, 0.2f)},
                                               {"head", engine::Color(1.0f, 0.85f, 0.7f)},
                                               {"legs", engine::Color(0.1f, 0.1f, 0.1f)},
                                               {"feet", engine::Color(0.4f, 0.3f, 0.2f)}};
    std::int64_t pixels = 0;
    for (auto _ : state) {
        engine::Image out = game::OutfitColorizer::bake_image(base, mask, tints);
        benchmark::DoNotOptimize(out.get_data().data());
        pixels += static_cast<std::int64_t>(cell) * cell;
    }
    state.counters["pixels_per_second"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsRate);
    state.counters["cell_px"] = cell;
}
BENCHMARK(BM_OutfitBakeImage);

// 100 other players in the eight sample outfits with their own tints and 100 monsters of
// the sample types, each walking a square of queued steps as the server reports them,
// in a 1920 x 1080 view; every frame is one step of the tree and one draw.
// Arg 0: neighbours in draw order wear other sheets (a mixed crowd, the usual case);
// arg 1: runs of 12 neighbours share sheet and look, which shows what batching can merge;
// arg 2: runs of 12 share a sheet, each in tints of its own, as players in one outfit are.
void BM_RemoteCrowdFrame(benchmark::State& state) {
    const bool grouped = state.range(0) >= 1;
    const bool own_tints = state.range(0) == 2;
    engine::Clock::set_manual(true);
    engine::SceneTree tree;
    tree.add_autoload_new<game::Log>("Log");
    tree.add_autoload_new<game::TileStack>(std::string(game::TileStack::NODE_NAME));
    auto* outfits = tree.add_autoload_new<game::OutfitDB>("OutfitDB");
    auto* monsters = tree.add_autoload_new<game::MonsterAppearanceDB>("MonsterAppearanceDB");
    const char* FAMILIES[] = {"Knight", "Archer", "Mage", "Cleric"};
    Value catalog = Value::array();
    for (const char* family : FAMILIES)
        for (const char* cut : {"_Male", "_Female"})
            catalog.push_back({{"id", std::string(family) + cut}, {"gender", cut[1] == 'F' ? 1 : 0}});
    outfits->apply_catalog(catalog);
    for (int i = 0; i < 5000 && !outfits->poll_sheets(-1); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const char* TYPES[] = {"wolf", "slime", "bat", "rat", "skeleton"};
    Value looks = Value::array();
    for (const char* type : TYPES) looks.push_back({{"id", type}, {"colors", {{"body", "#a04040"}, {"head", "#e0c080"}}}});
    monsters->set_catalog(looks);

    engine::Viewport* view = engine::Viewport::of_tree(&tree);
    view->set_size({1920, 1080});
    // The game scene's layout: players and monsters in their own containers.
    auto* world = tree.get_root()->add_new<engine::Node2D>("World");
    auto* players_node = world->add_new<engine::Node2D>("Players");
    auto* monsters_node = world->add_new<engine::Node2D>("Monsters");
    auto* camera = world->add_new<engine::Camera2D>("Camera");
    camera->set_position({20 * 32.0f, 10 * 32.0f});
    camera->set_zoom({1.5f, 1.5f});
    std::vector<game::Entity*> walkers;
    const char* COLOURS[] = {"#c83232", "#3264c8", "#32a050", "#e0c020", "#a040c0", "#20b0b0", "#f08020", "#101010"};
    for (int i = 0; i < 200; ++i) {
        const engine::Vector2i at{(i % 20) * 2, (i / 20) * 2};
        std::unique_ptr<game::Entity> made;
        if (i % 2 == 0) made = std::make_unique<game::RemotePlayer>("P" + std::to_string(i));
        else made = std::make_unique<game::Monster>("M" + std::to_string(i));
        made->add_new<engine::AnimatedSprite2D>(std::string(game::Entity::ANIM_NODE));
        made->set_position(game::Entity::cell_centre(at));
        engine::Node* container = i % 2 == 0 ? players_node : monsters_node;
        auto* e = static_cast<game::Entity*>(container->add_child(std::move(made)));
        if (auto* p = dynamic_cast<game::RemotePlayer*>(e)) {
            // Eight outfits, each worn in eight looks (a sheet per outfit, a material per look).
            const int look = grouped ? (i / 24) % 8 : (i / 2) % 8;
            const int body = own_tints ? (i / 2) % 8 : look, legs = own_tints ? (i / 16 + 3) % 8 : (look + 3) % 8;
            p->setup_player({{"id", i}, {"outfit", {{"id", catalog[look]["id"]}, {"body", COLOURS[body]},
                                                    {"head", "#ffd8b0"}, {"legs", COLOURS[legs]},
                                                    {"feet", "#302010"}}}});
        } else if (auto* m = dynamic_cast<game::Monster*>(e)) {
            m->setup_monster({{"id", i}, {"monster_id", TYPES[grouped ? (i / 40) % 5 : (i / 2) % 5]}, {"position", {{"x", at.x}, {"y", at.y}, {"z", 0}}}});
        }
        e->target_grid = at;
        walkers.push_back(e);
    }
    const engine::Vector2i SQUARE[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    std::vector<int> leg(walkers.size(), 0);
    // Each walker's step queue, found once: the stand-in server below is not the frame's work.
    std::vector<const game::RemoteStepQueue*> queues;
    for (game::Entity* e : walkers) {
        const auto* p = dynamic_cast<game::RemotePlayer*>(e);
        queues.push_back(p ? &p->steps() : &static_cast<game::Monster*>(e)->steps());
    }
    auto feed = [&] {
        // The server's next step as soon as a character's queue runs low.
        for (std::size_t i = 0; i < walkers.size(); ++i) {
            game::Entity* e = walkers[i];
            if (!queues[i]->pending_remote_moves().empty()) continue;
            const engine::Vector2i next = e->latest_server_grid + SQUARE[leg[i]++ % 4];
            e->move_remote(game::Entity::cell_centre(next), 400);
        }
    };
    engine::Renderer& renderer = benchkit::headless_renderer();
    for (int i = 0; i < 30; ++i) {  // warm: sheets, atlases, programs
        feed();
        engine::Clock::advance_seconds(1.0 / 60.0);
        tree.step(1.0 / 60.0);
        renderer.draw_frame(tree);
    }
    renderer.finish();
    // The frame's own work (the step, and the draw built and submitted) is timed apart from the
    // rasteriser's: software GL rasterises a frame whenever its queue fills, so one frame in a few
    // would otherwise carry the pixels of several, and a GPU does that part beside the CPU. The
    // rasteriser's share is finished after each frame and reported on its own.
    std::vector<double> ms, step_ms, raster_ms, with_raster_ms, cpu_ms, step_cpu_ms;
    std::uint64_t draw_calls = 0;
    for (auto _ : state) {
        const double cpu_started = thread_cpu_ms();
        const auto started = std::chrono::steady_clock::now();
        feed();
        engine::Clock::advance_seconds(1.0 / 60.0);
        tree.step(1.0 / 60.0);
        const auto stepped = std::chrono::steady_clock::now();
        step_cpu_ms.push_back(thread_cpu_ms() - cpu_started);
        renderer.draw_frame(tree);
        const auto drawn = std::chrono::steady_clock::now();
        cpu_ms.push_back(thread_cpu_ms() - cpu_started);
        renderer.finish();
        const auto rasterised = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(drawn - started).count());
        step_ms.push_back(std::chrono::duration<double, std::milli>(stepped - started).count());
        raster_ms.push_back(std::chrono::duration<double, std::milli>(rasterised - drawn).count());
        with_raster_ms.push_back(std::chrono::duration<double, std::milli>(rasterised - started).count());
        draw_calls = renderer.get_stats().draw_calls;
    }
    for (auto* v : {&ms, &step_ms, &raster_ms, &with_raster_ms, &cpu_ms, &step_cpu_ms}) std::sort(v->begin(), v->end());
    auto at = [](const std::vector<double>& v, double q) {
        return v.empty() ? 0.0 : v[std::min(v.size() - 1, static_cast<std::size_t>(q * v.size()))];
    };
    state.counters["p50_ms"] = at(ms, 0.5);
    state.counters["p95_ms"] = at(ms, 0.95);
    // The tree's part of the frame (characters, their steps, the tweens), without the draw.
    state.counters["step_p95_ms"] = at(step_ms, 0.95);
    // The same frames' own work in this thread's CPU time, which a busy machine's preemption leaves out.
    state.counters["cpu_p50_ms"] = at(cpu_ms, 0.5);
    state.counters["cpu_p95_ms"] = at(cpu_ms, 0.95);
    state.counters["step_cpu_p50_ms"] = at(step_cpu_ms, 0.5);
    // The software rasteriser finishing each frame's pixels, and the frame with them.
    state.counters["raster_p95_ms"] = at(raster_ms, 0.95);
    state.counters["with_raster_p95_ms"] = at(with_raster_ms, 0.95);
    state.counters["draw_calls"] = static_cast<double>(draw_calls);
    state.counters["characters"] = static_cast<double>(walkers.size());
    // What the crowd's pictures hold: each distinct picture its frames are cut from, once
    // (characters of one outfit share a sheet), and the process as a whole after the frames.
    std::unordered_set<const engine::Texture*> pictures;
    for (const game::Entity* e : walkers) {
        const engine::AnimatedSprite2D* anim = e->anim();
        const auto& frames = anim ? anim->get_sprite_frames() : nullptr;
        if (!frames) continue;
        for (const std::string& name : frames->get_animation_names())
            for (int f = 0; f < frames->get_frame_count(name); ++f)
                if (const engine::TextureRef frame = frames->get_frame_texture(name, f))
                    if (const engine::Texture* source = frame->get_source()) pictures.insert(source);
    }
    std::size_t picture_bytes = 0;
    for (const engine::Texture* picture : pictures) picture_bytes += picture->byte_size();
    state.counters["pictures"] = static_cast<double>(pictures.size());
    state.counters["texture_mb"] = static_cast<double>(picture_bytes) / (1024.0 * 1024.0);
    state.counters["heap_mb"] = benchkit::heap_in_use_mb();
    state.counters["rss_mb"] = benchkit::resident_mb();
    // Its frames were each finished before the next, and so are the floor's.
    benchkit::report_floor(state, renderer, renderer.get_drawn_quads(), {1920, 1080}, at(ms, 0.95),
                           benchkit::FloorFrames::finished);
    engine::Clock::set_manual(false);
}
BENCHMARK(BM_RemoteCrowdFrame)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"grouped"})->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace


// One frame (step and draw) of the game scene in a 1152 x 648 view with N live team-ping
// markers around the own character, as the server's pings arrive: four kinds, each
// marker pulsing and captioned with its sender. The clock runs at 60 frames a second,
// and a marker that runs out is sent again, so N stay live.
void BM_PingMarkers(benchmark::State& state) {
    const auto markers = static_cast<std::size_t>(state.range(0));
    engine::Clock::set_manual(true);
    benchsupport::GameSceneBench scene({{"id", 7}, {"name", "Ann"}, {"pos_x", 10}, {"pos_y", 10}, {"pos_z", 0}},
                                       {.with_global = true, .view = {1152, 648}});
    auto* pings = scene.tree.add_autoload_new<game::TeamPings>("TeamPings");
    scene.tree.step(1.0 / 60.0);  // the controller syncs the ping context
    game::TeamPingController* controller = scene.root ? scene.root->team_ping_controller() : nullptr;
    if (!controller || !scene.root->local_player()) {
        state.SkipWithError("the game scene has no ping controller or own character");
        return;
    }
    const char* KINDS[] = {"on_my_way", "assist", "retreat", "danger"};
    std::int64_t next_id = 1;
    auto refill = [&] {
        for (std::size_t live = pings->get_active_markers().size(); live < markers; ++live, ++next_id)
            pings->receive_ping({{"id", next_id}, {"kind", KINDS[next_id % 4]}, {"x", 10 + (next_id % 16) - 8},
                                 {"y", 10 + (next_id / 16 % 8) - 4}, {"z", 0}, {"map_id", 1}, {"channel_id", 1},
                                 {"player_name", "Member " + std::to_string(next_id % 5)}, {"created_at_ms", 0},
                                 {"expires_at_ms", 6000}});
    };
    engine::Renderer& renderer = benchkit::headless_renderer();
    for (int i = 0; i < 60; ++i) {  // warm: glyph atlas, programs
        refill();
        engine::Clock::advance_seconds(1.0 / 60.0);
        scene.tree.step(1.0 / 60.0);
        renderer.draw_frame(scene.tree);
    }
    std::vector<double> ms, step_ms;
    for (auto _ : state) {
        refill();
        const auto started = std::chrono::steady_clock::now();
        engine::Clock::advance_seconds(1.0 / 60.0);
        scene.tree.step(1.0 / 60.0);
        const auto stepped = std::chrono::steady_clock::now();
        renderer.draw_frame(scene.tree);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
        step_ms.push_back(std::chrono::duration<double, std::milli>(stepped - started).count());
    }
    std::sort(ms.begin(), ms.end());
    std::sort(step_ms.begin(), step_ms.end());
    auto at = [](const std::vector<double>& v, double q) {
        return v.empty() ? 0.0 : v[std::min(v.size() - 1, static_cast<std::size_t>(q * v.size()))];
    };
    state.counters["p50_ms"] = at(ms, 0.5);
    state.counters["p95_ms"] = at(ms, 0.95);
    // The tree's part (the markers re-recorded, the rest of the scene), without the draw.
    state.counters["step_p50_ms"] = at(step_ms, 0.5);
    state.counters["draw_calls"] = static_cast<double>(renderer.get_stats().draw_calls);
    state.counters["markers"] = static_cast<double>(controller->world_overlay()->drawn_markers());
    engine::Clock::set_manual(false);
}
BENCHMARK(BM_PingMarkers)->Arg(0)->Arg(64)->ArgNames({"markers"})->Unit(benchmark::kMillisecond)->Iterations(600);
