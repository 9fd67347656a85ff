// The character window in the real game scene against the stand-in server: the quest
// events of its pages, the attribute save one confirmed point at a time under its
// 10 s timeout, the skill draft's pools, caps and Save, and the golden tooltips.

#include "engine/core/Timer.h"
#include "engine/input/InputEventKey.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/TabContainer.h"
#include "src/stores/profession_catalog.h"
#include "src/stores/skill_catalog.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/handlers/skill_slot.h"
#include "src/ui/hud/character_stats_view.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/library_panel.h"
#include "src/ui/hud/profession_skill_tree.h"
#include "src/ui/components/skill_grid.h"
#include "tests/support/fixtures/game_scene_fixture.h"

namespace {

using engine::Value;
using game::LibraryPanel;

class LibraryWindow : public testfixture::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        // Both catalogs join the tree before the scene is entered, so they are already there when
        // the window is built. A failed fatal assertion anywhere in SetUp makes the test framework
        // skip the test body, which is why the tests use these pointers unchecked.
        tree->add_autoload_new<game::SkillCatalog>("SkillCatalog");
        professions = tree->add_autoload_new<game::ProfessionCatalog>("ProfessionCatalog");
        ASSERT_TRUE(spawn());
        scene = enter_scene(false);
        ASSERT_NE(scene, nullptr);
        settle(3);
        panel = scene->get_node_as<LibraryPanel>("UI/HUD/Control/LibraryPanel");
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(panel->character_view(), nullptr);
    }
    // One statistics update through the socket; true once the client merged it.
    bool stats(const Value& top, const Value& fields, const Value& skills = Value::object()) {
        // `top` holds what sits beside the statistics, such as hp or profession. Its own "stats"
        // and "skills" entries, if it had any, would be overwritten here. Without a third argument
        // the update carries an empty skills object.
        Value body = top;
        body["stats"] = fields;
        body["skills"] = skills;
        int seen = 0;
        // The listener is connected before the send so the change cannot slip by unseen. A failed
        // send ends the condition at once, without pumping.
        auto c = session->player_stats_changed.connect([&](const Value&) { ++seen; });
        const bool ok = servers[0]->send({{"player_stats_update", body}}) && pump_until([&] { return seen > 0; });
        // The lambda holds a reference to the local `seen`, so it has to be disconnected before
        // this returns; a later update would otherwise write to a dead variable.
        session->player_stats_changed.disconnect(c);
        return ok;
    }
    // Joins event and target into one string, such as "ui.panel_opened jobs", so a whole sequence
    // can be compared in one expectation, order included.
    [[nodiscard]] std::vector<std::string> targets() const {
        std::vector<std::string> out;
        for (const Value& event : sent("quest_event"))
            out.push_back(engine::val::get_string(event, "event") + " " + engine::val::get_string(event, "target"));
        return out;
    }
    // Keeps the order in which the requests were received, because the order of sending is part of
    // what the attribute save is tested for.
    [[nodiscard]] std::vector<std::string> stat_requests() const {
        std::vector<std::string> out;
        for (const Value& request : sent("upgrade_stat")) out.push_back(engine::val::get_string(request, "stat"));
        return out;
    }
    [[nodiscard]] std::size_t skill_requests() const { return sent("upgrade_skill").size(); }
    // Emits the signal directly and not through pointer input, so nothing else would stop a press
    // on a disabled button; hence the check here. A failed assertion leaves this helper only, and
    // the calling test carries on.
    void press(engine::Button* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_FALSE(button->is_disabled());
        button->pressed.emit();
    }
    [[nodiscard]] std::string status() const { return panel->character_view()->status_label()->get_text(); }
    // `path` is relative to the tab container and must name an existing card: level_line() and
    // upgrade() use the result without a null check.
    engine::Control* card(const std::string& path) const { return panel->tabs()->get_node_as<engine::Control>(path); }
    std::string level_line(const std::string& path) const {
        auto* label = card(path)->get_node_as<engine::Label>("HBox/Actions/LevelLabel");
        return label ? label->get_text() : "";
    }
    engine::Button* upgrade(const std::string& path) const {
        return card(path)->get_node_as<engine::Button>("HBox/Actions/UpgradeBtn");
    }
    // A cell of the Skills page's board; the board is rebuilt on changes, so always looked up anew.
    engine::Control* cell(const std::string& skill_id) const {
        // Null when the panel has no board. rank() turns a missing cell into "no cell", so a
        // comparison fails with readable text.
        game::ProfessionSkillTree* board = panel->skill_tree();
        return board ? board->grid()->get_node_as<engine::Control>("Skill_" + skill_id) : nullptr;
    }
    std::string rank(const std::string& skill_id) const {
        engine::Control* c = cell(skill_id);
        auto* label = c ? c->get_node_as<engine::Label>("RankLabel") : nullptr;
        return label ? label->get_text() : "no cell";
    }
    // Null when the cell is missing; press() asserts on that, while a direct is_disabled() call
    // needs the cell to exist.
    engine::Button* plus(const std::string& skill_id) const {
        engine::Control* c = cell(skill_id);
        return c ? c->get_node_as<engine::Button>("UpgradeButton") : nullptr;
    }

    // Filled by SetUp and not owned by the fixture.
    game::GameRoot* scene = nullptr;
    LibraryPanel* panel = nullptr;
    game::ProfessionCatalog* professions = nullptr;
};

// Path of one job card below the tab container; level_line() and upgrade() append
// "HBox/Actions/..." to it.
constexpr const char* TRADING = "Jobs/Row/JobTreeContainer/ContentArea/TradingSkills/OpenStall";

TEST_F(LibraryWindow, PagesReportTheirOpeningAsQuestEvents) {
    panel->open_to_tab(LibraryPanel::QUESTS_TAB);
    ASSERT_TRUE(arrived("quest_event", 1));
    EXPECT_EQ(targets(), (std::vector<std::string>{"ui.panel_opened quest_log"})) << "none for the page it was on";

    // Two switches while open add two events to the first one, making three; the last belongs to
    // page 2.
    panel->tabs()->set_current_tab(1);
    panel->tabs()->set_current_tab(2);
    ASSERT_TRUE(arrived("quest_event", 3));
    EXPECT_EQ(targets().back(), "ui.panel_opened jobs");

    panel->set_open(true);  // already open: nothing
    panel->set_open(false);
    panel->set_open(true);
    panel->tabs()->set_current_tab(0);  // while open: at once
    panel->set_open(false);
    // The switch while open goes at once; the three changes of state at the frame's end, for the page then.
    ASSERT_TRUE(arrived("quest_event", 7));
    // The first three entries were checked above. Of the four left, the first is the switch to
    // page 0, and the others are the close, the reopening and the final close. All name
    // "character" because page 0 is current by the frame's end, although the first close was
    // called while page 2 was showing.
    const std::vector<std::string> all = targets();
    EXPECT_EQ(std::vector<std::string>(all.begin() + 3, all.end()),
              (std::vector<std::string>{"ui.panel_opened character", "ui.panel_closed character",
                                        "ui.panel_opened character", "ui.panel_closed character"}));
    panel->tabs()->set_current_tab(3);  // closed: nothing
    // Gives an event put off to the frame's end the chance to go out before the count is taken.
    settle();
    EXPECT_EQ(targets().size(), 7u);
}

TEST_F(LibraryWindow, ThreePointsGoOutOneAtATimeEachAfterItsConfirmation) {
    // Three free points, with luck and strength both at 10. The later updates raise one attribute
    // and lower stat_points together, which is what a confirmation looks like.
    ASSERT_TRUE(stats({{"hp", 80}}, {{"strength", 10}, {"luck", 10}, {"stat_points", 3}}));
    panel->open_to_tab(0);
    game::CharacterStatsView* view = panel->character_view();
    // Luck is drafted first, yet the requests expected below are strength, strength, luck: the
    // save does not follow the order of the clicks.
    press(view->plus_button("luck"));
    press(view->plus_button("strength"));
    press(view->plus_button("strength"));
    EXPECT_TRUE(view->plus_button("vitality")->is_disabled()) << "no point left";
    EXPECT_FALSE(view->minus_button("luck")->is_disabled());
    EXPECT_EQ(status(), "Unsaved points: 3");
    EXPECT_EQ(view->detail_texts("Udźwig").marker, "›");

    press(view->save_button());
    ASSERT_TRUE(arrived("upgrade_stat", 1));
    EXPECT_EQ(status(), "Saving… 0 of 3");
    EXPECT_TRUE(view->plus_button("luck")->is_disabled()) << "locked while saving";
    step(4.0);
    // A health tick confirms nothing, sends nothing and leaves the timer running.
    ASSERT_TRUE(stats({{"hp", 70}}, {{"strength", 10}, {"luck", 10}, {"stat_points", 3}}));
    settle();
    EXPECT_EQ(stat_requests().size(), 1u);
    // Ten seconds less the four already stepped leaves six. Had the health tick restarted the
    // timer, about ten would remain.
    EXPECT_NEAR(panel->save_timer()->get_time_left(), 6.0, 0.01);

    // Strength going from 10 to 11 confirms the first point, and that is what releases the second
    // request.
    ASSERT_TRUE(stats({{"hp", 70}}, {{"strength", 11}, {"luck", 10}, {"stat_points", 2}}));
    ASSERT_TRUE(arrived("upgrade_stat", 2));
    EXPECT_NEAR(panel->save_timer()->get_time_left(), 10.0, 0.01) << "restarted by the send";
    ASSERT_TRUE(stats({{"hp", 70}}, {{"strength", 12}, {"luck", 10}, {"stat_points", 1}}));
    ASSERT_TRUE(arrived("upgrade_stat", 3));
    EXPECT_EQ(stat_requests(), (std::vector<std::string>{"strength", "strength", "luck"}));
    // The last point never confirmed: 10 s later the window waits, locked, and offers the discard.
    step(10.5);
    EXPECT_EQ(status(), "Waiting for the server to confirm…");
    EXPECT_TRUE(view->save_button()->is_disabled());
    ASSERT_TRUE(view->discard_button()->is_visible());
    press(view->discard_button());
    EXPECT_EQ(status(), "Ready");
    // The last update still reported one free point, so with the draft gone it can be allotted
    // again.
    EXPECT_FALSE(view->plus_button("luck")->is_disabled());
    settle();
    EXPECT_EQ(stat_requests().size(), 3u) << "a discarded point is never sent again";
}

TEST_F(LibraryWindow, SaveWithoutConnectionFailsAtOnceAndKeepsTheDraft) {
    ASSERT_TRUE(stats({{"hp", 80}}, {{"agility", 4}, {"stat_points", 2}}));
    panel->open_to_tab(0);
    // Drafts one of the two points through the handler, without the button. The connection is
    // dropped after that, so the failure falls on the save and not on the draft.
    panel->_on_allocate_point("agility");
    ws->disconnect_from_server();
    press(panel->character_view()->save_button());
    EXPECT_EQ(status(), "Could not send — try again");
    EXPECT_EQ(panel->allocation().total_allocated(), 1);
    // Save stays enabled so the kept point can be sent again.
    EXPECT_FALSE(panel->character_view()->save_button()->is_disabled());
}

TEST_F(LibraryWindow, SkillPoolsCapsAndTheDraft) {
    ASSERT_TRUE(stats({{"hp", 80}}, {{"skill_points", 2}, {"job_points", 3}}, {{"first_aid", 9}}));
    panel->open_to_tab(1);
    EXPECT_EQ(rank("first_aid"), "9/10");
    // The board's "+" drafts a level: it counts in the rank until Save.
    press(plus("first_aid"));
    // Lets the board rebuild after the draft changed. plus() and rank() then find the new cell.
    settle(1);
    EXPECT_EQ(rank("first_aid"), "10/10");
    EXPECT_TRUE(plus("first_aid")->is_disabled()) << "at the cap";
    EXPECT_FALSE(panel->_send_profession_skill_upgrade("knight_bash")) << "novice levels drafted";
    // Two skill points less the one drafted leaves one; the server's own figure has not changed.
    auto* points = panel->tabs()->get_node_as<engine::Label>("Skills/Row/SkillTreeContainer/HeaderRow/SkillPointsLabel");
    EXPECT_EQ(points->get_text(), "Available points: 1");
    // Every novice skill has its cell, each with its own cap.
    for (const auto& [id, shown] : {std::pair{"lunge", "0/1"}, {"roll", "0/1"}, {"playdead", "0/10"}, {"holy_light", "0/10"}})
        EXPECT_EQ(rank(id), shown) << id;
    EXPECT_TRUE(panel->tabs()->get_node_as<engine::Control>("Skills/Row/SkillTreeContainer/SkillActions")->is_visible());

    // A job card at 0 of 1 with three job points takes one level.
    panel->_on_skill_plus_pressed("job_trading_stall");
    // Called past the disabled button, the handler accepts a second level, so this card now holds
    // two drafted levels although its cap is 1. They are counted in the save below.
    panel->_on_skill_plus_pressed("job_trading_stall");  // pool allows, the button is what stops it
    settle(1);
    // An id that is not a skill adds nothing: the draft holds two entries further down.
    panel->_on_skill_plus_pressed("not_a_skill");
    // Seven characters are exactly "Lv. 0 +": the saved level, then the sign that a draft is added
    // to it. The amount after the sign is left out of the comparison.
    EXPECT_EQ(level_line(TRADING).substr(0, 7), "Lv. 0 +");
    EXPECT_TRUE(upgrade(TRADING)->is_disabled());
    EXPECT_TRUE(panel->tabs()->get_node_as<engine::Control>("Jobs/Row/JobTreeContainer/JobActions")->is_visible());

    // A health tick keeps the draft.
    ASSERT_TRUE(stats({{"hp", 60}}, {{"skill_points", 2}, {"job_points", 3}}, {{"first_aid", 9}}));
    // The draft has one entry per skill, not per level: first_aid with one level and
    // job_trading_stall with two.
    EXPECT_EQ(panel->skill_draft().size(), 2u);

    // Save: one request per drafted level of both pools; both rows hide.
    press(panel->tabs()->get_node_as<engine::Button>("Jobs/Row/JobTreeContainer/JobActions/SaveBtn"));
    // One level of first_aid and two of job_trading_stall make three requests, although Save was
    // pressed on the Jobs page.
    ASSERT_TRUE(arrived("upgrade_skill", 3));
    EXPECT_TRUE(panel->skill_draft().empty());
    EXPECT_FALSE(panel->tabs()->get_node_as<engine::Control>("Skills/Row/SkillTreeContainer/SkillActions")->is_visible());

    // A change of the spent fields discards a draft.
    panel->_on_skill_plus_pressed("basic_skill");
    // Unlike the health tick above, this update changes skill_points from 2 to 1 and first_aid
    // from 9 to 10.
    ASSERT_TRUE(stats({{"hp", 60}}, {{"skill_points", 1}, {"job_points", 3}}, {{"first_aid", 10}}));
    EXPECT_TRUE(panel->skill_draft().empty());
}

// A knight's page: the novice cells, the main skill and the branch's nodes on one board; a
// ready node's "+" sends one upgrade at once, which only its new rank frees.
TEST_F(LibraryWindow, AProfessionNodeSendsOneUpgradeThatOnlyItsNewRankFrees) {
    // slash names no unlock level and costs one point. cleave needs job level 5, while the update
    // below puts the character at 1, so it stays locked.
    const Value nodes = Value::array({{{"skill_id", "slash"}, {"max_rank", 5}, {"point_cost", 1}},
                                      {{"skill_id", "cleave"}, {"tier", 1}, {"unlock_job_level", 5}, {"max_rank", 5}}});
    professions->apply_catalog(Value::array(
        {{{"id", "knight"}, {"main_skill", "charge"}, {"branches", Value::array({{{"id", "blade"}, {"nodes", nodes}}})}}}));
    // The skills sent here hold slash alone. The main skill still shows 1/1 below, so that rank
    // does not come from the update.
    ASSERT_TRUE(stats({{"hp", 80}, {"profession", "knight"}}, {{"profession_points", 2}, {"job_level", 1}}, {{"slash", 1}}));
    panel->open_to_tab(1);
    settle(1);
    EXPECT_EQ(rank("first_aid"), "0/10") << "the novice skills stay on the board";
    EXPECT_EQ(rank("charge"), "1/1");
    EXPECT_EQ(rank("slash"), "1/5");
    EXPECT_TRUE(plus("cleave")->is_disabled()) << "unlocks at job level 5";

    // No Save follows: a profession node skips the draft that novice skills go through.
    press(plus("slash"));
    ASSERT_TRUE(arrived("upgrade_skill", 1));
    EXPECT_EQ(engine::val::get_string(sent("upgrade_skill")[0], "skill_id"), "slash");
    settle(1);
    EXPECT_TRUE(plus("slash")->is_disabled()) << "waiting for the server";
    // A health tick is the server's word too, yet it says nothing of the upgrade.
    ASSERT_TRUE(stats({{"hp", 70}}, {{"profession_points", 2}, {"job_level", 1}}, {{"slash", 1}}));
    settle(1);
    EXPECT_TRUE(panel->skill_tree()->is_waiting_for_server());
    // The rank going from 1 to 2 ends the wait. One point is left, slash costs one and stands at 2
    // of 5, so its button is enabled again.
    ASSERT_TRUE(stats({{"hp", 70}}, {{"profession_points", 1}, {"job_level", 1}}, {{"slash", 2}}));
    settle(1);
    EXPECT_FALSE(panel->skill_tree()->is_waiting_for_server());
    EXPECT_EQ(rank("slash"), "2/5");
    EXPECT_FALSE(plus("slash")->is_disabled());
    EXPECT_EQ(skill_requests(), 1u);
}

TEST_F(LibraryWindow, AFailedSkillSaveKeepsEveryUnsentLevel) {
    ASSERT_TRUE(stats({{"hp", 80}}, {{"skill_points", 2}}));
    panel->open_to_tab(1);
    // Two levels of the same skill give a single draft entry with a count of 2, which is what is
    // checked after the failed save.
    panel->_on_skill_plus_pressed("basic_skill");
    panel->_on_skill_plus_pressed("basic_skill");
    ws->disconnect_from_server();
    panel->_on_skill_save_pressed();
    ASSERT_EQ(panel->skill_draft().size(), 1u);
    EXPECT_EQ(panel->skill_draft()[0].second, 2);
    auto* note = panel->tabs()->get_node_as<engine::Label>("Skills/Row/SkillTreeContainer/SkillActions/Status");
    EXPECT_EQ(note->get_text(), "Could not send — try again");
}

TEST_F(LibraryWindow, EscapeKeepsTheSkillDraftTheCloseButtonDropsIt) {
    ASSERT_TRUE(stats({{"hp", 80}}, {{"skill_points", 2}}));
    panel->open_to_tab(1);
    panel->_on_skill_plus_pressed("basic_skill");
    // The second argument is the instant flag. The window is closed this way first, and the draft
    // must still be there for the close button to drop.
    panel->set_open(false, true);
    EXPECT_EQ(panel->skill_draft().size(), 1u);
    panel->set_open(true);
    panel->get_node_as<game::PanelTitleBar>("Column/TitleBar")->close_requested.emit();
    EXPECT_TRUE(panel->skill_draft().empty());
}

TEST_F(LibraryWindow, TheCharacterAndQuestKeysOpenAndCloseIt) {
    // Sends the press and its release, so pressing the same key again counts as a new press and
    // not as one still held.
    const auto key = [&](engine::Key code) {
        engine::InputEventKey press(code, true);
        tree->push_input(press);
        engine::InputEventKey release(code, false);
        tree->push_input(release);
        step();
    };
    key(engine::Key::C);
    EXPECT_EQ(panel->is_open(), true);
    key(engine::Key::C);
    EXPECT_EQ(panel->is_open(), false);
    key(engine::Key::L);
    EXPECT_EQ(panel->is_open(), true);
    EXPECT_EQ(panel->current_tab(), LibraryPanel::QUESTS_TAB);
    key(engine::Key::L);
    EXPECT_EQ(panel->is_open(), false) << "open on the quest page: the key closes it";
}

// --- tooltips ---

const char* const FIRST_AID_GOLDEN =
    "[Active] First Aid\n"
    "Mana Cost: 5\n"
    "\n"
    "You dress your wounds and win back a little health.\n"
    "\n"
    "────────────────────────────\n"
    "\n"
    "Effect by level:\n"
    "[✓] Lv.1: +5 HP (5 Mana)\n"
    "[✓] Lv.2: N/A\n"
    "[✓] Lv.3: N/A\n"
    "[ ] Lv.4: N/A\n"
    "[ ] Lv.5: N/A\n"
    "[ ] Lv.6: N/A\n"
    "[ ] Lv.7: N/A\n"
    "[ ] Lv.8: N/A\n"
    "[ ] Lv.9: N/A\n"
    "[ ] Lv.10: N/A\n"
    "\n"
    "Current Level: 3 / 10";

TEST_F(LibraryWindow, GoldenTooltips) {
    game::SkillCatalog* catalog = game::SkillCatalog::get();
    ASSERT_NE(catalog, nullptr);
    // Neither record carries any effect text, so the "+5 HP" line of First Aid comes from
    // elsewhere and levels without a text read "N/A". The job record has no mana cost and its
    // tooltip shows 0. basic_skill is not in this catalog at all.
    catalog->apply_catalog(Value::array({{{"id", "first_aid"}, {"display_name_key", "First Aid"}, {"mana_cost", 5},
                                          {"target_type", "none"}, {"max_level", 10}},
                                         {{"id", "job_fishing_cast"}, {"display_name_key", "Cast a Line"}, {"is_job", true},
                                          {"target_type", "tile"}, {"max_level", 2}}}));
    struct Case {
        const char* id;
        std::int64_t level, max;
        std::string golden;
    };
    // The three cases cover an active, a job and a passive skill. Levels up to the current one are
    // ticked: three at level 3, none at 0, two at 2. A target type of "none" leaves out the Target
    // line, while "tile" adds one.
    const Case cases[] = {
        {"first_aid", 3, 10, FIRST_AID_GOLDEN},
        {"job_fishing_cast", 0, 2,
         "[Job] Cast a Line\nMana Cost: 0\n\nTarget: a tile\n\n────────────────────────────\n\nEffect by level:\n"
         "[ ] Lv.1: N/A\n[ ] Lv.2: N/A\n\nCurrent Level: 0 / 2"},
        {"basic_skill", 2, 10,
         "[Passive] Basic Skill\n\nFundamental Novice abilities.\nEach level unlocks a core game feature.\n\n"
         "────────────────────────────\n\n"
         "Lv.1  Trade with players          [✓]\nLv.2  Express Emotes              [✓]\n"
         "Lv.3  Campfire HP/SP Recovery     [ ]\nLv.4  Create Chat Rooms           [ ]\n"
         "Lv.5  Join Parties                [ ]\nLv.6  Use Storage                 [ ]\n"
         "Lv.7  Organize Parties            [ ]\nLv.8  (Reserved)                  [ ]\n"
         "Lv.9  (Reserved)                  [ ]\nLv.10 (Reserved)                  [ ]\n\nCurrent Level: 2 / 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // A new slot per case, so no text or record is left from the one before. The call is
        // static and needs no panel.
        game::SkillSlot slot;
        LibraryPanel::_apply_skill_tooltips(slot, c.id, c.level, c.max);
        EXPECT_EQ(slot.get_tooltip_text(), c.golden);
        // Beside the text, the slot keeps a structured record, and its levels must agree with
        // those passed in.
        const Value& record = slot.get_meta(game::SkillSlot::META_KEY);
        EXPECT_EQ(engine::val::get_int(record, "current_level"), c.level);
        EXPECT_EQ(engine::val::get_int(record, "max_level"), c.max);
    }
    // The basic skill's rich record still lists its features.
    game::SkillSlot basic;
    LibraryPanel::_apply_skill_tooltips(basic, "basic_skill", 2, 10);
    EXPECT_EQ(engine::val::get_string(engine::val::get_object(basic.get_meta(game::SkillSlot::META_KEY), "levels"), "7"),
              "Organize Parties");
    // A skill known to neither keeps what it had; each fallback record is a fresh copy.
    game::SkillSlot unknown;
    // Set beforehand so that a cleared or replaced tooltip would show.
    unknown.set_tooltip_text("kept");
    LibraryPanel::_apply_skill_tooltips(unknown, "mystery", 1, 1);
    EXPECT_EQ(unknown.get_tooltip_text(), "kept");
    // If lookups handed out shared data, the second one would read "changed".
    Value copy = LibraryPanel::_get_skill_data("holy_light");
    copy["name"] = "changed";
    EXPECT_EQ(engine::val::get_string(LibraryPanel::_get_skill_data("holy_light"), "name"), "Holy Light");
}

}  // namespace
