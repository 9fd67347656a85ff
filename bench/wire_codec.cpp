// The wire codec on its largest message: a world update with 50 players, 100
// monsters and 200 events, decoded in binary and JSON mode; and a
// hostile frame of about 50 KB whose empty records claim far more than its bytes.

#include <benchmark/benchmark.h>


#include <memory>
#include <string>

#include "engine/core/Value.h"
#include "src/services/wire/wire_schema.h"

namespace {

using engine::Value;
using game::WireSchema;

Value kind(int k, Value extra = Value::object()) {
    Value v = {{"kind", k}};
    for (auto& [key, item] : extra.items()) v[key] = item;
    return v;
}
Value field(const char* name, Value value, bool omit = true) {
    return {{"name", name}, {"value", std::move(value)}, {"omit", omit}};
}
Value list_of(int type) { return {{"kind", 10}, {"elem", {{"kind", 9}, {"type", type}}}}; }

// Types: 1 AoiUpdate, 2 Position, 3 Outfit, 4 PlayerDelta, 5 Monster, 6 EventData, 7 GameEvent,
// 8 Wide (64 plain text fields, each kept as null when absent), 9 Wides (a list of them).
std::string aoi_hello(const char* format) {
    const Value integer = kind(2);
    const Value words = kind(7, {{"dict", 1}});
    Value types = Value::array();
    types.push_back({{"name", "AoiUpdate"},
                     {"fields", {field("players", list_of(4)), field("monsters", list_of(5)), field("events", list_of(7))}}});
    types.push_back({{"name", "Position"}, {"fields", {field("x", integer), field("y", integer), field("z", integer)}}});
    types.push_back({{"name", "Outfit"},
                     {"fields", {field("outfit_id", kind(6)), field("head", kind(8)), field("body", kind(8)),
                                 field("legs", kind(8)), field("feet", kind(8))}}});
    types.push_back({{"name", "PlayerDelta"},
                     {"fields", {field("id", integer, false), field("position", kind(9, {{"type", 2}})),
                                 field("move_duration_ms", integer), field("facing", words), field("hp", integer),
                                 field("mana", integer), field("level", integer), field("name", kind(6)),
                                 field("outfit", kind(9, {{"type", 3}})), field("is_dead", kind(1)),
                                 field("in_combat", kind(1))}}});
    types.push_back({{"name", "Monster"},
                     {"fields", {field("id", integer, false), field("type", words), field("x", integer),
                                 field("y", integer), field("z", integer), field("hp", integer),
                                 field("max_hp", integer), field("facing", words), field("state", words)}}});
    types.push_back({{"name", "EventData"},
                     {"fields", {field("amount", integer), field("skill_id", words), field("crit", kind(1)),
                                 field("sequence_id", integer)}}});
    types.push_back({{"name", "GameEvent"},
                     {"fields", {field("type", words, false), field("source", integer), field("target", integer),
                                 field("x", integer), field("y", integer), field("z", integer),
                                 field("data", kind(9, {{"type", 6}}))}}});
    Value wide = Value::array();
    for (int i = 0; i < 64; ++i) wide.push_back(field(("f" + std::to_string(i)).c_str(), kind(6), false));
    types.push_back({{"name", "Wide"}, {"fields", wide}});
    types.push_back({{"name", "Wides"}, {"fields", {field("l", list_of(8), false)}}});
    Value messages = {{{"name", "aoi_update"}, {"dir", 1}, {"opcode", 40}, {"type", 1}},
                      {{"name", "aoi_update"}, {"dir", 2}, {"opcode", 40}, {"type", 1}},
                      {{"name", "wides"}, {"dir", 1}, {"opcode", 41}, {"type", 9}}};
    Value dicts = {{{"name", "words"},
                    {"values", {"N", "E", "S", "W", "damage", "heal", "melee_attack", "projectile", "wolf", "slime",
                                "idle", "chase", "fireball", "slash"}}}};
    Value hello = {{"format", format}, {"types", types}, {"messages", messages}, {"unions", Value::array()},
                   {"dicts", dicts}};
    Value frame = Value::array();
    frame.push_back({{"type", "hello"}, {"data", hello}});
    return frame.dump();
}

Value representative_update() {
    static const char* facings[] = {"N", "E", "S", "W"};
    Value players = Value::array();
    for (int i = 0; i < 50; ++i) {
        players.push_back({{"id", 1000 + i},
                           {"position", {{"x", 500 + i}, {"y", 700 - i}, {"z", 7}}},
                           {"move_duration_ms", 400},
                           {"facing", facings[i % 4]},
                           {"hp", 850 + i},
                           {"mana", 300 + i},
                           {"level", 40 + i % 9},
                           {"name", "Wanderer" + std::to_string(i)},
                           {"outfit",
                            {{"outfit_id", "ranger"}, {"head", "#a0522d"}, {"body", "#2e8b57"}, {"legs", "#4682b4"},
                             {"feet", "#000000"}}},
                           {"is_dead", false},
                           {"in_combat", i % 3 == 0}});
    }
    Value monsters = Value::array();
    for (int i = 0; i < 100; ++i) {
        monsters.push_back({{"id", 50000 + i}, {"type", i % 2 ? "wolf" : "slime"}, {"x", 480 + i % 40},
                            {"y", 690 + i / 40}, {"z", 7}, {"hp", 120 - i % 50}, {"max_hp", 120},
                            {"facing", facings[i % 4]}, {"state", i % 5 ? "idle" : "chase"}});
    }
    Value events = Value::array();
    static const char* kinds[] = {"damage", "heal", "melee_attack", "projectile"};
    for (int i = 0; i < 200; ++i) {
        events.push_back({{"type", kinds[i % 4]}, {"source", 1000 + i % 50}, {"target", 50000 + i % 100},
                          {"x", 500 + i % 30}, {"y", 700 - i % 20}, {"z", 7},
                          {"data", {{"amount", 10 + i * 3}, {"skill_id", i % 2 ? "fireball" : "slash"},
                                    {"crit", i % 7 == 0}, {"sequence_id", i / 4}}}});
    }
    return {{"players", players}, {"monsters", monsters}, {"events", events}};
}

struct Fixture {
    std::unique_ptr<WireSchema> binary = WireSchema::read_hello(aoi_hello("binary"), false);
    std::unique_ptr<WireSchema> json = WireSchema::read_hello(aoi_hello("json"), false);
    Value update = representative_update();
    std::string binary_frame = binary->encode("aoi_update", update);
    std::string json_frame = json->encode("aoi_update", update);
    std::string hostile_frame = hostile();

    // 50,000 empty 64-field records, one byte each: 3.2 million values claimed.
    static std::string hostile() {
        constexpr std::uint64_t COUNT = 50000;
        std::string body = {41, 0x01};
        game::wire::WireBinaryWriter::put_uvarint(body, COUNT);
        body.append(COUNT, '\0');
        std::string frame;
        game::wire::WireBinaryWriter::put_uvarint(frame, body.size());
        return frame + body;
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void count(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.SetItemsProcessed(state.iterations());  // messages per second
    state.counters["frame_bytes"] = static_cast<double>(bytes);
}

// How close an ordinary frame comes to its decode budget (64 per frame byte).
void count_built(benchmark::State& state, const WireSchema& schema, std::size_t bytes) {
    state.counters["bytes_per_frame_byte"] =
        static_cast<double>(schema.last_decode_stats().peak_bytes) / static_cast<double>(bytes);
}

void BM_WireDecodeAoiBinary(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        auto messages = f.binary->decode_frame(f.binary_frame, true);
        benchmark::DoNotOptimize(messages);
    }
    count(state, f.binary_frame.size());
    count_built(state, *f.binary, f.binary_frame.size());
}
BENCHMARK(BM_WireDecodeAoiBinary);

void BM_WireDecodeAoiJson(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        auto messages = f.json->decode_frame(f.json_frame, false);
        benchmark::DoNotOptimize(messages);
    }
    count(state, f.json_frame.size());
    count_built(state, *f.json, f.json_frame.size());
}
BENCHMARK(BM_WireDecodeAoiJson);

void BM_WireEncodeAoiBinary(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        std::string bytes = f.binary->encode("aoi_update", f.update);
        benchmark::DoNotOptimize(bytes);
    }
    count(state, f.binary_frame.size());
}
BENCHMARK(BM_WireEncodeAoiBinary);

// The budget holds: the message is refused once it has built 64 bytes per frame
// byte (plus 64 KiB), however many values its bytes claim.
void BM_WireDecodeHostile(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        auto messages = f.binary->decode_frame(f.hostile_frame, true);
        benchmark::DoNotOptimize(messages);
    }
    const game::wire::DecodeStats& stats = f.binary->last_decode_stats();
    count(state, f.hostile_frame.size());
    state.counters["values_built"] = static_cast<double>(stats.peak_values);
    state.counters["bytes_per_frame_byte"] =
        static_cast<double>(stats.peak_bytes) / static_cast<double>(f.hostile_frame.size());
    state.counters["values_claimed"] = 50000.0 * 65.0;
}
BENCHMARK(BM_WireDecodeHostile);


}  // namespace
