// Encoding: presence rules, value checks and failure texts, in both modes.

#include <gtest/gtest.h>

#include "src/services/wire/wire_schema.h"
#include "tests/src/services/wire_test_util.h"

namespace {

using engine::Value;
using game::WireSchema;
using namespace wire_test;

// Builds a small message set and checks the exact frames the encoder makes from it, in binary and
// in JSON. The hello text is read once for each mode, so both schemas share the same types and
// differ only in format. Each test passes loose data to encode and compares the whole frame; a
// failure gives an empty string, with the reason in last_error. Warnings go to the log and are
// counted separately, because repeated failures are reported only once.
Hello encode_hello(const std::string& format) {
    Hello hello;
    hello.format = format;
    // A type's id is its position counted from 1, so record(2) means Inner, and inserting a type
    // shifts the references after it. Opt and Plain share the fields n, s and l, differing in the
    // omit flag, which lets one set of data show both presence rules.
    hello.types = {
        type("Opt", {field("n", kind(2), true), field("s", kind(6), true), field("l", list_of(kind(2)), true),
                     field("st", record(2), true), field("flag", kind(1))}),  // 1
        type("Inner", {field("x", kind(2))}),                                 // 2
        type("Plain", {field("n", kind(2)), field("s", kind(6)), field("l", list_of(kind(2)))}),  // 3
        type("Values", {field("i", kind(2), true), field("u", kind(3), true), field("c", kind(8), true),
                        field("m", {{"kind", 11}, {"key", kind(6)}, {"elem", kind(2)}}, true),
                        field("un", kind(12, {{"union", 1}}), true), field("st", record(2), true),
                        field("p", kind(6), true, 2)}),  // 4
        type("Chain", {field("next", record(5), true)}),  // 5
    };
    // The numbers are direction, opcode and type id; direction 2 is what the client sends. Type 0
    // means no body, as for "sit". "opt" stands in both directions to check that the incoming
    // entry doesn't hide the outgoing one.
    hello.messages = {message("opt", 2, 1, 1), message("plain", 2, 2, 3), message("values", 2, 3, 4),
                      message("chain", 2, 4, 5),  message("sit", 2, 5, 0),   message("opt", 1, 1, 1)};
    hello.unions = {{{"name", "U"}, {"types", {2}}}};
    return hello;
}

class WireEncode : public LogFixture {
protected:
    void SetUp() override {
        LogFixture::SetUp();
        binary = WireSchema::read_hello(encode_hello("binary").text(), false);
        json = WireSchema::read_hello(encode_hello("json").text(), false);
        ASSERT_TRUE(binary && json);
    }
    std::unique_ptr<WireSchema> binary;
    std::unique_ptr<WireSchema> json;
};

TEST_F(WireEncode, OmittedFieldsWithEmptyValuesStayOutPlainFieldsTravel) {
    const Value empties = {{"n", 0}, {"s", ""}, {"l", Value::array()}, {"flag", false}};
    // The bytes are length 2, opcode 1 and mask 0. A boolean has no bytes of its own: its mask bit
    // is its value, so false leaves nothing behind.
    EXPECT_EQ(binary->encode("opt", empties), bytes({0x02, 0x01, 0x00}));
    // Mask 7 marks all three fields present, followed by a zero integer, a zero text length and a
    // zero list count.
    EXPECT_EQ(binary->encode("plain", empties), bytes({0x05, 0x02, 0x07, 0x00, 0x00, 0x00}));
    // An empty dictionary for an omitted record still travels, as a record with mask 0.
    EXPECT_EQ(binary->encode("opt", {{"st", Value::object()}, {"flag", true}}), bytes({0x03, 0x01, 0x18, 0x00}));
    // The false flag is left out here as well, although it isn't marked omit, so both modes agree
    // on it.
    EXPECT_EQ(json->encode("opt", empties), R"([{"type":"opt","data":{}}])");
    EXPECT_EQ(json->encode("plain", empties), R"([{"type":"plain","data":{"n":0,"s":"","l":[]}}])");
}

TEST_F(WireEncode, ValuesAndTheirChecks) {
    struct Case {
        const char* what;
        Value data;
        std::string bytes;  // empty: fails with `error`
        const char* error;
    };
    // Each frame is length, opcode 3, mask, then values; field number k sets bit k, so "c", the
    // third, gives mask 4. Signed integers are zigzag coded: 3 becomes 6 and -1 becomes 1. UINT
    // 300 is 2 * 128 + 44, sent low group first as AC 02. Map entries follow a count and are
    // ordered by key, so "a" precedes "b" although it was given second.
    const std::vector<Case> cases = {
        {"whole real as INT", {{"i", 3.0}}, bytes({0x03, 0x03, 0x01, 0x06}), ""},
        {"negative INT", {{"i", -1}}, bytes({0x03, 0x03, 0x01, 0x01}), ""},
        {"UINT 300", {{"u", 300}}, bytes({0x04, 0x03, 0x02, 0xAC, 0x02}), ""},
        {"colour either case", {{"c", "#FFAA00"}}, bytes({0x05, 0x03, 0x04, 0xFF, 0xAA, 0x00}), ""},
        {"map keys sorted", {{"m", {{"b", 2}, {"a", 1}}}}, bytes({0x09, 0x03, 0x08, 0x02, 0x01, 'a', 0x02, 0x01, 'b', 0x04}), ""},
        {"pointer field gets flag 1", {{"p", "x"}}, bytes({0x05, 0x03, 0x40, 0x01, 0x01, 'x'}), ""},
        {"fractional INT", {{"i", 3.5}}, "", "want an integer, got float"},
        {"text as INT", {{"i", "7"}}, "", "want an integer, got string"},
        {"INT past 64 bits", {{"i", 1e300}}, "", "number out of the 64-bit range"},
        {"INT far below", {{"i", -1e30}}, "", "number out of the 64-bit range"},
        {"negative UINT", {{"u", -1}}, "", "want a non-negative integer"},
        {"short colour", {{"c", "#fa0"}}, "", "#fa0 is not a #rrggbb colour"},
        {"bad hex colour", {{"c", "#ggaa00"}}, "", "#ggaa00 is not a #rrggbb colour"},
        {"union", {{"un", {{"x", 1}}}}, "", "a client cannot send kind 12"},
        {"record not an object", {{"st", 5}}, "", "values.st: want an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(binary->encode("values", c.data), c.bytes);
        EXPECT_EQ(binary->last_error(), c.error);
    }
    EXPECT_EQ(warned({"wire_message_unwritable", "type=values", "error=\"want an integer, got float\""}), 1);
    // Nine cases fail, yet the type is reported once, with the text of the first failure. Moving
    // another failing case ahead of the fractional one would change the text expected above.
    EXPECT_EQ(warned({"wire_message_unwritable"}), 1);
}

TEST_F(WireEncode, JsonModeSendsColourAndNegativeUintUnchecked) {
    // The fields come out in the type's declared order, u before c, not in the order the data
    // lists them.
    EXPECT_EQ(json->encode("values", {{"c", "#fa0"}, {"u", -1}}), R"([{"type":"values","data":{"u":-1,"c":"#fa0"}}])");
    // Integers are still checked in this mode: a fraction or an overflow fails just as in binary.
    EXPECT_EQ(json->encode("values", {{"i", 3.5}}), "");
    EXPECT_EQ(json->last_error(), "want an integer, got float");
    EXPECT_EQ(json->encode("values", {{"i", 1e300}}), "");
    EXPECT_EQ(json->last_error(), "number out of the 64-bit range");
    // A message without a body gets no "data" key at all, rather than an empty object.
    EXPECT_EQ(json->encode("sit"), R"([{"type":"sit"}])");
}

TEST_F(WireEncode, UnknownMessagesAndKeys) {
    EXPECT_EQ(binary->encode("nope", {{"a", 1}}), "");
    EXPECT_EQ(binary->encode("nope"), "");
    // Two attempts, with and without data, share one warning for the name.
    EXPECT_EQ(warned({"wire_unknown_outgoing", "type=nope"}), 1);
    EXPECT_FALSE(binary->has_outgoing("nope"));
    EXPECT_TRUE(binary->has_outgoing("opt"));  // also declared incoming under the same name
    // Undeclared keys are left out and reported once per record context and key.
    EXPECT_EQ(binary->encode("opt", {{"n", 1}, {"extra", 2}}), bytes({0x03, 0x01, 0x01, 0x02}));
    // The repeat must give the same bytes but no second warning. Mask 1 and the zigzag value 2
    // carry n = 1; the extra key leaves no trace.
    EXPECT_EQ(binary->encode("opt", {{"n", 1}, {"extra", 2}}), bytes({0x03, 0x01, 0x01, 0x02}));
    EXPECT_EQ(binary->encode("opt", {{"st", {{"x", 1}, {"y", 2}}}}), bytes({0x04, 0x01, 0x08, 0x01, 0x02}));
    EXPECT_EQ(warned({"wire_unknown_field", "type=opt", "field=extra"}), 1);
    // Fields inside a nested record are reported under the path to it, which keeps this "y" apart
    // from a "y" in another record.
    EXPECT_EQ(warned({"wire_unknown_field", "type=opt.st", "field=y"}), 1);
    // A message without a body ignores its data; non-dictionary data counts as empty.
    EXPECT_EQ(binary->encode("sit", {{"a", 1}}), bytes({0x01, 0x05}));
    // Mask 0 shows that even plain fields travel only when the data has their key; the zeros sent
    // for "plain" earlier were given explicitly.
    EXPECT_EQ(binary->encode("plain", "not a dictionary"), bytes({0x02, 0x02, 0x00}));
}

TEST_F(WireEncode, NestingDeeperThanTheCapFails) {
    const auto chain = [](int links) {
        Value data = Value::object();
        // Wraps from the inside out, so the result holds links + 1 records: 63 links make 64
        // levels, the most allowed, and 64 links make 65. The innermost empty record counts too,
        // since an empty dictionary still travels.
        for (int i = 0; i < links; ++i) data = Value{{"next", std::move(data)}};
        return data;
    };
    EXPECT_FALSE(binary->encode("chain", chain(63)).empty()) << binary->last_error();
    EXPECT_EQ(binary->encode("chain", chain(64)), "");
    EXPECT_EQ(binary->last_error(), "nesting deeper than 64 levels");
    EXPECT_EQ(json->encode("chain", chain(64)), "");
    EXPECT_EQ(json->last_error(), "nesting deeper than 64 levels");
}

}  // namespace
