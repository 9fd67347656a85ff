// The fan-out of one large world update (200 players, 300 events with complete
// multi-hit sequences, stuns, casts, swings and heals, 50 removals) to 10
// listeners on every signal it emits. The decoding is measured apart
// (bench_wire_codec); this is the work of the dispatch and its listeners.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/core/Value.h"
#include "src/services/web_socket_service_new.h"

namespace {

using engine::Value;
using game::WebSocketServiceNew;

Value large_update() {
    Value players = Value::array();
    for (int i = 0; i < 200; ++i) {
        Value p = {{"id", 1000 + i}, {"position", {{"x", i % 40}, {"y", i / 40}, {"z", 0}}}, {"facing", "S"}};
        if (i % 4 == 0) p["hp"] = 90;
        if (i % 10 == 0) p["outfit"] = {{"outfit_id", "ranger"}, {"head", "#a0522d"}, {"body", "#ffffff"}};
        if (i % 50 == 0) p["shop"] = {{"open", true}, {"name", "Wares"}};
        players.push_back(std::move(p));
    }
    Value events = Value::array();
    // 20 complete sequences of 5 hits, each with its stun: 120 events.
    for (int s = 0; s < 20; ++s) {
        for (int k = 1; k <= 5; ++k) {
            Value data = {{"amount", 10 + k},  {"skill_id", "flurry"},   {"sequence_id", 100 + s},
                          {"sequence_index", k}, {"sequence_count", 5}};
            if (k == 5) data["sequence_end"] = true;
            events.push_back({{"type", "damage"}, {"source_id", 1000 + s}, {"target_id", 5000 + s}, {"data", data}});
        }
        events.push_back({{"type", "condition_applied"},
                          {"target_id", 5000 + s},
                          {"data", {{"condition_id", "stunned"}, {"sequence_id", 100 + s}}}});
    }
    // 180 single events of every presented kind.
    for (int i = 0; i < 180; ++i) {
        const std::int64_t source = 1000 + i % 200;
        switch (i % 6) {
            case 0:
                events.push_back({{"type", "damage"}, {"source_id", source}, {"target_id", 6000 + i},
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
                events.push_back({{"type", "melee_attack"}, {"source_id", source}, {"target_id", 6000 + i}, {"x", 3},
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
                                  {"data", {{"projectile_id", "arrow"}, {"from", {{"x", 1}, {"y", 1}}},
                                            {"to", {{"x", 9}, {"y", 4}}}, {"z", 0}, {"duration_ms", 300}}}});
        }
    }
    Value removals = Value::array();
    for (int i = 0; i < 50; ++i)
        removals.push_back({{"id", 7000 + i}, {"type", i % 2 ? "monster" : "item"}, {"reason", "out_of_range"}});
    return {{"tiles", {{{"x", 1}, {"y", 1}, {"z", 0}, {"stack", {{{"o", 5}}}}}}},
            {"players", std::move(players)},
            {"events", std::move(events)},
            {"removals", std::move(removals)}};
}

std::int64_t g_calls = 0;

template <class Sig>
void listen(Sig& signal, int listeners) {
    for (int i = 0; i < listeners; ++i) signal.connect([](auto&&...) { ++g_calls; });
}

void connect_all(WebSocketServiceNew& ws, int n) {
    listen(ws.map_changed_received, n);
    listen(ws.world_update_received, n);
    listen(ws.tile_stacks_received, n);
    listen(ws.player_position_updated, n);
    listen(ws.player_moved, n);
    listen(ws.player_faced, n);
    listen(ws.player_outfit_updated, n);
    listen(ws.player_stats_updated, n);
    listen(ws.player_shop_updated, n);
    listen(ws.game_event_received, n);
    listen(ws.entity_removed, n);
    listen(ws.player_despawned, n);
    listen(ws.item_despawned, n);
    listen(ws.entity_hurt, n);
    listen(ws.projectile_fired, n);
    listen(ws.skill_used, n);
    listen(ws.melee_attack_presented, n);
    listen(ws.skill_aoe_used, n);
    listen(ws.skill_cast_started, n);
    listen(ws.skill_cast_completed, n);
    listen(ws.floating_text, n);
    listen(ws.multi_hit_floating_text, n);
}

void BM_WorldUpdateFanOut(benchmark::State& state) {
    WebSocketServiceNew ws;
    connect_all(ws, static_cast<int>(state.range(0)));
    Value update = large_update();
    g_calls = 0;
    for (auto _ : state) {
        ws._handle_message("aoi_update", update);
        benchmark::ClobberMemory();
    }
    state.counters["listener_calls"] =
        benchmark::Counter(static_cast<double>(g_calls) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_WorldUpdateFanOut)->ArgName("listeners")->Arg(10)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
