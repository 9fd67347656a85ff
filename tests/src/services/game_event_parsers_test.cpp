// The event parsers over wire whole numbers: tables of accepted and refused
// records (absent keys, null, wrong kinds, reals with and without fractions,
// values past the 64-bit range).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "src/services/web_socket_service_new.h"

namespace {

using engine::Value;
using P = game::WebSocketServiceNew;  // the parsers are the service's own

// Refusal value of the object parsers. It is an empty object, which does not compare equal to
// null, so a parser that answered null would fail these tests.
const Value EMPTY = Value::object();
const double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
const double INFINITE = std::numeric_limits<double>::infinity();

// Builds the tile shape the parsers give back. Values compare numbers by value, so 7 equals 7.0:
// an expected cell checks the coordinate but not whether it is stored as an integer or a real.
Value cell(std::int64_t x, std::int64_t y, std::int64_t z) { return {{"x", x}, {"y", y}, {"z", z}}; }

// Both readers take a whole number of either kind and report refusal inside the return value, so a
// caller needs one comparison and no second result.
TEST(WireWholeNumbers, NonNegativeAndPositive) {
    struct Case {
        Value value;
        // -1 means refused, because 0 is a valid reading here.
        std::int64_t non_negative;
        // 0 means refused, so a real 0 and an unreadable value look the same to the caller.
        std::int64_t positive;
    };
    // A real passes only when it is whole: 3.0 gives 3, while 3.5 is refused and not rounded. The
    // largest 64-bit integer must come through exactly. Going through a double would round it up
    // to 2^63, which the row above it refuses.
    const std::vector<Case> cases = {
        {3, 3, 3},
        {3.0, 3, 3},
        {0, 0, 0},
        {-0.0, 0, 0},
        {3.5, -1, 0},
        {-2, -1, 0},
        {-2.0, -1, 0},
        {"3", -1, 0},
        {true, -1, 0},
        {false, -1, 0},
        {nullptr, -1, 0},
        {Value::array({3}), -1, 0},
        {{{"n", 3}}, -1, 0},
        {1e300, -1, 0},
        {9223372036854775808.0, -1, 0},            // 2^63, one past the range
        {std::uint64_t{9223372036854775808u}, -1, 0},
        {std::int64_t{9223372036854775807}, 9223372036854775807, 9223372036854775807},
        {NOT_A_NUMBER, -1, 0},
        {INFINITE, -1, 0},
    };
    for (const Case& c : cases) {
        // The dump names the failing row. JSON has no NaN or infinity, so those two rows print as
        // null, just like the real null row.
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(P::_non_negative_wire_int(c.value), c.non_negative);
        EXPECT_EQ(P::_positive_wire_int(c.value), c.positive);
    }
}

// These readers are lenient where the event parsers are strict: a bad part becomes a default and
// nothing is refused.
TEST(WireWholeNumbers, PointsAndPlainReadings) {
    EXPECT_EQ(P::wire_point({{"x", 3}, {"y", -4}}), engine::Vector2i(3, -4));
    EXPECT_EQ(P::wire_point({{"x", 2}}), engine::Vector2i(2, 0));
    // Each coordinate falls back on its own: x keeps 2 from the whole real, and only the text y
    // turns into 0.
    EXPECT_EQ(P::wire_point({{"x", 2.0}, {"y", "5"}}), engine::Vector2i(2, 0));
    // An array is not read by position, so [1, 2] gives the default point and not (1, 2).
    EXPECT_EQ(P::wire_point(Value::array({1, 2})), engine::Vector2i());
    EXPECT_EQ(P::wire_point(nullptr), engine::Vector2i());
    EXPECT_EQ(P::wire_point(7), engine::Vector2i());
    // "The integer" of a record: reals lose their fraction; texts, flags and huge values read as the default.
    EXPECT_EQ(P::wire_int(7.9), 7);
    // The fraction is cut toward zero. Rounding down would give -8.
    EXPECT_EQ(P::wire_int(-7.9), -7);
    // The second argument is the default. Digits inside a text are not parsed, so "7" gives 1.
    EXPECT_EQ(P::wire_int("7", 1), 1);
    EXPECT_EQ(P::wire_int(true, 1), 1);
    // The value is outside the 64-bit range, where a plain cast from double would be undefined
    // behaviour, so the default is returned.
    EXPECT_EQ(P::wire_int(1e300, 1), 1);
    // A number is turned into text, but a flag gives an empty text and not "true".
    EXPECT_EQ(P::wire_text(Value(12)), "12");
    EXPECT_EQ(P::wire_text(Value(true)), "");
    EXPECT_EQ(P::wire_trimmed(" \t right_hand \n"), "right_hand");
}

// One table feeds the same input to two parsers to show where they differ. The centre parser takes
// whole reals, while the field parser insists on coordinates stored as integers.
TEST(EventParsers, CellsLinesAndFieldTiles) {
    struct Case {
        const char* what;
        Value input;
        Value aoe;    // _parse_aoe_center
        Value field;  // _parse_field_position
    };
    // The "real x" row isolates the difference: 1.0 is a centre at 1 but no field tile. Negative
    // coordinates are fine, as z -1 shows for both parsers. Here z has no default, so an absent or
    // null z refuses the whole cell.
    const std::vector<Case> cases = {
        {"negative and whole real", {{"x", -4}, {"y", 7.0}, {"z", 0}}, {{"center", cell(-4, 7, 0)}}, EMPTY},
        {"integers", {{"x", 1}, {"y", 2}, {"z", -1}}, {{"center", cell(1, 2, -1)}}, {{"tile", cell(1, 2, -1)}}},
        {"real x", {{"x", 1.0}, {"y", 2}, {"z", 0}}, {{"center", cell(1, 2, 0)}}, EMPTY},
        {"no z", {{"x", 1}, {"y", 2}}, EMPTY, EMPTY},
        {"null z", {{"x", 1}, {"y", 2}, {"z", nullptr}}, EMPTY, EMPTY},
        {"fraction", {{"x", 1.5}, {"y", 2}, {"z", 0}}, EMPTY, EMPTY},
        {"text", {{"x", "1"}, {"y", 2}, {"z", 0}}, EMPTY, EMPTY},
        {"flag", {{"x", true}, {"y", 2}, {"z", 0}}, EMPTY, EMPTY},
        {"out of range", {{"x", 1e20}, {"y", 2}, {"z", 0}}, EMPTY, EMPTY},
        {"not a dictionary", Value::array({1, 2, 3}), EMPTY, EMPTY},
        {"null", nullptr, EMPTY, EMPTY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(P::_parse_aoe_center(c.input), c.aoe);
        EXPECT_EQ(P::_parse_field_position(c.input), c.field);
    }

    const auto line = [](Value from, Value to, Value z) {
        Value v = {{"from", std::move(from)}, {"to", std::move(to)}};
        // A null z means the key is left out of the record, which is how the floor 0 default gets
        // tested.
        if (!z.is_null()) v["z"] = std::move(z);
        return v;
    };
    // The line has a single z, and it is copied to both ends: z 2 gives (1, 1, 2) and (1, 5, 2).
    EXPECT_EQ(P::_parse_line_telegraph(line({{"x", 1}, {"y", 1}}, {{"x", 1}, {"y", 5}}, 2)),
              Value({{"from", cell(1, 1, 2)}, {"to", cell(1, 5, 2)}}));
    // A line may run toward smaller coordinates, and its ends keep their order: 4 stays the start
    // and -3 the end.
    EXPECT_EQ(P::_parse_line_telegraph(line({{"x", 4}, {"y", 1}}, {{"x", -3}, {"y", 1}}, nullptr)),
              Value({{"from", cell(4, 1, 0)}, {"to", cell(-3, 1, 0)}}));  // no z: floor 0
    // Exactly one of x and y must differ between the ends. Here neither does, and in the next
    // check both do.
    EXPECT_EQ(P::_parse_line_telegraph(line({{"x", 1}, {"y", 1}}, {{"x", 1}, {"y", 1}}, 0)), EMPTY);  // no length
    EXPECT_EQ(P::_parse_line_telegraph(line({{"x", 1}, {"y", 1}}, {{"x", 2}, {"y", 2}}, 0)), EMPTY);  // diagonal
    EXPECT_EQ(P::_parse_line_telegraph(line(5, {{"x", 2}, {"y", 2}}, 0)), EMPTY);
    EXPECT_EQ(P::_parse_line_telegraph("line"), EMPTY);
}

// Wraps data in the outer record of an event. The outer target_id is fixed at 0, so a target in a
// parsed result can only have come from data.
Value cast_event(const char* type, Value data, Value source = 7) {
    return {{"type", type}, {"source_id", std::move(source)}, {"target_id", 0}, {"data", std::move(data)}};
}

TEST(EventParsers, CastStartCancelAndCompletion) {
    // A complete, accepted record. The table below changes one key of it at a time, so it must
    // stay valid or the refusals there prove nothing.
    const Value good = {{"cast_id", 11},
                        {"skill_id", " fireball "},
                        {"duration_ms", 1500},
                        {"target_id", 9},
                        {"aoe_center", {{"x", 3}, {"y", 4}, {"z", 0}}},
                        {"line_telegraph", {{"from", {{"x", 0}, {"y", 0}}}, {"to", {{"x", 0}, {"y", 3}}}}}};
    // The skill id is trimmed, aoe_center comes back as center and line_telegraph as line. The
    // line has no z, so both of its ends are on floor 0.
    EXPECT_EQ(P::parse_skill_cast_started(cast_event("skill_cast_started", good)),
              Value({{"source_id", 7},
                     {"cast_id", 11},
                     {"skill_id", "fireball"},
                     {"duration_ms", 1500},
                     {"target_id", 9},
                     {"center", cell(3, 4, 0)},
                     {"line", {{"from", cell(0, 0, 0)}, {"to", cell(0, 3, 0)}}}}));

    const auto with = [&](const char* key, Value v) {
        Value d = good;
        // A discarded value asks for the key to be erased. Null cannot serve as that marker,
        // because a null centre is itself one of the inputs.
        if (v.is_discarded()) {
            d.erase(key);
        } else {
            d[key] = std::move(v);
        }
        return cast_event("skill_cast_started", d);
    };
    const Value gone(Value::value_t::discarded);
    struct Case {
        const char* what;
        Value event;
        bool accepted;
    };
    // An optional part may be absent or null, but once it is there it must be well formed: {"x":
    // 1} lacks y and z and refuses the whole cast, not just its centre. A cast id of 11.0 passes
    // as whole, while 2.5 and 0 do not.
    const std::vector<Case> cases = {
        {"no centre", with("aoe_center", gone), true},
        {"null centre", with("aoe_center", nullptr), true},
        {"malformed centre", with("aoe_center", {{"x", 1}}), false},
        {"malformed line", with("line_telegraph", {{"from", 1}}), false},
        {"whole real cast id", with("cast_id", 11.0), true},
        {"cast id with a fraction", with("cast_id", 2.5), false},
        {"cast id 0", with("cast_id", 0), false},
        {"blank skill", with("skill_id", "  "), false},
        {"no duration", with("duration_ms", gone), false},
        {"duration as text", with("duration_ms", "1500"), false},
        {"no source", cast_event("skill_cast_started", good, 0), false},
        {"another type", cast_event("skill_use", good), false},
        {"data not a dictionary", cast_event("skill_cast_started", "data"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only acceptance is compared here, as a non-empty result. The full contents are checked
        // once, above.
        EXPECT_EQ(!P::parse_skill_cast_started(c.event).empty(), c.accepted);
    }
    // A null centre leaves the key out of the result, so a caller can rely on contains().
    EXPECT_FALSE(P::parse_skill_cast_started(with("aoe_center", nullptr)).contains("center"));

    const Value cancelled = P::parse_skill_cast_cancelled(
        cast_event("skill_cast_cancelled", {{"cast_id", 11}, {"skill_id", "fireball"}, {"reason", "moved"}}));
    EXPECT_EQ(cancelled, Value({{"source_id", 7}, {"cast_id", 11}, {"skill_id", "fireball"}, {"reason", "moved"}}));
    // This centre lacks z. A malformed centre refuses a cancellation too, although the reason and
    // ids are all it reports.
    EXPECT_EQ(P::parse_skill_cast_cancelled(cast_event(
                  "skill_cast_cancelled", {{"cast_id", 11}, {"skill_id", "f"}, {"aoe_center", {{"x", 1}, {"y", 1}}}})),
              EMPTY);
    // A missing reason becomes an empty text. If the key were absent, the index would yield null,
    // which does not equal "".
    EXPECT_EQ(P::parse_skill_cast_cancelled(cast_event("skill_cast_cancelled", {{"cast_id", 11}, {"skill_id", "f"}}))["reason"],
              "");

    const Value use = cast_event("skill_use", {{"cast_id", 3}, {"skill_id", "heal"}, {"aoe_center", cell(1, 2, 3)}});
    // The completion carries only the ids. The centre in the same event is read separately by
    // parse_skill_aoe_center below.
    EXPECT_EQ(P::parse_skill_cast_completion(use), Value({{"source_id", 7}, {"cast_id", 3}, {"skill_id", "heal"}}));
    EXPECT_EQ(P::parse_skill_cast_completion(cast_event("skill_use", {{"skill_id", "heal"}})), EMPTY);
    EXPECT_EQ(P::parse_skill_aoe_center(use), Value({{"center", cell(1, 2, 3)}}));
    // The centre is valid, but source 0 is enough to refuse it.
    EXPECT_EQ(P::parse_skill_aoe_center(cast_event("skill_use", {{"aoe_center", cell(1, 2, 3)}}, 0)), EMPTY);
}

// This parser gives a flat record, with from and to beside the cast's own fields. The cast start
// parser nests the same ends under line.
TEST(EventParsers, LineTelegraphOfACast) {
    const Value data = {{"cast_id", 4},
                        {"skill_id", "beam"},
                        {"duration_ms", 800},
                        {"line_telegraph", {{"from", {{"x", 2}, {"y", 5}}}, {"to", {{"x", 6}, {"y", 5}}}, {"z", 1}}}};
    EXPECT_EQ(P::parse_skill_line_telegraph(cast_event("skill_cast_started", data)),
              Value({{"from", cell(2, 5, 1)},
                     {"to", cell(6, 5, 1)},
                     {"source_id", 7},
                     {"cast_id", 4},
                     {"skill_id", "beam"},
                     {"duration_ms", 800}}));
    Value without = data;
    without.erase("line_telegraph");
    EXPECT_EQ(P::parse_skill_line_telegraph(cast_event("skill_cast_started", without)), EMPTY);
    Value short_cast = data;
    // The duration must be positive: 0 is refused although the line itself is good.
    short_cast["duration_ms"] = 0;
    EXPECT_EQ(P::parse_skill_line_telegraph(cast_event("skill_cast_started", short_cast)), EMPTY);
    // The same data under another event type is refused, so the type is checked as well as the
    // contents.
    EXPECT_EQ(P::parse_skill_line_telegraph(cast_event("skill_use", data)), EMPTY);
}

// A relocation looks like a line on the wire but follows other rules: it may be diagonal, and one
// skill may stay in place.
TEST(EventParsers, MobilityRelocation) {
    const auto relocation = [](const char* skill, Value from, Value to, Value z) {
        Value r = {{"from", std::move(from)}, {"to", std::move(to)}};
        if (!z.is_null()) r["z"] = std::move(z);
        return cast_event("skill_use", {{"skill_id", skill}, {"relocation", std::move(r)}});
    };
    EXPECT_EQ(P::parse_mobility_relocation(relocation("dash", {{"x", 1}, {"y", 1}}, {{"x", 4}, {"y", 1}}, 2)),
              Value({{"from", cell(1, 1, 2)}, {"to", cell(4, 1, 2)}}));
    EXPECT_EQ(P::parse_mobility_relocation(relocation("blink", {{"x", 1}, {"y", 1}}, {{"x", 3}, {"y", 3}}, nullptr)),
              Value({{"from", cell(1, 1, 0)}, {"to", cell(3, 3, 0)}}));  // diagonal, floor 0
    EXPECT_EQ(P::parse_mobility_relocation(relocation("dash", {{"x", 1}, {"y", 1}}, {{"x", 1}, {"y", 1}}, 0)), EMPTY);
    // The same ends were refused for dash just above. Only the skill id differs, so pupa_hatch is
    // an exception to the rule that the tile must change.
    EXPECT_EQ(P::parse_mobility_relocation(relocation("pupa_hatch", {{"x", 1}, {"y", 1}}, {{"x", 1}, {"y", 1}}, 0)),
              Value({{"from", cell(1, 1, 0)}, {"to", cell(1, 1, 0)}}));
    EXPECT_EQ(P::parse_mobility_relocation(relocation("dash", 5, {{"x", 1}, {"y", 1}}, 0)), EMPTY);
    EXPECT_EQ(P::parse_mobility_relocation(cast_event("skill_use", {{"relocation", "north"}})), EMPTY);
}

// The swing is put together from two levels: target, x and y come from the event, while z and the
// weapon fields come from its data.
TEST(EventParsers, MeleeSwing) {
    // The defaults describe an accepted swing, so each refusal below names just the argument it
    // spoils.
    const auto swing = [](Value data, Value x = 3, Value target = 9) {
        return Value({{"type", "melee_attack"},
                      {"source_id", 7},
                      {"target_id", std::move(target)},
                      {"x", std::move(x)},
                      {"y", -2},
                      {"data", std::move(data)}});
    };
    const Value data = {{"z", 1},
                        {"attack_kind", "melee_attack"},
                        {"hand_skill_id", " right_hand "},
                        {"weapon_family", " sword"},
                        {"weapon_def_id", "iron_sword "}};
    EXPECT_EQ(P::parse_melee_attack_event(swing(data)),
              Value({{"source_id", 7},
                     {"target_id", 9},
                     {"attack_kind", "melee_attack"},
                     {"weapon_family", "sword"},
                     {"weapon_def_id", "iron_sword"},
                     {"hand_skill_id", "right_hand"},
                     {"source_x", 3},
                     {"source_y", -2},
                     {"tile_z", 1}}));
    const auto changed = [&](const char* key, Value v) {
        Value d = data;
        d[key] = std::move(v);
        return d;
    };
    // changed() can set a key but not remove one, so the record without z needs its own copy.
    Value no_z = data;
    no_z.erase("z");
    // A whole real x is accepted here, unlike in a healing field activation, which refuses 3.0.
    EXPECT_FALSE(P::parse_melee_attack_event(swing(data, 3.0)).empty());
    EXPECT_TRUE(P::parse_melee_attack_event(swing(data, 3.5)).empty());
    EXPECT_TRUE(P::parse_melee_attack_event(swing(data, 3, 0)).empty());
    EXPECT_TRUE(P::parse_melee_attack_event(swing(no_z)).empty());
    EXPECT_TRUE(P::parse_melee_attack_event(swing(changed("hand_skill_id", "both_hands"))).empty());
    EXPECT_TRUE(P::parse_melee_attack_event(swing(changed("attack_kind", "kick"))).empty());
    // The attack kind may differ from the event type, which stays melee_attack in this call.
    EXPECT_FALSE(P::parse_melee_attack_event(swing(changed("attack_kind", "unarmed_attack"))).empty());
    // The weapon texts are optional: null reads as empty, whereas a wrong hand or attack kind
    // refuses the swing.
    EXPECT_EQ(P::parse_melee_attack_event(swing(changed("weapon_family", nullptr)))["weapon_family"], "");
}

// Three answers must be kept apart. No key gives present false, null or {} gives present true with
// active false, and a malformed cast gives an empty object. A caller that checks only for active
// would confuse the last with the others.
TEST(EventParsers, ActiveCastSnapshot) {
    const Value cast = {{"cast_id", 5}, {"skill_id", "heal"}, {"duration_ms", 1000}, {"remaining_ms", 400}};
    const auto entry = [](Value c) { return Value({{"id", 3}, {"active_skill_cast", std::move(c)}}); };
    EXPECT_EQ(P::parse_active_skill_cast_snapshot({{"id", 3}}), Value({{"present", false}}));
    EXPECT_EQ(P::parse_active_skill_cast_snapshot(entry(nullptr)), Value({{"present", true}, {"active", false}}));
    EXPECT_EQ(P::parse_active_skill_cast_snapshot(entry(Value::object())), Value({{"present", true}, {"active", false}}));
    EXPECT_EQ(P::parse_active_skill_cast_snapshot(entry("casting")), EMPTY);
    // The cast names no target, and the result still has target_id, as 0.
    EXPECT_EQ(P::parse_active_skill_cast_snapshot(entry(cast)),
              Value({{"present", true},
                     {"active", true},
                     {"cast_id", 5},
                     {"skill_id", "heal"},
                     {"duration_ms", 1000},
                     {"remaining_ms", 400},
                     {"target_id", 0}}));
    const auto changed = [&](const char* key, Value v) {
        Value c = cast;
        c[key] = std::move(v);
        return entry(c);
    };
    // The remaining time must lie between 0 and the duration, both ends included: with a duration
    // of 1000, 1000 and 0 pass while 1001 and -1 do not.
    EXPECT_EQ(P::parse_active_skill_cast_snapshot(changed("remaining_ms", 1001)), EMPTY);
    EXPECT_FALSE(P::parse_active_skill_cast_snapshot(changed("remaining_ms", 1000)).empty());
    EXPECT_FALSE(P::parse_active_skill_cast_snapshot(changed("remaining_ms", 0.0)).empty());
    EXPECT_EQ(P::parse_active_skill_cast_snapshot(changed("remaining_ms", -1)), EMPTY);
    EXPECT_EQ(P::parse_active_skill_cast_snapshot(changed("aoe_center", {{"x", 1}})), EMPTY);
    EXPECT_EQ(P::parse_active_skill_cast_snapshot(changed("aoe_center", cell(1, 2, 0)))["center"], cell(1, 2, 0));
    EXPECT_FALSE(P::parse_active_skill_cast_snapshot(changed("line_telegraph", nullptr)).contains("line"));
    // Both ends lack y, and the bad line refuses the whole snapshot, not just the line.
    EXPECT_EQ(P::parse_active_skill_cast_snapshot(changed("line_telegraph", {{"from", {{"x", 1}}}, {"to", {{"x", 1}}}})),
              EMPTY);
}

// In a list of fields a bad entry is dropped by itself and the rest survive, unlike a cast, where
// one bad part refuses everything.
TEST(EventParsers, HealingFields) {
    const auto field = [](Value id, Value position, Value remaining = 500) {
        return Value({{"id", std::move(id)}, {"owner_id", 7}, {"position", std::move(position)},
                      {"remaining_ms", std::move(remaining)}});
    };
    // Only the first and last entries survive. The others fall to a repeated id, a real x, a
    // negative remaining time, id 0 and a wrong kind. The last shows that a remaining time of 0.0
    // is fine although a real coordinate is not.
    const Value snapshots = {field(1, cell(1, 2, 0)),
                             field(1, cell(9, 9, 0)),  // same id: the first wins
                             field(2, {{"x", 1.0}, {"y", 2}, {"z", 0}}),
                             field(3, cell(3, 3, 0), -1),
                             field(0, cell(3, 3, 0)),
                             "field",
                             field(4, cell(-4, 4, 1), 0.0)};
    EXPECT_EQ(P::parse_healing_field_snapshots(snapshots),
              Value({{{"id", 1}, {"owner_id", 7}, {"tile", cell(1, 2, 0)}, {"remaining_ms", 500}},
                     {{"id", 4}, {"owner_id", 7}, {"tile", cell(-4, 4, 1)}, {"remaining_ms", 0}}}));
    // A single field that is not inside an array is not wrapped. The refusal is an empty array
    // here, not an empty object.
    EXPECT_EQ(P::parse_healing_field_snapshots(field(1, cell(1, 2, 0))), Value::array());

    // The tile is split on the wire: x and y belong to the event and z to its data.
    const auto activation = [](Value target_type, Value x) {
        return Value({{"type", "healing_field_activated"},
                      {"source_id", 7},
                      {"target_id", 9},
                      {"x", std::move(x)},
                      {"y", 4},
                      {"data", {{"field_id", 12}, {"target_type", std::move(target_type)}, {"z", 0}}}});
    };
    // The activation sends no remaining time, so the result has 0 there and keeps the keys of a
    // snapshot entry.
    EXPECT_EQ(P::parse_healing_field_activation(activation(" player ", 3)),
              Value({{"id", 12},
                     {"owner_id", 7},
                     {"tile", cell(3, 4, 0)},
                     {"remaining_ms", 0},
                     {"target_id", 9},
                     {"target_type", "player"}}));
    EXPECT_FALSE(P::parse_healing_field_activation(activation("monster", 3)).empty());
    EXPECT_TRUE(P::parse_healing_field_activation(activation("npc", 3)).empty());
    EXPECT_TRUE(P::parse_healing_field_activation(activation("player", 3.0)).empty());
}

}  // namespace
