// The own character in the real game scene. "LocalCollisionQuery": the collision
// test of one cell (the one every step and every examined path neighbour runs) with
// 0 to 2,000 monsters, NPCs and other players in the registry, none of them on the
// asked cell, so the whole registry is walked. "LocalStepFrame": one frame of the
// character walking east on a held key with 500 entities around, its steps numbered,
// timed and answered by the game socket's own dispatch of world updates: the whole
// scene's frame ("us_per_frame") and the share the character books ("local_player_us").
// "LocalPathPlan": one click-to-walk plan (the A* with the collision query on every
// examined neighbour, then the first step's dispatch) across an open field of 20 or
// 60 cells, or toward a goal walled in on all sides (the search runs all its rounds),
// with 0, 100 and 500 entities in the registry.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/game_scene_bench.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Value.h"
#include "src/entities/input_manager.h"
#include "src/entities/local_player.h"
#include "src/entities/input_manager.h"
#include "src/map/game_map.h"
#include "src/game/game_root.h"
#include "src/services/game_session_service_new.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/collision_service.h"
#include "src/core/log.h"
#include "src/systems/entity_manager.h"
#include "src/map/tile_stack.h"
#include "src/ui/game_interface_scenes.h"
#include "src/world/sprite_object_db.h"

namespace {

using engine::Value;

Value cell(int x, int y) { return {{"x", x}, {"y", y}, {"z", 0}}; }

// `count` characters in rows below the character's row: 40 % players, 40 % monsters, 20 % NPCs.
Value around(int count) {
    Value players = Value::array(), monsters = Value::array(), npcs = Value::array();
    for (int i = 0; i < count; ++i) {
        const Value at = cell(i % 50, 20 + i / 50);
        if (i % 5 < 2)
            players.push_back({{"id", 1000 + i}, {"name", "P" + std::to_string(i)}, {"position", at}, {"hp", 90}, {"max_hp", 100}});
        else if (i % 5 < 4)
            monsters.push_back({{"id", 20000 + i}, {"monster_id", "wolf"}, {"position", at}, {"hp", 50}, {"max_hp", 50}});
        else
            npcs.push_back({{"id", 30000 + i}, {"npc_id", "smith"}, {"name", "Smith"}, {"position", at}});
    }
    return {{"players", players}, {"monsters", monsters}, {"npcs", npcs}};
}

struct Scene : benchsupport::GameSceneBench {
    explicit Scene(int entities)
        : GameSceneBench({{"id", 7}, {"name", "Ann"}, {"pos_x", 0}, {"pos_y", 10}, {"pos_z", 0}}) {
        me = root->local_player();
        if (entities > 0) ws->_dispatch_world_update(around(entities));
        tree.step(1.0 / 60.0);
    }
    [[nodiscard]] std::size_t entities() const {
        return registry->other_players.size() + registry->monsters.size() + registry->npcs.size();
    }
    game::LocalPlayer* me = nullptr;
};

void BM_LocalCollisionQuery(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    if (!scene.me) {
        state.SkipWithError("no local character");
        return;
    }
    engine::Vector2i probe{1, 10};
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.me->has_collision_at_grid(probe));
        probe.x = probe.x % 40 + 1;
    }
    state.counters["entities"] = static_cast<double>(scene.entities());
}
BENCHMARK(BM_LocalCollisionQuery)->Arg(0)->Arg(100)->Arg(500)->Arg(2000);

void BM_LocalStepFrame(benchmark::State& state) {
    Scene scene(500);
    game::LocalPlayer* me = scene.me;
    if (!me) {
        state.SkipWithError("no local character");
        return;
    }
    me->input_manager()->enabled = false;
    // The server agrees with every step at once, through the socket's own dispatch.
    me->_movement_packet_sender = [&](const std::string&, std::int64_t seq) {
        const engine::Vector2i to = me->pending_moves.empty() ? me->predicted_grid : me->pending_moves.back().to_grid;
        scene.ws->_dispatch_world_update(
            {{"players", Value::array({{{"id", 7}, {"last_processed_seq", seq}, {"position", cell(to.x, to.y)},
                                         {"move_duration_ms", 250}}})}});
        return true;
    };
    // What the character books as its own share of each frame.
    double own_us = 0.0;
    game::GameMap::frame_cost_observer = [&](std::string_view kind, std::int64_t spent, bool nested) {
        if (!nested && kind == "local player") own_us += static_cast<double>(spent);
    };
    me->_on_move_intent("E");
    std::int64_t frames = 0;
    double spent_us = 0.0;
    for (auto _ : state) {
        if (me->predicted_grid.x > 48) {
            state.PauseTiming();
            me->_on_move_intent("");
            me->reset_for_map_change({0, 10}, 0);
            me->_on_move_intent("E");
            state.ResumeTiming();
        }
        const auto started = std::chrono::steady_clock::now();
        scene.tree.step(1.0 / 60.0);
        spent_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
        ++frames;
    }
    game::GameMap::frame_cost_observer = nullptr;
    state.counters["us_per_frame"] = frames ? spent_us / static_cast<double>(frames) : 0.0;
    state.counters["local_player_us"] = frames ? own_us / static_cast<double>(frames) : 0.0;
    state.counters["entities"] = static_cast<double>(scene.entities());
    state.counters["steps"] = static_cast<double>(me->next_seq - 1);
}
BENCHMARK(BM_LocalStepFrame)->Unit(benchmark::kMicrosecond);

void BM_LocalPathPlan(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));  // 0: 20 cells, 1: 60 cells, 2: enclosed goal
    Scene scene(static_cast<int>(state.range(1)));
    game::LocalPlayer* me = scene.me;
    if (!me) {
        state.SkipWithError("no local character");
        return;
    }
    me->input_manager()->enabled = false;
    me->_movement_ap_checker = [](int) { return true; };
    me->_movement_packet_sender = [](const std::string&, std::int64_t) { return true; };
    game::CollisionService* walls = game::CollisionService::get();
    walls->clear();  // an open field: no map walls in the way
    const engine::Vector2i start{0, 10};
    const engine::Vector2i goal = kind == 0 ? engine::Vector2i{20, 10} : kind == 1 ? engine::Vector2i{60, 10}
                                                                             : engine::Vector2i{12, 10};
    if (kind == 2)
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (dx || dy) walls->set_blocked(goal.x + dx, goal.y + dy, 0);
    double spent_us = 0.0;
    std::int64_t plans = 0;
    for (auto _ : state) {
        state.PauseTiming();
        me->prepare_authoritative_mobility(start);
        state.ResumeTiming();
        const auto started = std::chrono::steady_clock::now();
        me->move_to_grid(goal);
        spent_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
        ++plans;
    }
    walls->clear();
    state.counters["rounds"] = me->last_plan_stats.rounds;
    state.counters["collision_queries"] = me->last_plan_stats.collision_queries;
    state.counters["us_per_plan"] = plans ? spent_us / static_cast<double>(plans) : 0.0;
    state.counters["entities"] = static_cast<double>(scene.entities());
}
BENCHMARK(BM_LocalPathPlan)
    ->ArgsProduct({{0, 1, 2}, {0, 100, 500}})
    ->ArgNames({"field", "entities"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
