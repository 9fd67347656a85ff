// The game scene's entity registry and router on one large world update: 200 other
// players, 300 monsters, 100 NPCs and 500 ground items around the own character,
// dispatched by the game socket's fan-out into the real scene (router first, then
// the registry, then the per-player signals). "first_sight" spawns everything from
// an empty registry each time; "steady" applies the same view again with everyone
// one cell further (steps queued, nothing spawned). And the pointer's point query
// over 1,000 pick bodies.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>

#include "engine/core/SceneTree.h"
#include "engine/core/Value.h"
#include "engine/physics/CharacterBody2D.h"
#include "engine/physics/CollisionShape2D.h"
#include "engine/physics/PhysicsSpace2D.h"
#include "engine/physics/RectangleShape2D.h"
#include "src/game/game_root.h"
#include "src/services/game_session_service_new.h"
#include "src/services/web_socket_service_new.h"
#include "src/singletons/collision_service.h"
#include "src/singletons/log.h"
#include "src/systems/entity_manager.h"
#include "src/systems/tile_stack.h"
#include "src/ui/game_interface_scenes.h"
#include "src/world/sprite_object_db.h"

namespace {

using engine::Value;

Value cell(int x, int y) { return {{"x", x}, {"y", y}, {"z", 0}}; }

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

struct Scene {
    Scene() {
        tree.add_autoload_new<game::Log>("Log");
        tree.add_autoload_new<game::SpriteObjectDB>(std::string(game::SpriteObjectDB::NODE_NAME));
        tree.add_autoload_new<game::CollisionService>(std::string(game::CollisionService::NODE_NAME));
        tree.add_autoload_new<game::TileStack>(std::string(game::TileStack::NODE_NAME));
        ws = tree.add_autoload_new<game::WebSocketServiceNew>("WebSocketServiceNew");
        session = tree.add_autoload_new<game::GameSessionServiceNew>("GameSessionServiceNew");
        game::GameRoot::register_scene(tree);
        game::register_game_interface_scenes(tree);
        session->player_data = {{"id", 7}, {"name", "Ann"}, {"pos_x", 10}, {"pos_y", 10}, {"pos_z", 0}};
        tree.change_scene_to_file(game::GameRoot::SCENE);
        tree.step(1.0 / 60.0);
        root = dynamic_cast<game::GameRoot*>(tree.get_current_scene());
        registry = root->entity_manager();
    }
    [[nodiscard]] std::size_t entities() const {
        return registry->other_players.size() + registry->monsters.size() + registry->npcs.size() +
               registry->world_items.size();
    }
    engine::SceneTree tree;
    game::WebSocketServiceNew* ws = nullptr;
    game::GameSessionServiceNew* session = nullptr;
    game::GameRoot* root = nullptr;
    game::EntityManager* registry = nullptr;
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

}  // namespace

BENCHMARK_MAIN();
