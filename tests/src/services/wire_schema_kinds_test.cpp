// Every value kind, byte for byte, in both directions and both modes.

#include <gtest/gtest.h>

#include "src/services/wire/wire_schema.h"
#include "tests/src/services/wire_test_util.h"

namespace {

using engine::Value;
using game::WireSchema;
using namespace wire_test;

// One row feeds both the binary and the JSON test: value_bytes and json are two forms of one
// value, and both must decode to `decoded`.
struct KindCase {
    const char* name;
    Value desc;
    int ptr;
    std::string value_bytes;  // the field's bytes after the presence mask
    Value decoded;
    // False where the decoded value no longer says how to write it back: the all-ones unsigned
    // number has become -1, and the union value has lost its "@type".
    bool encodable;
    Value json;  // the same value in the JSON form
};

// Also the first opcode: kinds_hello and the binary test both count up from here in row order, so
// int_300, the third row, has type and opcode 5. Another helper type ahead of the rows would shift
// this number.
constexpr int FIRST_CASE_TYPE = 3;  // types 1 and 2 are Inner {x} and Other {y}

// The elements are signed integers, so the element bytes 0x02 and 0x04 in the rows below stand for
// 1 and 2.
Value map_of(Value key) { return {{"kind", 11}, {"key", std::move(key)}, {"elem", kind(2)}}; }

// Signed integers are zigzag varints: 300 becomes 600, written D8 04, and -1 becomes 1. Unsigned
// ones skip the zigzag step, so 300 is AC 02. Dictionary indexes start at 1, since 0 announces a
// string written in place: 00 02 'z' 'z' is "zz". Map entries stand in the order the encoder must
// write them, which the byte comparison checks.
std::vector<KindCase> kind_cases() {
    // int_min and uint_all_bits have the same ten value bytes; only the kind decides that one is
    // the smallest signed number and the other comes out as -1.
    const Value int_min = std::numeric_limits<std::int64_t>::min();
    return {
        {"bool_pointer", kind(1), 1, bytes({0x01}), true, true, true},
        {"int_minus_one", kind(2), 0, bytes({0x01}), -1, true, -1},
        {"int_300", kind(2), 0, bytes({0xD8, 0x04}), 300, true, 300},
        {"int_min", kind(2), 0, bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}), int_min, true,
         int_min},
        {"uint_300", kind(3), 0, bytes({0xAC, 0x02}), 300, true, 300},
        {"uint_all_bits", kind(3), 0, bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}), -1, false,
         std::numeric_limits<std::uint64_t>::max()},
        {"float32", kind(4), 0, bytes({0x00, 0x00, 0xC0, 0x3F}), 1.5, true, 1.5},
        {"float64", kind(5), 0, bytes({0, 0, 0, 0, 0, 0, 0, 0xC0}), -2.0, true, -2.0},
        {"string_utf8", kind(6), 0, bytes({0x03, 'h', 0xC3, 0xA9}), "h\xC3\xA9", true, "h\xC3\xA9"},
        {"dict_index", kind(7, {{"dict", 1}}), 0, bytes({0x02}), "b", true, "b"},
        {"dict_in_place", kind(7, {{"dict", 1}}), 0, bytes({0x00, 0x02, 'z', 'z'}), "zz", true, "zz"},
        {"color", kind(8), 0, bytes({0xFF, 0xAA, 0x00}), "#ffaa00", true, "#ffaa00"},
        {"struct", record(1), 0, bytes({0x01, 0x04}), {{"x", 2}}, true, {{"x", 2}}},
        {"list", list_of(kind(2)), 0, bytes({0x02, 0x02, 0x01}), {1, -1}, true, {1, -1}},
        {"map_int_keys", {{"kind", 11}, {"key", kind(2)}, {"elem", kind(6)}}, 0,
         bytes({0x02, 0x02, 0x01, 'a', 0x06, 0x01, 'b'}), {{"1", "a"}, {"3", "b"}}, true, {{"1", "a"}, {"3", "b"}}},
        // Every key kind: a decoded map writes back the bytes it was read from.
        {"map_bool_keys", map_of(kind(1)), 0, bytes({0x02, 0x00, 0x02, 0x01, 0x04}), {{"false", 1}, {"true", 2}}, true,
         {{"false", 1}, {"true", 2}}},
        {"map_uint_keys", map_of(kind(3)), 0, bytes({0x02, 0x05, 0x02, 0x07, 0x04}), {{"5", 1}, {"7", 2}}, true,
         {{"5", 1}, {"7", 2}}},
        {"map_float32_keys", map_of(kind(4)), 0, bytes({0x01, 0x00, 0x00, 0xC0, 0x3F, 0x02}), {{"1.5", 1}}, true,
         {{"1.5", 1}}},
        {"map_float64_keys", map_of(kind(5)), 0, bytes({0x02, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0x02, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F, 0x04}),
         {{"-2.0", 1}, {"1.5", 2}}, true, {{"-2.0", 1}, {"1.5", 2}}},
        {"map_string_keys", map_of(kind(6)), 0, bytes({0x02, 0x01, 'a', 0x02, 0x01, 'b', 0x04}), {{"a", 1}, {"b", 2}},
         true, {{"a", 1}, {"b", 2}}},
        {"map_dict_keys", map_of(kind(7, {{"dict", 1}})), 0, bytes({0x02, 0x01, 0x02, 0x02, 0x04}), {{"a", 1}, {"b", 2}},
         true, {{"a", 1}, {"b", 2}}},
        {"map_color_keys", map_of(kind(8)), 0, bytes({0x02, 0, 0, 0, 0x02, 0xFF, 0xAA, 0x00, 0x04}),
         {{"#000000", 1}, {"#ffaa00", 2}}, true, {{"#000000", 1}, {"#ffaa00", 2}}},
        {"union", kind(12, {{"union", 1}}), 0, bytes({0x02, 0x01, 0x01, 'q'}), {{"y", "q"}}, false,
         {{"@type", "Other"}, {"y", "q"}}},
    };
}

Hello kinds_hello(const std::string& format) {
    Hello hello;
    hello.format = format;
    hello.types = {type("Inner", {field("x", kind(2))}), type("Other", {field("y", kind(6))})};
    hello.unions = {{{"name", "Either"}, {"types", {1, 2}}}};
    hello.dicts = {{{"name", "letters"}, {"values", {"a", "b"}}}};
    int id = FIRST_CASE_TYPE;
    for (const KindCase& c : kind_cases()) {
        hello.types.push_back(type(c.name, {field("v", c.desc, false, c.ptr)}));
        // Both directions use the same type and the same opcode, so the frame a row is decoded
        // from is also the frame its encoding must produce.
        hello.messages.push_back(message(std::string("m_") + c.name, 1, id, id));
        hello.messages.push_back(message(std::string("o_") + c.name, 2, id, id));
        ++id;
    }
    return hello;
}

// [length][opcode][mask 1][value]
std::string one_field_frame(int opcode, const std::string& value_bytes) {
    // Mask 1 marks the only field as present. The length counts opcode, mask and value but not
    // itself: int_300 gives 04 05 01 D8 04. It is written as a single byte, which fits these short
    // rows; the longest body is 21 bytes.
    const std::string body = bytes({opcode, 0x01}) + value_bytes;
    return bytes({static_cast<int>(body.size())}) + body;
}

class WireKinds : public LogFixture {};

TEST_F(WireKinds, BinaryDecodeAndEncodeAreByteExact) {
    auto schema = WireSchema::read_hello(kinds_hello("binary").text(), false);
    ASSERT_TRUE(schema);
    EXPECT_TRUE(schema->binary);
    int opcode = FIRST_CASE_TYPE;
    for (const KindCase& c : kind_cases()) {
        SCOPED_TRACE(c.name);
        const std::string frame = one_field_frame(opcode, c.value_bytes);
        auto messages = schema->decode_frame(frame, true);
        ASSERT_EQ(messages.size(), 1u) << schema->last_error();
        EXPECT_EQ(messages[0].type, std::string("m_") + c.name);
        EXPECT_EQ(messages[0].data, Value({{"v", c.decoded}}));
        if (c.encodable) {
            EXPECT_EQ(schema->encode(std::string("o_") + c.name, {{"v", c.decoded}}), frame);
        }
        // Runs for rows that are not encoded as well; skipping it once would put each later row on
        // the wrong opcode.
        ++opcode;
    }
    EXPECT_TRUE(warnings().empty());
}

TEST_F(WireKinds, JsonDecodeAndEncodeMatchTheBinaryValues) {
    auto schema = WireSchema::read_hello(kinds_hello("json").text(), false);
    ASSERT_TRUE(schema);
    EXPECT_FALSE(schema->binary);
    for (const KindCase& c : kind_cases()) {
        SCOPED_TRACE(c.name);
        Value frame = Value::array();
        frame.push_back({{"type", std::string("m_") + c.name}, {"data", {{"v", c.json}}}});
        auto messages = schema->decode_frame(frame.dump(), false);
        ASSERT_EQ(messages.size(), 1u) << schema->last_error();
        EXPECT_EQ(messages[0].data, Value({{"v", c.decoded}}));
        if (!c.encodable) continue;
        Value sent = Value::array();
        sent.push_back({{"type", std::string("o_") + c.name}, {"data", {{"v", c.json}}}});
        // Comparing the text, not the parsed value, also fixes the order of the keys and the
        // spelling of numbers.
        EXPECT_EQ(schema->encode(std::string("o_") + c.name, {{"v", c.decoded}}), sent.dump());
    }
    EXPECT_TRUE(warnings().empty());
}

TEST_F(WireKinds, FrameKindMustMatchTheModeAndIsReportedOnce) {
    auto schema = WireSchema::read_hello(kinds_hello("binary").text(), false);
    ASSERT_TRUE(schema);
    // "[]" holds no messages, so the empty result alone would prove nothing; the warning shows
    // that the frame was refused for being text. The second call must add no second line.
    EXPECT_TRUE(schema->decode_frame("[]", false).empty());
    EXPECT_TRUE(schema->decode_frame("[]", false).empty());
    EXPECT_EQ(warned({"wire_wrong_frame_type", "binary=false"}), 1);
}

}  // namespace
