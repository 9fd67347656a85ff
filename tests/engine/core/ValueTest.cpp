#include <gtest/gtest.h>

#include "engine/core/Value.h"

using namespace engine;

// Typed reads of outside records: absent and null give the fallback, and a
// number that has no 64-bit integer never turns into one.
TEST(ValueReads, IntegersFromOutsideNumbers) {
    struct Case {
        const char* json;
        std::int64_t expected;
    };
    const Case cases[] = {
        {R"({"n": 42})", 42},
        {R"({"n": -7})", -7},
        {R"({"n": 3.9})", 3},
        {R"({"n": -2.5})", -2},
        {R"({"n": 1e300})", -1},
        {R"({"n": -1e30})", -1},
        {R"({"n": 18446744073709551615})", -1},
        {R"({"n": 9223372036854775807})", INT64_MAX},
        {R"({"n": null})", -1},
        {R"({"n": "5"})", -1},
        {R"({"n": true})", -1},
        {R"({})", -1},
        {R"([1])", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(val::get_int(Value::parse(c.json), "n", -1), c.expected) << c.json;
}

TEST(ValueReads, ObjectsAndArraysAreReferencesOrSharedEmpties) {
    const Value record = Value::parse(R"({"o": {"a": 1}, "l": [1, 2], "s": "x"})");
    EXPECT_EQ(&val::get_object(record, "o"), &record["o"]);
    EXPECT_EQ(&val::get_array(record, "l"), &record["l"]);
    EXPECT_TRUE(val::get_object(record, "s").is_object());
    EXPECT_TRUE(val::get_object(record, "s").empty());
    EXPECT_TRUE(val::get_array(record, "missing").is_array());
    int seen = 0;
    for (const auto& [key, value] : val::get_object(record, "o").items()) seen += value.get<int>();
    EXPECT_EQ(seen, 1);
}

TEST(ValueReads, ParseRefusesMalformedAndTooDeeplyNestedText) {
    bool ok = true;
    EXPECT_TRUE(val::parse("{\"a\": ", &ok).is_null());
    EXPECT_FALSE(ok);
    // Chat and server frames arrive through this parse; a flood of brackets must not become a record.
    EXPECT_TRUE(val::parse(std::string(100000, '[') + std::string(100000, ']'), &ok).is_null());
    EXPECT_FALSE(ok);
    const std::string deepest = std::string(val::MAX_PARSE_DEPTH, '[') + std::string(val::MAX_PARSE_DEPTH, ']');
    EXPECT_TRUE(val::parse(deepest, &ok).is_array());
    EXPECT_TRUE(ok);
    EXPECT_EQ(val::nesting_depth("[\"[[[\", {\"a\": [1]}]"), 3);
}
