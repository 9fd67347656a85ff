// The notice board against the stand-in world: the level brackets and the filter, the
// entries text and the node names, opening against refreshing, the quest cards and the
// accept, the dungeon cards, the Enter rule and the entry, the answers, the drag, Escape.

#include <cmath>
#include <limits>

#include "engine/i18n/TextFormat.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/ui/overlays/notice_board_card.h"
#include "src/ui/overlays/notice_board_window.h"
#include "src/ui/overlays/npc_dungeon_layout.h"
#include "tests/src/ui/dungeon_scene_kit.h"

namespace {

using engine::Value;
using game::NoticeBoardWindow;
using Bracket = NoticeBoardWindow::Bracket;

// Checks the notice board first through its static helpers, which turn listings into level
// brackets, texts and node names, and then through a live window in a dungeon scene. There, small
// builders put together a server message, world() delivers it, and the tests click the cards and
// compare the window's state with what sent() recorded. The window starts hidden and has no cards
// until a notice_board message arrives. Each such message replaces the lists and clears the chosen
// dungeon, so a test has to select again after sending one.
Value span(const Value& min_level, const Value& max_level) {
    Value listing = Value::object();
    if (!min_level.is_null()) listing["min_level"] = min_level;
    if (!max_level.is_null()) listing["max_level"] = max_level;
    return listing;
}

TEST(NoticeBoardBrackets, TheBracketsTheListingsTouchAscendingAndBounded) {
    struct Case {
        const char* what;
        Value listings;
        std::vector<Bracket> expected;
    };
    // Brackets are tens that start at 1, so level 10 is in 1-10 and level 11 in 11-20. Levels 1 to
    // 35 touch four of them, the last being 31-40. A maximum that is absent or below the minimum
    // leaves the minimum alone: 23 with 4 gives 21-30. Levels under 1, or of the wrong type, count
    // as 1.
    const Case cases[] = {
        {"one listing of levels 1 to 35", Value::array({span(1, 35)}), {{1, 10}, {11, 20}, {21, 30}, {31, 40}}},
        {"5 to 12 and 30 to 30", Value::array({span(5, 12), span(30, 30)}), {{1, 10}, {11, 20}, {21, 30}}},
        {"repeats are one bracket, in order", Value::array({span(45, 48), span(2, 3), span(41, 50)}), {{1, 10}, {41, 50}}},
        {"a min_level of 0 counts as 1", Value::array({span(0, 0)}), {{1, 10}}},
        {"no levels at all", Value::array({Value::object()}), {{1, 10}}},
        {"max_level absent: the min_level alone", Value::array({span(23, Value())}), {{21, 30}}},
        {"max_level below min_level", Value::array({span(23, 4)}), {{21, 30}}},
        {"negative levels", Value::array({span(-50, -2)}), {{1, 10}}},
        {"levels as text are none", Value::array({span("12", "40")}), {{1, 10}}},
        {"no listings", Value::array(), {}},
        {"not a list", Value("dungeons"), {}},
    };
    // Whole vectors are compared, so a wrong order or a repeated bracket fails as well as a
    // missing one.
    for (const Case& c : cases) EXPECT_EQ(NoticeBoardWindow::brackets(c.listings), c.expected) << c.what;
}

TEST(NoticeBoardBrackets, AHugeMaxLevelStaysWithinTheLevelCap) {
    // The values pass the range of a 32-bit integer, reach the top of a signed and an unsigned
    // 64-bit one, and lie far beyond both. Each must be capped before it is converted or looped
    // over, or it would overflow or build a huge list.
    for (const Value& top : {Value(std::int64_t{1} << 31), Value(std::numeric_limits<std::int64_t>::max()),
                             Value(std::numeric_limits<std::uint64_t>::max()), Value(1e300)}) {
        const std::vector<Bracket> got = NoticeBoardWindow::brackets(Value::array({span(1, top)}));
        // An ASSERT, because front() and back() below are undefined on an empty vector. Levels 1
        // to 999 touch one hundred brackets of ten.
        ASSERT_EQ(got.size(), NoticeBoardWindow::MAX_BRACKETS) << top.dump();
        EXPECT_EQ(got.front(), Bracket(1, 10));
        EXPECT_EQ(got.back(), Bracket(991, 1000));
        // The level itself is capped at 999, while its bracket still runs to 1000 because brackets
        // are full tens.
        EXPECT_EQ(NoticeBoardWindow::level_span(span(top, top)), Bracket(999, 999)) << top.dump();
    }
}

TEST(NoticeBoardBrackets, AListingPassesExactlyTheBracketsItAdds) {
    struct Case {
        Value listing;
        std::optional<Bracket> filter;
        bool passes;
    };
    // The pairs around 10 and 11 test the edge between two brackets. A listing of 23 with a
    // maximum of 4 counts as level 23, so it passes 21-30 and fails 11-20. Without a filter a
    // listing passes.
    const Case cases[] = {
        {span(8, 23), std::nullopt, true},      {span(8, 23), Bracket{1, 10}, true},
        {span(8, 23), Bracket{11, 20}, true},   {span(8, 23), Bracket{21, 30}, true},
        {span(8, 23), Bracket{31, 40}, false},  {span(0, Value()), Bracket{1, 10}, true},
        {span(23, 4), Bracket{21, 30}, true},   {span(23, 4), Bracket{11, 20}, false},
        {span(10, 10), Bracket{11, 20}, false}, {span(11, 11), Bracket{11, 20}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NoticeBoardWindow::passes(c.listing, c.filter), c.passes) << c.listing.dump();
        // With no filter there is no bracket to look up in the list below.
        if (!c.filter) continue;
        const std::vector<Bracket> added = NoticeBoardWindow::brackets(Value::array({c.listing}));
        // Ties the two helpers together: if they disagreed, the window could offer a bracket that
        // shows nothing, or hide a listing under the bracket it added.
        EXPECT_EQ(std::find(added.begin(), added.end(), *c.filter) != added.end(), c.passes) << c.listing.dump();
    }
}

TEST(NoticeBoardTexts, EntriesLevelsAndNodeNames) {
    // The unlimited flag wins over the limit; read as a plain limit, 0 would show as no entries
    // left.
    EXPECT_EQ(NoticeBoardWindow::entries_text(Value{{"unlimited", true}, {"daily_limit", 0}}), "\u221e");
    EXPECT_EQ(NoticeBoardWindow::entries_text(Value{{"daily_limit", 3}, {"used_today", 2}}), "1/3");
    EXPECT_EQ(NoticeBoardWindow::entries_text(Value{{"daily_limit", 3}, {"used_today", 9}}), "0/3");
    EXPECT_EQ(NoticeBoardWindow::entries_text(Value::object()), "0/0");
    const std::string level = engine::tr("NOTICE_BOARD_QUEST_LEVEL");
    // A missing, zero or negative minimum is shown as level 1, the same floor the brackets use.
    for (const Value& quest : {Value::object(), Value{{"min_level", 0}}, Value{{"min_level", -4}}})
        EXPECT_EQ(NoticeBoardWindow::quest_level_text(quest), engine::TextFormat::format(level, Value(1))) << quest.dump();
    EXPECT_EQ(NoticeBoardWindow::quest_level_text(Value{{"min_level", 12}}), engine::TextFormat::format(level, Value(12)));
    struct Case {
        Value id;
        std::string node;
    };
    // Ids become node names, and a slash separates nodes in a lookup path, so such characters are
    // replaced one for one: the two dots and the slash of "../Halls/x y" give three underscores.
    // Long ids are cut to 48 characters, numbers are written out, and null or a boolean gives an
    // empty name.
    const Case cases[] = {
        {"echo_halls", "echo_halls"}, {42, "42"}, {"../Halls/x y", "___Halls_x_y"}, {"a.b:c", "a_b_c"},
        {std::string(200, 'k'), std::string(48, 'k')}, {Value(), ""}, {true, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(NoticeBoardWindow::node_id(c.id), c.node) << c.id.dump();
}

// The quests share their texts and differ in id, level and availability, so the tests tell them
// apart by node name or index.
Value quest(std::int64_t id, std::int64_t min_level, bool available) {
    return {{"id", id}, {"name_key", "QUEST_THIN_THE_SLIMES_NAME"}, {"desc_key", "QUEST_THIN_THE_SLIMES_DESC"},
            {"min_level", min_level}, {"available", available}};
}

// The limit is fixed at 3, so `used` decides the entries: 1 leaves two, 3 makes the dungeon spent.
// Levels 1 to 15 touch the brackets 1-10 and 11-20.
Value listing(const std::string& id, bool unlocked, std::int64_t used, const Value& locked_members = Value::array()) {
    return {{"id", id},           {"name_key", "DUNGEON_NAME_ECHO_HALLS"}, {"min_level", 1}, {"max_level", 15},
            {"daily_limit", 3},   {"used_today", used},                    {"unlocked", unlocked},
            {"npc_name_key", "NPC_NAME_DUNGEON_KEEPER"},                   {"locked_members", locked_members},
            {"rewards", {{"gold", 1250}}}};
}

// These four values together identify a board. A change of x or object_id alone makes it another
// board, and the window sends all four back with its requests.
Value board(std::int64_t object_id = 25, std::int64_t x = 306) { return {{"x", x}, {"y", 254}, {"z", 0}, {"object_id", object_id}}; }

Value message(const Value& quests, const Value& dungeons, const Value& where = board(), bool in_party = false,
              bool leader = false) {
    return {{"board", where}, {"quests", quests}, {"dungeons", dungeons}, {"in_party", in_party}, {"leader", leader}};
}

class Board : public testfixture::DungeonScene {
protected:
    // The window is in the scene from the start but hidden; the tests rely on a message to open
    // it.
    void SetUp() override {
        DungeonScene::SetUp();
        w = window<NoticeBoardWindow>(NoticeBoardWindow::NODE_NAME);
        ASSERT_NE(w, nullptr);
        ASSERT_FALSE(w->is_visible());
    }
    // Gives null when the grid has no card of that name, which the bracket test uses to show that
    // a card was filtered out.
    game::NoticeBoardCard* card(engine::Control* grid, const std::string& name) const {
        return grid->get_node_as<game::NoticeBoardCard>(name);
    }
    // Floored to whole pixels because positions are compared exactly: a 901 px panel in a 1280 px
    // view would start at 189.5, and 189 is expected.
    engine::Vector2 centred() const {
        const engine::Vector2 view = w->get_viewport_rect().size;
        const engine::Vector2 size = w->panel()->get_size();
        return {std::floor((view.x - size.x) * 0.5f), std::floor((view.y - size.y) * 0.5f)};
    }
    NoticeBoardWindow* w = nullptr;
};

TEST_F(Board, TheSameBoardRefreshesInPlaceAnotherBoardOpensAnew) {
    struct Case {
        const char* what;
        Value where;
        bool refresh;
    };
    const Case cases[] = {
        {"the same board", board(), true},
        {"another object_id", board(26), false},
        {"another cell", board(25, 307), false},
    };
    for (const Case& c : cases) {
        // Closing first makes the next message a fresh opening, so no case inherits the tab or the
        // position left by the one before.
        w->close();
        world("notice_board", message(Value::array({quest(1, 1, true)}), Value::array({listing("echo_halls", true, 0)})));
        ASSERT_TRUE(w->is_visible()) << c.what;
        EXPECT_EQ(w->tab(), NoticeBoardWindow::TAB_QUESTS) << c.what;
        EXPECT_EQ(w->panel()->get_position(), centred()) << c.what;
        // Tab, chosen dungeon and position are all changed from their opening values, so that the
        // second message shows which of them survive.
        click(w->tab_button(NoticeBoardWindow::TAB_DUNGEONS));
        w->select_dungeon(0);
        drag(w->title_bar(), {-60.0f, 40.0f});
        const engine::Vector2 moved = w->panel()->get_position();
        // If the drag had done nothing, a kept position and a centred one would look the same and
        // the last check would prove nothing.
        ASSERT_NE(moved, centred()) << c.what;
        // This message has quests but no dungeons. A refresh still stays on the dungeons tab,
        // while another board opens on its quests.
        world("notice_board", message(Value::array({quest(1, 1, true), quest(2, 1, true)}), Value::array(), c.where));
        EXPECT_EQ(w->quest_list()->get_child_count(), 2) << c.what;  // the lists are replaced either way
        EXPECT_EQ(w->selected(), -1) << c.what;
        EXPECT_FALSE(w->bracket()) << c.what;
        EXPECT_EQ(w->tab(), c.refresh ? NoticeBoardWindow::TAB_DUNGEONS : NoticeBoardWindow::TAB_QUESTS) << c.what;
        EXPECT_EQ(w->panel()->get_position(), c.refresh ? moved : centred()) << c.what;
    }
}

TEST_F(Board, ABoardWithoutQuestsOpensOnItsDungeons) {
    // With no quests to show, the opening tab is the dungeons instead of an empty page. The pages
    // and the tab buttons must agree on it.
    world("notice_board", message(Value::array(), Value::array({listing("echo_halls", true, 0)})));
    EXPECT_EQ(w->tab(), NoticeBoardWindow::TAB_DUNGEONS);
    EXPECT_TRUE(w->page(NoticeBoardWindow::TAB_DUNGEONS)->is_visible());
    EXPECT_FALSE(w->page(NoticeBoardWindow::TAB_QUESTS)->is_visible());
    EXPECT_TRUE(w->quest_empty()->is_visible());
    EXPECT_TRUE(w->tab_button(NoticeBoardWindow::TAB_DUNGEONS)->is_pressed());
    EXPECT_FALSE(w->tab_button(NoticeBoardWindow::TAB_QUESTS)->is_pressed());
}

TEST_F(Board, AcceptSendsTheQuestAndTheBoardsFourKeysAndTheAnswerRefillsTheDetails) {
    world("notice_board", message(Value::array({quest(3, 1, true)}), Value::array()));
    // The card's node name is made from the quest's id, here 3.
    game::NoticeBoardCard* quest_card = card(w->quest_cards(), "Quest_3");
    ASSERT_NE(quest_card, nullptr);
    click(quest_card);
    // The selection is an index into the list, not an id: quest 3 is the only entry, so it is 0.
    ASSERT_EQ(w->quest_selected(), 0);
    ASSERT_TRUE(w->quest_details()->is_visible());
    ASSERT_FALSE(w->accept_button()->is_disabled());
    click(w->accept_button());
    // The wait must come first, since the request needs time to reach the server and back() on an
    // empty list is undefined.
    ASSERT_TRUE(received("notice_board_quest_accept", 1));
    EXPECT_EQ(sent("notice_board_quest_accept").back(),
              Value({{"quest_id", 3}, {"x", 306}, {"y", 254}, {"z", 0}, {"object_id", 25}}));
    // The button stays disabled until the answer comes, so a second click cannot ask for the same
    // quest again.
    EXPECT_TRUE(w->accept_button()->is_disabled());
    struct Case {
        Value result;
        std::string error;
    };
    // The reason is put in upper case and added to a key prefix. A reason without a translation
    // shows the key itself, so "unheard_of" still leaves something to read, and a success clears
    // the line.
    const Case cases[] = {
        {{{"ok", false}, {"reason", "level"}}, tr("NOTICE_BOARD_QUEST_ERR_LEVEL")},
        {{{"ok", false}, {"reason", "unheard_of"}}, "NOTICE_BOARD_QUEST_ERR_UNHEARD_OF"},
        {{{"ok", true}, {"reason", ""}}, ""},
    };
    for (const Case& c : cases) {
        // Asks again in each round, so that it is the answer that enables the button and not a
        // state left from the round before.
        w->accept_pressed();
        world("notice_board_quest_result", c.result);
        EXPECT_EQ(w->quest_error()->get_text(), c.error) << c.result.dump();
        EXPECT_FALSE(w->accept_button()->is_disabled()) << c.result.dump();
        EXPECT_TRUE(w->is_visible());
    }
    // Dropped while the cards are shown, and while the window is hidden.
    w->select_quest(0);
    click(w->get_node_as<engine::Button>("Panel/Column/Body/Pages/QuestsPage/Right/DetailsLayer/Buttons/Back"));
    // Back drops the selection. The answer that follows belongs to a quest no longer on view, so
    // its error must not be written into the details.
    ASSERT_EQ(w->quest_selected(), -1);
    world("notice_board_quest_result", Value{{"ok", false}, {"reason", "level"}});
    EXPECT_EQ(w->quest_error()->get_text(), "");
}

TEST_F(Board, AnUnavailableQuestIsTintedButReadableAndItsAcceptExplainsWhy) {
    world("notice_board", message(Value::array({quest(1, 1, true), quest(9, 40, false)}), Value::array()));
    game::NoticeBoardCard* locked = card(w->quest_cards(), "Quest_9");
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked->get_modulate(), NoticeBoardWindow::LOCKED_MODULATE);
    EXPECT_EQ(locked->get_tooltip_text(), tr("NOTICE_BOARD_QUEST_ERR_LEVEL"));
    // Unlike a locked dungeon, a locked quest can be opened, since its details are where the
    // player reads what it needs.
    EXPECT_TRUE(locked->is_clickable());
    click(locked);
    // Quest 9 stands second in the message, hence index 1.
    ASSERT_EQ(w->quest_selected(), 1);
    EXPECT_TRUE(w->accept_button()->is_disabled());
    EXPECT_EQ(w->accept_button()->get_tooltip_text(), tr("NOTICE_BOARD_QUEST_ERR_LEVEL"));
    EXPECT_EQ(w->quest_level_label()->get_text(), NoticeBoardWindow::quest_level_text(quest(9, 40, false)));
    w->accept_pressed();  // pressed anyway: it still goes out, the server decides
    EXPECT_TRUE(received("notice_board_quest_accept", 1));
}

TEST_F(Board, LockedDungeonsAreListedButNotChosenSpentOnesAreChosenButNotEntered) {
    // One dungeon for each state: not unlocked, unlocked with 3 of 3 entries used, and unlocked
    // with entries left.
    world("notice_board", message(Value::array(), Value::array({listing("locked_one", false, 0), listing("spent", true, 3),
                                                                 listing("open", true, 1)})));
    game::NoticeBoardCard* locked = card(w->dungeon_cards(), "Card_locked_one");
    game::NoticeBoardCard* spent = card(w->dungeon_cards(), "Card_spent");
    ASSERT_TRUE(locked && spent);
    EXPECT_EQ(locked->get_modulate(), NoticeBoardWindow::LOCKED_MODULATE);
    EXPECT_FALSE(locked->is_clickable());
    EXPECT_EQ(locked->get_tooltip_text(), tr("NOTICE_BOARD_LOCKED"));
    // The click has to fall through without effect; the list row for the same dungeon is checked
    // below, as it is a second way to choose it.
    click(locked);
    EXPECT_EQ(w->selected(), -1);
    auto* row = w->dungeon_list()->get_node_as<engine::Button>("Row_locked_one");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->is_disabled());
    EXPECT_EQ(spent->get_modulate(), NoticeBoardWindow::SPENT_MODULATE);
    EXPECT_EQ(spent->get_node_as<engine::Label>("Column/Entries")->get_text(), "0/3");
    click(spent);
    // Index 1, because the locked dungeon before it keeps its place in the list even though it
    // cannot be chosen.
    ASSERT_EQ(w->selected(), 1);
    EXPECT_TRUE(w->enter_button()->is_disabled());
    EXPECT_EQ(w->dungeon_npc_label()->get_text(),
              engine::TextFormat::format(tr("NOTICE_BOARD_ENTRY_NPC"), Value(tr("NPC_NAME_DUNGEON_KEEPER"))));
}

TEST_F(Board, EnterFollowsTheRoleAndTheLockedMembers) {
    struct Case {
        const char* what;
        bool in_party, leader;
        Value locked;
        bool enabled;
        std::string tooltip;
    };
    // Enter is for a player alone or for the leader of a party, and for the leader only while no
    // member is locked out. Those members are named in the tooltip, joined with a comma: "Lyra,
    // Bo". An ordinary member gets no tooltip; the party note explains the role.
    const Case cases[] = {
        {"alone", false, false, Value::array(), true, ""},
        {"leading", true, true, Value::array(), true, ""},
        {"a member", true, false, Value::array(), false, ""},
        {"leading two who may not enter", true, true, Value::array({"Lyra", "Bo"}), false,
         engine::TextFormat::format(engine::tr("DUNGEON_ERR_LOCKED"), Value("Lyra, Bo"))},
    };
    for (const Case& c : cases) {
        world("notice_board",
              message(Value::array(), Value::array({listing("echo_halls", true, 0, c.locked)}), board(), c.in_party, c.leader));
        // Needed in each round, because the message above has just cleared the choice.
        w->select_dungeon(0);
        EXPECT_EQ(!w->enter_button()->is_disabled(), c.enabled) << c.what;
        EXPECT_EQ(w->enter_button()->get_tooltip_text(), c.tooltip) << c.what;
        EXPECT_EQ(w->party_note_label()->get_text(), game::NpcDungeonLayout::party_note(c.in_party, c.leader)) << c.what;
    }
}

TEST_F(Board, EnterSendsTheDungeonAndTheBoardAndAnOkClosesTheBoard) {
    world("notice_board", message(Value::array(), Value::array({listing("echo_halls", true, 0)})));
    click(card(w->dungeon_cards(), "Card_echo_halls"));
    ASSERT_EQ(w->selected(), 0);
    click(w->enter_button());
    ASSERT_TRUE(received("notice_board_dungeon_enter", 1));
    // The same four board keys as with a quest, next to the dungeon's id in place of the quest's.
    EXPECT_EQ(sent("notice_board_dungeon_enter").back(),
              Value({{"dungeon_id", "echo_halls"}, {"x", 306}, {"y", 254}, {"z", 0}, {"object_id", 25}}));
    EXPECT_TRUE(w->enter_button()->is_disabled());
    // The answer arrives as npc_dungeon_result, not under a name of the board's own, and the
    // window has to listen for it while its request is out.
    world("npc_dungeon_result", Value{{"ok", false}, {"reason", "level"}, {"player", "Lyra"}});
    EXPECT_EQ(w->dungeon_error()->get_text(), game::DungeonState::error_text(Value{{"reason", "level"}, {"player", "Lyra"}}));
    // A refusal gives the button back and keeps the dungeon chosen, so the player can try again
    // without picking it anew.
    EXPECT_FALSE(w->enter_button()->is_disabled());
    EXPECT_EQ(w->selected(), 0);
    world("npc_dungeon_result", Value{{"ok", true}, {"reason", ""}, {"player", ""}});
    EXPECT_FALSE(w->is_visible());
}

TEST_F(Board, ABracketFiltersTheCardsAndReturnsToThem) {
    // `low` keeps levels 1 to 15 and `high` gets 30 to 38. Level 30 still lies in 21-30, so the
    // two listings touch four brackets, and the button for all levels makes five.
    Value low = listing("low", true, 0), high = listing("high", true, 0);
    high["min_level"] = 30;
    high["max_level"] = 38;
    world("notice_board", message(Value::array(), Value::array({low, high})));
    EXPECT_EQ(w->bracket_list()->get_child_count(), 5);  // all, 1-10, 11-20, 21-30 (level 30), 31-40
    w->select_dungeon(0);
    ASSERT_TRUE(w->dungeon_details()->is_visible());
    // A new filter drops the chosen dungeon and its details, because the choice may no longer be
    // among the cards.
    click(w->bracket_list()->get_node_as<engine::Button>("Levels_31_40"));
    EXPECT_EQ(w->bracket(), Bracket(31, 40));
    EXPECT_EQ(w->selected(), -1);
    EXPECT_FALSE(w->dungeon_details()->is_visible());
    EXPECT_EQ(card(w->dungeon_cards(), "Card_low"), nullptr);
    EXPECT_NE(card(w->dungeon_cards(), "Card_high"), nullptr);
    // Set directly, since no listing touches 41-50 and the list has no button for it. The result
    // is the empty note in place of cards.
    w->set_bracket(Bracket{41, 50});
    EXPECT_TRUE(w->dungeon_empty()->is_visible());
}

TEST_F(Board, ADragStopsAtTheScreensEdgeAndEscapeCloses) {
    world("notice_board", message(Value::array({quest(1, 1, true)}), Value::array()));
    // Far more than any panel could move, so the position has to be held at the screen's edge.
    drag(w->title_bar(), {-4000.0f, -4000.0f});
    const engine::Rect2 rect = w->panel()->get_global_rect();
    EXPECT_GE(rect.position.x, 0.0f);
    EXPECT_GE(rect.position.y, 0.0f);
    escape();
    EXPECT_FALSE(w->is_visible());
    // An answer that comes after the window was closed must not open it again.
    world("notice_board_quest_result", Value{{"ok", false}, {"reason", "level"}});
    EXPECT_FALSE(w->is_visible());
}

}  // namespace
