// The event planner tab beside the map markers, its commands caught where they would go
// out: wave edits and the selection, the palette and picking, the start checks, and the
// file steps with their questions and toasts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/io/Files.h"
#include "engine/ui/Button.h"
#include "engine/ui/ConfirmationDialog.h"
#include "engine/ui/HFlowContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/MenuButton.h"
#include "engine/ui/PopupMenu.h"
#include "engine/ui/SpinBox.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/ui/hud/gm_event_tab.h"
#include "src/ui/overlays/gm_event_ghosts.h"
#include "src/ui/toast.h"
#include "tests/src/ui/toast_kit.h"
#include "tests/support/fixtures/temp_user_folder.h"

namespace {

using engine::Value;
using game::GmEventTab;

// One command as the tab handed it to its sender, kept for the test to look at.
struct Sent {
    std::string command;
    Value params;
};

// Runs the planner tab without a server. The sender given to the tab stores each command in sent,
// while the map markers, toasts and files are the real ones. Tests edit through the tab or its
// plan, then check the selection, the toasts and what would have gone out.
class EventTabTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testfixture::open_user_folder("gm_event_tab");
        testfixture::load_packaged_translations();
        global = tree.add_autoload_new<game::Global>("Global");
        tree.add_autoload_new<game::Toast>(std::string(game::Toast::SERVICE_NAME));
        global->is_gm = true;
        // Sets the character's map to 3, the same map the waves() helper places its monsters on.
        global->selected_player_data = {{"map_id", 3}};
        ghosts = tree.get_root()->add_new<game::GMEventGhosts>();
        tab = tree.get_root()->add_new<GmEventTab>([this](const std::string& c, const Value& p) {
            sent.push_back({c, p});
            // Tells the tab that the command went out.
            return true;
        });
        // The tab asks for its lists when it becomes visible, so starting hidden keeps sent empty
        // for the tests that never show it.
        tab->set_visible(false);  // as a tab not shown yet
        tree.step(0.0);
        engine::TranslationServer::get().set_locale("en");
    }
    void TearDown() override { testfixture::close_user_folder(dir); }

    // A reference to the tab's own plan, so a monster placed through it is part of what the tab
    // later checks, saves or sends.
    game::GMEventPlan& plan() const { return *tab->plan(); }
    // A plan of n waves, each with one wolf on map 3.
    void waves(int n) {
        for (int i = 0; i < n; ++i) {
            tab->add_wave();
            // The x of the cell equals the index the wave was made with, which lets a test
            // recognise a wave after it has moved. The index is right only when the plan was empty
            // before the call.
            ASSERT_TRUE(plan().place(i, "wolf", {i, 0, 0}, 3));
        }
    }
    static std::vector<std::string> toasts() { return testkit::toast_texts(); }
    std::string last_toast() const {
        const auto all = toasts();
        // The front entry is taken as the newest toast; with no toast the result is an empty
        // string, so a comparison fails instead of reading past the end.
        return all.empty() ? "" : all.front();
    }
    engine::Node* detail(const char* name) const { return tab->detail()->get_node(name); }

    std::filesystem::path dir;
    engine::SceneTree tree;
    game::Global* global = nullptr;
    game::GMEventGhosts* ghosts = nullptr;
    GmEventTab* tab = nullptr;
    std::vector<Sent> sent;
};

TEST_F(EventTabTest, BecomingVisibleHandsThePlanOverAndAsksForTheListsOnce) {
    EXPECT_TRUE(sent.empty());
    tab->set_visible(true);
    // The step gives the tab a frame in which to act on having become visible.
    tree.step(0.016);
    EXPECT_EQ(ghosts->plan(), tab->plan());
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].command, "list_monsters");
    EXPECT_EQ(sent[1].command, "list_maps");
    tab->set_monsters(Value::array({"wolf"}));
    // The bare 7 is not a map entry and has to be passed over without losing the named one before
    // it.
    tab->set_maps(Value::array({{{"id", 3}, {"name", "Radezedore"}}, 7}));
    tab->set_visible(false);
    tree.step(0.016);
    // Showing the tab again with both lists present must not ask again, so the count stays at 2.
    tab->set_visible(true);
    tree.step(0.016);
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_EQ(tab->map_label()->get_text(), engine::TextFormat::format(engine::tr("GM_EVENT_MAP"), Value::array({"Radezedore"})));
}

TEST_F(EventTabTest, WaveEditsMoveTheSelectionWithTheWave) {
    waves(5);
    tab->select(2);
    // Waves 0 1 2 3 4 become 0 1 3 4: the index stays at 2 and now means the former wave 3.
    tab->delete_selected();
    EXPECT_EQ(tab->selected(), 2) << "the following wave";
    tab->select(3);
    // Deleting the last wave leaves no following one, so the selection steps back from 3 to 2.
    tab->delete_selected();
    EXPECT_EQ(tab->selected(), 2) << "the new last wave";
    tab->select(0);
    // The first wave cannot go further up; neither the order nor the selection may change.
    tab->move_selected(-1);
    EXPECT_EQ(tab->selected(), 0);
    tab->move_selected(1);
    EXPECT_EQ(tab->selected(), 1) << "the selection follows the moved wave";
    // The wolf at x 0 marks the wave that was first, so the wave itself has moved and not only the
    // selection.
    EXPECT_EQ(plan().waves[1].monsters[0].cell.x, 0);
    tab->duplicate_selected();
    // The copy is placed after its source and becomes the selection; the markers on the map focus
    // on the same wave.
    EXPECT_EQ(tab->selected(), 2);
    EXPECT_EQ(ghosts->focus_wave(), 2);
    while (plan().waves.size() > 1) tab->delete_selected();
    // Deleting the only wave leaves nothing to select: the index becomes -1 and the detail area
    // shows its hint.
    tab->delete_selected();
    EXPECT_EQ(tab->selected(), -1);
    EXPECT_NE(detail("EmptyHint"), nullptr);
}

TEST_F(EventTabTest, TwentyWavesDisableAddingAndDuplicating) {
    waves(20);
    EXPECT_TRUE(tab->add_wave_button()->is_disabled());
    tab->select(4);
    // At the limit a duplicate is refused, and the selection stays on the source instead of moving
    // to a copy that does not exist.
    tab->duplicate_selected();
    EXPECT_EQ(plan().waves.size(), 20u);
    EXPECT_EQ(tab->selected(), 4);
    // Called directly, past the disabled button, to show that the limit is also kept in the method
    // and explained by a toast.
    tab->add_wave();
    EXPECT_EQ(last_toast(), engine::tr("GM_EVENT_ERR_TOO_MANY_WAVES"));
}

TEST_F(EventTabTest, TheDelayRewritesItsWaveButtonInPlace) {
    waves(2);
    tab->select(1);
    // Kept to compare by address below: a rebuilt list would hold a different button object.
    engine::Button* button = tab->wave_buttons()[1];
    engine::SpinBox* delay = tab->delay_spin();
    ASSERT_NE(delay, nullptr);
    delay->set_value(42.0);
    EXPECT_EQ(tab->wave_buttons()[1], button) << "no render: the spin box keeps its focus";
    EXPECT_EQ(tab->delay_spin(), delay);
    EXPECT_NE(button->get_text().find(engine::TextFormat::format(engine::tr("GM_EVENT_WAVE_BRIEF"), Value::array({1, 42}))),
              std::string::npos);
    EXPECT_EQ(plan().waves[1].delay_seconds, 42);
}

TEST_F(EventTabTest, ThePaletteKeepsTheFirstTenMatchesInTheServersOrder) {
    Value ids = Value::array();
    // Fourteen matches are more than the palette shows, and the numbering tells the server's order
    // from an alphabetical one.
    for (int i = 0; i < 14; ++i) ids.push_back("cave_bat_" + std::to_string(i));
    ids.push_back("wolf");
    tab->set_monsters(ids);
    // The blanks around the text and its capitals must not matter for the match.
    tab->set_search("  BAT ");
    const std::vector<std::string> shown = tab->palette_ids();
    ASSERT_EQ(shown.size(), 10u);
    EXPECT_EQ(shown.front(), "cave_bat_0");
    // Sorted by name, cave_bat_10 to cave_bat_13 would come right after cave_bat_1 and the tenth
    // entry would be cave_bat_5.
    EXPECT_EQ(shown.back(), "cave_bat_9");
    EXPECT_EQ(GmEventTab::display_name("ice_golem_king"), "Ice Golem King");
    waves(1);
    tab->select(0);
    EXPECT_EQ(tab->palette()->get_child_count(), 10);
}

TEST_F(EventTabTest, PickingNeedsAWaveAndThePlansMap) {
    waves(1);
    // The end step can be selected like a wave but has no monsters of its own.
    tab->select(GmEventTab::STEP_END);
    tab->pick_monster("wolf");
    EXPECT_FALSE(ghosts->is_placing()) << "the end step places nothing";
    tab->select(0);
    tab->pick_monster("bat");
    EXPECT_TRUE(ghosts->is_placing());
    EXPECT_EQ(ghosts->placing_monster(), "bat");
    EXPECT_EQ(ghosts->plan(), tab->plan());
    // Selecting the wave that is already selected is enough to end placing.
    tab->select(0);
    EXPECT_FALSE(ghosts->is_placing()) << "selecting stops placing";
    // The character moves to map 5 while the plan's wolf stands on map 3, so neither placing nor
    // starting is possible from here.
    global->selected_player_data = {{"map_id", 5}};
    tab->pick_monster("bat");
    EXPECT_FALSE(ghosts->is_placing());
    EXPECT_EQ(last_toast(), engine::tr("GM_EVENT_ERR_OTHER_MAP"));
    // The name is checked as well, so it is filled in to let start() get as far as the map check.
    tab->name_edit()->set_text("Raid");
    tab->start();
    EXPECT_EQ(last_toast(), engine::tr("GM_EVENT_ERR_WRONG_MAP"));
    EXPECT_TRUE(sent.empty());
}

TEST_F(EventTabTest, StartChecksThePlanSendsItAndWaitsForTheServer) {
    // Each attempt repairs just the fault reported before it, which fixes the order of the checks:
    // name first, then the number of waves, then waves without monsters.
    tab->start();
    EXPECT_EQ(last_toast(), engine::tr("GM_EVENT_ERR_BAD_NAME"));
    // The blanks are trimmed off, as the "Raid" in the sent plan shows further down.
    tab->name_edit()->set_text(" Raid ");
    tab->start();
    EXPECT_EQ(last_toast(), engine::tr("GM_EVENT_ERR_NO_WAVES"));
    tab->add_wave();
    tab->start();
    EXPECT_EQ(last_toast(), engine::tr("GM_EVENT_ERR_EMPTY_WAVE"));
    ASSERT_TRUE(plan().place(0, "wolf", {1, 1, 0}, 3));
    tab->start();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, "event_start");
    EXPECT_EQ(sent[0].params["plan"], plan().to_wire());
    EXPECT_EQ(sent[0].params["plan"]["name"], "Raid");
    EXPECT_FALSE(tab->start_button()->is_disabled()) << "enabled until a state says it runs";
    for (const char* phase : {"countdown", "fight"}) {
        // Both phases count as running, so the button is off during the countdown already, and
        // "end" turns it on again.
        tab->on_state({{"phase", phase}});
        EXPECT_TRUE(tab->start_button()->is_disabled());
        EXPECT_EQ(tab->status_label()->get_text(), engine::tr("GM_EVENT_STATUS_RUNNING"));
    }
    tab->on_state({{"phase", "end"}});
    EXPECT_FALSE(tab->start_button()->is_disabled());
    // The success toast comes with the server's result, not with the press of the button.
    tab->on_result({{"ok", true}, {"action", "start"}});
    EXPECT_EQ(last_toast(), engine::tr("GM_EVENT_STARTED"));
}

TEST_F(EventTabTest, FilesAskBeforeReplacingAndSayWhatWentWrong) {
    tab->fill_load_menu();
    engine::PopupMenu* menu = tab->load_button()->get_popup();
    ASSERT_EQ(menu->get_item_count(), 1);
    EXPECT_TRUE(menu->is_item_disabled(0));
    EXPECT_EQ(menu->get_item_text(0), engine::tr("GM_EVENT_NO_SAVED"));
    // Raised by hand, since a disabled entry could not be clicked. The handler must not try to
    // load a file for it.
    menu->index_pressed.emit(0);
    EXPECT_TRUE(toasts().empty()) << "the empty entry does nothing";

    waves(2);
    tab->name_edit()->set_text("Orc Raid");
    tab->save();
    EXPECT_EQ(last_toast(), engine::TextFormat::format(engine::tr("GM_EVENT_SAVED"), Value::array({"Orc Raid"})));
    // No file of that name existed yet, so the first save has nothing to ask about.
    EXPECT_FALSE(tab->confirm_dialog()->is_open());

    // Another plan under a name of the same file: asked first.
    tab->new_plan();
    EXPECT_TRUE(plan().waves.empty()) << "nothing unsaved: no question";
    tab->add_wave();
    // Differs from the saved name only in its capitals, and both turn into the file name orc_raid.
    tab->name_edit()->set_text("orc raid");
    tab->save();
    EXPECT_TRUE(tab->confirm_dialog()->is_open());
    // Raises the signal and hides the dialog as two separate calls, so the next check sees whether
    // new_plan() opens it again.
    tab->confirm_dialog()->canceled.emit();
    tab->confirm_dialog()->hide_popup();
    tab->new_plan();
    EXPECT_TRUE(tab->confirm_dialog()->is_open()) << "unsaved edits: asked before they go";
    EXPECT_EQ(plan().waves.size(), 1u);
    // Only the confirmation clears the plan; until then the one unsaved wave is still there.
    tab->confirm_dialog()->confirmed.emit();
    EXPECT_TRUE(plan().waves.empty());
    EXPECT_EQ(tab->name_edit()->get_text(), "");

    tab->fill_load_menu();
    ASSERT_EQ(menu->get_item_count(), 1);
    EXPECT_EQ(menu->get_item_text(0), "orc_raid");
    menu->index_pressed.emit(0);
    // Two waves and the name "Orc Raid" are the first plan, which proves that the cancelled save
    // did not touch the file.
    EXPECT_EQ(plan().waves.size(), 2u);
    EXPECT_EQ(tab->name_edit()->get_text(), "Orc Raid");
    EXPECT_EQ(tab->selected(), 0);

    Value big = Value::array();
    for (int i = 0; i < 30; ++i) big.push_back({{"monsters", Value::array()}});
    // Written straight into the folder because the tab itself could not build a plan of 30 waves.
    // The write reports an error as true, hence the negated check.
    ASSERT_FALSE(engine::Files::write_atomic(dir / "gm_events" / "big.json", Value({{"name", "Big"}, {"waves", big}}).dump()));
    ASSERT_FALSE(engine::Files::write_atomic(dir / "gm_events" / "bad.json", "[]"));
    tab->load_file("big.json");
    // Of the 30 waves the first load keeps 20, the planner's limit, and says so in a toast.
    EXPECT_EQ(plan().waves.size(), 20u);
    EXPECT_EQ(last_toast(), engine::tr("GM_EVENT_LOAD_TRIMMED"));
    // "[]" is valid JSON but not an object, so the load must fail on its shape and leave the plan
    // from before in place.
    tab->load_file("bad.json");
    EXPECT_EQ(last_toast(), engine::tr("GM_EVENT_LOAD_FAILED"));
    EXPECT_EQ(plan().name, "Big") << "a failed load changes nothing";
}

}  // namespace
