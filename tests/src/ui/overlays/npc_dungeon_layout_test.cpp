// The rules by which a dungeon on offer is described (entries, entry, facts, party note,
// rewards and chances), the figures read from server records, and the NPC window's dungeon
// page against the stand-in world: the request on choosing the page, late answers for
// another NPC, the rows and the Enter offer, the entry request and its result.

#include <cmath>
#include <limits>

#include "engine/i18n/TextFormat.h"
#include "engine/ui/HFlowContainer.h"
#include "src/entities/local_player.h"
#include "src/entities/npc_entity.h"
#include "src/systems/entity_manager.h"
#include "src/systems/npc_dialog_manager.h"
#include "src/ui/overlays/dungeon_figures.h"
#include "src/ui/overlays/npc_dialog.h"
#include "src/ui/overlays/npc_dungeon_layout.h"
#include "src/ui/overlays/npc_service_style.h"
#include "tests/src/ui/dungeon_scene_kit.h"

namespace {

using engine::Value;
using game::NpcDungeonLayout;

// Expected texts are looked up by key, so most checks here compare which text was chosen and not
// its wording.
std::string tr(const char* key) { return engine::tr(key); }
// Looks the text up first and fills its placeholders afterwards. An array fills several in order,
// as the levels 5 and 10 do, and a single Value fills one.
std::string fmt(const char* key, const Value& args) { return engine::TextFormat::format(engine::tr(key), args); }

// Runs each listing through four static rules, so the number of entries left, the list of facts
// and the offer of Enter are checked against the same record and cannot drift apart.
TEST(DungeonRules, EntriesFactsAndTheEnterOffer) {
    struct Case {
        const char* what;
        Value listing;
        std::int64_t left;
        bool enter;
        std::vector<std::string> facts;
    };
    // These three facts are shared by several cases. Each listing uses the levels 5 to 10, so
    // differences between the expected lists come from the entries, the time limit, the goal and
    // the clears.
    const std::string levels = fmt("NPC_DUNGEON_LEVELS", Value::array({5, 10}));
    const std::string boss = tr("NPC_DUNGEON_GOAL_BOSS");
    const std::string not_cleared = tr("NPC_DUNGEON_NOT_CLEARED");
    // The facts keep a fixed order: levels, entries, time limit, goal, clears, best time. Five
    // used of 2 leaves 0 and not -3. A listing with neither a limit nor the unlimited flag has 0
    // entries and no Enter, and a time limit of 0 adds no line. A missing used_today counts as 0,
    // so a limit of 1 leaves 1. The best time 3725000 ms is 3725 s, or 1 h 2 min 5 s, written
    // "1:02:05"; 65000 ms stays below an hour and reads "01:05".
    const Case cases[] = {
        {"used above the limit", {{"min_level", 5}, {"max_level", 10}, {"daily_limit", 2}, {"used_today", 5}}, 0, false,
         {levels, fmt("NPC_DUNGEON_ENTRIES", Value::array({0, 2})), boss, not_cleared}},
        {"unlimited without a limit", {{"min_level", 5}, {"max_level", 10}, {"unlimited", true}}, 0, true,
         {levels, tr("NPC_DUNGEON_ENTRIES_UNLIMITED"), boss, not_cleared}},
        {"no limit key", {{"min_level", 5}, {"max_level", 10}}, 0, false,
         {levels, fmt("NPC_DUNGEON_ENTRIES", Value::array({0, 0})), boss, not_cleared}},
        {"time limit 0, every monster", {{"min_level", 5}, {"max_level", 10}, {"daily_limit", 3}, {"used_today", 1},
                                         {"time_limit_minutes", 0}, {"require_all_monsters", true}},
         2, true, {levels, fmt("NPC_DUNGEON_ENTRIES", Value::array({2, 3})), tr("NPC_DUNGEON_GOAL_ALL"), not_cleared}},
        {"a time limit, cleared 3 times", {{"min_level", 5}, {"max_level", 10}, {"daily_limit", 1}, {"time_limit_minutes", 30},
                                           {"clears", 3}, {"best_time_ms", 3725000}},
         1, true,
         {levels, fmt("NPC_DUNGEON_ENTRIES", Value::array({1, 1})), fmt("NPC_DUNGEON_TIME_LIMIT", Value(30)), boss,
          fmt("NPC_DUNGEON_CLEARS", Value(3)), fmt("NPC_DUNGEON_BEST_TIME", Value("1:02:05"))}},
        {"cleared with a short best time", {{"min_level", 5}, {"max_level", 10}, {"clears", 1}, {"best_time_ms", 65000}}, 0,
         false, {levels, fmt("NPC_DUNGEON_ENTRIES", Value::array({0, 0})), boss, fmt("NPC_DUNGEON_CLEARS", Value(1)),
                 fmt("NPC_DUNGEON_BEST_TIME", Value("01:05"))}},
    };
    for (const Case& c : cases) {
        // An unlimited dungeon also reports 0 entries left and can still be entered, so callers
        // must ask can_enter and not test this number.
        EXPECT_EQ(NpcDungeonLayout::entries_left(c.listing), c.left) << c.what;
        EXPECT_EQ(NpcDungeonLayout::can_enter(c.listing), c.enter) << c.what;
        EXPECT_EQ(NpcDungeonLayout::facts(c.listing), c.facts) << c.what;
        // Alone or leading: as can_enter; a member who does not lead: never.
        EXPECT_EQ(NpcDungeonLayout::offers_enter(c.listing, false, false), c.enter) << c.what;
        // The two flags are "in a party" and "leads it", in that order. Swapping them would make a
        // plain member look like someone alone with a leader's rights.
        EXPECT_EQ(NpcDungeonLayout::offers_enter(c.listing, true, true), c.enter) << c.what;
        EXPECT_FALSE(NpcDungeonLayout::offers_enter(c.listing, true, false)) << c.what;
    }
    // The note takes the same two flags in the same order as offers_enter, and each of the three
    // situations has its own text.
    EXPECT_EQ(NpcDungeonLayout::party_note(false, false), tr("NPC_DUNGEON_SOLO"));
    EXPECT_EQ(NpcDungeonLayout::party_note(true, true), tr("NPC_DUNGEON_PARTY_LEADER"));
    EXPECT_EQ(NpcDungeonLayout::party_note(true, false), tr("NPC_DUNGEON_PARTY_MEMBER"));
}

TEST(DungeonRules, ChancesToTheHundredthAndSaturatedFigures) {
    // A chance is written with one decimal at least and two at most: 5.0 keeps its zero, 33.333 is
    // cut to "33.33" and 0.005 rounds up to "0.01". Negative, infinite and NaN input all read
    // "0.0", so no such figure reaches the window as text.
    const std::pair<double, const char*> chances[] = {
        {0.25, "0.25"}, {12.5, "12.5"}, {5.0, "5.0"}, {0.0, "0.0"}, {33.333, "33.33"}, {0.005, "0.01"},
        {-3.0, "0.0"},  {std::numeric_limits<double>::infinity(), "0.0"}, {std::nan(""), "0.0"}};
    for (const auto& [chance, text] : chances) EXPECT_EQ(NpcDungeonLayout::chance_text(chance), text) << chance;
    // A figure from a record ends up between 0 and MAX: -4 becomes 0, while 1e30 and the largest
    // unsigned 64-bit number stop at MAX. A fraction loses its decimals, 12.7 giving 12. The
    // string "7" is not parsed and gives 0, which is not the same as a missing value.
    const std::pair<Value, std::int64_t> figures[] = {
        {Value(), 9},  // missing: the default
        {-4, 0},
        {1e30, game::DungeonFigures::MAX},
        {std::numeric_limits<std::uint64_t>::max(), game::DungeonFigures::MAX},
        {12.7, 12},
        {"7", 0},
    };
    // The default of 9 differs from every other expected result, so a case that wrongly fell back
    // to it would show.
    for (const auto& [value, expected] : figures)
        EXPECT_EQ(game::DungeonFigures::of(Value{{"v", value}}, "v", 9), expected) << value.dump();
    // MAX is the largest signed 64-bit number, and the longest amount must still come out in
    // groups of three digits.
    EXPECT_EQ(game::NpcServiceStyle::amount(game::DungeonFigures::MAX), "9 223 372 036 854 775 807");
}

// Fills the same label and container twice, first with rewards and then with none, because the
// page reuses both when another dungeon is described.
TEST(DungeonRules, RewardsFillTheAmountsLineAndTheTiles) {
    engine::Label amounts;
    engine::HFlowContainer tiles;
    // The exp of 0 must leave no trace in the amounts line. The torch has no quantity, which sets
    // it apart from the ruby shard with its 3.
    const Value rewards{{"gold", 1250}, {"exp", 0}, {"job_exp", 40},
                        {"items", Value::array({{{"item_id", "ruby_shard"}, {"quantity", 3}, {"chance", 12.5}},
                                                {{"item_id", "torch"}, {"chance", 5}}})}};
    NpcDungeonLayout::fill_rewards(&amounts, &tiles, rewards);
    EXPECT_TRUE(amounts.is_visible());
    // Only gold and job_exp are above 0, so one separator stands between two parts. Amounts are
    // grouped by thousands, 1250 becoming "1 250".
    EXPECT_EQ(amounts.get_text(), "1 250 " + tr("DUNGEON_REWARD_GOLD") + "  \u00b7  40 " + tr("DUNGEON_REWARD_JOB_EXP"));
    // Stops the test here if the count is off, since both children are fetched by index below.
    ASSERT_EQ(tiles.get_child_count(), 2);
    const auto* badged = dynamic_cast<const engine::Control*>(tiles.get_child(0));
    const auto* plain = dynamic_cast<const engine::Control*>(tiles.get_child(1));
    EXPECT_NE(badged->get_node("Count"), nullptr);
    EXPECT_EQ(plain->get_node("Count"), nullptr);  // quantity absent: no badge, no "×"
    EXPECT_EQ(plain->get_tooltip_text().find("\u00d7"), std::string::npos);
    // The leading line break is part of the search, so the chance has to start a line of its own
    // in the tooltip.
    EXPECT_NE(badged->get_tooltip_text().find("\n" + fmt("NPC_DUNGEON_CHANCE", Value("12.5"))), std::string::npos);
    EXPECT_NE(plain->get_tooltip_text().find("\n" + fmt("NPC_DUNGEON_CHANCE", Value("5.0"))), std::string::npos);
    // Nothing above 0 and no items: the line hides and the old tiles are gone.
    NpcDungeonLayout::fill_rewards(&amounts, &tiles, Value::object());
    EXPECT_FALSE(amounts.is_visible());
    std::size_t live = 0;
    // Removed tiles are only queued for deletion and remain children until the queue is worked
    // off, so the child count would still include them. Each child not queued adds 1.
    for (const auto& child : tiles.children()) live += !child->is_queued_for_deletion();
    EXPECT_EQ(live, 0u);
}

constexpr std::int64_t KEEPER = 61, OTHER = 62;

// With the default limit of 2, a used count of 0 leaves both entries and a used count of 2 leaves
// none, which is how the tests make an open and a spent dungeon.
Value listing(const std::string& id, std::int64_t used, std::int64_t limit = 2) {
    return {{"id", id}, {"name_key", "DUNGEON_NAME_FORGOTTEN_CRYPT"}, {"min_level", 1}, {"max_level", 9},
            {"daily_limit", limit}, {"used_today", used}, {"rewards", {{"gold", 100}}}};
}

// Places the player and two NPCs in the scene and walks the dialog up to its dungeon page. From
// there each test plays the world's answers itself.
class DungeonPage : public testfixture::DungeonScene {
protected:
    void SetUp() override {
        DungeonScene::SetUp();
        auto* local = root()->entity_manager()->local_player();
        ASSERT_NE(local, nullptr);
        local->authoritative_grid = {SPAWN_X, SPAWN_Y};
        Value npcs = Value::array();
        // The two NPCs share their npc_id and their place and differ only in id, so the id alone
        // can tell their answers apart.
        for (std::int64_t id : {KEEPER, OTHER})
            npcs.push_back({{"id", id}, {"npc_id", "keeper"}, {"position", {{"x", SPAWN_X + 1}, {"y", SPAWN_Y}, {"z", 0}}}});
        ASSERT_TRUE(send_update({{"npcs", npcs}}));
    }
    // Greets an NPC that serves dungeons and chooses its dungeon page.
    game::NPCDialog* open_page(std::int64_t npc_id) {
        auto* talk = root()->npc_dialog_manager();
        // The number of earlier requests is taken before the dialog opens, so the wait below is
        // for one new request and not satisfied by an old one.
        const std::size_t talks = sent("npc_talk_request").size();
        talk->open_npc_dialog(root()->entity_manager()->npcs.at(npc_id).get());
        // Each step that fails returns null and leaves page unset on a first call, so a test must
        // check the result before it touches page.
        if (!arrived("npc_talk_request", talks + 1)) return nullptr;
        world("npc_talk_response", {{"npc_id", npc_id}, {"name_key", "NPC_NAME_MERCHANT"}, {"text_key", "NPC_MERCHANT_GREETING"},
                                    {"has_dungeons", true}});
        auto* dialog = dynamic_cast<game::NPCDialog*>(talk->npc_dialog());
        if (!dialog) return nullptr;
        const std::size_t asks = sent("npc_dungeon_request").size();
        // Choosing the page is what sends the request for the dungeons; the talk answer alone only
        // says that the NPC has some.
        dialog->show_page(game::NPCDialog::DUNGEONS);
        if (!arrived("npc_dungeon_request", asks + 1)) return nullptr;
        page = dialog->dungeon_layout();
        return dialog;
    }
    NpcDungeonLayout* page = nullptr;
};

TEST_F(DungeonPage, ItAsksForTheNpcsListAndIgnoresAnotherNpcsAnswer) {
    game::NPCDialog* dialog = open_page(KEEPER);
    ASSERT_NE(dialog, nullptr);
    // The whole message is compared, so a further field in the request would fail the test too.
    EXPECT_EQ(sent("npc_dungeon_request").back(), Value({{"npc_id", KEEPER}}));
    EXPECT_TRUE(page->empty_label()->is_visible());
    EXPECT_FALSE(page->details()->is_visible());
    // The answer is well formed and holds one dungeon, so only its npc_id can be the reason for
    // the page to stay empty.
    world("npc_dungeon_response", {{"npc_id", OTHER}, {"dungeons", Value::array({listing("a", 0)})}});
    EXPECT_TRUE(page->rows().empty());
    world("npc_dungeon_response", {{"npc_id", KEEPER}, {"dungeons", Value::array({listing("a", 0), listing("b", 2)})}});
    ASSERT_EQ(page->rows().size(), 2u);
    EXPECT_FALSE(page->empty_label()->is_visible());
    // The first dungeon is chosen without a click as soon as the list arrives, and its row is
    // shown pressed to match.
    EXPECT_EQ(page->selected(), 0);
    EXPECT_TRUE(page->rows()[0]->is_pressed());
    // The row of a dungeon without entries left has its detail in the muted red-brown, and no Enter.
    auto* detail = page->rows()[1]->get_node_as<engine::Label>("RowContent/Text/Detail");
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->get_theme_color("font_color"), game::NpcServiceStyle::UNAFFORDABLE);
    EXPECT_FALSE(page->enter_button()->is_disabled());
    // The second dungeon has 2 of 2 entries used. It can still be chosen and read, but Enter goes
    // dark with it.
    click(page->rows()[1]);
    EXPECT_EQ(page->selected(), 1);
    EXPECT_FALSE(page->rows()[0]->is_pressed());
    EXPECT_TRUE(page->enter_button()->is_disabled());
    click(page->rows()[1]);  // the chosen row again stays chosen
    EXPECT_EQ(page->selected(), 1);
    EXPECT_TRUE(page->rows()[1]->is_pressed());
    // An empty list: the empty text, no details.
    world("npc_dungeon_response", {{"npc_id", KEEPER}, {"dungeons", Value::array()}});
    EXPECT_TRUE(page->empty_label()->is_visible());
    EXPECT_FALSE(page->details()->is_visible());
}

// Both dungeons have entries left, so the party role is the only thing that can disable Enter, and
// it has to do so for each row and not just for the one chosen at first.
TEST_F(DungeonPage, AMemberWhoDoesNotLeadIsNeverOfferedEnter) {
    ASSERT_NE(open_page(KEEPER), nullptr);
    world("npc_dungeon_response", {{"npc_id", KEEPER}, {"in_party", true}, {"leader", false},
                                   {"dungeons", Value::array({listing("a", 0), listing("b", 0)})}});
    for (int i = 0; i < 2; ++i) {
        page->select(i);
        EXPECT_TRUE(page->enter_button()->is_disabled()) << i;
        EXPECT_EQ(page->note_label()->get_text(), tr("NPC_DUNGEON_PARTY_MEMBER"));
    }
}

// Follows one entry through a refusal, a second try and a success. A result counts only while a
// request of this page is waiting for it.
TEST_F(DungeonPage, EnterSendsTheRequestAndOnlyItsOwnResultAnswersIt) {
    game::NPCDialog* dialog = open_page(KEEPER);
    ASSERT_NE(dialog, nullptr);
    world("npc_dungeon_response", {{"npc_id", KEEPER}, {"dungeons", Value::array({listing("crypt", 0)})}});
    // A result nobody here asked for changes nothing.
    world("npc_dungeon_result", {{"ok", true}});
    EXPECT_TRUE(dialog->is_visible());
    click(page->enter_button());
    ASSERT_TRUE(received("npc_dungeon_enter", 1));
    EXPECT_EQ(sent("npc_dungeon_enter").back(), Value({{"npc_id", KEEPER}, {"dungeon_id", "crypt"}}));
    // Enter stays disabled while the answer is awaited, so a second click cannot send the same
    // request again.
    EXPECT_TRUE(page->enter_button()->is_disabled());
    world("npc_dungeon_result", {{"ok", false}, {"reason", "member_busy"}, {"player", "Lyra"}});
    // The refusal names a reason and a player, and the page joins them into one sentence. This
    // text is written out in full, which also checks that the name is filled in.
    EXPECT_EQ(page->error_label()->get_text(), "Lyra is busy right now.");
    EXPECT_FALSE(page->enter_button()->is_disabled());
    EXPECT_EQ(page->rows().size(), 1u);  // the list and the choice stay
    click(page->enter_button());
    // The second request shows that the refusal ended the first wait completely; only then does
    // the success close the dialog.
    ASSERT_TRUE(received("npc_dungeon_enter", 2));
    world("npc_dungeon_result", {{"ok", true}});
    EXPECT_FALSE(dialog->is_visible());
}

TEST_F(DungeonPage, WithoutAConnectionEnterComesBackWithTheReason) {
    ASSERT_NE(open_page(KEEPER), nullptr);
    world("npc_dungeon_response", {{"npc_id", KEEPER}, {"dungeons", Value::array({listing("crypt", 0)})}});
    // The list has already arrived when the connection drops, so the page still offers Enter and
    // the failure happens in the sending itself.
    ws->disconnect_from_server();
    page->enter_pressed();
    // No result can come back without a connection, so the button must be freed at once; if it
    // waited for an answer it would stay disabled.
    EXPECT_FALSE(page->enter_button()->is_disabled());
    EXPECT_EQ(page->error_label()->get_text(), tr("DUNGEON_ERR_NOT_CONNECTED"));
}

}  // namespace
