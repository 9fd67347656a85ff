/*
 * Small helpers build the field descriptors that aoi_hello assembles into a schema and returns as
 * JSON text, while representative_update returns a plain Value shaped to fit that schema. The two
 * are tied only by matching names: a field renamed in one has to be renamed in the other. Types
 * refer to one another by number, so the order in which they are added is part of the schema. Both
 * functions build their result anew on each call.
 */
#pragma once
// The wire codec's largest message for its benchmarks: the hello of a schema with a world
// update (players, monsters, events) and a wide record, and a representative update of
// 50 players, 100 monsters and 200 events.

#include <string>

#include "engine/core/Value.h"

namespace benchwire {

using engine::Value;

// Merges the extra keys into the descriptor, so kind(9, {{"type", 2}}) gives kind 9 with type 2.
// An extra key named "kind" would replace k, since the extras are written last.
inline Value kind(int k, Value extra = Value::object()) {
    Value v = {{"kind", k}};
    for (auto& [key, item] : extra.items()) v[key] = item;
    return v;
}
// Fields are marked omit unless the caller passes false, as the id fields, the event type and the
// Wide fields do.
inline Value field(const char* name, Value value, bool omit = true) {
    return {{"name", name}, {"value", std::move(value)}, {"omit", omit}};
}
// The element is a kind 9 reference to a type number, the same form that the position, outfit and
// data fields use for a single record.
inline Value list_of(int type) { return {{"kind", 10}, {"elem", {{"kind", 9}, {"type", type}}}}; }

// Types: 1 AoiUpdate, 2 Position, 3 Outfit, 4 PlayerDelta, 5 Monster, 6 EventData, 7 GameEvent,
// 8 Wide (64 plain text fields, each kept as null when absent), 9 Wides (a list of them).
inline std::string aoi_hello(const char* format) {
    const Value integer = kind(2);
    // Dictionaries are numbered from 1 like the types, so this points at the one list in dicts.
    const Value words = kind(7, {{"dict", 1}});
    Value types = Value::array();
    // Each push takes the next type number, starting at 1. Inserting a type in the middle shifts
    // the later ones and breaks the numbers in list_of, the kind 9 fields and the messages; add
    // new types at the end.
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
    // The same name and opcode 40 are listed once for each dir, both with type 1; wides has dir 1
    // only.
    Value messages = {{{"name", "aoi_update"}, {"dir", 1}, {"opcode", 40}, {"type", 1}},
                      {{"name", "aoi_update"}, {"dir", 2}, {"opcode", 40}, {"type", 1}},
                      {{"name", "wides"}, {"dir", 1}, {"opcode", 41}, {"type", 9}}};
    // Holds each string that representative_update puts in a words field: facings, monster types
    // and states, event types and skill ids. A new one used there belongs here too.
    Value dicts = {{{"name", "words"},
                    {"values", {"N", "E", "S", "W", "damage", "heal", "melee_attack", "projectile", "wolf", "slime",
                                "idle", "chase", "fireball", "slash"}}}};
    Value hello = {{"format", format}, {"types", types}, {"messages", messages}, {"unions", Value::array()},
                   {"dicts", dicts}};
    Value frame = Value::array();
    frame.push_back({{"type", "hello"}, {"data", hello}});
    return frame.dump();
}

// Fills every field the schema gives these records, so nothing in this update is absent. Values
// come from the loop index alone, which makes each call return the same content.
inline Value representative_update() {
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
        // Monsters stand in rows of 40, so i = 85 is at x 485, y 692, and no two share a cell.
        // Since i % 50 is at most 49, hp stays between 71 and 120, never above max_hp. Every fifth
        // one chases.
        monsters.push_back({{"id", 50000 + i}, {"type", i % 2 ? "wolf" : "slime"}, {"x", 480 + i % 40},
                            {"y", 690 + i / 40}, {"z", 7}, {"hp", 120 - i % 50}, {"max_hp", 120},
                            {"facing", facings[i % 4]}, {"state", i % 5 ? "idle" : "chase"}});
    }
    Value events = Value::array();
    static const char* kinds[] = {"damage", "heal", "melee_attack", "projectile"};
    for (int i = 0; i < 200; ++i) {
        // Sources wrap over the 50 player ids and targets over the 100 monster ids, so each event
        // names records in this update: i = 123 goes from 1023 to 50023. Four events in a row
        // share a sequence_id, one of each kind.
        events.push_back({{"type", kinds[i % 4]}, {"source", 1000 + i % 50}, {"target", 50000 + i % 100},
                          {"x", 500 + i % 30}, {"y", 700 - i % 20}, {"z", 7},
                          {"data", {{"amount", 10 + i * 3}, {"skill_id", i % 2 ? "fireball" : "slash"},
                                    {"crit", i % 7 == 0}, {"sequence_id", i / 4}}}});
    }
    return {{"players", players}, {"monsters", monsters}, {"events", events}};
}

}  // namespace benchwire
