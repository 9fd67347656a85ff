// Reading the hello, and the client's codec against the stand-in server's
// separately written encoder.

#include <gtest/gtest.h>

#include "src/services/wire/wire_schema.h"
#include "tests/src/services/wire_test_util.h"
#include "tests/support/game/server_wire.h"

namespace {

using engine::Value;
using game::WireSchema;
using namespace wire_test;

// The suite adds nothing to LogFixture. SetUp makes a new capture for each test, so the exact
// warning counts below cover the lines of that one test.
class WireHello : public LogFixture {};

TEST_F(WireHello, BinaryAndTextHellosOfTheServerBothLoad) {
    // The two flags are independent: binary_mode is the codec the hello announces for later
    // frames, binary_frame is the form the hello itself travels in. A trace of "10" is a text
    // hello that announces the binary codec.
    for (const bool binary_mode : {true, false}) {
        for (const bool binary_frame : {true, false}) {
            SCOPED_TRACE(std::to_string(binary_mode) + std::to_string(binary_frame));
            const testgame::ServerWire server(testgame::game_schema(), binary_mode);
            auto schema = WireSchema::read_hello(server.hello(binary_frame), binary_frame);
            ASSERT_TRUE(schema);
            EXPECT_EQ(schema->binary, binary_mode);
            EXPECT_TRUE(schema->has_outgoing("move"));
            EXPECT_TRUE(schema->has_outgoing("gm_command"));
            EXPECT_FALSE(schema->has_outgoing("aoi_update"));
        }
    }
    EXPECT_TRUE(warnings().empty());
}

TEST_F(WireHello, UnreadableHellosGiveNoCodec) {
    const testgame::ServerWire server(testgame::game_schema(), true);
    const std::string hello = server.hello(true);
    struct Case {
        const char* what;
        std::string frame;
        bool binary;
        const char* error;
    };
    // The appended bytes 01 05 are a complete second message, length 1 and opcode 5, so that frame
    // is refused for holding too much. Dropping the last byte leaves a length prefix that promises
    // one byte more than is there. The bytes 02 01 00 are a message of length 2 whose opcode is 1,
    // which is not the hello's.
    const std::vector<Case> cases = {
        {"array that is not a hello", R"([{"type":"pong"}])", false, "first message is not hello"},
        {"two envelopes", R"([{"type":"hello","data":{}},{"type":"hello"}])", false, "first message is not hello"},
        {"hello without data", R"([{"type":"hello"}])", false, "Hello: want an object"},
        {"binary with a second message", hello + bytes({0x01, 0x05}), true,
         "hello frame holds more or less than one message"},
        {"binary cut short", hello.substr(0, hello.size() - 1), true,
         "hello frame holds more or less than one message"},
        {"binary opcode 1", bytes({0x02, 0x01, 0x00}), true, "first message is not hello"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Error texts repeat between cases and the capture lasts for the whole test, so each case
        // checks for one more line than before. "first message is not hello" is expected by three
        // cases and ends at a count of 3.
        const int before = warned({"wire_hello_unreadable", c.error});
        EXPECT_FALSE(WireSchema::read_hello(c.frame, c.binary));
        EXPECT_EQ(warned({"wire_hello_unreadable", c.error}), before + 1);
    }
    Hello unknown;
    unknown.format = "xml";
    EXPECT_FALSE(WireSchema::read_hello(unknown.text(), false));
    EXPECT_EQ(warned({"wire_unknown_format", "format=xml"}), 1);
}

TEST_F(WireHello, TypesOfMoreThan64FieldsAndTooDeepDescriptorsAreRefused) {
    Hello wide;
    std::vector<Value> fields;
    // Fields f0 to f64 make 65, one past the limit, and each has a valid kind, so the count alone
    // is at fault.
    for (int i = 0; i < 65; ++i) fields.push_back(field("f" + std::to_string(i), kind(1)));
    wide.types = {type("Wide", fields)};
    EXPECT_FALSE(WireSchema::read_hello(wide.text(), false));
    EXPECT_EQ(warned({"wire_hello_unreadable", "Wide declares more than 64 fields"}), 1);

    Hello deep;
    Value desc = kind(2);
    // Seventy lists around one integer give 71 nested descriptors. That is well past 64, so this
    // case does not pin the exact level at which reading stops.
    for (int i = 0; i < 70; ++i) desc = list_of(desc);
    deep.types = {type("Deep", {field("l", desc)})};
    EXPECT_FALSE(WireSchema::read_hello(deep.text(), false));
    EXPECT_EQ(warned({"wire_hello_unreadable", "nesting deeper than 64 levels"}), 1);
}

TEST_F(WireHello, HellosPastACapAreRefusedNamingTheCap) {
    const auto types = [](std::size_t n) {
        Hello h;
        for (std::size_t i = 0; i < n; ++i) h.types.push_back(type("T" + std::to_string(i), {}));
        return h;
    };
    // Opcodes run from 1 to n without repeats, so a clash of opcodes cannot get the hello refused
    // in place of the cap. Type id 0 makes message() leave out the type key.
    const auto messages = [](std::size_t n, int dir) {
        Hello h;
        for (std::size_t i = 0; i < n; ++i) h.messages.push_back(message("m" + std::to_string(i), dir, static_cast<int>(i) + 1, 0));
        return h;
    };
    // The three sizes decide which cap trips. dicts(2, 40000, 60) holds 2 * 40000 * 60 = 4800000
    // bytes, over the text cap of 4194304, while its 2 dictionaries, 40000 entries and 60-byte
    // strings stay under the other limits.
    const auto dicts = [](std::size_t count, std::size_t entries, std::size_t entry_bytes) {
        Hello h;
        for (std::size_t i = 0; i < count; ++i)
            h.dicts.push_back({{"name", "d"}, {"values", Value(std::vector<Value>(entries, std::string(entry_bytes, 'v')))}});
        return h;
    };
    Hello members;
    members.unions = {{{"name", "U"}, {"types", Value(std::vector<Value>(257, 1))}}};
    Hello long_name;
    long_name.types = {type(std::string(129, 'n'), {})};
    struct Case {
        const char* what;
        Hello hello;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"record types", types(4097), "hello declares more than 4096 record types"},
        {"incoming messages", messages(1025, 1), "hello declares more than 1024 incoming messages"},
        {"outgoing messages", messages(1025, 2), "hello declares more than 1024 outgoing messages"},
        {"union members", members, "hello declares more than 256 members in a union"},
        {"dictionaries", dicts(65, 1, 1), "hello declares more than 64 dictionaries"},
        {"dictionary entries", dicts(1, 65537, 1), "hello declares more than 65536 entries in a dictionary"},
        {"name bytes", long_name, "hello has a name longer than 128 bytes"},
        {"total text", dicts(2, 40000, 60), "hello holds more than 4194304 bytes of text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(WireSchema::read_hello(c.hello.text(), false));
        // A plain count of 1 works here because each case has its own error text.
        EXPECT_EQ(warned({"wire_hello_unreadable", c.error}), 1);
    }
    // At the caps a hello still loads.
    EXPECT_TRUE(WireSchema::read_hello(types(4096).text(), false));
    // Together with the rows for 4097 types and 1025 messages this fixes the border: the cap
    // itself is allowed, one more is refused.
    EXPECT_TRUE(WireSchema::read_hello(messages(1024, 1).text(), false));
}

// Server frames decoded by the client, client frames read by the server.
TEST_F(WireHello, ClientAndServerEncodersAgreeInBothModes) {
    // 1.25 is exact in both 32-bit and 64-bit floats, so it can be compared with plain equality
    // whichever width the schema uses.
    const Value update = {
        {"players",
         {{{"id", 7},
           {"position", {{"x", 10}, {"y", -4}, {"z", 7}}},
           {"facing", "SW"},
           {"outfit", {{"outfit_id", "ranger"}, {"head", "#a0522d"}}},
           {"hp_regen", 1.25},
           {"is_dead", true}}}},
        {"events", {{{"type", "damage"}, {"source", 7}, {"target", 9}, {"data", {{"amount", 12}}}}}},
        {"removals", {{{"id", 9}, {"type", "monster"}, {"reason", "death_cleanup"}}}}};
    // "@type" names the union member for the server's encoder. ParamN and ParamS sit in one list,
    // so each element has to carry its own choice.
    const Value notice = {{"key", "N_HELLO"}, {"params", {{{"@type", "ParamN"}, {"n", 3}}, {{"@type", "ParamS"}, {"s", "x"}}}}};
    for (const bool binary_mode : {true, false}) {
        SCOPED_TRACE(binary_mode);
        const testgame::ServerWire server(testgame::game_schema(), binary_mode);
        auto schema = WireSchema::read_hello(server.hello(binary_mode), binary_mode);
        ASSERT_TRUE(schema);
        // Three messages share one frame and must come out in the order sent. The null stands for
        // a message without data.
        auto messages = schema->decode_frame(server.frame({{"aoi_update", update}, {"notice", notice}, {"dungeon_left", nullptr}}),
                                             binary_mode);
        ASSERT_EQ(messages.size(), 3u) << schema->last_error();
        const Value& player = messages[0].data["players"][0];
        EXPECT_EQ(player["id"], 7);
        EXPECT_EQ(player["position"], Value({{"x", 10}, {"y", -4}, {"z", 7}}));
        EXPECT_EQ(player["facing"], "SW");
        EXPECT_EQ(player["outfit"]["head"], "#a0522d");
        EXPECT_EQ(player["hp_regen"], 1.25);
        EXPECT_EQ(player["is_dead"], true);
        EXPECT_EQ(messages[0].data["events"][0]["data"]["amount"], 12);
        EXPECT_EQ(messages[0].data["removals"][0]["reason"], "death_cleanup");
        EXPECT_EQ(messages[1].data["params"][0]["n"], 3);
        EXPECT_EQ(messages[1].data["params"][1]["s"], "x");
        EXPECT_EQ(messages[2].type, "dungeon_left");

        // target_id is 0 and the records are compared whole, so a field holding zero must arrive
        // as 0 and not go missing.
        const Value use_skill = {{"skill_id", "fireball"}, {"target_id", 0}, {"target_tile_set", true},
                                 {"target_x", 3}, {"target_y", -2}};
        auto read = server.read(schema->encode("use_skill", use_skill), binary_mode);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].first, "use_skill");
        EXPECT_EQ(read[0].second, use_skill);
        const Value outfit = {{"outfit_id", "mage"}, {"head", "#00ff7f"}, {"body", "#ffffff"}, {"legs", "#ffffff"},
                              {"feet", "#ffffff"}};
        read = server.read(schema->encode("set_outfit", outfit), binary_mode);
        EXPECT_EQ(read[0].second, outfit);
    }
    EXPECT_TRUE(warnings().empty());
}

}  // namespace
