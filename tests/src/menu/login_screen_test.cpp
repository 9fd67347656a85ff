// The login screen stand-in: the message a session left, the forced update,
// the server choice, and the game socket's loss handling arriving there.

#include "tests/src/menu/menu_test_kit.h"

namespace menutest {
namespace {

using game::LoginScreen;
using game::StatusState;
using game::Updater;

class LoginScreenTest : public MenuTest {};

TEST_F(LoginScreenTest, ShowsTheLeftMessageLiterallyOnceAndEmptiesTheField) {
    // Outside text (a moderation reason) with what a markup or template reader would act on.
    const std::string message = "Kicked: [b]spam[/b] 100%s {0} %d";
    global->pending_login_message = message;
    auto* screen = open<LoginScreen>(LoginScreen::SCENE);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->status_line()->get_text(), message);
    EXPECT_EQ(screen->status_line()->state(), StatusState::ERROR);
    EXPECT_TRUE(global->pending_login_message.empty());

    // Opened again, nothing is left to show.
    screen = open<LoginScreen>(LoginScreen::SCENE);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->status_line()->get_text(), "");
}

TEST_F(LoginScreenTest, ForcedUpdateGoesToTheUpdaterAtOnceWithTheReason) {
    global->force_update = true;
    global->pending_login_message = "Update to <v2.0> now";
    ASSERT_NE(open<LoginScreen>(LoginScreen::SCENE), nullptr);
    step();  // the change asked for while opening happens at the end of this frame
    auto* updater = dynamic_cast<Updater*>(tree->get_current_scene());
    ASSERT_NE(updater, nullptr) << current_scene_name();
    EXPECT_EQ(updater->status_line()->get_text(), "Update to <v2.0> now");
    // The login screen did not take the reason: the updater reads it, and the demand stays.
    EXPECT_EQ(global->pending_login_message, "Update to <v2.0> now");
    EXPECT_TRUE(global->force_update);
}

TEST_F(LoginScreenTest, PickingAServerPointsTheEndpointsAndTheGameSocketAtIt) {
    config->editor_run = true;  // the loopback set is offered too
    auto* screen = open<LoginScreen>(LoginScreen::SCENE);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->server_entries().size(), 2u);

    screen->_on_server_selected(1);
    EXPECT_EQ(config->ws_url_new, "ws://127.0.0.1:8081");
    EXPECT_EQ(ws->GAME_SERVER_URL, "ws://127.0.0.1:8081/ws");
    EXPECT_EQ(api->BASE_URL, "http://127.0.0.1:8391/auth/");

    screen->_on_server_selected(0);
    EXPECT_EQ(ws->GAME_SERVER_URL, config->ws_url_new + "/ws");
    EXPECT_EQ(ws->GAME_SERVER_URL.rfind("wss://", 0), 0u) << ws->GAME_SERVER_URL;

    // Out of range: nothing moves.
    const std::string before = ws->GAME_SERVER_URL;
    screen->_on_server_selected(2);
    screen->_on_server_selected(-1);
    EXPECT_EQ(ws->GAME_SERVER_URL, before);
}

TEST_F(LoginScreenTest, ALostGameConnectionLandsOnTheLoginScreenWithItsMessage) {
    ASSERT_TRUE(sign_in());
    ws->connect_to_game_server(auth->get_access_token());
    ASSERT_TRUE(pump_until([&] { return connected > 0 || !failures.empty(); }));
    ASSERT_EQ(connected, 1) << (failures.empty() ? "" : failures.front());

    game_server->drop_socket();
    ASSERT_TRUE(pump_until([&] { return dynamic_cast<LoginScreen*>(tree->get_current_scene()) != nullptr; }));
    step();
    auto* screen = dynamic_cast<LoginScreen*>(tree->get_current_scene());
    ASSERT_NE(screen, nullptr);
    // The message names the cause the socket saw.
    EXPECT_EQ(screen->status_line()->get_text(), tr("CONNECTION_LOST") + " " + tr("NET_CAUSE_CLOSED_BY_SERVER"));
    EXPECT_EQ(screen->status_line()->state(), StatusState::ERROR);
    EXPECT_TRUE(global->pending_login_message.empty());
}

}  // namespace
}  // namespace menutest
