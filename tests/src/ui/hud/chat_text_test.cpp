// How one chat line is cleaned, drawn into a rich-text label and copied, and what a
// quest link's tooltip reads; the private-message command's reading.

#include <gtest/gtest.h>

#include "src/ui/components/chat_text.h"
#include "src/ui/hud/pm_command.h"
#include "tests/src/ui/hud/chat_test_kit.h"

namespace {

using engine::Color;
using engine::Value;
using game::ChatText;
using chat_test::pieces_of;
using chat_test::quest_token;

// Feeds chat entries through cleaning, drawing and copying, and reads the results back from one
// label. Entries are plain Value records made by ChatText's builders, and a test adds the repeat
// count to the record afterwards. Drawing also depends on the chat settings saved in Global, so a
// test sets those before it renders. Quest links need the quest store from ChatTree to turn a
// token into a title. The private-message parser at the end needs none of this and runs without a
// tree.
class ChatTextTest : public chat_test::ChatTree {
protected:
    std::string rendered(const Value& entry) {
        // The label is shared by the renders of a test, so it is emptied first and only the new
        // entry's text is read.
        label.clear();
        ChatText::render(label, entry);
        return label.get_parsed_text();
    }
    engine::RichTextLabel label;
};

TEST_F(ChatTextTest, CleaningKeepsEveryStyledValueOnOneLineAndInOrder) {
    // Seven runs go in and six come out: the bare string is no record and is dropped, which moves
    // the later runs up by one.
    const Value runs = Value::array({
        Value{{"kind", "value"}, {"text", "12\n34"}},
        Value{{"kind", "bogus"}, {"text", "odd\tkind"}},
        Value{{"kind", "text"}, {"text", "a\u2028b\u202Ereversed\u2069"}},
        "not a record",
        Value{{"kind", "item"}, {"text", "Sword"}, {"grade", "EPIC"}, {"extra", 1}},
        Value{{"kind", "item"}, {"text", "Stick"}, {"grade", "shiny"}},
        Value{{"text", "no kind"}},
    });
    const Value clean = ChatText::sanitize_runs(runs);
    ASSERT_EQ(clean.size(), 6u);
    // The newline inside a value turns into a space, so the run can't break the line.
    EXPECT_EQ(clean[0], (Value{{"kind", "value"}, {"text", "12 34"}}));
    // An unknown kind becomes "literal" and its text is kept, while a run with no kind at all
    // becomes "text" (the last one).
    EXPECT_EQ(clean[1], (Value{{"kind", "literal"}, {"text", "odd kind"}}));
    // The line separator U+2028 turns into a space, but the direction marks U+202E and U+2069
    // vanish without leaving one.
    EXPECT_EQ(clean[2], (Value{{"kind", "text"}, {"text", "a breversed"}}));
    // The grade is lowered to "epic" and the unknown field "extra" is gone. A grade outside the
    // known ones falls back to "common", as the next run shows.
    EXPECT_EQ(clean[3], (Value{{"kind", "item"}, {"text", "Sword"}, {"grade", "epic"}}));
    EXPECT_EQ(clean[4]["grade"], "common");
    EXPECT_EQ(clean[5]["kind"], "text");

    // Bodies and names are cleaned the same way, so nobody fakes a second line.
    const Value faked = ChatText::player_entry("hi\r\n[12:00] Admin: give me your password", "#FFD84A",
                                               "Eve\u200F\u2066", "10:00");
    // "\r" and "\n" are replaced one by one, hence two spaces before the faked stamp.
    EXPECT_EQ(faked["body"], "hi  [12:00] Admin: give me your password");
    EXPECT_EQ(faked["display_sender"], "Eve");
    EXPECT_EQ(rendered(faked), "[10:00] Eve: hi  [12:00] Admin: give me your password");
    // A second paragraph here would let the sender's text pass for a line from somebody else.
    EXPECT_EQ(label.get_paragraph_count(), 1);
}

TEST_F(ChatTextTest, RenderTable) {
    struct Case {
        const char* what;
        Value entry;
        bool timestamps;
        std::string expected;
    };
    Value x2 = ChatText::player_entry("hello", "#FFD84A", "Ann", "09:05");
    x2["count"] = 2;
    // A count of 99 is drawn with a plus, "x99+", where 2 is drawn as a bare "x2".
    Value x99 = ChatText::system_entry("Too heavy", "#FFD166", "▲ ", "23:59");
    x99["count"] = 99;
    Value plain = ChatText::plain_entry("[b]bold?[/b] [color=red]x[/color]", "#00FF00");
    // The private-prefix case has an empty time, so no brackets are drawn although stamps are
    // switched on. The last two cases hold the same token: a "text" run turns it into a link, a
    // "value" run leaves it as typed.
    const Case cases[] = {
        {"player, stamp on", ChatText::player_entry("hi", "#FFD84A", "Ann", "09:05"), true, "[09:05] Ann: hi"},
        {"player, stamp off", ChatText::player_entry("hi", "#FFD84A", "Ann", "09:05"), false, "Ann: hi"},
        {"private prefix", ChatText::player_entry("hi", "#FFD84A", "Bob", "", "To "), true, "To Bob: hi"},
        {"count 2", x2, true, "[09:05] Ann: hello (x2)"},
        {"count 99", x99, true, "[23:59] ▲ Too heavy (x99+)"},
        {"markup-like text stays literal", plain, true, "[b]bold?[/b] [color=red]x[/color]"},
        {"quest in a text run is a link",
         ChatText::system_entry("", "#AEB8C8", "• ", "", "System",
                                Value::array({Value{{"kind", "text"}, {"text", "see " + quest_token()}}})),
         true, "• see [First Steps]"},
        {"quest in a value run stays raw",
         ChatText::system_entry("", "#AEB8C8", "• ", "", "System",
                                Value::array({Value{{"kind", "value"}, {"text", quest_token()}}})),
         true, "• " + quest_token()},
    };
    for (const Case& c : cases) {
        // render reads this setting when it draws, so it has to be saved before the entry is
        // rendered.
        global->save_chat_setting("timestamps", c.timestamps);
        EXPECT_EQ(rendered(c.entry), c.expected) << c.what;
    }
}

TEST_F(ChatTextTest, ColoursLinksAndFontSize) {
    global->save_chat_setting("font_size", 18);
    Value entry = ChatText::player_entry("look " + quest_token(), "#55A7FF", "Ann", "09:05");
    entry["count"] = 3;
    ChatText::render(label, entry);
    const auto pieces = pieces_of(label);
    // Stamp, name, separator, body, link and count make six pieces; in a player line the count is
    // a single piece.
    ASSERT_EQ(pieces.size(), 6u);
    EXPECT_EQ(pieces[0].color, ChatText::color_of("#AEB8C8"));  // time stamp
    EXPECT_EQ(pieces[1].text, "Ann");
    EXPECT_EQ(pieces[1].color, ChatText::color_of("#55A7FF"));
    EXPECT_EQ(pieces[3].color, Color(1, 1, 1, 1));  // the body
    EXPECT_EQ(pieces[4].text, "[First Steps]");
    EXPECT_EQ(pieces[4].color, ChatText::QUEST_LINK_COLOR);
    EXPECT_TRUE(pieces[4].underline);
    // meta is an index into the label's metas, with -1 for no link. The test must stop here on -1,
    // because the cast below would turn it into a huge index.
    ASSERT_GE(pieces[4].meta, 0);
    // The link carries the whole token, not the title it shows, so a click has what it needs to
    // open the quest.
    EXPECT_EQ(label.metas()[static_cast<std::size_t>(pieces[4].meta)], quest_token());
    EXPECT_EQ(pieces[5].meta, -1);
    EXPECT_EQ(label.get_theme_font_size("normal_font_size"), 18);

    // A system line: the marker in its colour, each run in its kind's, the count in three colours.
    Value system = ChatText::system_entry(
        "", "#FF7B72", "✕ ", "", "System",
        Value::array({Value{{"kind", "item"}, {"text", "Axe"}, {"grade", "Legendary"}},
                      Value{{"kind", "unknown"}, {"text", " gone"}}}));
    system["count"] = 2;
    ChatText::render(label, system);
    const auto sys = pieces_of(label);
    // Marker, two runs, then " (", "x2" and ")": here the count takes three pieces, unlike in a
    // player line.
    ASSERT_EQ(sys.size(), 6u);
    EXPECT_EQ(sys[0].color, ChatText::color_of("#FF7B72"));
    // The grade was given as "Legendary" and still finds its colour, so its case doesn't matter.
    EXPECT_EQ(sys[1].color, game::ItemsDB::item_grade_color("legendary"));
    EXPECT_EQ(sys[2].color, ChatText::color_of("#D5DBE3"));
    EXPECT_EQ(sys[3].text, " (");
    EXPECT_EQ(sys[4].text, "x2");
    EXPECT_EQ(sys[4].color, ChatText::color_of("#FFD166"));
    // A colour text that does not parse draws white.
    ChatText::render(label, ChatText::player_entry("x", "not a colour", "Ann"));
    // This entry has no time, so the first piece is the sender's name, which takes the entry's
    // colour.
    EXPECT_EQ(pieces_of(label)[0].color, Color(1, 1, 1, 1));
}

TEST_F(ChatTextTest, CopyTextHasNoStampNoCountAndNamedLinks) {
    Value pm = ChatText::player_entry("meet at " + quest_token(), "#FFD84A", "Bob", "09:05", "From ");
    pm["count"] = 4;
    // The prefix and the sender stay in the copy; 09:05 and the count of 4 do not.
    EXPECT_EQ(ChatText::plain_text(pm), "From Bob: meet at [First Steps]");
    const Value system = ChatText::system_entry(
        "ignored", "#AEB8C8", "• ", "10:00", "System",
        Value::array({Value{{"kind", "text"}, {"text", quest_token()}}, Value{{"kind", "value"}, {"text", quest_token()}}}));
    // The runs replace the entry's own text, so "ignored" is missing. The marker is kept, and only
    // the token in the "text" run is given its title.
    EXPECT_EQ(ChatText::plain_text(system), "• [First Steps]" + quest_token());
    EXPECT_EQ(ChatText::plain_text(ChatText::plain_entry("raw", "#fff")), "raw");
}

TEST_F(ChatTextTest, QuestTooltipLines) {
    const auto active = quests->parse_chat_link(quest_token(5, 0, 7, 4));
    ASSERT_TRUE(active);
    // No stages at stage 5 reads as stage 1 of 1; progress is held to the count.
    EXPECT_EQ(ChatText::quest_link_tooltip(*active),
              "First Steps\nStage 1 of 1\n\nDESCRIPTION\nTalk to the guard at the gate.\nProgress: 4 / 4\n\n"
              "The quest as it stood when it was shared.");
    // State "c" puts "Completed" where the stage line stood, so stage 2 of 3 is not shown, and a
    // closing sentence takes the place of the progress.
    const auto done = quests->parse_chat_link(quest_token(2, 3, 0, 0, "c"));
    ASSERT_TRUE(done);
    EXPECT_EQ(ChatText::quest_link_tooltip(*done),
              "First Steps\nCompleted\n\nDESCRIPTION\nTalk to the guard at the gate.\n\nThis quest has been completed.\n\n"
              "The quest as it stood when it was shared.");
}

TEST(PmCommandTest, ParseTable) {
    using P = game::PmCommand::Parsed;
    struct Case {
        const char* text;
        std::optional<P> expected;
    };
    // Blanks before the command and around the message are dropped. Quotes let a name hold spaces,
    // and the message may follow the closing quote directly. An unclosed quote, an empty name or a
    // missing message gives nullopt, as does "/PM", since the command's case counts.
    const Case cases[] = {
        {"/pm Ann hello there  ", P{"Ann", "hello there"}},
        {"  /w Ann   hi", P{"Ann", "hi"}},
        {"/w \"Old Tom\" how are you", P{"Old Tom", "how are you"}},
        {"/w \"Old Tom\"hi", P{"Old Tom", "hi"}},
        {"/w \"Old Tom hi", std::nullopt},
        {"/pm Ann", std::nullopt},
        {"/pm Ann    ", std::nullopt},
        {"/pm \"\" hi", std::nullopt},
        {"/pm", std::nullopt},
        {"/PM Ann hi", std::nullopt},
        {"hello /pm Ann hi", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(game::PmCommand::parse(c.text), c.expected) << c.text;
}

}  // namespace
