// A world update of the server's tick reaching the game scene's own listeners: the game
// socket's dispatch, the router spawning, moving and removing the characters, the events
// shown as floating texts, casts and swings, and whatever else in the scene listens. A crowd
// of 200 walks around the own character; the scene steps between ticks (not timed). The
// decoding is measured apart (bench_wire_codec).

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "bench/frame_floor.h"
#include "bench/game_scene_bench.h"
#include "engine/core/Value.h"
#include "src/stores/outfit_db.h"

namespace {

using engine::Value;

constexpr int CROWD = 200;
constexpr double FRAME_S = 1.0 / 60.0;
constexpr int FRAMES_A_TICK = 6;  // ten ticks a second

// A tick's update for a crowd of 200 around the own character: every player steps one cell
// (east on even ticks, back on odd ones); a quarter report their hp, a tenth their outfit.
// Each tick five players leave the view and the five that left on the tick before come
// back with their names, as they do at a crowd's edge.
Value tick_update(int tick) {
    const int leaving = tick % 2, back = 1 - leaving;
    Value players = Value::array();
    for (int i = 0; i < CROWD; ++i) {
        if (i / 5 == leaving && i < 10) continue;
        const int x = 4 + i % 20 + (tick % 2), y = 2 + i / 20;
        Value p = {{"id", 1000 + i},
                   {"position", {{"x", x}, {"y", y}, {"z", 0}}},
                   {"move_duration_ms", 400},
                   {"facing", tick % 2 ? "left" : "right"}};
        if (i % 4 == 0) p["hp"] = 90 - tick % 7;
        if (i % 10 == 0) p["outfit"] = {{"outfit_id", i % 20 ? "Knight_Male" : "Mage_Female"}, {"head", "#a0522d"}, {"body", "#ffffff"}};
        if (i % 50 == 0) p["shop"] = {{"open", true}, {"name", "Wares"}};
        if (tick < 0 || (i / 5 == back && i < 10)) {
            p["name"] = "Walker" + std::to_string(i);
            p["level"] = 10 + i % 40;
            p["max_hp"] = 120;
        }
        players.push_back(std::move(p));
    }
    Value events = Value::array();
    // 4 complete sequences of 5 hits, each with its stun: 24 events.
    for (int s = 0; s < 4; ++s) {
        for (int k = 1; k <= 5; ++k) {
            Value data = {{"amount", 10 + k},  {"skill_id", "flurry"},   {"sequence_id", 100 + s},
                          {"sequence_index", k}, {"sequence_count", 5}};
            if (k == 5) data["sequence_end"] = true;
            events.push_back({{"type", "damage"}, {"source_id", 1000 + s}, {"target_id", 1010 + (s * 7) % 190}, {"data", data}});
        }
        events.push_back({{"type", "condition_applied"},
                          {"target_id", 1010 + (s * 7) % 190},
                          {"data", {{"condition_id", "stunned"}, {"sequence_id", 100 + s}}}});
    }
    // 60 single events of every presented kind.
    for (int i = 0; i < 60; ++i) {
        const std::int64_t source = 1010 + i % 190;
        switch (i % 6) {
            case 0:
                events.push_back({{"type", "damage"}, {"source_id", source}, {"target_id", 1010 + (i * 3) % 190},
                                  {"data", {{"amount", i}, {"is_crit", i % 12 == 0}}}});
                break;
            case 1:
                events.push_back({{"type", "heal"}, {"source_id", source}, {"target_id", source},
                                  {"data", {{"amount", 7}}}});
                break;
            case 2:
                events.push_back({{"type", "skill_cast_started"}, {"source_id", source},
                                  {"data", {{"cast_id", i + 1}, {"skill_id", "bolt"}, {"duration_ms", 900},
                                            {"aoe_center", {{"x", 3}, {"y", 4}, {"z", 0}}}}}});
                break;
            case 3:
                events.push_back({{"type", "melee_attack"}, {"source_id", source}, {"target_id", 1010 + (i * 3) % 190}, {"x", 3},
                                  {"y", 4},
                                  {"data", {{"z", 0}, {"attack_kind", "melee_attack"}, {"hand_skill_id", "right_hand"},
                                            {"weapon_family", "sword"}}}});
                break;
            case 4:
                events.push_back({{"type", "skill_use"}, {"source_id", source},
                                  {"data", {{"skill_id", "bolt"}, {"cast_id", i}, {"cooldown_ms", 3000},
                                            {"aoe_center", {{"x", 3}, {"y", 4}, {"z", 0}}}}}});
                break;
            default:
                events.push_back({{"type", "projectile"},
                                  {"data", {{"projectile_id", "arrow"}, {"from", {{"x", 5}, {"y", 3}}},
                                            {"to", {{"x", 12}, {"y", 6}}}, {"z", 0}, {"duration_ms", 300}}}});
        }
    }
    Value removals = Value::array();
    if (tick >= 0)
        for (int i = 0; i < 5; ++i) removals.push_back({{"id", 1000 + leaving * 5 + i}, {"type", "player"}, {"reason", "out_of_range"}});
    return {{"players", std::move(players)}, {"events", std::move(events)}, {"removals", std::move(removals)}};
}

void BM_WorldUpdateTick(benchmark::State& state) {
    benchsupport::GameSceneBench scene({{"id", 7}, {"name", "Ann"}, {"pos_x", 10}, {"pos_y", 10}, {"pos_z", 0}},
                                       {.with_global = true, .view = {1152, 648}});
    if (!scene.registry) return state.SkipWithError("no game scene");
    // The outfits the crowd wears, with their sheets in, as after the select screen.
    auto* outfits = scene.tree.add_autoload_new<game::OutfitDB>("OutfitDB");
    outfits->apply_catalog(Value::array({{{"id", "Knight_Male"}, {"gender", 0}}, {{"id", "Mage_Female"}, {"gender", 1}}}));
    while (!outfits->poll_sheets(0)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Value first = tick_update(-1);
    scene.ws->_handle_message("aoi_update", first);  // the crowd comes into view
    for (int i = 0; i < FRAMES_A_TICK; ++i) scene.tree.step(FRAME_S);
    const std::array<Value, 2> ticks = {tick_update(0), tick_update(1)};
    std::vector<double> update_us;
    std::size_t tick = 0;
    Value update = ticks[0];  // a fresh copy each tick, as a decoded frame is (the dispatch may take from it)
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        scene.ws->_handle_message("aoi_update", update);
        update_us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count());
        // The frames until the next tick: steps go on, floating texts rise and go.
        state.PauseTiming();
        for (int i = 0; i < FRAMES_A_TICK; ++i) scene.tree.step(FRAME_S);
        update = ticks[++tick % 2];
        state.ResumeTiming();
    }
    state.counters["update_p50_us"] = benchkit::percentile(update_us, 0.50);
    state.counters["update_p95_us"] = benchkit::percentile(update_us, 0.95);
    state.counters["players_in_view"] = static_cast<double>(scene.registry->other_players.size());
    state.counters["events_per_update"] = static_cast<double>(ticks[0]["events"].size());
}
BENCHMARK(BM_WorldUpdateTick)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
