// The staff window on a manual clock with its commands caught where they would go out:
// every button's command, the open and close rules, the statistics preview and what a
// save writes back, the catalogue tabs, the teleport tab's replies and the moderation
// tab's button rule, captured confirmation and status filter.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ConfirmationDialog.h"
#include "engine/ui/ItemList.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/OptionButton.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/SpinBox.h"
#include "engine/ui/TabContainer.h"
#include "src/ui/components/player_search_field.h"
#include "src/ui/hud/gm_admin_panel.h"
#include "src/ui/hud/gm_items_tab.h"
#include "src/ui/hud/gm_moderation_tab.h"
#include "src/ui/hud/gm_monsters_tab.h"
#include "src/ui/hud/gm_stats_tab.h"
#include "src/ui/hud/gm_teleport_tab.h"
#include "tests/support/fixtures/temp_user_folder.h"

namespace {

using engine::Value;
using game::GmAdminPanel;
namespace val = engine::val;

// One command exactly as the panel handed it to its sender. The tests compare the name and the
// parameters, so nothing has to travel over a connection.
struct Sent {
    std::string command;
    Value params;
};

// The panel sits under the root of a real scene tree, and its sender is replaced by a lambda that
// records each command and returns the connected flag. Time moves only when a test calls
// tree.step, so motions and delays can be checked at exact moments.
class GmPanelTest : public ::testing::Test {
protected:
    // The translations are loaded and the locale set before the panel is created, because the
    // tests compare literal English texts.
    void SetUp() override {
        testfixture::load_packaged_translations().set_locale("en");
        panel = tree.get_root()->add_new<GmAdminPanel>();
        panel->set_sender([this](const std::string& command, const Value& params) {
            sent.push_back({command, params});
            return connected;
        });
        // Runs one frame of zero length, which lets the new panel settle into the tree without
        // advancing its clock.
        tree.step(0.0);
    }
    // The translation server is one object shared by the whole process, so it is emptied here to
    // keep this test's texts out of the next one.
    void TearDown() override { engine::TranslationServer::get().clear(); }

    // Drops the parameters and keeps the sending order, so a single comparison checks both which
    // commands went out and that no others did.
    std::vector<std::string> commands() const {
        std::vector<std::string> out;
        for (const Sent& s : sent) out.push_back(s.command);
        return out;
    }
    static void press(engine::Button* button) { button->pressed.emit(); }
    // Writes the text and then emits text_changed by hand, so the listeners run as they do after a
    // keystroke. A test that calls set_text alone leaves this emit out, which matters where a
    // typed letter drops an earlier pick.
    static void type(engine::LineEdit* edit, const std::string& text) {
        edit->set_text(text);
        edit->text_changed.emit(text);
    }
    void load_stats(const Value& stats) { panel->stats_tab()->load(stats, 0.0, true); }
    static std::string text(const engine::Label* label) { return label->get_text(); }
    // The window's player searches, in the order of the tabs they serve (statistics, items, teleport, moderation).
    game::PlayerSearchField* search(int n) const {
        // Only children that are search fields raise the count, since seen++ is reached after the
        // cast has succeeded. search(2) therefore passes over two fields and returns the third,
        // whatever other children lie between them. With too few fields the result is null.
        int seen = 0;
        for (int i = 0; i < panel->get_child_count(); ++i)
            if (auto* field = dynamic_cast<game::PlayerSearchField*>(panel->get_child(i)); field && seen++ == n) return field;
        return nullptr;
    }

    engine::SceneTree tree;
    GmAdminPanel* panel = nullptr;
    std::vector<Sent> sent;
    // What the sender returns to the panel. Set to false, it makes a command count as not sent,
    // although the lambda has still recorded it in sent.
    bool connected = true;
};

// Every tab is first given the state its button depends on: loaded statistics, a chosen item and
// player, a selected monster, a target text and a moderation target. The cases then run on this
// one panel, so a state left by one case is still there for the next.
TEST_F(GmPanelTest, EveryButtonSendsItsCommandWithItsParams) {
    game::GmModerationTab* mod = panel->moderation_tab();
    panel->stats_tab()->load({{"id", 5}, {"name", "Lyra"}, {"level", 3}}, 0.0, true);
    panel->items_tab()->set_catalogue(Value::array({"iron_sword"}));
    panel->items_tab()->choose_item("iron_sword");
    panel->items_tab()->choose_player(5, "Lyra");
    panel->monsters_tab()->set_catalogue(Value::array({"slime"}));
    panel->monsters_tab()->result_list()->item_selected.emit(0);
    // The blanks around the name are deliberate: the "go to" case expects the query "Maren", so
    // the tab has to trim the text before sending it.
    panel->teleport_tab()->target_edit()->set_text(" Maren ");
    mod->pick(5, "Lyra");
    // Discards whatever the preparation above sent, so that the cases start from an empty record.
    sent.clear();
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* command;
        Value params;
    };
    // Builds the action for one moderation measure. The reason is typed first because the button
    // needs one, the press opens the confirmation, and confirm() sends the command. measure and
    // reason are captured by value, since they are parameters of the outer lambda and are gone
    // when the inner one runs.
    const auto confirm = [&](const char* measure, const char* reason) {
        return [&, measure, reason] {
            type(mod->reason_edit(), reason);
            press(mod->button(measure));
            mod->confirm();
        };
    };
    // Some expected values come from defaults: an amount of 1, a duration of "1h" and map 0 while
    // no map list is set. A kick carries no duration. The "go to" case emits an empty string and
    // still expects "Maren", so the query is read from the field and not from the signal. The ban
    // reason " spam " must arrive trimmed.
    const Case cases[] = {
        {"god mode", [&] { panel->godmode_check()->set_pressed(true); }, "set_godmode", {{"enabled", true}}},
        {"freeze", [&] { panel->freeze_check()->set_pressed(true); }, "set_paused", {{"paused", true}}},
        {"day length", [&] { panel->day_length_field()->set_value(600.0); panel->apply_day_length(); },
         "set_day_duration", {{"day_duration_seconds", 600.0}}},
        {"reset", [&] { press(panel->get_node_as<engine::Button>("Column/ContentContainer/Tabs/TimeSection/ResetButton")); },
         "reset_time", Value::object()},
        {"save", [&] { panel->stats_tab()->save(); }, "set_player_stats", {{"player_id", 5}, {"stats", {{"level", 3}}}}},
        {"give", [&] { panel->items_tab()->give(); }, "give_item",
         {{"player_id", 5}, {"item_def_id", "iron_sword"}, {"amount", 1}}},
        {"summon monster", [&] { press(panel->monsters_tab()->summon_button()); }, "summon_monster", {{"monster_id", "slime"}}},
        {"teleport", [&] { panel->teleport_tab()->teleport(); }, "teleport", {{"map_id", 0}, {"x", 0}, {"y", 0}, {"z", 0}}},
        {"next", [&] { panel->teleport_tab()->goto_next(); }, "goto_next", {{"map_id", 0}}},
        {"go to", [&] { panel->teleport_tab()->target_edit()->text_submitted.emit(""); }, "goto",
         {{"map_id", 0}, {"query", "Maren"}}},
        {"ban", confirm("ban", " spam "), "ban", {{"player_id", 5}, {"reason", "spam"}, {"duration", "1h"}}},
        {"mute", confirm("mute", "spam"), "mute", {{"player_id", 5}, {"reason", "spam"}, {"duration", "1h"}}},
        {"kick", confirm("kick", "spam"), "kick", {{"player_id", 5}, {"reason", "spam"}}},
        {"list", [&] { press(mod->refresh_button()); }, "moderation_list", Value::object()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        c.act();
        // An assertion rather than an expectation, because the next lines read sent[0], which does
        // not exist if the button sent nothing. It also catches a button that sends twice.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].command, c.command);
        EXPECT_EQ(sent[0].params, c.params);
    }
    // The hour: 23 and 59 minutes is 23 + 59/60.
    sent.clear();
    // Setting the two fields sends nothing by itself: the single set_time expected below comes
    // from apply_hour. The result, about 23.9833, has no exact binary form, hence the comparison
    // with a tolerance.
    panel->hour_field()->set_value(23.0);
    panel->minute_field()->set_value(59.0);
    panel->apply_hour();
    ASSERT_EQ(commands(), std::vector<std::string>{"set_time"});
    EXPECT_NEAR(val::get_float(sent[0].params, "hour"), 23.0 + 59.0 / 60.0, 1e-9);
}

// Each round opens the window, starts closing it and presses once more during the closing motion.
// The round ends with the window hidden, so the next tab starts from the same state.
TEST_F(GmPanelTest, OpeningAsksForMapsThenTheCurrentCatalogueAndASecondPressWhileClosingCloses) {
    struct Case {
        int tab;
        std::vector<std::string> sent;
    };
    const Case cases[] = {{GmAdminPanel::TAB_TIME, {"list_maps"}},
                          {GmAdminPanel::TAB_ITEMS, {"list_maps", "list_items"}},
                          {GmAdminPanel::TAB_MONSTERS, {"list_maps", "list_monsters"}}};
    for (const Case& c : cases) {
        // Choosing a tab can send a request even while the window is closed, as the end of this
        // test shows. The record is therefore cleared after the choice and before the opening.
        panel->tabs()->set_current_tab(c.tab);
        sent.clear();
        panel->toggle_open();
        EXPECT_EQ(commands(), c.sent) << c.tab;
        EXPECT_EQ(panel->get_size(), GmAdminPanel::PANEL_SIZE);
        panel->toggle_open();
        // is_open() may hold no value. The fallback is picked so that an empty answer fails the
        // check: false where true is expected, and true where false is expected further down.
        EXPECT_TRUE(panel->is_open().value_or(false)) << "the closing motion still counts as open";
        sent.clear();
        panel->toggle_open();  // within the 0.14 s: closes again
        EXPECT_TRUE(sent.empty()) << "a second press closes, it does not reopen";
        // 0.3 s is longer than the 0.14 s closing motion, so it has ended by now. Had the extra
        // press reopened the window, it would still be open and visible here.
        tree.step(0.3);
        EXPECT_FALSE(panel->is_open().value_or(true));
        EXPECT_FALSE(panel->is_visible());
    }
    sent.clear();
    // The window is closed at this point, so the request comes from the tab change alone, not from
    // opening.
    panel->tabs()->set_current_tab(GmAdminPanel::TAB_TELEPORT);
    EXPECT_EQ(commands(), std::vector<std::string>{"list_maps"});
}

// Follows one player from the pick through the preview to the save. A value is written back if it
// arrived within its field's range or was edited afterwards. This keeps a save from overwriting
// stored numbers with ones the window could not show or did not receive.
TEST_F(GmPanelTest, TheStatisticsPreviewFollowsTheFieldsAndASaveWritesOnlyWhatCameUnclampedOrWasEdited) {
    panel->stats_tab()->save();
    EXPECT_TRUE(sent.empty()) << "nothing is loaded yet";
    search(0)->player_picked.emit("Nobody", 0, 1);
    EXPECT_TRUE(sent.empty()) << "a pick without an id";
    search(0)->player_picked.emit("Brom", 9, 1);
    ASSERT_EQ(commands(), std::vector<std::string>{"get_player_stats"});
    EXPECT_EQ(val::get_int(sent[0].params, "player_id"), 9);
    sent.clear();
    // The reply is chosen for its edges: the experience of 3,000,000,000 is above the field's
    // maximum of 2,147,483,647, max_hp is 0 while current_hp is 50, and strength and luck are
    // absent.
    load_stats({{"id", 9}, {"name", "Brom"}, {"level", 30}, {"experience", 3'000'000'000LL}, {"current_hp", 50},
                {"max_hp", 0}, {"current_mana", 5}, {"max_mana", 10}});
    game::GmStatsTab* stats = panel->stats_tab();
    EXPECT_EQ(stats->field("experience")->get_value(), 2147483647.0) << "shown at the field's maximum";
    EXPECT_EQ(stats->hp_bar()->get_max(), 1.0) << "max_hp 0 draws against 1";
    EXPECT_EQ(stats->hp_bar()->get_value(), 1.0) << "health above the maximum fills the bar";
    EXPECT_EQ(stats->mana_bar()->get_value(), 5.0);
    EXPECT_EQ(text(stats->name_label()), "Brom  [online]");
    // The speeds fit 220 + 2 × level, and the times 100000 / speed: level 30 gives 280 and 357 ms,
    // level 100 below gives 420 and 238 ms.
    EXPECT_EQ(text(stats->speed_label()), "Speed: 280 (357 ms)");
    stats->field("level")->set_value(100.0);  // typed
    EXPECT_EQ(text(stats->speed_label()), "Speed: 420 (238 ms)");
    // Luck was not in the reply, but editing it makes it part of the save. Strength, also absent
    // and left alone, stays out.
    stats->field("luck")->set_value(7.0);
    stats->save();
    ASSERT_EQ(commands(), std::vector<std::string>{"set_player_stats"});
    const Value& written = val::get_object(sent[0].params, "stats");
    EXPECT_FALSE(val::has(written, "experience")) << "a clamped value is never written back";
    EXPECT_FALSE(val::has(written, "strength")) << "a value the reply did not hold is never written as 0";
    EXPECT_EQ(val::get_int(written, "level"), 100);
    EXPECT_EQ(val::get_int(written, "luck"), 7);
    // The 0 is written as it came. Drawing the bar against 1 changes the preview and not the
    // stored maximum.
    EXPECT_EQ(val::get_int(written, "max_hp"), 0);
    EXPECT_EQ(val::get_int(sent[0].params, "player_id"), 9);
}

// The give button needs both an item and a player. The search filter changes the visible list and
// leaves the chosen item alone, unlike the monsters tab, where a choice filtered out of view is
// dropped.
TEST_F(GmPanelTest, ItemGrantsFollowTheStackSizeAndShowTheirReplies) {
    game::GmItemsTab* items = panel->items_tab();
    items->set_catalogue(Value::array({"health_potion", "iron_sword"}));
    EXPECT_TRUE(items->give_button()->is_disabled());
    items->choose_item("iron_sword");
    EXPECT_TRUE(items->give_button()->is_disabled()) << "no player yet";
    items->choose_player(4, "Lyra");
    EXPECT_FALSE(items->give_button()->is_disabled());
    type(items->item_search(), "zzz");
    EXPECT_EQ(items->item_list()->get_item_count(), 0);
    EXPECT_FALSE(items->give_button()->is_disabled()) << "a filtered-out choice stays";
    struct Case {
        Value reply;
        const char* text;
    };
    // The requested number is shown only when it differs from the amount given, so 3 of 5 is
    // spelled out and 5 of 5 becomes "Gave 5". A missing amount reads as 1, and an unknown reason
    // falls back to the general failure text.
    const Case cases[] = {
        {{{"ok", true}, {"amount", 3}, {"requested", 5}}, "Gave 3 of 5"},
        {{{"ok", true}, {"amount", 5}, {"requested", 5}}, "Gave 5"},
        {{{"ok", true}}, "Gave 1"},
        {{{"ok", false}, {"reason", "inventory_full"}}, "The player's backpack is full."},
        {{{"ok", false}, {"reason", "whatever"}}, "The item could not be given."},
    };
    for (const Case& c : cases) {
        items->show_reply(c.reply);
        EXPECT_EQ(text(items->result_label()), c.text);
    }
}

TEST_F(GmPanelTest, AChosenMonsterFilteredOutOfViewIsDroppedAndActivationSummonsAtOnce) {
    game::GmMonstersTab* monsters = panel->monsters_tab();
    monsters->set_catalogue(Value::array({"forest_wolf", "slime"}));
    ASSERT_EQ(monsters->result_list()->get_item_count(), 2);
    EXPECT_EQ(monsters->result_list()->get_item_text(0), "Forest Wolf (forest_wolf)");
    monsters->result_list()->item_selected.emit(1);
    EXPECT_FALSE(monsters->summon_button()->is_disabled());
    // "wolf" leaves forest_wolf as the one row and hides slime, the chosen monster, so the choice
    // is cleared and the button goes off with it.
    type(monsters->search_edit(), "wolf");
    EXPECT_TRUE(monsters->summon_button()->is_disabled());
    EXPECT_TRUE(monsters->chosen().empty());
    sent.clear();
    // Row 0 is counted in the filtered list. The summon goes out although the button is disabled,
    // because activating a row chooses and sends in one step.
    monsters->result_list()->item_activated.emit(0);
    ASSERT_EQ(commands(), std::vector<std::string>{"summon_monster"});
    EXPECT_EQ(val::get_string(sent[0].params, "monster_id"), "forest_wolf");
}

TEST_F(GmPanelTest, TeleportRepliesAndTheSummonPick) {
    game::GmTeleportTab* tp = panel->teleport_tab();
    // The entry with id 0 is left out, map 1 is listed before map 3 although it came later, and a
    // map without a name shows its id in the name's place.
    tp->set_maps(Value::array({Value{{"id", 0}}, Value{{"id", 3}, {"name", "B"}}, Value{{"id", 1}}}));
    ASSERT_EQ(tp->map_option()->get_item_count(), 2);
    EXPECT_EQ(tp->map_option()->get_item_text(0), "1 (1)");
    EXPECT_EQ(tp->map_option()->get_item_text(1), "B (3)");
    sent.clear();
    tp->target_edit()->set_text("   ");
    tp->go_to();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(text(tp->result_label()), "Enter a target.");
    struct Case {
        Value reply;
        const char* text;
    };
    // The target may be an object or a plain string. An empty name gives way to the id, 17, and a
    // string is trimmed. A reply without "ok" counts as a failure, and its reason picks the text.
    // Keep that case last: the language change at the end of the test expects its text again.
    const Case cases[] = {
        {{{"ok", true}, {"target", {{"name", ""}, {"id", 17}}}}, "Teleported to: 17"},
        {{{"ok", true}, {"target", " Lyra "}}, "Teleported to: Lyra"},
        {{{"ok", true}}, "Teleported."},
        {{{"ok", false}}, "The teleport failed."},
        {{{"reason", "no_players"}}, "No other players on the map."},
    };
    for (const Case& c : cases) {
        tp->show_teleport_reply(c.reply);
        EXPECT_EQ(text(tp->result_label()), c.text);
    }
    EXPECT_TRUE(tp->summon_button()->is_disabled());
    // A pick as the search field reports it (the name written into the field); one typed letter drops it.
    ASSERT_NE(search(2), nullptr);
    tp->summon_search()->set_text("Lyra");
    search(2)->player_picked.emit("Lyra", 4, 3);
    EXPECT_FALSE(tp->summon_button()->is_disabled());
    type(tp->summon_search(), "Lyraa");
    EXPECT_TRUE(tp->summon_button()->is_disabled());
    sent.clear();
    // Calls the method directly, past the disabled button, to show that summon() itself refuses to
    // send without a pick.
    tp->summon();
    EXPECT_TRUE(sent.empty());
    search(2)->player_picked.emit("Lyra", 4, 3);
    tp->summon();
    ASSERT_EQ(commands(), std::vector<std::string>{"summon_player"});
    EXPECT_EQ(val::get_int(sent[0].params, "player_id"), 4);
    EXPECT_EQ(text(tp->result_label()), "") << "the summon empties the shared label";
    tp->show_summon_reply({{"ok", false}, {"reason", "self"}});
    EXPECT_EQ(text(tp->result_label()), "You cannot summon yourself.");
    tp->on_language_changed();
    EXPECT_EQ(text(tp->result_label()), "No other players on the map.") << "the last teleport reply again";
}

// Walks one target through picking, status, confirmation and result. Two rules matter most: the
// confirmation sends the values it was opened with, and a status reply counts only if its
// player_id matches the current target.
TEST_F(GmPanelTest, ModerationButtonsNeedATargetAndAReasonAndTheConfirmationSendsWhatItShowed) {
    game::GmModerationTab* mod = panel->moderation_tab();
    for (const char* m : {"ban", "mute", "kick", "unban", "unmute"}) EXPECT_TRUE(mod->button(m)->is_disabled()) << m;
    mod->pick(5, "Lyra");
    type(mod->reason_edit(), "   ");
    EXPECT_TRUE(mod->button("ban")->is_disabled()) << "a reason of blanks";
    type(mod->reason_edit(), "spam");
    EXPECT_FALSE(mod->button("kick")->is_disabled());
    EXPECT_TRUE(mod->button("unban")->is_disabled()) << "no active ban";
    // An expires_at of 0 stands for a measure without an end and is shown as "permanent". The
    // active ban in this reply is what enables the unban button.
    mod->show_status({{"player_id", 5},
                      {"ban", {{"expires_at", 0}, {"reason", "old"}}},
                      {"mute", {{"expires_at", 0}, {"reason", "loud"}}},
                      {"history", Value::array({Value{{"at", 0}, {"action", "ban"}, {"actor_name", "Ann"}, {"reason", "old"}}})}});
    EXPECT_FALSE(mod->button("unban")->is_disabled());
    EXPECT_EQ(text(mod->status_label()), "Banned until permanent: old\nMuted until permanent: loud") << "the ban first";
    EXPECT_EQ(mod->history_list()->get_item_count(), 1);
    // The confirmation captures what it showed; later edits change nothing that is sent.
    mod->duration_option()->select(2);
    // The press fixes player 5, the reason "spam" and the duration "3d". The lines below then
    // change all three inputs while the confirmation is open, and confirm() must still send the
    // first set.
    press(mod->button("ban"));
    EXPECT_EQ(panel->moderation_confirm()->get_text(), "Ban Lyra for 3 days?");
    type(mod->reason_edit(), "something else");
    mod->duration_option()->select(5);
    mod->pick(6, "Bob");
    sent.clear();
    mod->confirm();
    ASSERT_EQ(commands(), std::vector<std::string>{"ban"});
    EXPECT_EQ(sent[0].params, Value({{"player_id", 5}, {"reason", "spam"}, {"duration", "3d"}}));
    // The new target's status is empty until its own reply; a late one about Lyra is ignored.
    EXPECT_EQ(text(mod->status_label()), "");
    EXPECT_EQ(mod->history_list()->get_item_count(), 0);
    EXPECT_TRUE(mod->button("unban")->is_disabled());
    mod->show_status({{"player_id", 5}, {"ban", {{"expires_at", 0}, {"reason", "old"}}}});
    EXPECT_EQ(text(mod->status_label()), "");
    // A reply with neither ban nor mute gives a text of its own, so "no measures" can be told
    // apart from the empty label that means no reply has come yet.
    mod->show_status({{"player_id", 6}});
    EXPECT_EQ(text(mod->status_label()), "No active measures.");
    // A success empties the reason and asks again; a refusal keeps it.
    type(mod->reason_edit(), "again");
    mod->show_result({{"ok", false}, {"reason", "something_new"}});
    EXPECT_EQ(text(mod->result_label()), "Moderation is unavailable.");
    EXPECT_EQ(mod->reason_edit()->get_text(), "again");
    sent.clear();
    mod->show_result({{"ok", true}});
    EXPECT_EQ(mod->reason_edit()->get_text(), "");
    EXPECT_TRUE(mod->button("ban")->is_disabled());
    EXPECT_EQ(commands(), std::vector<std::string>{"moderation_status"});
}

// The refresh button is disabled while a sent request waits for its reply. A request the sender
// turned down must leave it enabled, since no reply would come to enable it again.
TEST_F(GmPanelTest, TheListRefreshWaitsForAReplyAndRowsWithoutACharacterCannotBePicked) {
    game::GmModerationTab* mod = panel->moderation_tab();
    connected = false;
    mod->request_list();
    EXPECT_FALSE(mod->refresh_button()->is_disabled()) << "not sent: stays enabled";
    connected = true;
    mod->request_list();
    EXPECT_TRUE(mod->refresh_button()->is_disabled());
    // The first entry has player_id 0 and no name, so it is shown as "(no character)" and its row
    // is disabled. It still counts as a measure, which makes the total 2.
    mod->show_list({{"entries", Value::array({Value{{"player_id", 0}, {"player_name", ""}, {"kind", "ban"}, {"expires_at", 0},
                                                    {"reason", "r"}, {"actor_name", "Ann"}},
                                              Value{{"player_id", 8}, {"player_name", "Bob"}, {"kind", "mute"},
                                                    {"expires_at", 0}, {"reason", "r"}, {"actor_name", "Ann"}}})}});
    EXPECT_FALSE(mod->refresh_button()->is_disabled());
    ASSERT_EQ(mod->ban_list()->get_item_count(), 2);
    EXPECT_EQ(mod->ban_list()->get_item_text(0), "(no character)  ban  until permanent: r (Ann)");
    EXPECT_TRUE(mod->ban_list()->is_item_disabled(0));
    EXPECT_EQ(text(mod->count_label()), "Measures: 2");
    mod->sub_tabs()->set_current_tab(game::GmModerationTab::MOD_SUBTAB_LIST);
    // The row is activated through the method, not the list, so the refusal has to come from
    // activate_list_row as well as from the disabled row. Row 1 is accepted: it sets target 8 and
    // switches to the actions tab.
    mod->activate_list_row(0);
    EXPECT_EQ(mod->target_id(), 0);
    mod->activate_list_row(1);
    EXPECT_EQ(mod->target_id(), 8);
    EXPECT_EQ(mod->sub_tabs()->get_current_tab(), game::GmModerationTab::MOD_SUBTAB_ACTIONS);
}

}  // namespace
