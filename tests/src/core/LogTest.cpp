/*
 * Pins the engine clock to a known instant, drives the game's logger, and compares what it writes
 * with exact strings. Text reaches the checks by two routes: the static format functions are
 * called directly, while the writing calls are read back through a MessageCapture that sorts lines
 * into prints, warnings and errors. Expected times follow from the fixture's clock, so a test that
 * needs other milliseconds sets them before it logs. The last test instead lets the logger run as
 * a node in a scene tree stepped frame by frame.
 */
#include "src/core/log.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Clock.h"
#include "engine/core/Messages.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/platform/FakeWindowControl.h"
#include "src/core/config_service.h"
#include "src/core/global.h"

namespace {

using engine::MessageCapture;
using engine::Value;
using game::Log;

// 2026-01-01 14:03:07 UTC, whole seconds; tests add the milliseconds.
constexpr double AT_14_03_07 = 1767225600.0 + 14 * 3600 + 3 * 60 + 7;

// GoogleTest builds a new fixture for each test, so enabled categories and used once-only keys
// don't carry over. The clock is static and would, which is why TearDown ends manual mode.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Clock::set_manual(true, AT_14_03_07); }
    void TearDown() override { engine::Clock::set_manual(false); }
    // Sets the base time again before advancing, so the argument counts from 14:03:07 and not from
    // the previous call: at_ms(95) followed by at_ms(101) gives .101, not .196.
    static void at_ms(std::uint64_t ms) {
        engine::Clock::set_manual(true, AT_14_03_07);
        engine::Clock::advance_usec(ms * 1000);
    }
    Log log;
};

TEST_F(LogTest, LinesMatchTheDocumentedExamplesByteForByte) {
    MessageCapture capture;
    log.configure("net");
    at_ms(95);
    log.debug("net", "skill_catalog_received", {{"count", 42}});
    at_ms(101);
    log.info("login_failed", {{"code", ""}});
    at_ms(120);
    log.warn("log_debug_category_unknown", {{"category", "foo"}});
    log.error("settings_save_failed", {{"group", "audio"}, {"key", "master"}});

    // Debug and info lines share the print channel and carry their level as a word; warnings and
    // errors have channels of their own and leave the word out.
    EXPECT_EQ(capture.prints(), (std::vector<std::string>{"14:03:07.095Z DEBUG [net] skill_catalog_received count=42",
                                                          "14:03:07.101Z INFO login_failed code=\"\""}));
    EXPECT_EQ(capture.warnings(), std::vector<std::string>{"14:03:07.120Z log_debug_category_unknown category=foo"});
    EXPECT_EQ(capture.errors(), std::vector<std::string>{"14:03:07.120Z settings_save_failed group=audio key=master"});
}

TEST_F(LogTest, ValueRuleQuotesEscapesAndKeepsInsertionOrder) {
    struct Case {
        Value value;
        std::string written;
    };
    // An empty text, a space or an equals sign brings quotes, and only then do inner double quotes
    // turn into single ones. Escaped control characters alone bring none. Lists follow the same
    // rule on their written form: [1, 2] holds a space and is quoted, [1] is not.
    const std::vector<Case> cases = {
        {"", "\"\""},
        {"two words", "\"two words\""},
        {"say \"hi\" now", "\"say 'hi' now\""},
        {"a\"b", "a\"b"},  // a quote alone does not quote
        {"k=v", "\"k=v\""},
        {"line\nforged INFO x", "\"line\\nforged INFO x\""},
        {"cr\rtab\tbell\x07", "cr\\rtab\\x09bell\\x07"},
        // C1 controls and the Unicode line and paragraph separators end a line in some readers.
        {"a\u0085b\u009fc\u0080d", "a\\u0085b\\u009fc\\u0080d"},
        {"x\u2028y\u2029z", "x\\u2028y\\u2029z"},
        {"\u00a0\u00e9\u2027\u202a", "\u00a0\u00e9\u2027\u202a"},  // their neighbours stay as they are
        {7, "7"},
        {-3, "-3"},
        {0.5, "0.5"},
        {true, "true"},
        {false, "false"},
        {nullptr, "null"},
        {Value::array({1, 2}), "\"[1, 2]\""},
        {Value::array({1}), "[1]"},
        {Value({{"a", 1}, {"b", "x"}}), "\"{'a': 1, 'b': 'x'}\""},
    };
    for (const Case& c : cases) EXPECT_EQ(Log::format_value(c.value), c.written) << c.value.dump();

    at_ms(0);
    const Value fields = {{"zeta", 1}, {"alpha", "b c"}, {"mid", true}};
    EXPECT_EQ(Log::format_line(Log::Level::INFO, "", "ev", fields), "14:03:07.000Z INFO ev zeta=1 alpha=\"b c\" mid=true");
    // The last argument drops the level word, giving the form seen on the warning channel. An
    // empty object must leave no trailing space after the event.
    EXPECT_EQ(Log::format_line(Log::Level::WARN, "", "ev", Value::object(), false), "14:03:07.000Z ev");
}

TEST_F(LogTest, TimeStampIsCutNotRounded) {
    // Rounding .9999 to milliseconds would give 1000, which doesn't fit three digits without a
    // carry into the seconds.
    EXPECT_EQ(Log::format_time(AT_14_03_07 + 0.9999), "14:03:07.999Z");
    EXPECT_EQ(Log::format_time(AT_14_03_07 + 0.095), "14:03:07.095Z");
    EXPECT_EQ(Log::format_time(1767225600.0), "00:00:00.000Z");
    // One millisecond before midnight has to wrap into the previous day's last second.
    EXPECT_EQ(Log::format_time(1767225600.0 - 0.001), "23:59:59.999Z");
}

TEST_F(LogTest, ConfigureEnablesCategoriesAndWarnsOfUnknownOnes) {
    struct Case {
        std::string setting;
        std::vector<std::string> enabled;
        std::vector<std::string> warnings;
    };
    // Names are trimmed and lowercased, and empty items between commas are skipped without a
    // warning. An unknown name is reported in its lowercased form and doesn't stop the valid ones
    // beside it.
    const std::vector<Case> cases = {
        {"", {}, {}},
        {"Net, MAP", {"net", "map"}, {}},
        {"  all  ", {"net", "move", "latency", "entity", "action", "chat", "map", "frames", "draw", "ui"}, {}},
        {"net,,map", {"net", "map"}, {}},
        {"net, ,map", {"net", "map"}, {}},
        {"net,foo", {"net"}, {"14:03:07.000Z log_debug_category_unknown category=foo"}},
        {"NET, Bogus ", {"net"}, {"14:03:07.000Z log_debug_category_unknown category=bogus"}},
    };
    for (const Case& c : cases) {
        MessageCapture capture;
        // With everything switched on first, a category that the next call failed to clear shows
        // up as wrongly enabled.
        log.configure("all");
        log.configure(c.setting);  // replaces, never adds
        // Walks the logger's own list, so a category added there must also be added to the "all"
        // row above.
        for (std::string_view category : Log::CATEGORIES) {
            const bool expected = std::find(c.enabled.begin(), c.enabled.end(), category) != c.enabled.end();
            EXPECT_EQ(log.on(category), expected) << c.setting << " / " << category;
        }
        EXPECT_EQ(capture.warnings(), c.warnings) << c.setting;
    }
    EXPECT_FALSE(log.on("all"));
}

TEST_F(LogTest, DisabledOrUnknownDebugCategoriesWriteNothing) {
    MessageCapture capture;
    log.configure("");
    log.debug("net", "x");
    log.configure("all");
    log.debug("nonsense", "x");
    log.debug("ui", "shown");
    EXPECT_EQ(capture.prints(), std::vector<std::string>{"14:03:07.000Z DEBUG [ui] shown"});
}

TEST_F(LogTest, WarnOnceWritesOncePerKey) {
    MessageCapture capture;
    // The key alone decides: a different event under k1 is dropped, while identical text under k2
    // is written again.
    log.warn_once("k1", "first", {{"a", 1}});
    log.warn_once("k1", "other_event", {{"b", 2}});
    log.warn_once("k2", "first", {{"a", 1}});
    EXPECT_EQ(capture.warnings(),
              (std::vector<std::string>{"14:03:07.000Z first a=1", "14:03:07.000Z first a=1"}));
}

TEST_F(LogTest, LongTextIsCutAtAWholeCharacter) {
    constexpr std::size_t cap = 256;      // bytes of one written value, its "…" included
    constexpr std::size_t key_bytes = 64;  // of a once-only key
    const std::string ellipsis = "\u2026";
    struct Case {
        std::string text;
        std::string written;
    };
    // The ellipsis takes three bytes, leaving 253 for text once something is cut. After 252 bytes
    // a two-byte character would reach 254, so it is dropped whole and the result is 255 bytes.
    // After 250, one written \n makes 252 and a second would make 254, so one stays.
    const std::vector<Case> cases = {
        {std::string(256, 'a'), std::string(256, 'a')},
        {std::string(257, 'a'), std::string(253, 'a') + ellipsis},
        {std::string(300000, 'b'), std::string(253, 'b') + ellipsis},
        // "é" is two bytes: the cut never splits it, nor an escape.
        {std::string(252, 'c') + "\u00e9\u00e9x", std::string(252, 'c') + ellipsis},
        {std::string(250, 'd') + std::string(10, '\n'), std::string(250, 'd') + "\\n" + ellipsis},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        const std::string written = Log::format_value(c.text);
        EXPECT_EQ(written, c.written);
        EXPECT_LE(written.size(), cap);
    }
    const Value long_list = Value(std::vector<std::string>(10000, "entry"));
    EXPECT_LE(Log::format_value(long_list).size(), cap + 2);  // with its quotes

    // A long once-only key is cut too: two keys that differ past the cut are one.
    MessageCapture capture;
    // The prefix fills the kept part of the key exactly, so the x and y tails start just past the
    // cut and the second call counts as a repeat.
    const std::string prefix(key_bytes, 'k');
    log.warn_once(prefix + std::string(100000, 'x'), "first");
    log.warn_once(prefix + std::string(100000, 'y'), "second");
    EXPECT_EQ(capture.warnings(), std::vector<std::string>{"14:03:07.000Z first"});
}

TEST_F(LogTest, WarnOnceKeysAreCapped) {
    MessageCapture capture;
    // Ten keys beyond the cap add one line in total, not ten.
    for (std::size_t i = 0; i < Log::WARN_ONCE_KEY_CAP + 10; ++i) log.warn_once(std::to_string(i), "w");
    EXPECT_EQ(capture.warnings().size(), Log::WARN_ONCE_KEY_CAP + 1);
    EXPECT_TRUE(capture.contains(engine::MessageChannel::WARNING, "log_warn_once_full"));
}

TEST_F(LogTest, StartLineIsWrittenAtTheEndOfTheFirstFrame) {
    MessageCapture capture;
    engine::SceneTree tree;
    auto* config = tree.add_autoload_new<game::ConfigService>("ConfigService");
    config->game_version = "v1.4.2";
    tree.add_autoload_new<Log>("Log");
    engine::Paths::set_user_data_dir(std::filesystem::temp_directory_path() / "log_test_no_settings_here");
    engine::FakeWindowControl window;
    window.set_size({1280, 720});
    auto global = std::make_unique<game::Global>();
    global->set_window(&window);
    tree.add_autoload(std::move(global));
    // Drops whatever the setup printed, so the count below covers the first step alone.
    capture.clear();
    tree.step(1.0 / 60.0);
    ASSERT_EQ(capture.prints().size(), 1u);
    const std::string line = capture.prints()[0];
    EXPECT_NE(line.find(" INFO client_start version=v1.4.2 engine="), std::string::npos) << line;
    const auto order = {"version=", "engine=", " os=", " renderer=", " gpu=", " window=1280x720", " scale=1.0", " locale=", " date=2026-01-01"};
    // Each search starts at the previous hit, which checks the order of the fields as well as
    // their presence. Values that depend on the machine, such as the gpu, are matched by name
    // only.
    std::size_t at = 0;
    for (const char* part : order) {
        const std::size_t found = line.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << " in " << line;
        at = found;
    }
    // A second frame must not write the line again.
    tree.step(1.0 / 60.0);
    EXPECT_EQ(capture.prints().size(), 1u);
    engine::Paths::set_user_data_dir({});
}

}  // namespace
