// Decoding: presence masks, pointer modes, frames of several messages, and
// every failure text with its once-only warning.

#include <gtest/gtest.h>

#include <fstream>

#include "src/services/wire/wire_schema.h"
#include "tests/src/services/wire_test_util.h"

namespace {

using engine::Value;
using game::WireSchema;
using namespace wire_test;

std::vector<Value> numbered_fields(int count, const Value& desc) {
    std::vector<Value> fields;
    for (int i = 0; i < count; ++i) fields.push_back(field("f" + std::to_string(i), desc));
    return fields;
}

// Types and messages share ids: message "t<id>" (opcode id) reads type id.
Hello decode_hello(const char* format = "binary") {
    Hello hello;
    hello.format = format;
    const Value self_chain = {{"kind", 9}, {"type", 9}};
    hello.types = {
        type("Inner", {field("x", kind(2))}),                                               // 1
        type("Flags", {field("plain", kind(1)), field("gone", kind(1), true),               // 2
                       field("nullable", kind(6), false, 2), field("text", kind(6)),
                       field("skipped", kind(6), true)}),
        type("Five", numbered_fields(5, kind(1))),                                          // 3
        type("Six", numbered_fields(6, kind(1))),                                           // 4
        type("Sixty3", numbered_fields(63, kind(1))),                                       // 5
        type("Sixty4", numbered_fields(64, kind(1))),                                       // 6
        type("Bad", {field("s", kind(6)), field("l", list_of(kind(2))), field("st", record(99)),  // 7
                     field("d", kind(7, {{"dict", 1}})), field("u", kind(12, {{"union", 1}})),
                     field("k", kind(13)), field("f", kind(4)), field("i", kind(2))}),
        type("Pair", {field("a", kind(2)), field("b", kind(2))}),                           // 8
        type("Chain", {field("next", self_chain, true, 2)}),                                // 9
        type("Wide", numbered_fields(64, kind(6))),                                         // 10
        type("Wides", {field("l", list_of(record(10)))}),                                   // 11
        type("Words", {field("l", list_of(kind(7, {{"dict", 2}})))}),                       // 12
    };
    for (int id = 1; id <= 12; ++id) hello.messages.push_back(message("t" + std::to_string(id), 1, id, id));
    hello.messages.push_back(message("bare", 1, 20, 0));
    hello.unions = {{{"name", "One"}, {"types", {1}}}};
    hello.dicts = {{{"name", "two"}, {"values", {"a", "b"}}}, {{"name", "long"}, {"values", {std::string(1000, 'w')}}}};
    return hello;
}

class WireDecode : public LogFixture {
protected:
    void SetUp() override {
        LogFixture::SetUp();
        schema = WireSchema::read_hello(decode_hello().text(), false);
        json_schema = WireSchema::read_hello(decode_hello("json").text(), false);
        ASSERT_TRUE(schema && json_schema);
    }
    std::vector<game::WireMessage> decode(const std::string& frame) { return schema->decode_frame(frame, true); }
    std::unique_ptr<WireSchema> schema;
    std::unique_ptr<WireSchema> json_schema;  // the same message set in JSON mode
};

TEST_F(WireDecode, PresenceMaskAndPointerModes) {
    // plain bit set (no bytes), gone clear, nullable flag 0, text absent.
    auto m = decode(bytes({0x03, 0x02, 0x05, 0x00}));
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].data.dump(), R"({"plain":true,"nullable":null,"text":null})");
    // Nothing set: the plain boolean reads false even without omit, omitted keys are left out.
    m = decode(bytes({0x02, 0x02, 0x00}));
    EXPECT_EQ(m[0].data.dump(), R"({"plain":false,"nullable":null,"text":null})");
    // Flag 1: the value follows.
    m = decode(bytes({0x05, 0x02, 0x04, 0x01, 0x01, 'z'}));
    EXPECT_EQ(m[0].data.dump(), R"({"plain":false,"nullable":"z","text":null})");
}

TEST_F(WireDecode, MaskBitsBeyondTheFieldCountFail) {
    EXPECT_TRUE(decode(bytes({0x02, 0x03, 0x20})).empty());
    EXPECT_EQ(schema->last_error(), "Five: presence mask names fields it does not have");
    auto six = decode(bytes({0x02, 0x04, 0x20}));
    ASSERT_EQ(six.size(), 1u);
    EXPECT_EQ(six[0].data["f5"], true);
    // Bit 63 is checked for a 63-field type too; a 64-field type reads it.
    const std::string bit63 = bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01});
    EXPECT_TRUE(decode(bytes({0x0B, 0x05}) + bit63).empty());
    EXPECT_EQ(schema->last_error(), "Sixty3: presence mask names fields it does not have");
    auto sixty4 = decode(bytes({0x0B, 0x06}) + bit63);
    ASSERT_EQ(sixty4.size(), 1u);
    EXPECT_EQ(sixty4[0].data["f63"], true);
    EXPECT_EQ(sixty4[0].data["f0"], false);
}

struct FailCase {
    const char* what;
    std::string body;  // after the opcode of message t7; in JSON mode the text of its "data"
    const char* error;
    bool json = false;
};

TEST_F(WireDecode, EveryFailureTextDropsTheMessage) {
    const std::vector<FailCase> cases = {
        {"string past the end", bytes({0x01, 0x05, 'a', 'b'}), "truncated"},
        {"varint of 11 bytes", bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}),
         "varint too long"},
        {"count past the end", bytes({0x02, 0xE8, 0x07, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
         "count 1000 past the message end"},
        {"no such type", bytes({0x04, 0x00}), "no type 99"},
        {"dictionary index", bytes({0x08, 0x03}), "index 3 past a dictionary"},
        {"union member 0", bytes({0x10, 0x00}), "0 is not a union member"},
        {"union member out of range", bytes({0x10, 0x02, 0x01, 0x02}), "2 is not a union member"},
        {"unknown kind", bytes({0x20, 0x00}), "unknown kind 13"},
        {"float32 NaN", bytes({0x40, 0x00, 0x00, 0xC0, 0x7F}), "number is not finite"},
        {"float32 infinity", bytes({0x40, 0x00, 0x00, 0x80, 0x7F}), "number is not finite"},
        {"bytes left over", bytes({0x80, 0x01, 0x02, 0xAA, 0xBB}), "2 bytes left over"},
        {"mask past the end", bytes({}), "truncated"},
        {"JSON: text for an int", R"({"i":"7"})", "want a number", true},
        {"JSON: list for a float", R"({"f":[1.5]})", "want a number", true},
        {"JSON: number for a list", R"({"l":3})", "want a list", true},
        {"JSON: list for a union", R"({"u":[1]})", "want an object", true},
        {"JSON: text for the record", R"("x")", "Bad: want an object", true},
        {"JSON: @type outside the union", R"({"u":{"@type":"Pair","a":1}})", "Pair is not a union member", true},
        {"JSON: union without @type", R"({"u":{"x":1}})", " is not a union member", true},
        {"JSON: int of 2^63", R"({"i":9223372036854775808})", "number out of the 64-bit range", true},
        {"JSON: int past 2^64", R"({"i":18446744073709551616})", "number out of the 64-bit range", true},
        {"JSON: int below -2^63", R"({"i":-10000000000000000000})", "number out of the 64-bit range", true},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.json) {
            EXPECT_TRUE(json_schema->decode_frame(R"([{"type":"t7","data":)" + c.body + "}]", false).empty());
            EXPECT_EQ(json_schema->last_error(), c.error);
            continue;
        }
        const std::string body = bytes({0x07}) + c.body;
        EXPECT_TRUE(decode(bytes({static_cast<int>(body.size())}) + body).empty());
        EXPECT_EQ(schema->last_error(), c.error);
    }
    // One warning for the type, carrying the first failure text, whichever codec read it.
    EXPECT_EQ(warned({"wire_message_unreadable", "type=t7", "error=truncated"}), 1);
    EXPECT_EQ(warned({"wire_message_unreadable"}), 1);
}

TEST_F(WireDecode, NestingDeeperThanTheCapFails) {
    const auto chain = [](int links) {
        std::string body = bytes({0x09});
        for (int i = 0; i < links; ++i) body += bytes({0x01, 0x01});  // mask 1, flag 1
        body += bytes({0x00});
        return body;
    };
    const auto frame = [](const std::string& body) {
        std::string out;
        game::wire::WireBinaryWriter::put_uvarint(out, body.size());
        return out + body;
    };
    ASSERT_EQ(decode(frame(chain(63))).size(), 1u) << schema->last_error();
    EXPECT_TRUE(decode(frame(chain(64))).empty());
    EXPECT_EQ(schema->last_error(), "nesting deeper than 64 levels");
    EXPECT_TRUE(decode(frame(chain(100000))).empty());
}

TEST_F(WireDecode, ABadMessageBetweenTwoGoodOnesLeavesBoth) {
    const std::string pair1 = bytes({0x04, 0x08, 0x03, 0x02, 0x04});  // a=1 b=2
    const std::string bad = bytes({0x03, 0x08, 0x04, 0x00});          // mask bit 2 on a 2-field type
    const std::string pair2 = bytes({0x03, 0x08, 0x01, 0x06});        // a=3, b null
    auto m = decode(pair1 + bad + pair2);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].data.dump(), R"({"a":1,"b":2})");
    EXPECT_EQ(m[1].data.dump(), R"({"a":3,"b":null})");
    EXPECT_EQ(warned({"wire_message_unreadable", "type=t8"}), 1);
}

TEST_F(WireDecode, FrameLevelSkipsAndStops) {
    const std::string pair = bytes({0x04, 0x08, 0x03, 0x02, 0x04});
    // An unknown opcode is skipped and reported once for that opcode.
    EXPECT_EQ(decode(pair + bytes({0x01, 0x33})).size(), 1u);
    EXPECT_EQ(decode(pair + bytes({0x01, 0x33})).size(), 1u);
    EXPECT_EQ(warned({"wire_unknown_opcode", "opcode=51"}), 1);
    // A length longer than the rest of the frame ends the frame.
    EXPECT_EQ(decode(pair + bytes({0x09, 0x08, 0x01})).size(), 1u);
    EXPECT_EQ(warned({"wire_bad_message_length", "at=5"}), 1);
    // Opcode 0 (a hello) and an empty message are skipped silently.
    EXPECT_EQ(decode(bytes({0x02, 0x00, 0x07}) + bytes({0x00}) + pair).size(), 1u);
    // A message without a body gets null data and ignores trailing bytes.
    auto m = decode(bytes({0x03, 0x14, 0xAA, 0xBB}));
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].type, "bare");
    EXPECT_TRUE(m[0].data.is_null());
    EXPECT_EQ(warned({"wire_message_unreadable"}), 0);
}

TEST_F(WireDecode, ListAndMapCountsAreBoundedByTheBytesLeft) {
    // A count of 2^62 never sizes an array.
    const std::string body = bytes({0x07, 0x02, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x40});
    EXPECT_TRUE(decode(bytes({static_cast<int>(body.size())}) + body).empty());
    EXPECT_EQ(schema->last_error(), "count 4611686018427387904 past the message end");
}

// A few bytes that claim many values: a list of empty 64-field records (each
// one byte, 64 keys), or of one-byte indexes into a long dictionary text.
struct AmplifyingCase {
    const char* what;
    std::string binary_body;  // after the length: opcode and record
    std::string json;         // the same in the JSON form (empty: texts travel in place there)
};

std::vector<AmplifyingCase> amplifying_cases() {
    const auto list_body = [](int opcode, int count, char element) {
        std::string body = bytes({opcode, 0x01});
        game::wire::WireBinaryWriter::put_uvarint(body, static_cast<std::uint64_t>(count));
        return body + std::string(static_cast<std::size_t>(count), element);
    };
    const auto json_list = [](const char* type, int count, const std::string& element) {
        std::string items;
        for (int i = 0; i < count; ++i) items += (i ? "," : "") + element;
        return R"({"type":")" + std::string(type) + R"(","data":{"l":[)" + items + "]}}";
    };
    return {
        {"empty records", list_body(11, 20000, 0x00), json_list("t11", 20000, "{}")},
        {"dictionary texts", list_body(12, 20000, 0x01), ""},
    };
}

TEST_F(WireDecode, AFrameBuildsNoMoreThanItsBudgetAndTheOtherMessagesStand) {
    const std::string pair = bytes({0x04, 0x08, 0x03, 0x02, 0x04});
    const std::string pair_json = R"({"type":"t8","data":{"a":1,"b":2}})";
    for (const AmplifyingCase& c : amplifying_cases()) {
        SCOPED_TRACE(c.what);
        std::string frame;
        game::wire::WireBinaryWriter::put_uvarint(frame, c.binary_body.size());
        frame = pair + frame + c.binary_body + pair;
        struct Mode {
            WireSchema* schema;
            std::string frame;
            bool binary;
        };
        for (const Mode& mode : {Mode{schema.get(), frame, true},
                                 Mode{json_schema.get(), "[" + pair_json + "," + c.json + "," + pair_json + "]", false}}) {
            if (!mode.binary && c.json.empty()) continue;
            SCOPED_TRACE(mode.binary ? "binary" : "json");
            auto m = mode.schema->decode_frame(mode.frame, mode.binary);
            ASSERT_EQ(m.size(), 2u);
            EXPECT_EQ(m[0].type, "t8");
            EXPECT_EQ(m[1].data.dump(), R"({"a":1,"b":2})");
            const game::wire::DecodeStats& stats = mode.schema->last_decode_stats();
            EXPECT_EQ(stats.limit, 64 * mode.frame.size() + 65536);
            // Stopped at the budget: no more than one step past it ever held.
            EXPECT_LE(stats.peak_values, stats.limit);
            EXPECT_LE(stats.peak_bytes, stats.limit + 2048);
            EXPECT_GT(stats.peak_bytes, stats.limit);
        }
    }
    // Once for each message type, whichever mode met it first.
    EXPECT_EQ(warned({"wire_message_unreadable", "type=t11", "frame decodes past its budget"}), 1);
    EXPECT_EQ(warned({"wire_message_unreadable", "type=t12", "frame decodes past its budget"}), 1);
}

// A JSON tree costs many times its text, so it is booked while it is parsed: a frame past
// the JSON cap is refused unread, one whose tree would pass its budget stops part-way, and
// the memory taken comes back.
TEST_F(WireDecode, AJsonFrameIsRefusedBeforeItsTreeOutgrowsItsBudget) {
    const auto resident_kb = [] {
        std::ifstream status("/proc/self/status");
        std::string key;
        long kb = 0;
        while (status >> key)
            if (key == "VmRSS:" && status >> kb) break;
        return kb;
    };
    const auto records = [](std::size_t count, const std::string& record) {
        std::string items;
        items.reserve(count * (record.size() + 1));
        for (std::size_t i = 0; i < count; ++i) items += (i ? "," : "") + record;
        return R"([{"type":"t11","data":{"l":[)" + items + "]}}]";
    };
    struct Case {
        const char* what;
        std::string frame;
        const char* warning;
    };
    const Case cases[] = {
        {"2.7 million empty records (8.1 MB)", records(2'700'000, "{}"), "wire_json_frame_too_large"},
        {"nested empty records under the cap", records(game::wire::MAX_JSON_FRAME_BYTES / 14, R"({"":{"":{}}})"),
         "wire_json_frame_past_budget"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const long before = resident_kb();
        EXPECT_TRUE(json_schema->decode_frame(c.frame, false).empty());
        EXPECT_EQ(warned({c.warning}), 1);
        EXPECT_LE(resident_kb(), 2 * before) << "the refused frame's memory stayed taken";
    }
    // A frame within its budget still reads.
    std::string pairs = "[";
    for (int i = 0; i < 1000; ++i) pairs += std::string(i ? "," : "") + R"({"type":"t8","data":{"a":1,"b":2}})";
    EXPECT_EQ(json_schema->decode_frame(pairs + "]", false).size(), 1000u);
}

TEST_F(WireDecode, JsonMessageNestedPastTheCapFailsAloneAndIsNeverBuilt) {
    std::string deep = "1";
    for (int i = 0; i < 5000; ++i) deep = "[" + deep + "]";
    const std::string pair = R"({"type":"t8","data":{"a":1,"b":2}})";
    const std::string frame = "[" + pair + R"(,{"type":"t7","data":{"l":)" + deep + "}}," + pair + "]";
    auto m = json_schema->decode_frame(frame, false);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].data.dump(), R"({"a":1,"b":2})");
    EXPECT_EQ(m[1].type, "t8");
    EXPECT_EQ(warned({"wire_message_unreadable", "type=t7", "nesting deeper than 64 levels"}), 1);
    // A deep value inside an envelope that is not a message costs nothing else.
    EXPECT_EQ(json_schema->decode_frame("[" + deep + "," + pair + "]", false).size(), 1u);
}

}  // namespace
