#include <gtest/gtest.h>

#include "engine/i18n/TextFormat.h"

using namespace engine;

TEST(TextFormat, NamedAndPositionalPlaceholders) {
    EXPECT_EQ(TextFormat::fill("Witaj, {name}! Masz {count} wiad.", {{"name", "Ala"}, {"count", 3}}),
              "Witaj, Ala! Masz 3 wiad.");
    EXPECT_EQ(TextFormat::fill("{0} killed {1} ({0})", Value::array({"Knight", "Orc"})), "Knight killed Orc (Knight)");
    EXPECT_EQ(TextFormat::fill("{missing} and {1}", Value::array({"only"})), "{missing} and {1}");
    EXPECT_EQ(TextFormat::fill("{time}s", {{"time", 1.5}}), "1.5s");
    EXPECT_EQ(TextFormat::fill("open { brace {{x}", {{"x", "y"}}), "open { brace {y");
    EXPECT_EQ(TextFormat::fill("unterminated {x", {{"x", "y"}}), "unterminated {x");
}

TEST(TextFormat, InsertedTextIsNeverScannedAgain) {
    // A player name full of placeholders and directives stays as typed.
    Value params = {{"name", "{count} %s %n %d {0}"}, {"count", 2}};
    EXPECT_EQ(TextFormat::fill("{name}/{count}", params), "{count} %s %n %d {0}/2");
    EXPECT_EQ(TextFormat::format("%s:%d", Value::array({"%d%s%n", 7})), "%d%s%n:7");
}

TEST(TextFormat, TypedDirectives) {
    struct Case {
        const char* text;
        Value args;
        const char* expected;
    };
    const Case cases[] = {
        {"%d gold", Value::array({42}), "42 gold"},
        {"%d", Value::array({-7.9}), "-7"},
        {"%.1f%%", Value::array({12.345}), "12.3%"},
        {"%.1f", Value::array({2}), "2.0"},
        {"%f", Value::array({0.5}), "0.500000"},
        {"%05d|%-4d|%+d", Value::array({42, 7, 3}), "00042|7   |+3"},
        {"%5s|%-5s|", Value::array({"ab", "cd"}), "   ab|cd   |"},
        {"%x %X", Value::array({255, 255}), "ff FF"},
        {"%s", "single", "single"},
        {"%s and %s", Value::array({"one"}), "one and %s"},  // missing value: left as written
        {"%q %s", Value::array({"x"}), "%q x"},              // unknown directive: left as written
        {"%d", Value::array({"abc"}), "abc"},                // wrong kind: its text
        {"100%", Value::array({1}), "100%"},
        {"%999999999d", Value::array({1}), "                                                               1"},
        {"%.99f", Value::array({1}), "1.00000000000000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(TextFormat::format(c.text, c.args), c.expected) << c.text;
}
