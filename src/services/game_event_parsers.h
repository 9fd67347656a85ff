#pragma once
// Readers of the game events and snapshots of a world update. Every reader of
// these records (the game socket's dispatch, the game scene's router, the
// effects) goes through them, so all accept and refuse exactly the same input.
// Each answers any value: a refused record gives an empty result, never a throw.
//
// Numbers follow the wire's whole-number rule: an integer, or a real without a
// fractional part; flags, texts and null are not numbers. Cells inside results
// are dictionaries {x, y, z}.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Value.h"
#include "engine/core/Vector2i.h"
#include "src/services/web_socket_service_links.h"

namespace game {

class GameEventParsers {
public:
    using Value = engine::Value;

    // --- plain readings shared by the dispatch ---
    // "The integer": a whole number as it is, a real cut to its integer part;
    // anything else, or a number past the 64-bit range, is `fallback`.
    [[nodiscard]] static std::int64_t wire_int(const Value& v, std::int64_t fallback = 0);
    [[nodiscard]] static std::int64_t wire_int_at(const Value& record, std::string_view key, std::int64_t fallback = 0);
    // "The text": texts as they are, numbers in decimal; flags, lists, dictionaries and null are empty.
    [[nodiscard]] static std::string wire_text(const Value& v);
    [[nodiscard]] static std::string wire_text_at(const Value& record, std::string_view key);
    // Whether a record's "type" is that text (read in place, without a copy).
    [[nodiscard]] static bool wire_type_is(const Value& record, std::string_view type);
    // A flag as the wire's codec reads one: false, 0, null, empty text and empty lists are false.
    [[nodiscard]] static bool wire_flag_at(const Value& record, std::string_view key);
    [[nodiscard]] static std::string wire_trimmed(std::string_view text);
    [[nodiscard]] static Value wire_cell_value(std::int64_t x, std::int64_t y, std::int64_t z);
    // A record built key by key in the order given (the keys are distinct); cheaper
    // than a brace list, which builds a temporary pair list per key.
    [[nodiscard]] static Value wire_record(std::initializer_list<std::pair<std::string_view, Value>> fields);
    // A {x, y, z} dictionary as a signal's cell (0 for what is missing).
    [[nodiscard]] static WireCell to_wire_cell(const Value& cell);

    // --- the parsers ---
    [[nodiscard]] static std::int64_t _non_negative_wire_int(const Value& v);  // -1 when refused
    [[nodiscard]] static std::int64_t _positive_wire_int(const Value& v);      // 0 when refused
    // Cells lie within this many of the origin on each axis; farther ones are refused.
    static constexpr std::int64_t MAX_CELL = std::int64_t{1} << 24;
    // A {x, y} dictionary whose numbers lie within MAX_CELL (what is missing reads 0);
    // false (out untouched) otherwise.
    [[nodiscard]] static bool wire_point_in(const Value& v, engine::Vector2i& out);
    // The same, with {0, 0} for a refused point.
    [[nodiscard]] static engine::Vector2i wire_point(const Value& v);
    // Not a number (it reads as 0), or a number within MAX_CELL.
    [[nodiscard]] static bool wire_cell_coordinate(const Value& v);
    [[nodiscard]] static Value _parse_aoe_center(const Value& v);     // {center}
    [[nodiscard]] static Value _parse_line_telegraph(const Value& v);  // {from, to}
    [[nodiscard]] static Value _parse_field_position(const Value& v);  // {tile}
    [[nodiscard]] static Value _parse_skill_cast_event_base(const Value& event);  // {source_id, cast_id, skill_id}
    [[nodiscard]] static Value parse_skill_cast_started(const Value& event);
    [[nodiscard]] static Value parse_skill_cast_cancelled(const Value& event);
    [[nodiscard]] static Value parse_skill_cast_completion(const Value& event);
    [[nodiscard]] static Value parse_skill_aoe_center(const Value& event);
    [[nodiscard]] static Value parse_skill_line_telegraph(const Value& event);
    [[nodiscard]] static Value parse_mobility_relocation(const Value& event);
    [[nodiscard]] static Value parse_melee_attack_event(const Value& event);
    [[nodiscard]] static Value parse_active_skill_cast_snapshot(const Value& entry);
    [[nodiscard]] static Value parse_healing_field_snapshots(const Value& list);  // always a list
    [[nodiscard]] static Value parse_healing_field_activation(const Value& event);
};

}  // namespace game
