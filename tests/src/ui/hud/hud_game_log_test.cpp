// The game log's typed runs: composing a trusted template with its values, joining
// neighbours of one style, the types and their markers, and the repeat keys.

#include <gtest/gtest.h>

#include "src/ui/hud/hud_game_log.h"
#include "tests/src/ui/hud/hud_chat_kit.h"

namespace {

using engine::Value;
using game::HudGameLog;

// Gives a run with a kind and a text alone; runs that also need a grade are written out by hand.
Value run(const char* kind, const std::string& text) { return Value{{"kind", kind}, {"text", text}}; }

// Replacement keys are the names without braces: key "0" fills {0}.
TEST(GameLogRunsTest, ComposeTable) {
    const Value v0 = run("value", "10");
    const Value v1 = run("value", "20");
    struct Case {
        const char* what;
        std::string tmpl;
        Value replacements;
        std::string literal_kind;
        Value expected;
    };
    // Two rules meet in the "{0}{1}" rows. Inserted text is not scanned again, so a replacement
    // reading "{1}" stays as it is. Runs join when their style matches: "10" and "20" are both of
    // kind value and become one run "1020", while a subject followed by a value stays two runs.
    const Case cases[] = {
        {"placeholders 0 and 1 in the middle", "Got {0} and {1} xp.", Value{{"0", v0}, {"1", v1}}, "text",
         Value::array({run("text", "Got "), v0, run("text", " and "), v1, run("text", " xp.")})},
        {"a trailing placeholder", "Total: {0}", Value{{"0", v0}}, "secondary",
         Value::array({run("secondary", "Total: "), v0})},
        {"a placeholder inside a replacement stays literal", "{0}{1}",
         Value{{"0", run("subject", "{1}")}, {"1", run("value", "x")}}, "text",
         Value::array({run("subject", "{1}"), run("value", "x")})},
        {"neighbours of one style join", "{0}{1}", Value{{"0", v0}, {"1", v1}}, "text",
         Value::array({run("value", "1020")})},
        {"an unknown placeholder is text", "{who}", Value{{"0", v0}}, "text", Value::array({run("text", "{who}")})},
        {"a plain value is literal, never a link", "see {0}", Value{{"0", "[[quest:v1|1|a|0|0|0|1]]"}}, "text",
         Value::array({run("text", "see "), run("literal", "[[quest:v1|1|a|0|0|0|1]]")})},
        {"a list replacement", "at {pos}", Value{{"pos", Value::array({run("coordinate", "3"), 4})}}, "secondary",
         Value::array({run("secondary", "at "), run("coordinate", "3"), run("literal", "4")})},
        {"an empty template", "", Value{{"0", v0}}, "text", Value::array()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HudGameLog::compose_game_log_runs(c.tmpl, c.replacements, c.literal_kind), c.expected) << c.what;
}

// Type names match without regard to case, and an unknown or empty type falls back to the plain "•
// " style.
TEST(GameLogRunsTest, TypesAndRepeatKeys) {
    struct Case {
        const char* type;
        const char* marker;
        const char* color;
    };
    const Case cases[] = {{"warn", "▲ ", "#FFD166"}, {"WaRnInG", "▲ ", "#FFD166"}, {"ERROR", "✕ ", "#FF7B72"},
                          {"bogus", "• ", "#AEB8C8"}, {"cooldown", "◷ ", "#FFAA66"}, {"", "• ", "#AEB8C8"}};
    for (const Case& c : cases) {
        EXPECT_EQ(HudGameLog::_chat_log_style(c.type).marker, c.marker) << c.type;
        EXPECT_EQ(HudGameLog::_chat_log_style(c.type).color, c.color) << c.type;
    }
    const Value epic = Value::array({Value{{"kind", "item"}, {"text", "Axe"}, {"grade", "EPIC"}}});
    const Value rare = Value::array({Value{{"kind", "item"}, {"text", "Axe"}, {"grade", "rare"}}});
    // Marker and text are equal here, so the grade in the runs is what keeps the two keys apart.
    // Without it an epic and a rare axe would fold into one line.
    EXPECT_NE(HudGameLog::repeat_key("• ", "Axe", epic), HudGameLog::repeat_key("• ", "Axe", rare));
    // The grade goes in as "EPIC" and comes out in lower case, so spelling alone does not split
    // repeats.
    EXPECT_EQ(HudGameLog::_system_runs_signature(epic), R"([["item","Axe","epic"]])");
    EXPECT_EQ(HudGameLog::_system_runs_signature(Value::array()), "[]");
    // The bare 5 adds nothing to the text, unlike in composing, where a bare 4 becomes a literal
    // run.
    EXPECT_EQ(HudGameLog::_system_runs_text(Value::array({run("text", "a"), 5, run("value", "b")})), "ab");
}

class GameLogTest : public chat_test::HudChatTest {};

// Five entries give four lines: "info" and "INFO" are one type and fold, the warning has its own
// marker, and the two axes differ by grade.
TEST_F(GameLogTest, RepeatsFoldAndTypesAndGradesKeepLinesApart) {
    show_panel_on("Log");
    game::HudGameLog& log = chat().game_log();
    log.add_game_log("Too far", "info");
    log.add_game_log("Too far", "INFO");
    log.add_game_log("Too far", "warn");
    log.add_game_log_runs(Value::array({Value{{"kind", "item"}, {"text", "Axe"}, {"grade", "epic"}}}));
    log.add_game_log_runs(Value::array({Value{{"kind", "item"}, {"text", "Axe"}, {"grade", "rare"}}}));
    frame();
    EXPECT_EQ(lines_of(box_of("__log__")),
              (std::vector<std::string>{"• Too far", "▲ Too far", "• Axe", "• Axe"}));
    // The folded line is the oldest, so it is child 0. Its message text stays "• Too far"; the
    // count shows up in the label as "(x2)".
    auto* first = dynamic_cast<game::ChatMessage*>(box_of("__log__")->get_child(0));
    EXPECT_EQ(first->duplicate_count(), 2);
    EXPECT_NE(first->label()->get_parsed_text().find("(x2)"), std::string::npos);
    // The report button of a line writes the translated note into the log.
    first->_on_report_pressed();
    EXPECT_EQ(lines_of(box_of("__log__")).back(),
              "• The message was noted here as reported; nothing was sent to the server.");
}

}  // namespace
