// The login screen stand-in: the message a session left, the forced update,
// the server choice, and the game socket's loss handling arriving there.

#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/OptionButton.h"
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
    EXPECT_EQ(screen->footer()->status_text(), message);
    EXPECT_EQ(screen->footer()->state(), StatusState::ERROR);
    EXPECT_TRUE(global->pending_login_message.empty());

    // Opened again, only the server's state is left to show.
    screen = open<LoginScreen>(LoginScreen::SCENE);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->footer()->status_text(), tr("LOGIN_CHECKING_SERVER"));
}

TEST_F(LoginScreenTest, ForcedUpdateGoesToTheUpdaterAtOnceWithTheReason) {
    global->force_update = true;
    global->pending_login_message = "Update to <v2.0> now";
    ASSERT_NE(open<LoginScreen>(LoginScreen::SCENE), nullptr);
    step();  // the change asked for while opening happens at the end of this frame
    auto* updater = dynamic_cast<Updater*>(tree->get_current_scene());
    ASSERT_NE(updater, nullptr) << current_scene_name();
    // The login screen did not take the reason: the updater took it over, as it stands, with the demand.
    EXPECT_EQ(updater->reason(), "Update to <v2.0> now");
    EXPECT_TRUE(updater->forced());
    EXPECT_EQ(global->pending_login_message, "");
    EXPECT_FALSE(global->force_update);
}

TEST_F(LoginScreenTest, PickingAServerPointsTheEndpointsAndTheGameSocketAtIt) {
    config->editor_run = true;  // the loopback set is offered too
    auto* screen = open<LoginScreen>(LoginScreen::SCENE);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->server_entries().size(), 2u);
    // Inside the editor the loopback set is the default.
    EXPECT_EQ(screen->server_selector()->get_selected(), 1);
    EXPECT_EQ(config->ws_url_new, "ws://127.0.0.1:8081");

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

TEST_F(LoginScreenTest, OnTheLoopbackSetTheLocalWorldsDemoAccountFillsTheForm) {
    const auto file = engine::Paths::user_path(LoginScreen::LOCAL_DEMO_ACCOUNT_FILE);
    ASSERT_TRUE(file);
    ASSERT_FALSE(engine::Files::write_atomic(*file, R"({"username":"demo","password":"s3cret"})"));
    // Another set: the local account is not offered to it.
    auto* screen = open<LoginScreen>(LoginScreen::SCENE);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->login_field()->get_text(), "");
    EXPECT_EQ(screen->password_field()->get_text(), "");
    // Chosen on the command line, the loopback set stays chosen and the form is filled.
    config->dev_servers_requested = true;
    config->set_server_type(game::ConfigService::SERVER_LOCALHOST);
    screen = open<LoginScreen>(LoginScreen::SCENE);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(engine::val::get_string(screen->server_entries()[static_cast<std::size_t>(screen->server_selector()->get_selected())], "id"),
              "Localhost");
    EXPECT_EQ(screen->login_field()->get_text(), "demo");
    EXPECT_EQ(screen->password_field()->get_text(), "s3cret");
}

TEST_F(LoginScreenTest, ALostGameConnectionWithALiveSessionGoesStraightToCharacterSelect) {
    ASSERT_TRUE(sign_in());
    ws->connect_to_game_server(auth->get_access_token());
    ASSERT_TRUE(pump_until([&] { return connected > 0 || !failures.empty(); }));
    ASSERT_EQ(connected, 1) << (failures.empty() ? "" : failures.front());

    game_server->drop_socket();
    ASSERT_TRUE(pump_until([&] { return dynamic_cast<LoginScreen*>(tree->get_current_scene()) != nullptr; }));
    step();
    // The account session still stands: no form, and no hand-over behind the login screen.
    auto* select = dynamic_cast<game::PlayerSelect*>(tree->get_current_scene());
    ASSERT_NE(select, nullptr) << current_scene_name();
    EXPECT_TRUE(select->is_visible());
    EXPECT_EQ(select->shown_instead(), nullptr);
}

}  // namespace
}  // namespace menutest
