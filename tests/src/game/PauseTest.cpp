// The pause on the cancel key and the ways out of play from its menu: the menu over
// the HUD with the own character's input off, the combat refusals that leave the
// pause open, logout back to the login screen, and character select as an overlay
// over the running game.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/input/InputEventKey.h"
#include "engine/ui/Gui.h"
#include "src/entities/local_player.h"
#include "src/menu/character_switch.h"
#include "src/menu/player_select.h"
#include "src/ui/hud/hud.h"
#include "src/ui/overlays/pause_menu.h"
#include "src/ui/overlays/settings_hotkeys_page.h"
#include "src/ui/overlays/settings_menu.h"
#include "tests/support/fixtures/game_scene_fixture.h"

namespace {

using engine::Value;
using game::PauseMenu;

// Tests enter the scene themselves through enter(), because the language test builds its menus
// without one. Input comes as Escape key events or by emitting a button's pressed signal directly,
// which runs its handlers without a pointer hit. The effects are read from the scene, the tree,
// auth and the socket.
class Pause : public testfixture::GameSceneFixture {
protected:
    // Starts the character switch watch on the tree before there is a game scene. Returns null if
    // the spawn or the scene fails, so each test that calls it asserts on the result first: most
    // helpers below use scene unchecked.
    game::GameRoot* enter() {
        game::CharacterSwitch::watch(*tree);
        if (!spawn()) return nullptr;
        scene = enter_scene(false);
        if (scene) settle(3);
        return scene;
    }
    PauseMenu* menu() const { return scene ? dynamic_cast<PauseMenu*>(scene->get_node("UI/PauseMenu")) : nullptr; }
    // One full key stroke and one frame. The release is pushed too, so the key does not count as
    // held when the next call presses it again. One call toggles the pause once.
    void escape() {
        engine::InputEventKey press(engine::Key::ESCAPE, true);
        tree->push_input(press);
        engine::InputEventKey release(engine::Key::ESCAPE, false);
        tree->push_input(release);
        step();
    }
    // The menu node, its own canvas layer and the buttons can be hidden separately, so all three
    // have to be visible. Needs a menu, which the callers get through enter().
    bool menu_shown() const {
        return menu()->is_visible_in_tree() && menu()->menu_layer()->is_visible() &&
               menu()->resume_button()->is_visible_in_tree();
    }
    bool own_input() const { return scene->local_player()->input_enabled(); }
    // Takes a translation key and translates it now, so it finds lines logged in the current
    // language. The count covers the whole log; compare it with an earlier count to see one new
    // line.
    std::size_t log_lines(const std::string& key) const {
        auto* hud = dynamic_cast<game::HUD*>(scene->get_node("UI/HUD"));
        return hud ? static_cast<std::size_t>(std::count(hud->game_log.begin(), hud->game_log.end(), engine::tr(key)))
                   : 0;
    }
    std::size_t overlays() const { return scene->get_node("OverlayLayer")->get_child_count(); }

    game::GameRoot* scene = nullptr;
};

TEST_F(Pause, EscapeOpensTheMenuAboveTheHudAndShutsTheOwnCharacterOffUntilEscapeOrResume) {
    ASSERT_NE(enter(), nullptr);
    ASSERT_NE(menu(), nullptr);
    EXPECT_FALSE(menu_shown());
    EXPECT_EQ(menu()->menu_layer()->get_layer(), PauseMenu::LAYER);
    // A higher canvas layer is drawn later, so this puts the menu over the HUD, which hangs below
    // the UI layer.
    EXPECT_GT(menu()->menu_layer()->get_layer(), dynamic_cast<engine::CanvasLayer*>(scene->get_node("UI"))->get_layer());

    escape();
    EXPECT_TRUE(scene->is_paused);
    EXPECT_TRUE(menu_shown());
    EXPECT_FALSE(own_input());
    // With the focus on a button from the start, the menu can be used from the keyboard at once.
    EXPECT_EQ(engine::Gui::of_tree(tree.get())->get_focus_owner(), menu()->resume_button());
    EXPECT_FALSE(tree->is_paused()) << "the world goes on under the menu";

    escape();
    EXPECT_FALSE(scene->is_paused);
    EXPECT_FALSE(menu_shown());
    EXPECT_TRUE(own_input());

    escape();
    ASSERT_TRUE(menu_shown());
    // Unlike escape(), emitting the signal steps no frame, hence the step after it.
    menu()->resume_button()->pressed.emit();
    step();
    EXPECT_FALSE(scene->is_paused);
    EXPECT_FALSE(menu_shown());
    EXPECT_TRUE(own_input());
    escape();  // the next Escape opens it again, from the button panel
    EXPECT_TRUE(menu_shown());
}

TEST_F(Pause, LogoutAndCharacterSelectAreRefusedInCombatAndThePauseStaysOpen) {
    ASSERT_NE(enter(), nullptr);
    struct Case {
        const char* name;
        Value entry;
        bool logout;  // else character select
        const char* key;
    };
    // Either flag alone is enough to refuse. Each row after the first also switches off the flag
    // the row before had set, so one lock is on at a time: the second row clears in_combat before
    // relying on pvp_locked. Id 7 is the own character.
    const Case cases[] = {
        {"logout in combat", {{"id", 7}, {"in_combat", true}}, true, "ERROR_LOGOUT_IN_COMBAT"},
        {"logout in a player fight", {{"id", 7}, {"in_combat", false}, {"pvp_locked", true}}, true,
         "ERROR_LOGOUT_IN_COMBAT"},
        {"character select in combat", {{"id", 7}, {"in_combat", true}, {"pvp_locked", false}}, false,
         "ERROR_CHARACTER_SELECT_IN_COMBAT"},
        {"character select in a player fight", {{"id", 7}, {"in_combat", false}, {"pvp_locked", true}}, false,
         "ERROR_CHARACTER_SELECT_IN_COMBAT"},
    };
    escape();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(send_update({{"players", Value::array({c.entry})}}));
        // Two rows share each message and the log is not cleared, so the check is for one line
        // more than before and not for a fixed number.
        const std::size_t before = log_lines(c.key);
        (c.logout ? menu()->logout_button() : menu()->character_select_button())->pressed.emit();
        // The button's handler has run; the frame gives a scene change or overlay asked for there
        // the chance to show before the checks rule them out.
        step();
        EXPECT_EQ(log_lines(c.key), before + 1);
        EXPECT_TRUE(scene->is_paused);
        EXPECT_TRUE(menu_shown());
        EXPECT_FALSE(own_input());
        EXPECT_EQ(tree->get_current_scene(), scene);
        EXPECT_EQ(overlays(), 0u);
        EXPECT_TRUE(ws->is_connected_to_server());
    }
    // The HUD's own confirmed logout meets the same test.
    scene->logout_to_login();
    // The last row left pvp_locked on, so this logout is refused for the player fight without a
    // further update.
    step();
    EXPECT_EQ(tree->get_current_scene(), scene);
    // A logout empties the token and closes the socket. Both are still there, so nothing of it was
    // carried out before the refusal.
    EXPECT_FALSE(auth->access_token.empty());
    EXPECT_TRUE(ws->is_connected_to_server());
}

// Presses the same button twice, first refused and then granted. Nothing but the character's
// in_combat changes in between, so the refusal leaves no lock of its own behind.
TEST_F(Pause, OnceTheFightEndsLogoutClosesTheSessionAndGoesToTheLoginScreen) {
    ASSERT_NE(enter(), nullptr);
    ASSERT_TRUE(send_update({{"players", Value::array({{{"id", 7}, {"in_combat", true}}})}}));
    escape();
    menu()->logout_button()->pressed.emit();
    step();
    ASSERT_EQ(tree->get_current_scene(), scene);
    ASSERT_TRUE(send_update({{"players", Value::array({{{"id", 7}, {"in_combat", false}}})}}));
    menu()->logout_button()->pressed.emit();
    step();
    // The game scene is no longer the current one, so from here the checks go through the tree,
    // auth, ws and the server and leave scene and menu() alone.
    ASSERT_NE(tree->get_current_scene(), nullptr);
    EXPECT_EQ(tree->get_current_scene()->get_name(), "LoginScreen");
    EXPECT_TRUE(auth->access_token.empty());
    EXPECT_FALSE(ws->is_connected_to_server());
    // The client's state changes at once, but the server learns of the closed socket only after
    // the network has been pumped.
    EXPECT_TRUE(pump_until([&] { return servers[0]->open_sockets() == 0; })) << "the server sees the disconnect";
}

TEST_F(Pause, CharacterSelectClosesThePauseAndOpensOneOverlayOverTheRunningGame) {
    ASSERT_NE(enter(), nullptr);
    // The equipment store is reached through its own accessor and not through the scene. An item
    // put in now shows later whether opening or cancelling the overlay has emptied it.
    auto* equipment = game::EquipmentManager::get();
    equipment->equip_item(3, {{"item_def_id", "iron_sword"}, {"iid", 77}});
    const Value worn = equipment->get_equipped_item(3);
    // If the item had not been stored, the later comparisons would match empty with empty and
    // prove nothing.
    ASSERT_FALSE(worn.empty());
    auth->is_authenticated = true;  // the overlay's account
    escape();
    menu()->character_select_button()->pressed.emit();
    step();
    EXPECT_FALSE(scene->is_paused);
    EXPECT_FALSE(menu_shown());
    EXPECT_TRUE(own_input());
    // Asserted because get_child(0) on the next line needs a child.
    ASSERT_EQ(overlays(), 1u);
    auto* overlay = dynamic_cast<game::PlayerSelect*>(scene->get_node("OverlayLayer")->get_child(0));
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->overlay());
    EXPECT_EQ(tree->get_current_scene(), scene);
    EXPECT_TRUE(ws->is_connected_to_server()) << "the session stays open under the overlay";
    EXPECT_EQ(equipment->get_equipped_item(3), worn) << "the store waits for a chosen character's spawn";

    // Cancelled: back to play with the inventory as it was.
    dynamic_cast<engine::Button*>(overlay->find_child("LogoutButton"))->pressed.emit();
    // In the overlay this button leads back to play: the same scene stays current, the overlay is
    // gone and the session is not ended.
    step();
    EXPECT_EQ(overlays(), 0u);
    EXPECT_EQ(tree->get_current_scene(), scene);
    EXPECT_EQ(equipment->get_equipped_item(3), worn);
    EXPECT_TRUE(own_input());
}

TEST_F(Pause, QuitEndsTheApplicationAtOnceEvenInCombat) {
    ASSERT_NE(enter(), nullptr);
    ASSERT_TRUE(send_update({{"players", Value::array({{{"id", 7}, {"in_combat", true}}})}}));
    escape();
    ASSERT_NE(menu()->quit_button(), nullptr);
    menu()->quit_button()->pressed.emit();
    // Checked without a step in between, so the quit has to be asked for in the button's handler
    // itself. The character is in combat, which would refuse a logout.
    EXPECT_TRUE(tree->is_quitting());
    EXPECT_FALSE(auth->access_token.empty()) << "no logout on the way out";
}

// Needs no scene: the menus are built on the spot, with false for the desktop form and true for
// the web form.
TEST_F(Pause, TheMenuSpeaksBothLanguagesAndTheWebBuildHasNoQuitButton) {
    auto& translations = engine::TranslationServer::get();
    struct Case {
        const char* locale;
        const char* resume;
        const char* quit;
    };
    for (const Case& c : {Case{"pl", "Wróć do gry", "Wyjdź z gry"}, Case{"en", "Resume", "Quit game"}}) {
        SCOPED_TRACE(c.locale);
        // Set before the menu is built, so its texts are in this language from the start.
        translations.set_locale(c.locale);
        const PauseMenu desktop(false);
        EXPECT_EQ(desktop.resume_button()->get_text(), c.resume);
        ASSERT_NE(desktop.quit_button(), nullptr);
        EXPECT_EQ(desktop.quit_button()->get_text(), c.quit);
        // rfind with position 0 matches at the very beginning or not at all, so a result of 0
        // would mean the button still shows its bare PAUSE_ key instead of a translation.
        for (const engine::Button* button : {desktop.settings_button(), desktop.character_select_button(),
                                             desktop.logout_button()})
            EXPECT_NE(button->get_text().rfind("PAUSE_", 0), 0u) << button->get_name();
    }
    const PauseMenu web(true);
    EXPECT_EQ(web.quit_button(), nullptr);
    // Looks in the tree as well as at the accessor: the button must not exist at all, not even
    // hidden.
    EXPECT_EQ(web.find_child("QuitGameButton"), nullptr);
    EXPECT_NE(web.logout_button(), nullptr);
}

// The settings window and the button panel take turns inside one pause. The test goes through both
// ways out of the window: its own close, which returns to the panel, and Escape, which ends the
// whole pause.
TEST_F(Pause, SettingsOpenInPlaceOfThePanelAndClosingBringsThePanelBackWithTheFocusOnSettings) {
    ASSERT_NE(enter(), nullptr);
    escape();
    game::SettingsMenu* settings = menu()->settings_menu_instance();
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->is_visible());

    menu()->settings_button()->pressed.emit();
    EXPECT_FALSE(menu()->button_panel()->is_visible());
    EXPECT_TRUE(settings->is_visible_in_tree());
    settings->close_menu();
    // Ten frames of 0.02 s, 0.2 s in all, let the closing finish before visibility and focus are
    // checked.
    for (int i = 0; i < 10; ++i) step(0.02);
    EXPECT_FALSE(settings->is_visible());
    EXPECT_TRUE(menu()->button_panel()->is_visible());
    EXPECT_EQ(engine::Gui::of_tree(tree.get())->get_focus_owner(), menu()->settings_button());

    // Unpausing with the window open closes it with the menu; the next pause starts at the panel.
    menu()->settings_button()->pressed.emit();
    // One stroke is enough: it does not stop at the panel, it unpauses and closes the window with
    // the menu.
    escape();
    EXPECT_FALSE(scene->is_paused);
    EXPECT_FALSE(settings->is_visible());
    escape();
    EXPECT_TRUE(menu()->button_panel()->is_visible());
}

TEST_F(Pause, AKeyBoundInThePauseReachesTheServerAndEscapeDuringTheCaptureKeepsThePause) {
    ASSERT_NE(enter(), nullptr);
    // The bindings can be edited only after the server's own have been applied, so without this
    // the capture below would have nothing to work on.
    ASSERT_TRUE(global->hotkeys_editable) << "the spawn applied the server's bindings";
    escape();
    menu()->settings_button()->pressed.emit();
    game::SettingsMenu* settings = menu()->settings_menu_instance();
    ASSERT_TRUE(settings->tab(game::settings_rows::HOTKEYS)->is_visible());
    engine::Button* button = settings->hotkeys_page()->bind_button("toggle_map", 1);
    ASSERT_NE(button, nullptr);

    button->pressed.emit();
    // While the capture is running the key goes to it, which ends the capture and leaves both the
    // window and the pause in place. Without that order this stroke would unpause.
    escape();
    EXPECT_TRUE(scene->is_paused) << "the capture took the Escape";
    EXPECT_TRUE(settings->is_visible());
    EXPECT_FALSE(settings->is_listening_for_key());

    // The Escape ended the first capture without binding anything, so a new one has to be started.
    button->pressed.emit();
    engine::InputEventKey key(engine::Key::N, true);
    // Both codes name the same key, so the check below holds whichever of them the capture reads.
    key.physical_keycode = engine::Key::N;
    tree->push_input(key);
    ASSERT_TRUE(pump_until([&] {
        for (const auto& [name, data] : servers[0]->received())
            if (name == "update_hotkeys") return true;
        return false;
    }));
    // Keeps the newest update_hotkeys message, the one that holds the final state if more than one
    // was sent.
    Value layout;
    for (const auto& [name, data] : servers[0]->received())
        if (name == "update_hotkeys") layout = data;
    EXPECT_EQ(layout["layout"], 2);
    // The message carries the whole layout and not just the changed action, so binding one key
    // still sends all 44 entries.
    EXPECT_EQ(layout["bindings"].size(), 44u);
    bool found = false;
    // Searches by action name and through all of its keys, so neither the order of the entries nor
    // the place of the new key matters.
    for (const Value& entry : layout["bindings"])
        if (entry["action"] == "toggle_map")
            for (const Value& k : entry["keys"]) found = found || k["keycode"] == static_cast<int>(engine::Key::N);
    EXPECT_TRUE(found) << "the new key is in what the server stores";
}

}  // namespace
