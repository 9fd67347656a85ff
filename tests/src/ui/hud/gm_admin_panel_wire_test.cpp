// The staff window inside the HUD against the stand-in game server: its commands travel
// with every param the wire must carry, the server's replies reach their tabs, and a
// spawn without the right closes the window and hides its button.

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ItemList.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/OptionButton.h"
#include "engine/ui/SpinBox.h"
#include "src/core/global.h"
#include "engine/input/InputEventKey.h"
#include "src/ui/hud/gm_admin_panel.h"
#include "src/ui/hud/gm_console.h"
#include "src/ui/hud/hud_hotkeys.h"
#include "src/ui/hud/gm_items_tab.h"
#include "src/ui/hud/gm_moderation_tab.h"
#include "src/ui/hud/gm_stats_tab.h"
#include "src/ui/hud/gm_teleport_tab.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_menu_bar.h"
#include "tests/support/fixtures/game_scene_fixture.h"

namespace {

using engine::Value;
using game::GmAdminPanel;
namespace val = engine::val;

// Starts every test from a game scene already entered as a game master, with the staff window
// found in the HUD. Tests then work in one of two directions: they act on a tab and read what the
// server received through command_after(), or they send a message with reply() and pump until the
// interface shows it.
class GmWindowOverTheWire : public testfixture::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        // These fields go in before spawn(), since the spawn has to carry them. The is_gm entry is
        // what the last check of SetUp() finds again in global->is_gm.
        lobby_world->set_spawn_fields({{"position", {{"x", SPAWN_X}, {"y", SPAWN_Y}, {"z", SPAWN_Z}}},
                                       {"map_name", "bigdungeon"},
                                       {"is_gm", true}});
        ASSERT_TRUE(spawn());
        scene = enter_scene(false);
        // A fatal failure in SetUp() keeps the test body from running, so the tests use scene, hud
        // and panel without null checks of their own.
        ASSERT_NE(scene, nullptr);
        settle(3);
        hud = dynamic_cast<game::HUD*>(scene->get_node("UI/HUD"));
        ASSERT_NE(hud, nullptr);
        panel = hud->get_node_as<GmAdminPanel>("Control/GMAdminPanel");
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(global->is_gm);
    }
    // The last gm_command once `count` of them arrived.
    std::optional<Value> command_after(std::size_t count) {
        // The comparison is "at least", so a command that arrived before the call ends the wait at
        // once. If too few arrive the result is empty, which the caller has to check before
        // reading it.
        if (!pump_until([&] { return sent("gm_command").size() >= count; })) return std::nullopt;
        return sent("gm_command").back();
    }
    // Wraps the body under its message name, so reply("gm_teleport_result", body) sends one object
    // with that single key.
    bool reply(const std::string& name, const Value& body) { return servers[0]->send({{name, body}}); }

    game::GameRoot* scene = nullptr;
    game::HUD* hud = nullptr;
    GmAdminPanel* panel = nullptr;
};

TEST_F(GmWindowOverTheWire, CommandsReachTheServerWithEveryParam) {
    game::GmModerationTab* mod = panel->moderation_tab();
    // Each tab gets its player, item or target before the table runs, because the cases below only
    // press the final action. The save case later expects the id as player_id and only the level
    // inside stats.
    panel->stats_tab()->load({{"id", 5}, {"name", "Lyra"}, {"level", 3}}, 0.0, true);
    panel->items_tab()->choose_item("health_potion");
    panel->items_tab()->choose_player(5, "Lyra");
    panel->teleport_tab()->target_edit()->set_text("Maren");
    mod->pick(5, "Lyra");
    struct Case {
        const char* name;
        std::function<void()> act;
        // Only the keys listed here are compared, so a message may carry more than the case names.
        Value expected;  // the message as the server read it
    };
    // The hour case joins two fields into one number: hour 6 and minute 30 go out as 6 + 30/60 =
    // 6.5. The amount of 1 and the duration "1h" are not set by the test, so they check what the
    // tabs start with.
    const Case cases[] = {
        {"day length", [&] { panel->day_length_field()->set_value(600.0); panel->apply_day_length(); },
         {{"command", "set_day_duration"}, {"day_duration_seconds", 600.0}}},
        {"hour", [&] { panel->hour_field()->set_value(6.0); panel->minute_field()->set_value(30.0); panel->apply_hour(); },
         {{"command", "set_time"}, {"hour", 6.5}}},
        {"save", [&] { panel->stats_tab()->save(); },
         {{"command", "set_player_stats"}, {"player_id", 5}, {"stats", {{"level", 3}}}}},
        {"give", [&] { panel->items_tab()->give(); },
         {{"command", "give_item"}, {"player_id", 5}, {"item_def_id", "health_potion"}, {"amount", 1}}},
        {"go to", [&] { panel->teleport_tab()->go_to(); },
         {{"command", "goto"}, {"query", "Maren"}}},
        {"mute", [&] {
             mod->reason_edit()->set_text("spam");
             // The signal is raised by hand so that whatever listens for typed text runs with the
             // new reason.
             mod->reason_edit()->text_changed.emit("spam");
             // A moderation action takes two steps: the button chooses it and confirm() sends it.
             mod->button("mute")->pressed.emit();
             mod->confirm();
         },
         {{"command", "mute"}, {"player_id", 5}, {"reason", "spam"}, {"duration", "1h"}}},
    };
    // The pick's own status request first: the socket runs in real time, the clock does not.
    ASSERT_TRUE(pump_until([&] {
        // Searches all commands instead of the last one, so the order in which others arrive does
        // not matter.
        for (const Value& c : sent("gm_command"))
            if (val::get_string(c, "command") == "moderation_status") return true;
        return false;
    }));
    settle();
    // The base is measured after settling and not assumed. A command arriving later than this
    // would be taken for the answer of the first case and shift all the following ones.
    std::size_t count = sent("gm_command").size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        // The count rises by one per case: with one command sent beforehand, the first case waits
        // for the second command and the next for the third. This relies on each case sending
        // exactly one.
        const std::optional<Value> got = command_after(++count);
        // Fatal, because the loop below dereferences the result.
        ASSERT_TRUE(got);
        for (const auto& [key, value] : c.expected.items()) EXPECT_EQ(val::get(*got, key), value) << key;
    }
}

TEST_F(GmWindowOverTheWire, RepliesReachTheirTabs) {
    ASSERT_TRUE(reply("gm_player_stats",
                      {{"stats", {{"id", 5}, {"name", "Lyra"}, {"level", 30}, {"max_hp", 0}, {"current_hp", 10}}},
                       {"speed", 280.0},
                       {"is_online", true}}));
    // The loaded id is the sign that the reply was handled; the level field can then be read
    // without another wait.
    ASSERT_TRUE(pump_until([&] { return panel->stats_tab()->loaded_id() == 5; }));
    EXPECT_EQ(panel->stats_tab()->field("level")->get_value(), 30.0);
    ASSERT_TRUE(reply("gm_teleport_result", {{"ok", true}, {"target", {{"name", "Lyra"}, {"id", 5}}}}));
    // The label starts empty, so any text in it means the result has arrived. Only the name is
    // looked for, which leaves the wording free.
    ASSERT_TRUE(pump_until([&] { return !panel->teleport_tab()->result_label()->get_text().empty(); }));
    EXPECT_NE(panel->teleport_tab()->result_label()->get_text().find("Lyra"), std::string::npos);
    game::GmModerationTab* mod = panel->moderation_tab();
    // The status reply below is about player 5, so the same player is picked first.
    mod->pick(5, "Lyra");
    ASSERT_TRUE(reply("gm_moderation_status",
                      {{"player_id", 5},
                       {"ban", {{"expires_at", 0}, {"reason", "cheating"}}},
                       {"history", Value::array({Value{{"at", 1}, {"action", "ban"}, {"actor_name", "Ann"}, {"reason", "cheating"}}})}}));
    // History and ban come in one reply, so once the history row is there the status label can be
    // checked directly.
    ASSERT_TRUE(pump_until([&] { return mod->history_list()->get_item_count() == 1; }));
    EXPECT_NE(mod->status_label()->get_text().find("cheating"), std::string::npos);
    ASSERT_TRUE(reply("gm_moderation_list",
                      {{"entries", Value::array({Value{{"player_id", 5}, {"player_name", "Lyra"}, {"kind", "ban"},
                                                       {"expires_at", 0}, {"reason", "cheating"}, {"actor_name", "Ann"}}})}}));
    // The list of current bans is a separate control from the picked player's history, and a
    // separate message fills it.
    ASSERT_TRUE(pump_until([&] { return mod->ban_list()->get_item_count() == 1; }));
}

TEST_F(GmWindowOverTheWire, ASpawnWithoutTheRightClosesTheWindowAndHidesItsButton) {
    engine::Button* button = hud->menu_bar().button("GMButton");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->is_visible());
    panel->toggle_open();
    // is_open() may return no value. The fallback is always the answer that fails the check: false
    // where the window should be open, true where it should be closed.
    EXPECT_TRUE(panel->is_open().value_or(false));
    // A second spawn message on the same connection takes the right away in the middle of the
    // session.
    ASSERT_TRUE(reply("player_spawned", {{"player", {{"id", 7}, {"name", "Ann"}}}, {"is_gm", false}}));
    ASSERT_TRUE(pump_until([&] { return !global->is_gm; }));
    // The flag changes first; these frames give the window and the menu button time to follow it.
    settle(3);
    EXPECT_FALSE(panel->is_open().value_or(true));
    EXPECT_FALSE(button->is_visible());
    // Raising the signal directly reaches the handler although the button is hidden, so the
    // handler itself has to refuse.
    button->pressed.emit();
    settle(3);
    EXPECT_FALSE(panel->is_open().value_or(true)) << "the button does nothing without the right";
}

TEST_F(GmWindowOverTheWire, TheBackquoteOpensTheLogConsoleForAGameMasterOnly) {
    auto* console = hud->get_node_as<game::GmConsole>("Control/GMConsole");
    ASSERT_NE(console, nullptr);
    // Hands a press straight to the hotkeys, so the test covers the key's binding without
    // depending on which control has the focus.
    const auto backquote = [&] {
        engine::InputEventKey key(engine::Key::QUOTE_LEFT, true);
        hud->hotkeys().handle_input(key);
    };
    backquote();
    EXPECT_TRUE(console->is_open().value_or(false));
    EXPECT_TRUE(console->is_visible());
    ASSERT_TRUE(reply("player_spawned", {{"player", {{"id", 7}, {"name", "Ann"}}}, {"is_gm", false}}));
    ASSERT_TRUE(pump_until([&] { return !global->is_gm; }));
    settle(3);
    EXPECT_FALSE(console->is_visible()) << "closed when the right is gone";
    // The same key that opened the console a moment ago must now leave it closed.
    backquote();
    EXPECT_FALSE(console->is_open().value_or(true));
}

}  // namespace
