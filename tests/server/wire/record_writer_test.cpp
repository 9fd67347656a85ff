// A record written member by member must be the bytes the wire makes of the same fields as a
// value: set in any order, set again, cleared, as numbers, words, flags, cells and values.

#include <gtest/gtest.h>

#include <vector>

#include "server/wire/record_writer.h"

namespace {

using engine::Value;

enum class How { NUMBER, FLAG, TEXT, CELL, EMPTY_LIST, VALUE };
struct Set {
    const char* name;
    How how;
    Value v;
};

// The same fields as a value (a key set again keeps the last) and through the writer.
std::pair<std::string, std::string> both(const std::vector<Set>& sets) {
    const lwwire::ServerWire wire(lwwire::game_schema(), true);
    lwwire::RecordWriter w(lwwire::game_schema(), "PlayerDelta");
    w.clear();
    Value as_value = Value::object();
    for (const Set& s : sets) {
        Value& slot = as_value[s.name];
        const std::optional<std::size_t> m = w.member(s.name);
        switch (s.how) {
            case How::NUMBER: slot = s.v; if (m) w.number(*m, s.v.get<std::int64_t>()); break;
            case How::FLAG: slot = s.v; if (m) w.flag(*m, s.v.get<bool>()); break;
            case How::TEXT: slot = s.v; if (m) w.text(*m, s.v.get<std::string>()); break;
            case How::CELL:
                slot = {{"x", s.v[0]}, {"y", s.v[1]}, {"z", s.v[2]}};
                if (m) w.cell(*m, s.v[0].get<int>(), s.v[1].get<int>(), s.v[2].get<int>());
                break;
            case How::EMPTY_LIST: slot = Value::array(); if (m) w.empty_list(*m); break;
            case How::VALUE: slot = s.v; if (m) w.value(*m, s.v); break;
        }
    }
    std::string written = "\x01";  // appended after what the string held
    w.append_to(written);
    return {"\x01" + wire.record_bytes("PlayerDelta", as_value), written};
}

TEST(RecordWriter, WritesTheBytesTheWireMakesOfTheSameFieldsAsAValue) {
    const struct {
        const char* name;
        std::vector<Set> sets;
    } cases[] = {
        {"a walker's delta, out of the record's order",
         {{"facing", How::TEXT, "SE"}, {"id", How::NUMBER, 7}, {"position", How::CELL, {300, -2, 0}},
          {"hp", How::NUMBER, 30}, {"active_conditions", How::EMPTY_LIST, nullptr},
          {"is_playing_dead", How::FLAG, false}, {"pvp_zone", How::TEXT, "safe"}, {"last_processed_seq", How::NUMBER, 1234567}}},
        {"set again, cleared by a null or a false flag",
         {{"hp", How::NUMBER, 30}, {"shop", How::VALUE, {{"open", true}, {"name", "Wares"}}}, {"position_authoritative", How::FLAG, true},
          {"teleport", How::FLAG, true}, {"hp", How::NUMBER, -12}, {"shop", How::VALUE, nullptr},
          {"position_authoritative", How::FLAG, false}}},
        {"words the dictionary lacks, records and lists as values, a key the record lacks",
         {{"facing", How::TEXT, "sideways"}, {"outfit", How::VALUE, {{"outfit_id", "Knight_Male"}, {"body", "#3366cc"}}},
          {"active_conditions", How::VALUE, Value::array({{{"effect_id", 3}, {"remaining_ms", 900}, {"value", 2}}})},
          {"no_such_field", How::NUMBER, 5}, {"name", How::TEXT, "Ädelheid"}, {"is_dead", How::VALUE, false},
          {"position", How::VALUE, {{"x", 1}, {"y", 2}, {"z", 3}}}}},
        {"numbers and flags where the wire wants other shapes",
         {{"hp_regen", How::NUMBER, 2}, {"is_dead", How::FLAG, true}, {"is_sitting", How::FLAG, false}, {"id", How::NUMBER, 0}}},
        {"nothing", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [wanted, written] = both(c.sets);
        EXPECT_EQ(written, wanted);
    }
}

TEST(RecordWriter, AValueTheSchemaCannotCarryThrowsAsTheWireDoes) {
    const lwwire::ServerWire wire(lwwire::game_schema(), true);
    lwwire::RecordWriter w(lwwire::game_schema(), "PlayerDelta");
    EXPECT_THROW(w.text(*w.member("level"), "high"), std::exception);
    EXPECT_THROW((void)wire.record_bytes("PlayerDelta", {{"level", "high"}}), std::exception);
    EXPECT_THROW(lwwire::RecordWriter(lwwire::game_schema(), "NoSuchRecord"), std::invalid_argument);
}

// A colour goes as its three bytes; what is not six plain digits is read as it always was.
TEST(ServerWire, AColourIsItsThreeBytesAndOddTextIsReadAsBefore) {
    const lwwire::ServerWire wire(lwwire::game_schema(), true);
    const struct {
        const char* body;
        const char* bytes;  // null: refused
    } cases[] = {
        {"#3366cc", "\x33\x66\xcc"},
        {"#A0b1C2", "\xa0\xb1\xc2"},
        {"#1g2233", "\x01\x22\x33"},  // a digit then a letter outside the digits: the digit alone
        {"#12", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const Value look = {{"body", c.body}};
        if (!c.bytes) {
            EXPECT_THROW((void)wire.record_bytes("OutfitLook", look), std::exception);
            continue;
        }
        // The mask (the body is the second member), then its bytes.
        EXPECT_EQ(wire.record_bytes("OutfitLook", look), std::string("\x04") + c.bytes);
    }
}

}  // namespace
