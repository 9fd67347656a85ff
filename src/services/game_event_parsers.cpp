/*
 * Turns untyped wire records into checked dictionaries with fixed keys. Small readers take single
 * numbers, texts and points; the parsers for centers, lines and field tiles build on them, and the
 * event parsers combine these. An event parser compares the type first, then takes ids from the
 * event and details from its "data", and gives up with an empty object as soon as a required part
 * is unusable. Callers therefore test for empty before they read a key. Nothing is kept between
 * calls.
 */
#include "src/services/game_event_parsers.h"

#include <cmath>
#include <unordered_set>

#include "src/services/wire/wire_values.h"

namespace game {

using engine::Value;
using Self = GameEventParsers;

namespace {

// Gives a shared null for a missing key or a record that is not a dictionary, so lookups can be
// nested without checks in between. The result is a reference into the record and must not outlive
// it.
const Value& at(const Value& record, std::string_view key) {
    static const Value null_value;
    if (!record.is_object()) return null_value;
    auto it = record.find(key);
    return it == record.end() ? null_value : *it;
}

// An explicit null counts as absent, while an empty dictionary counts as present. The parsers rely
// on this: a null "aoe_center" is simply no center, but {} is a malformed one and refuses the
// event.
bool present(const Value& record, std::string_view key) { return !at(record, key).is_null(); }

const Value& data_of(const Value& event) { return at(event, "data"); }

// A whole number of the wire (any sign), or nothing.
bool whole(const Value& v, std::int64_t& out) { return wire::to_whole(v, false, out) == wire::WholeResult::OK; }

// The trimmed, non-empty skill id of a record, or empty.
std::string skill_id_of(const Value& data) { return Self::wire_trimmed(Self::wire_text_at(data, "skill_id")); }

// A cell from a {x, y} dictionary on a given floor.
Value cell_on_floor(const Value& point, std::int64_t z) {
    // A refused point becomes {0, 0} here, so the caller has to check it with wire_point_in first
    // or bad input would turn into the origin.
    const engine::Vector2i p = Self::wire_point(point);
    return Self::wire_cell_value(p.x, p.y, z);
}

}  // namespace

// --- plain readings ---

std::int64_t GameEventParsers::wire_int(const Value& v, std::int64_t fallback) {
    std::int64_t n = 0;
    // Lenient on fractions: 3.7 gives 3. The readers for ids of casts and for durations use
    // whole() instead, which refuses 3.7.
    return wire::integer_part(v, false, n) == wire::WholeResult::OK ? n : fallback;
}

std::int64_t GameEventParsers::wire_int_at(const Value& record, std::string_view key, std::int64_t fallback) {
    return wire_int(at(record, key), fallback);
}

std::string GameEventParsers::wire_text(const Value& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number()) return wire::as_text(v);
    return {};
}

std::string GameEventParsers::wire_text_at(const Value& record, std::string_view key) { return wire_text(at(record, key)); }

bool GameEventParsers::wire_type_is(const Value& record, std::string_view type) {
    const Value& v = at(record, "type");
    return v.is_string() && v.get_ref<const std::string&>() == type;
}

bool GameEventParsers::wire_flag_at(const Value& record, std::string_view key) { return wire::truthy(at(record, key)); }

// The casts to unsigned char keep bytes from 128 up, as in UTF-8 text, from counting as negative
// and being trimmed where char is signed. In a text of nothing but spaces begin meets end, and the
// result is empty.
std::string GameEventParsers::wire_trimmed(std::string_view text) {
    // Control characters and spaces at either end, as the server's own trimming does.
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
    return std::string(text.substr(begin, end - begin));
}

Value GameEventParsers::wire_cell_value(std::int64_t x, std::int64_t y, std::int64_t z) {
    return wire_record({{"x", x}, {"y", y}, {"z", z}});
}

Value GameEventParsers::wire_record(std::initializer_list<std::pair<std::string_view, Value>> fields) {
    Value record = Value::object();
    auto& object = record.get_ref<Value::object_t&>();
    object.reserve(fields.size());
    // Appends without looking for an earlier entry of the same key, which is why the keys have to
    // be distinct. Elements of an initializer list are const, so each value is copied here even if
    // the caller moved it into the list.
    for (const auto& [key, value] : fields) object.emplace_back(std::string(key), value);
    return record;
}

WireCell GameEventParsers::to_wire_cell(const Value& cell) {
    return {wire_int_at(cell, "x"), wire_int_at(cell, "y"), wire_int_at(cell, "z")};
}

// --- numbers and cells ---

std::int64_t GameEventParsers::_non_negative_wire_int(const Value& v) {
    std::int64_t n = 0;
    // Refusal is -1 because 0 is a valid answer here, such as a cast with no time remaining.
    return whole(v, n) && n >= 0 ? n : -1;
}

std::int64_t GameEventParsers::_positive_wire_int(const Value& v) {
    std::int64_t n = 0;
    // Zero can stand for refusal because it is not a valid value itself: 2.0 gives 2, while 2.5,
    // -4 and 0 all give 0.
    return whole(v, n) && n > 0 ? n : 0;
}

bool GameEventParsers::wire_cell_coordinate(const Value& v) {
    // What is not a number reads as 0, as every integer reading does; a number must be a cell.
    if (!v.is_number()) return true;
    const double d = v.get<double>();
    // Both limits are included: 16777216 passes and 16777216.5 does not. This bound is what lets
    // wire_point_in narrow the coordinates to int without overflow.
    return std::isfinite(d) && d >= -static_cast<double>(MAX_CELL) && d <= static_cast<double>(MAX_CELL);
}

bool GameEventParsers::wire_point_in(const Value& v, engine::Vector2i& out) {
    // Both axes are judged before `out` is written, so a refused point leaves it as it was.
    // Fractions inside the range are cut: x 12.8 becomes 12.
    if (!v.is_object() || !wire_cell_coordinate(at(v, "x")) || !wire_cell_coordinate(at(v, "y"))) return false;
    out = {static_cast<int>(wire_int_at(v, "x")), static_cast<int>(wire_int_at(v, "y"))};
    return true;
}

engine::Vector2i GameEventParsers::wire_point(const Value& v) {
    engine::Vector2i p;
    return wire_point_in(v, p) ? p : engine::Vector2i{};
}

Value GameEventParsers::_parse_aoe_center(const Value& v) {
    std::int64_t x = 0, y = 0, z = 0;
    // Stricter than wire_point: all three coordinates must be there and be whole, so a missing z
    // or an x of 2.5 refuses the center. MAX_CELL is not applied here.
    if (!v.is_object() || !whole(at(v, "x"), x) || !whole(at(v, "y"), y) || !whole(at(v, "z"), z))
        return Value::object();
    return wire_record({{"center", wire_cell_value(x, y, z)}});
}

// Both ends share the telegraph's own z, which reads as 0 when missing. From {3, 5} to {3, 9} is
// accepted as a column; {3, 5} to {4, 9} is refused as a diagonal, and {3, 5} to {3, 5} for having
// no length.
Value GameEventParsers::_parse_line_telegraph(const Value& v) {
    if (!v.is_object() || !at(v, "from").is_object() || !at(v, "to").is_object()) return Value::object();
    const std::int64_t z = wire_int_at(v, "z");
    engine::Vector2i from;
    engine::Vector2i to;
    if (!wire_point_in(at(v, "from"), from) || !wire_point_in(at(v, "to"), to)) return Value::object();
    // A telegraph runs along one row or one column, and has a length.
    if (from == to || (from.x != to.x && from.y != to.y)) return Value::object();
    return wire_record({{"from", wire_cell_value(from.x, from.y, z)}, {"to", wire_cell_value(to.x, to.y, z)}});
}

Value GameEventParsers::_parse_field_position(const Value& v) {
    // Field tiles are strict: integers only, a real is refused even when whole.
    const auto integer = [](const Value& n, std::int64_t& out) {
        // The type is tested first because integer_part alone would turn 5.0 into 5. The center of
        // an area, by contrast, does accept 5.0.
        if (!n.is_number_integer()) return false;
        return wire::integer_part(n, false, out) == wire::WholeResult::OK;
    };
    std::int64_t x = 0, y = 0, z = 0;
    if (!v.is_object() || !integer(at(v, "x"), x) || !integer(at(v, "y"), y) || !integer(at(v, "z"), z))
        return Value::object();
    return wire_record({{"tile", wire_cell_value(x, y, z)}});
}

// --- casts ---

Value GameEventParsers::_parse_skill_cast_event_base(const Value& event) {
    const std::int64_t source = wire_int_at(event, "source_id");
    const Value& data = data_of(event);
    // A missing source id reads as 0, so 0 is refused; negative ids pass. The event's type is not
    // looked at here, so each caller has to check it before.
    if (source == 0 || !data.is_object()) return Value::object();
    const std::int64_t cast = _positive_wire_int(at(data, "cast_id"));
    std::string skill = skill_id_of(data);
    if (cast == 0 || skill.empty()) return Value::object();
    return wire_record({{"source_id", source}, {"cast_id", cast}, {"skill_id", std::move(skill)}});
}

Value GameEventParsers::parse_skill_cast_started(const Value& event) {
    if (!wire_type_is(event, "skill_cast_started")) return Value::object();
    Value info = _parse_skill_cast_event_base(event);
    if (info.empty()) return info;
    const Value& data = data_of(event);
    // A missing, fractional or negative duration also arrives as 0 and refuses the whole event.
    const std::int64_t duration = _positive_wire_int(at(data, "duration_ms"));
    if (duration == 0) return Value::object();
    info["duration_ms"] = duration;
    // The target is optional: 0 stands for none and does not refuse the cast.
    info["target_id"] = wire_int_at(data, "target_id");
    // Area and line may be absent, but one that is present and malformed refuses the whole event
    // instead of being left out. The center is unwrapped from its {center} result, while the line
    // is stored whole as {from, to}.
    if (present(data, "aoe_center")) {
        Value center = _parse_aoe_center(at(data, "aoe_center"));
        if (center.empty()) return Value::object();
        info["center"] = std::move(center["center"]);
    }
    if (present(data, "line_telegraph")) {
        Value line = _parse_line_telegraph(at(data, "line_telegraph"));
        if (line.empty()) return Value::object();
        info["line"] = std::move(line);
    }
    return info;
}

Value GameEventParsers::parse_skill_cast_cancelled(const Value& event) {
    if (!wire_type_is(event, "skill_cast_cancelled")) return Value::object();
    Value info = _parse_skill_cast_event_base(event);
    if (info.empty()) return info;
    const Value& data = data_of(event);
    // The reason is passed on untrimmed and may be empty; it does not decide whether the event is
    // accepted.
    info["reason"] = wire_text_at(data, "reason");
    if (present(data, "aoe_center")) {
        Value center = _parse_aoe_center(at(data, "aoe_center"));
        if (center.empty()) return Value::object();
        info["center"] = std::move(center["center"]);
    }
    return info;
}

Value GameEventParsers::parse_skill_cast_completion(const Value& event) {
    if (!wire_type_is(event, "skill_use")) return Value::object();
    // A skill use without a positive cast id gives an empty result, so only uses that finish a
    // numbered cast count as completions.
    return _parse_skill_cast_event_base(event);
}

Value GameEventParsers::parse_skill_aoe_center(const Value& event) {
    // Needs no cast id or skill id, unlike the completion above, so a use that is not tied to a
    // cast can still give its center.
    if (!wire_type_is(event, "skill_use") || wire_int_at(event, "source_id") == 0) return Value::object();
    const Value& data = data_of(event);
    if (!data.is_object()) return Value::object();
    return _parse_aoe_center(at(data, "aoe_center"));
}

Value GameEventParsers::parse_skill_line_telegraph(const Value& event) {
    if (!wire_type_is(event, "skill_cast_started")) return Value::object();
    const Value& data = data_of(event);
    if (!data.is_object() || !data.contains("line_telegraph")) return Value::object();
    Value line = _parse_line_telegraph(at(data, "line_telegraph"));
    const std::int64_t source = wire_int_at(event, "source_id");
    const std::int64_t cast = _positive_wire_int(at(data, "cast_id"));
    std::string skill = skill_id_of(data);
    const std::int64_t duration = _positive_wire_int(at(data, "duration_ms"));
    // Here the line is required, and so are all the cast's fields. The line dictionary itself
    // becomes the result, so "from" and "to" lie beside "source_id" and the rest, not under a
    // "line" key as in parse_skill_cast_started.
    if (line.empty() || source == 0 || cast == 0 || skill.empty() || duration == 0) return Value::object();
    line["source_id"] = source;
    line["cast_id"] = cast;
    line["skill_id"] = std::move(skill);
    line["duration_ms"] = duration;
    return line;
}

// --- movement and melee ---

Value GameEventParsers::parse_mobility_relocation(const Value& event) {
    if (!wire_type_is(event, "skill_use") || wire_int_at(event, "source_id") == 0) return Value::object();
    const Value& data = data_of(event);
    const Value& relocation = at(data, "relocation");
    // Only the verdict of wire_point_in matters here. It has to come before cell_on_floor, which
    // would read a malformed end as the origin and report a jump there.
    engine::Vector2i unused;
    if (!data.is_object() || !relocation.is_object() || !wire_point_in(at(relocation, "from"), unused) ||
        !wire_point_in(at(relocation, "to"), unused))
        return Value::object();
    const std::int64_t z = wire_int_at(relocation, "z");
    // The cells are compared after their fractions are cut: x 2.2 and x 2.9 in the same row are
    // the same cell, and so no movement.
    Value from = cell_on_floor(at(relocation, "from"), z);
    Value to = cell_on_floor(at(relocation, "to"), z);
    // Hatching lands where the pupa lay; every other relocation moves.
    if (from == to && skill_id_of(data) != "pupa_hatch") return Value::object();
    return wire_record({{"from", std::move(from)}, {"to", std::move(to)}});
}

Value GameEventParsers::parse_melee_attack_event(const Value& event) {
    if (!wire_type_is(event, "melee_attack")) return Value::object();
    const std::int64_t source = wire_int_at(event, "source_id");
    const std::int64_t target = wire_int_at(event, "target_id");
    const Value& data = data_of(event);
    std::int64_t x = 0, y = 0, z = 0;
    // The attacker's x and y come from the event itself, but the floor comes from its data. All
    // three must be whole numbers; a missing one refuses the attack instead of reading as 0.
    if (source == 0 || target == 0 || !data.is_object() || !whole(at(event, "x"), x) || !whole(at(event, "y"), y) ||
        !whole(at(data, "z"), z))
        return Value::object();
    std::string hand = wire_trimmed(wire_text_at(data, "hand_skill_id"));
    std::string kind = wire_trimmed(wire_text_at(data, "attack_kind"));
    if (hand != "left_hand" && hand != "right_hand") return Value::object();
    if (kind != "melee_attack" && kind != "unarmed_attack") return Value::object();
    // The weapon family and definition may be empty; they are passed on without a check, unlike
    // the hand and the attack kind.
    return wire_record({{"source_id", source},
            {"target_id", target},
            {"attack_kind", std::move(kind)},
            {"weapon_family", wire_trimmed(wire_text_at(data, "weapon_family"))},
            {"weapon_def_id", wire_trimmed(wire_text_at(data, "weapon_def_id"))},
            {"hand_skill_id", std::move(hand)},
            {"source_x", x},
            {"source_y", y},
            {"tile_z", z}});
}

// --- snapshots ---

Value GameEventParsers::parse_active_skill_cast_snapshot(const Value& entry) {
    // Callers have to tell three answers apart: "present" false when the entry says nothing about
    // a cast, "active" false when it says there is none (null or {}), and an empty object when the
    // cast is malformed.
    if (!entry.is_object() || !entry.contains("active_skill_cast")) return wire_record({{"present", false}});
    const Value& cast = at(entry, "active_skill_cast");
    if (cast.is_null() || (cast.is_object() && cast.empty())) return wire_record({{"present", true}, {"active", false}});
    if (!cast.is_object()) return Value::object();
    const std::int64_t cast_id = _positive_wire_int(at(cast, "cast_id"));
    std::string skill = skill_id_of(cast);
    const std::int64_t duration = _positive_wire_int(at(cast, "duration_ms"));
    const std::int64_t remaining = _non_negative_wire_int(at(cast, "remaining_ms"));
    // The remaining time may be anything from 0 to the full duration: with a duration of 1500,
    // both 0 and 1500 pass and 1501 is refused. A remaining time that could not be read is -1 and
    // fails here too.
    if (cast_id == 0 || skill.empty() || duration == 0 || remaining < 0 || remaining > duration) return Value::object();
    Value result = wire_record({{"present", true},         {"active", true},           {"cast_id", cast_id},
                    {"skill_id", std::move(skill)}, {"duration_ms", duration}, {"remaining_ms", remaining},
                    {"target_id", wire_int_at(cast, "target_id")}});
    // As with a started cast, a malformed area or line refuses the whole snapshot, although either
    // may be absent.
    if (present(cast, "aoe_center")) {
        Value center = _parse_aoe_center(at(cast, "aoe_center"));
        if (center.empty()) return Value::object();
        result["center"] = std::move(center["center"]);
    }
    if (present(cast, "line_telegraph")) {
        Value line = _parse_line_telegraph(at(cast, "line_telegraph"));
        if (line.empty()) return Value::object();
        result["line"] = std::move(line);
    }
    return result;
}

Value GameEventParsers::parse_healing_field_snapshots(const Value& list) {
    Value fields = Value::array();
    if (!list.is_array()) return fields;
    std::unordered_set<std::int64_t> seen;
    for (const Value& item : list) {
        // A bad item is skipped alone; the other fields of the list are still read.
        if (!item.is_object()) continue;
        const std::int64_t id = wire_int_at(item, "id");
        const std::int64_t owner = wire_int_at(item, "owner_id");
        const std::int64_t remaining = _non_negative_wire_int(at(item, "remaining_ms"));
        Value tile = _parse_field_position(at(item, "position"));
        // This check comes before the id is noted as seen, so a malformed item does not block a
        // later valid one with the same id.
        if (id == 0 || owner == 0 || remaining < 0 || tile.empty()) continue;
        if (!seen.insert(id).second) continue;  // the first snapshot of an id wins
        fields.push_back(
            wire_record({{"id", id}, {"owner_id", owner}, {"tile", std::move(tile["tile"])}, {"remaining_ms", remaining}}));
    }
    return fields;
}

Value GameEventParsers::parse_healing_field_activation(const Value& event) {
    if (!wire_type_is(event, "healing_field_activated")) return Value::object();
    const Value& data = data_of(event);
    if (!data.is_object()) return Value::object();
    const std::int64_t field = wire_int_at(data, "field_id");
    const std::int64_t source = wire_int_at(event, "source_id");
    const std::int64_t target = wire_int_at(event, "target_id");
    std::string target_type = wire_trimmed(wire_text_at(data, "target_type"));
    if (field == 0 || source == 0 || target == 0) return Value::object();
    if (target_type != "player" && target_type != "monster") return Value::object();
    // The position is put together from the event's x and y and the data's z, then held to the
    // same integers-only rule as the snapshots.
    Value tile = _parse_field_position({{"x", at(event, "x")}, {"y", at(event, "y")}, {"z", at(data, "z")}});
    if (tile.empty()) return Value::object();
    // The first four keys match an entry of parse_healing_field_snapshots, with the event's source
    // as the owner. The remaining time is fixed at 0, not read from the event.
    return wire_record({{"id", field},
            {"owner_id", source},
            {"tile", std::move(tile["tile"])},
            {"remaining_ms", 0},
            {"target_id", target},
            {"target_type", std::move(target_type)}});
}

}  // namespace game
