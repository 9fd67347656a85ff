// The cancel key in the real game scene, as a player's Escape travels the tree: the
// topmost pop-up first, then the HUD's chain that closes the open windows at once,
// and only an Escape nothing took pauses. The staff keys reach the stand-in server,
// and the logout dialog's confirmation returns to the login screen.

#include "engine/input/InputEventKey.h"
#include "engine/ui/Button.h"
#include "engine/ui/ConfirmationDialog.h"
#include "src/map/game_camera.h"
#include "src/services/web_socket_service_new.h"
#include "src/core/default_input_map.h"
#include "src/ui/hud/hud.h"
#include "src/ui/overlays/global_controls.h"
#include "src/ui/overlays/settings_menu.h"
#include "src/ui/hud/hud_menu_bar.h"
#include "tests/src/ui/hud/hud_window_kit.h"
#include "tests/support/fixtures/game_scene_fixture.h"

namespace {

using hud_test::FakeWindow;

class CancelChain : public testfixture::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        ASSERT_TRUE(spawn());
        scene = enter_scene(false);
        ASSERT_NE(scene, nullptr);
        // The scene gets a few frames to build itself before its nodes are looked up.
        settle(3);
        hud = dynamic_cast<game::HUD*>(scene->get_node("UI/HUD"));
        ASSERT_NE(hud, nullptr);
        engine::Node* control = hud->get_node("Control");
        library = hud_test::stand_in(control, "LibraryPanel");
        tracker = hud_test::stand_in(control, "QuestTracker");
        staff = hud_test::stand_in(control, "GMAdminPanel");
    }
    // Press and release go in as a pair, so that no key stays held for the next call, and one step
    // then lets the tree act on them.
    void key(engine::Key code) {
        engine::InputEventKey press(code, true);
        tree->push_input(press);
        engine::InputEventKey release(code, false);
        tree->push_input(release);
        step();
    }

    game::GameRoot* scene = nullptr;
    game::HUD* hud = nullptr;
    FakeWindow* library = nullptr;
    FakeWindow* tracker = nullptr;
    FakeWindow* staff = nullptr;
};

TEST_F(CancelChain, EscapeClosesTheOpenWindowsAtOnceAndPausesOnlyWhenNoneWasOpen) {
    library->show();
    tracker->show();
    staff->show();
    key(engine::Key::ESCAPE);
    EXPECT_FALSE(library->is_visible());
    EXPECT_FALSE(tracker->is_visible());
    // Each call is recorded as a pair: false for hidden, true for at once.
    EXPECT_EQ(library->calls.back(), (std::pair{false, true})) << "closed without motion";
    EXPECT_EQ(tracker->calls.back(), (std::pair{false, true}));
    EXPECT_EQ(staff->toggles, 1) << "the staff window is toggled shut";
    EXPECT_FALSE(scene->is_paused) << "the chain took this Escape";
    key(engine::Key::ESCAPE);
    EXPECT_TRUE(scene->is_paused) << "nothing left to close: the pause menu";
    // The library is opened while the game is paused, to show that this Escape ends the pause and
    // leaves the window behind it alone.
    library->show();
    key(engine::Key::ESCAPE);
    EXPECT_FALSE(scene->is_paused) << "the pause menu lies over the windows and takes Escape first";
    EXPECT_TRUE(library->is_visible());
}

TEST_F(CancelChain, EscapeWhileTypingClosesTheChatFirst) {
    library->show();
    // Enter opens the chat over the library. The three Escapes that follow then close the chat,
    // close the library and pause, in that order.
    key(engine::Key::ENTER);
    ASSERT_TRUE(hud->is_chat_panel_shown());
    key(engine::Key::ESCAPE);
    EXPECT_FALSE(hud->is_chat_panel_shown());
    EXPECT_FALSE(scene->is_paused) << "the chat took this Escape";
    EXPECT_TRUE(library->is_visible()) << "alone";
    key(engine::Key::ESCAPE);
    EXPECT_FALSE(library->is_visible());
    key(engine::Key::ESCAPE);
    EXPECT_TRUE(scene->is_paused);
}

TEST_F(CancelChain, TheInventoryKeyOpensAndClosesTheEquipmentWindow) {
    auto* panel = hud->get_node_as<engine::Control>("Control/EquipmentPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->is_visible());
    key(engine::Key::I);
    EXPECT_TRUE(panel->is_visible()) << "the HUD's key reaches the window itself";
    key(engine::Key::I);
    EXPECT_TRUE(panel->is_visible()) << "it fades out first";
    // Ten steps of 0.05 make half a second, enough for the fade to end.
    for (int i = 0; i < 10; ++i) step(0.05);
    EXPECT_FALSE(panel->is_visible());
}

TEST_F(CancelChain, TheSettingsKeyShowsTheWindowWhileTheMenuRowIsFolded) {
    auto* controls = dynamic_cast<game::GlobalControls*>(hud->find_child(game::GlobalControls::NODE_NAME, true));
    ASSERT_NE(controls, nullptr);
    game::SettingsMenu* menu = controls->settings_menu_instance();
    ASSERT_NE(menu, nullptr);
    key(engine::Key::O);
    // Visibility in the tree also needs every parent to be visible, so this would fail if the
    // window sat inside the folded row.
    EXPECT_TRUE(menu->is_visible_in_tree()) << "the window is the HUD's, not the folded row's";
    key(engine::Key::O);
    for (int i = 0; i < 30; ++i) step(1.0 / 60.0);  // the closing motion
    EXPECT_FALSE(menu->is_visible());
}

TEST_F(CancelChain, APopUpTakesEscapeBeforeTheWindowsAndThePause) {
    library->show();
    // The signal is emitted directly, so the dialog opens without a mouse click having to hit the
    // button.
    hud->menu_bar().button("LogoutButton")->pressed.emit();
    engine::ConfirmationDialog* confirm = hud->menu_bar().logout_confirm();
    ASSERT_TRUE(confirm->is_open());
    key(engine::Key::ESCAPE);
    EXPECT_FALSE(confirm->is_open());
    EXPECT_TRUE(library->is_visible()) << "the pop-up was the topmost";
    EXPECT_FALSE(scene->is_paused);
    key(engine::Key::ESCAPE);
    EXPECT_FALSE(library->is_visible());
    EXPECT_FALSE(scene->is_paused);
}

TEST_F(CancelChain, StaffKeysSendTheFloorTeleportAndTheGhostSwitch) {
    // The staff keys come from the default input map. It may already be in place, and then it is
    // not installed a second time.
    if (!game::DefaultInputMap::installed()) game::DefaultInputMap::install();
    key(engine::Key::PAGE_UP);
    EXPECT_EQ(servers[0]->count("gm_command"), 0u) << "no rights: the key passes on";
    global->is_gm = true;
    key(engine::Key::PAGE_UP);
    // The command travels over a socket, so the test pumps until it arrives. Once it has, reading
    // the last command below cannot hit an empty result.
    ASSERT_TRUE(pump_until([&] { return servers[0]->count("gm_command") == 1; }));
    const Value teleport = *servers[0]->last("gm_command");
    EXPECT_EQ(teleport["command"], "teleport");
    // Page Up asks for one floor above the spawn floor.
    EXPECT_EQ(teleport["z"], SPAWN_Z + 1);
    key(engine::Key::F9);
    ASSERT_TRUE(pump_until([&] { return servers[0]->count("gm_command") == 2; }));
    const Value ghost = *servers[0]->last("gm_command");
    EXPECT_EQ(ghost["command"], "set_ghost");
    // The key asks for the opposite of the state the client holds. This comparison relies on the
    // client's flag not changing merely because the command was sent.
    EXPECT_EQ(ghost["enabled"], !ws->gm_ghost_enabled);
}

TEST_F(CancelChain, TheZoomStepsShowFewerOrMoreTiles) {
    game::GameCamera* camera = scene->game_camera();
    ASSERT_NE(camera, nullptr);
    // The starting value is read instead of assumed; two steps in and one step out must leave it
    // one tile lower.
    const auto tiles = camera->visible_tiles;
    hud->menu_bar()._on_zoom_in();
    hud->menu_bar()._on_zoom_in();
    EXPECT_EQ(camera->visible_tiles, tiles - 2) << "zoom in: fewer tiles";
    hud->menu_bar()._on_zoom_out();
    EXPECT_EQ(camera->visible_tiles, tiles - 1);
}

TEST_F(CancelChain, ConfirmingLogoutLeavesForTheLoginScreen) {
    hud->menu_bar().button("LogoutButton")->pressed.emit();
    hud->menu_bar().logout_confirm()->confirmed.emit();
    // The current scene can be missing while scenes change, so it is checked before its name is
    // read.
    ASSERT_TRUE(pump_until([&] { return tree->get_current_scene() && tree->get_current_scene()->get_name() == "LoginScreen"; }));
}

}  // namespace
