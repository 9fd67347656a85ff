// The profession chooser in the real game scene against the stand-in world: which
// professions a stage offers, the window's size and layout for the screen, the node
// details, the choice it sends, the two halves of the confirmation in either order, a
// server error and the time-out while waiting.

#include <algorithm>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputEventKey.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "src/stores/profession_catalog.h"
#include "src/stores/quest_state.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/overlays/profession_chooser.h"
#include "tests/support/fixtures/game_scene_fixture.h"

namespace {

using engine::Value;
using engine::Vector2;
using game::ProfessionChooser;
namespace val = engine::val;

// The expected values pin both rules at their edges. The panel is the screen less 16 units each
// way, capped at 900 by 570 and never below 1: 700x500 gives 684x484, while 10x12 would come out
// negative and gives 1x1. Compact begins below 760 wide or below 430 high, so 759x800 and 1000x429
// are compact by a single unit and 760x430 is not.
TEST(ProfessionChooserRules, TheWindowFitsTheScreenAndSmallScreensGetTheCompactLayout) {
    struct Case {
        Vector2 screen, panel;
        bool compact;
    };
    const Case cases[] = {
        {{1280, 720}, {900, 570}, false}, {{700, 500}, {684, 484}, true}, {{759, 800}, {743, 570}, true},
        {{1000, 429}, {900, 413}, true},  {{760, 430}, {744, 414}, false}, {{10, 12}, {1, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y));
        const Vector2 size = ProfessionChooser::panel_size_for(c.screen);
        EXPECT_EQ(size.x, c.panel.x);
        EXPECT_EQ(size.y, c.panel.y);
        EXPECT_EQ(ProfessionChooser::is_compact_viewport(c.screen), c.compact);
    }
}

// The fallback to all four covers each way a list can yield nothing usable: absent, empty, of the
// wrong type, or holding only unknown ids. One known id is enough to switch the fallback off.
TEST(ProfessionChooserRules, AStageOffersItsKnownProfessionsTrimmedOnceEachElseAllFour) {
    const std::vector<std::string> all{"knight", "archer", "mage", "cleric"};
    struct Case {
        const char* what;
        Value stage;
        std::vector<std::string> offered;
    };
    // In the last row the number 3 is skipped, the second "mage" is dropped and "MAGE" does not
    // match, since ids are compared with their case. The result keeps the order of the stage's
    // list, mage before archer, although the full list has archer first.
    const Case cases[] = {
        {"no list", Value::object(), all},
        {"empty list", {{"profession_ids", Value::array()}}, all},
        {"only unknown ids", {{"profession_ids", {"warrior", "bard"}}}, all},
        {"not a list", {{"profession_ids", "mage"}}, all},
        {"two, one with blanks", {{"profession_ids", {"mage", " cleric "}}}, {"mage", "cleric"}},
        {"repeats and strangers", {{"profession_ids", {"mage", 3, "mage", "MAGE", "archer"}}}, {"mage", "archer"}},
    };
    // The row's name is printed on a failure, since the loop checks all rows from one line.
    for (const Case& c : cases) EXPECT_EQ(ProfessionChooser::allowed_ids(c.stage), c.offered) << c.what;
}

TEST(ProfessionChooserRules, TheSecondaryLaneIsTitledByTheRolesItHolds) {
    const auto role = [](const char* r) { return Value{{"skill_id", r}, {"role", r}}; };
    struct Case {
        std::vector<Value> nodes;
        const char* key;
    };
    // Support and healer together get the joint title, and a healer without support gets the
    // healer title. Everything else falls back to the support title, including a lane of dps nodes
    // and an empty lane, so the function needs no special call for an empty list.
    const Case cases[] = {
        {{role("support"), role("healer")}, "PROFESSION_CHOICE_LANE_SUPPORT_HEALER"},
        {{role("healer"), role("dps")}, "PROFESSION_CHOICE_LANE_HEALER"},
        {{role("support")}, "PROFESSION_CHOICE_LANE_SUPPORT"},
        {{Value{{"skill_id", "plain"}}}, "PROFESSION_CHOICE_LANE_SUPPORT"},  // role defaults to dps
        {{}, "PROFESSION_CHOICE_LANE_SUPPORT"},
    };
    for (const Case& c : cases) EXPECT_EQ(ProfessionChooser::lane_title_key(c.nodes), c.key);
}

// The chooser is opened with the id as text, while the quest record and the message sent to the
// server carry the number 3.
constexpr const char* QUEST = "3";

// Builds a quest whose `stage` is an index into its two stages: 0 is the talk and 1 is the
// profession choice. The default of 1 puts the quest at the choice; passing 0 gives an active
// quest that must not open the chooser. An empty `offered` list means all four professions by the
// rule tested above.
Value choice_quest(const Value& offered, std::int64_t stage = 1) {
    return {{"id", 3},
            {"state", "active"},
            {"name_key", "QUEST_THE_PATH_NAME"},
            {"stage", stage},
            {"progress", 0},
            {"stages", Value::array({{{"desc_key", "QUEST_THE_PATH_STAGE_1"}, {"type", "talk"}, {"count", 0}},
                                     {{"desc_key", "QUEST_THE_PATH_STAGE_2"}, {"type", "choose_profession"}, {"count", 1},
                                      {"profession_ids", offered}}})}};
}

// The records are uneven on purpose of the checks: fields left out of one node exercise the
// defaults. Knight is the profession with branches, and its second branch has no nodes. The blade
// branch lists heavy_strike, slash and guard_ally in that order, and the details test reads slash
// at index 1, so reordering them breaks it.
Value catalog() {
    const Value slash = {{"skill_id", "slash"}, {"display_name_key", "SKILL_SLASH_NAME"}, {"tier", 0}, {"lane", 0}, {"max_rank", 5},
                         {"unlock_job_level", 1}, {"point_cost", 1}, {"cooldown_ms", 1500}, {"cast_time_ms", 0}};
    // The second prerequisite has neither a catalog entry nor a rank, so its line must show the
    // bare id and a rank of 1. There is no cooldown, cast time or point cost here, and the details
    // test expects no lines for them.
    const Value strike = {{"skill_id", "heavy_strike"}, {"display_name_key", "SKILL_HEAVY_STRIKE_NAME"}, {"tier", 1},
                          {"lane", 0}, {"max_rank", 5}, {"unlock_job_level", 5},
                          {"prerequisites", Value::array({{{"skill_id", "slash"}, {"rank", 3}}, {{"skill_id", "unknown_cut"}}})},
                          {"target_type", "entity"}, {"range", 1}};
    const Value guard = {{"skill_id", "guard_ally"}, {"display_name_key", "SKILL_GUARD_ALLY_NAME"}, {"lane", 1},
                         {"role", "support"}, {"prerequisites", Value::array({{{"skill_id", "slash"}, {"rank", 1}}})}};
    const Value knight = {
        {"id", "knight"}, {"display_name_key", "PROFESSION_KNIGHT"}, {"description_key", "PROFESSION_KNIGHT_DESC"},
        {"branches", Value::array({{{"id", "blade"}, {"display_name_key", "PROFESSION_KNIGHT_BRANCH_BLADE"},
                                    {"requirements", {{"weapon_families", {"sword", "axe"}}, {"hand_mode", "one_hand"}}},
                                    {"nodes", Value::array({strike, slash, guard})}},
                                   {{"id", "shield"}, {"display_name_key", "PROFESSION_KNIGHT_BRANCH_SHIELD"},
                                    {"nodes", Value::array()}}})}};
    return Value::array({knight, {{"id", "mage"}, {"display_name_key", "PROFESSION_MAGE"}},
                         {{"id", "cleric"}, {"display_name_key", "PROFESSION_CLERIC"}}});  // no archer in this catalog
}

// Runs the chooser inside the entered game scene. Server messages go in through `world`, outgoing
// ones are read back through `sent`, and the chooser is driven by its own methods and its buttons'
// signals. The helpers that use ASSERT macros return void because those macros need it.
class Chooser : public testfixture::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        // Both stores are added before the scene is entered, so they exist when its nodes start
        // and are there to take the quest log and the catalog delivered later.
        tree->add_autoload_new<game::QuestState>("QuestState");
        tree->add_autoload_new<game::ProfessionCatalog>("ProfessionCatalog");
        ASSERT_TRUE(spawn());
        scene = enter_scene(false);
        ASSERT_NE(scene, nullptr);
        settle(3);
        chooser = scene->get_node_as<ProfessionChooser>("UI/HUD/Control/ProfessionChooser");
        ASSERT_NE(chooser, nullptr);
        // Counts the `closed` signal, which lets a test tell one closing from two; visibility
        // alone could not.
        chooser->closed.connect([this] { ++closings; });
        // The catalog arrives once here, so a test has only to supply a quest before it opens the
        // chooser.
        world("profession_catalog", {{"professions", catalog()}});
    }
    // Delivers one named server message and then lets the scene settle, so that the assertions
    // after it see the effect and not the state before.
    void world(const std::string& name, const Value& data) {
        ASSERT_TRUE(deliver({{name, data}}));
        settle(6);
    }
    // Each call sends a fresh quest log with quest 3 active at its choice stage. That also undoes
    // an earlier completion, so a test can open the chooser again after a finished round.
    void open(const Value& offered = Value::array({"knight", "mage", "cleric"})) {
        world("quest_log", {{"quests", Value::array({choice_quest(offered)})}, {"completed_quests", Value::array()}});
        ASSERT_TRUE(chooser->open_for_quest(QUEST));
    }
    // Counts the messages already sent and waits for one more, which makes it usable several times
    // in one test. It also asserts that the confirm button is enabled, so calling it again proves
    // that a second attempt is allowed. On return the chooser is waiting for the server.
    void confirm_mage() {
        const std::size_t before = sent("choose_profession").size();
        chooser->select_profession("mage");
        ASSERT_FALSE(chooser->confirm_button()->is_disabled());
        chooser->confirm_button()->pressed.emit();
        ASSERT_TRUE(arrived("choose_profession", before + 1));
        ASSERT_TRUE(chooser->is_pending());
    }
    // Sends the press and the release through the tree, so Escape takes the normal input route and
    // the key is not left held for later steps.
    void escape() {
        engine::InputEventKey down(engine::Key::ESCAPE, true);
        tree->push_input(down);
        engine::InputEventKey up(engine::Key::ESCAPE, false);
        tree->push_input(up);
        settle(2);
    }
    // The completed quest stands at stage 2, one past the last index of its two stages.
    Value quest_done() const {
        Value quest = choice_quest(Value::array());
        quest["state"] = "completed";
        quest["stage"] = 2;
        return {{"quest", quest}};
    }
    [[nodiscard]] std::string status() const { return chooser->status_label()->get_text(); }

    // Both pointers are borrowed from the scene tree and are not deleted here.
    game::GameRoot* scene = nullptr;
    ProfessionChooser* chooser = nullptr;
    // Runs on for the whole test, so a test with several rounds compares it with an earlier
    // reading.
    int closings = 0;
};

TEST_F(Chooser, OpensOnlyForAnActiveChoiceStageAndOffersWhatItAllows) {
    EXPECT_FALSE(chooser->open_for_quest(QUEST)) << "no such quest yet";
    // Stage 0 is the talk, so the quest is known and active and still does not open the chooser.
    world("quest_log", {{"quests", Value::array({choice_quest(Value::array(), 0)})}, {"completed_quests", Value::array()}});
    EXPECT_FALSE(chooser->open_for_quest(QUEST)) << "still at the talk";
    EXPECT_FALSE(chooser->is_visible());

    // The blanks around cleric are trimmed on the way from the stage to the offered list.
    open(Value::array({"mage", " cleric "}));
    EXPECT_TRUE(chooser->is_visible());
    EXPECT_EQ(chooser->allowed_profession_ids(), (std::vector<std::string>{"mage", "cleric"}));
    struct Button {
        const char* id;
        bool enabled;
    };
    // Knight is in the catalog but not offered, so its button is disabled by the stage's list
    // alone. Archer is in neither.
    for (const Button& b : {Button{"knight", false}, {"archer", false}, {"mage", true}, {"cleric", true}})
        EXPECT_EQ(!chooser->profession_button(b.id)->is_disabled(), b.enabled) << b.id;
    EXPECT_TRUE(chooser->confirm_button()->is_disabled()) << "nothing chosen";
    // Selecting a profession that is not offered is ignored, and the selection stays empty.
    chooser->select_profession("knight");
    EXPECT_EQ(chooser->selected_profession_id(), "") << "not offered";

    // The dimming behind takes the pointer; Escape closes while nothing is pending.
    EXPECT_EQ(chooser->get_node_as<engine::Control>("Dim")->get_mouse_filter(), engine::Control::MouseFilter::STOP);
    escape();
    EXPECT_FALSE(chooser->is_visible());
    EXPECT_EQ(closings, 1);
}

TEST_F(Chooser, ANodesDetailsFollowItsRecordAndItsBranch) {
    open();
    chooser->select_profession("knight");
    EXPECT_EQ(chooser->selected_branch_id(), "blade") << "the first branch";
    const Value* strike = nullptr;
    // `strike` points into this record, so `knight` has to stay in scope for as long as the
    // pointer is used.
    const Value& knight = game::ProfessionCatalog::get()->get_profession("knight");
    for (const Value& node : val::get_array(val::get_array(knight, "branches")[0], "nodes"))
        if (val::get_string(node, "skill_id") == "heavy_strike") strike = &node;
    ASSERT_NE(strike, nullptr);
    // The equipment requirements stand on the branch and not on the node, and `detail_lines` takes
    // only a node. The copy gets the branch's requirements added, which is what makes the
    // equipment line appear.
    Value with_branch = *strike;
    with_branch["requirements"] = {{"weapon_families", {"sword", "axe"}}, {"hand_mode", "one_hand"}};
    const auto t = [](const char* key) { return engine::tr(key); };
    const auto f = [&](const char* key, const Value& args) { return engine::TextFormat::format(t(key), args); };
    // The order of the lines is part of the expectation. In the requirement line slash is shown by
    // its translated name with rank 3, while unknown_cut, which no catalog entry describes, keeps
    // its id and gets rank 1. The equipment line joins the families with a comma and sets the hand
    // mode after a middle dot.
    const std::vector<std::string> expected{
        f("PROFESSION_CHOICE_NODE_META", Value::array({1, 5, 5})),
        f("PROFESSION_CHOICE_EQUIPMENT", Value::array({t("EQUIPMENT_FAMILY_SWORD") + ", " + t("EQUIPMENT_FAMILY_AXE") +
                                                       " \u00b7 " + t("EQUIPMENT_HAND_MODE_ONE_HAND")})),
        f("PROFESSION_CHOICE_REQUIRES",
          Value::array({f("PROFESSION_CHOICE_REQUIRED_RANK", Value::array({t("SKILL_SLASH_NAME"), 3})) + ", " +
                        f("PROFESSION_CHOICE_REQUIRED_RANK", Value::array({"unknown_cut", 1}))})),
        f("PROFESSION_CHOICE_TARGET", Value::array({t("SKILL_TARGET_ENTITY")})),
        f("PROFESSION_CHOICE_RANGE", Value::array({1})),
    };
    EXPECT_EQ(chooser->detail_lines(with_branch), expected);
    // A cooldown of 1500 ms reads 1.5; a cast time of 0 has no line; a point cost its own.
    const auto slash_lines = chooser->detail_lines(val::get_array(val::get_array(knight, "branches")[0], "nodes")[1]);
    EXPECT_NE(std::find(slash_lines.begin(), slash_lines.end(), f("PROFESSION_CHOICE_COOLDOWN", Value::array({"1.5"}))),
              slash_lines.end());
    // The count proves the absences: slash is passed without its branch's requirements, so there
    // is no equipment line, and its cast time of 0 adds none.
    EXPECT_EQ(slash_lines.size(), 3u) << "meta, point cost, cooldown";
}

// The server confirms in two separate messages, the quest's completion and the new profession, and
// their order is not fixed. Each order is run in full, and after the first half the window must
// still be open and pending.
TEST_F(Chooser, TheChoiceClosesOnlyWithBothHalvesInEitherOrder) {
    struct Order {
        const char* what;
        bool quest_first;
    };
    for (const Order& order : {Order{"quest first", true}, Order{"profession first", false}}) {
        SCOPED_TRACE(order.what);
        // The first round leaves the player a mage. Without this reset the second round would
        // start with the profession half already true.
        world("player_stats_update", {{"profession", "novice"}});
        open();
        const std::size_t before = sent("choose_profession").size();
        chooser->select_profession("mage");
        chooser->confirm_button()->pressed.emit();
        ASSERT_TRUE(arrived("choose_profession", before + 1));
        // The payload holds the quest id as a number and the profession id, and nothing else.
        EXPECT_EQ(sent("choose_profession").back(), (Value{{"quest_id", 3}, {"profession_id", "mage"}}));
        // While pending nothing closes it and nothing changes the choice.
        EXPECT_TRUE(chooser->cancel_button()->is_disabled());
        EXPECT_TRUE(chooser->confirm_button()->is_disabled());
        EXPECT_TRUE(chooser->profession_button("knight")->is_disabled());
        // Three attempts to get out of the wait: another choice, a direct close and Escape. The
        // checks below show that the window stays and that mage is still the choice.
        chooser->select_profession("cleric");
        chooser->close();
        escape();
        EXPECT_TRUE(chooser->is_visible());
        EXPECT_EQ(chooser->selected_profession_id(), "mage");
        EXPECT_EQ(status(), engine::tr("PROFESSION_CHOICE_PENDING"));

        // The first round has already raised the counter, so only the difference shows that this
        // round closed once.
        const int closed_before = closings;
        if (order.quest_first) world("quest_update", quest_done());
        else world("player_stats_update", {{"profession", "mage"}, {"main_skill", "blink"}});
        EXPECT_TRUE(chooser->is_visible()) << "one half only";
        EXPECT_TRUE(chooser->is_pending());
        if (order.quest_first) world("player_stats_update", {{"profession", "mage"}, {"main_skill", "blink"}});
        else world("quest_update", quest_done());
        EXPECT_FALSE(chooser->is_visible());
        EXPECT_FALSE(chooser->is_pending());
        EXPECT_EQ(closings, closed_before + 1);
    }
}

// Three waits in one scene, each started by `confirm_mage`: the first ends by an error, the second
// by time, the third by an error after the profession has already changed. What decides whether
// confirming is possible again is the player's current profession, not the way the wait ended.
TEST_F(Chooser, AServerErrorOrTheTimeOutEndTheWaitAndOnlyAnUnchangedProfessionMayConfirmAgain) {
    open();
    confirm_mage();
    // The code has nothing to do with the choice, yet it ends the wait: an error that arrives
    // while pending counts whatever its code is.
    world("error", {{"code", "SOMETHING_ELSE"}, {"message", "an unrelated refusal"}});
    EXPECT_FALSE(chooser->is_pending());
    EXPECT_EQ(status(), engine::tr("PROFESSION_CHOICE_ERROR"));
    EXPECT_FALSE(chooser->confirm_button()->is_disabled()) << "the profession is still the old one";
    EXPECT_FALSE(chooser->cancel_button()->is_disabled());

    confirm_mage();
    // After 14 seconds the wait goes on, and after 15.2 in all it is over, so the limit lies
    // between the two. Changing the limit means moving both steps.
    step(14.0);
    EXPECT_TRUE(chooser->is_pending());
    step(1.2);
    EXPECT_FALSE(chooser->is_pending());
    EXPECT_EQ(status(), engine::tr("PROFESSION_CHOICE_TIMEOUT"));
    EXPECT_FALSE(chooser->cancel_button()->is_disabled());
    // The close button in the title bar is available again once the wait is over.
    EXPECT_TRUE(chooser->title_bar()->get_show_close());

    // The profession landed but the quest's half never came, then an error: no second choice.
    confirm_mage();
    world("player_stats_update", {{"profession", "mage"}});
    world("error", {{"code", "QUEST_NOT_AT_CHOICE"}, {"message", "late"}});
    EXPECT_FALSE(chooser->is_pending());
    // The player is a mage by now, so the error ends the wait but confirming stays blocked.
    EXPECT_TRUE(chooser->confirm_button()->is_disabled());
    // One message for each of the three confirmations, so neither the errors nor the time-out sent
    // the choice again.
    EXPECT_EQ(sent("choose_profession").size(), 3u);
}

TEST_F(Chooser, ASmallScreenUsesTheCompactLayoutWithBranchToggles) {
    engine::Viewport* view = engine::Viewport::of_tree(tree.get());
    // The viewport is resized and settled before the chooser opens, so this part checks the layout
    // chosen on opening. The resize further down checks the change while it is open.
    view->set_size({700, 500});
    settle(2);
    open();
    EXPECT_TRUE(chooser->is_compact());
    const Vector2 size = chooser->panel()->get_size();
    EXPECT_EQ(size.x, 684.0f);
    EXPECT_EQ(size.y, 484.0f);
    // The panel is centred: (700 - 684) / 2 and (500 - 484) / 2 are both 8.
    EXPECT_EQ(chooser->panel()->get_position(), (Vector2{8.0f, 8.0f}));
    chooser->select_profession("knight");
    auto* toggles = chooser->get_node_as<engine::Control>("Panel/Column/Compact/BranchButtons");
    ASSERT_NE(toggles, nullptr);
    // One toggle for each branch of the selected profession. Knight is chosen because it has two.
    EXPECT_EQ(toggles->get_child_count(), 2);
    EXPECT_FALSE(chooser->get_node_as<engine::Control>("Panel/Column/Wide")->is_visible());
    // The shield branch has no nodes and can be selected all the same.
    chooser->select_branch("shield");
    EXPECT_EQ(chooser->selected_branch_id(), "shield");
    // 1280x720 is above both limits, so the open window must switch to the wide layout without
    // being reopened.
    view->set_size({1280, 720});
    settle(2);
    EXPECT_FALSE(chooser->is_compact());
    EXPECT_TRUE(chooser->get_node_as<engine::Control>("Panel/Column/Wide")->is_visible());
}

}  // namespace
