// A registration, a login and the hand-over to character select with every
// debug category on, the log and the console captured: neither a password nor
// any access or refresh token may appear there or in a status text.

#include "engine/ui/CheckBox.h"
#include "engine/ui/LineEdit.h"
#include "src/menu/register_screen.h"
#include "tests/src/menu/menu_test_kit.h"
#include "tests/support/game/stand_in_lobby.h"

namespace menutest {
namespace {

using game::LoginScreen;
using game::PlayerSelect;
using game::RegisterScreen;

// The game server answers the lobby, so character select gets its list and shows.
class PregameSecretsTest : public MenuTest {
protected:
    // The responder is assigned first, so whatever the base setup starts already finds it.
    void SetUp() override {
        game_respond = lobby.responder(1);
        MenuTest::SetUp();
    }
    testgame::StandInLobby lobby;
};

// Gathers stdout, stderr, engine messages and status texts over the whole run, then searches each
// of them for each secret.
TEST_F(PregameSecretsTest, NoPasswordOrTokenIsWrittenOrShown) {
    const std::string new_password = "fresh-secret-77";
    // Has to come before the screens open: with a quiet log the searches would pass without
    // proving anything.
    dynamic_cast<game::Log*>(tree->get_autoload("Log"))->configure("all");
    use_stand_in_server();
    std::vector<std::string> shown;
    std::vector<engine::MessageCapture::Message> lines;
    // Looks up the current scene on each call, because a successful login replaces the screen. A
    // scene of another type adds nothing, which the count of shown texts would reveal.
    const auto status_of_current = [&] {
        if (auto* login = dynamic_cast<LoginScreen*>(tree->get_current_scene()))
            shown.push_back(login->footer()->status_text());
        if (auto* reg = dynamic_cast<RegisterScreen*>(tree->get_current_scene()))
            shown.push_back(reg->footer()->status_text());
        if (auto* select = dynamic_cast<PlayerSelect*>(tree->get_current_scene()))
            shown.push_back(select->footer()->status_text());
    };

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
        // Lives only inside this block, so its messages are copied to lines, declared outside,
        // before it ends.
        engine::MessageCapture console(true);
        auto* reg = open<RegisterScreen>(RegisterScreen::SCENE);
        ASSERT_NE(reg, nullptr);
        reg->username_field()->set_text("newbie");
        reg->email_field()->set_text("newbie@example.org");
        reg->password_field()->set_text(new_password);
        // The differing value contains new_password, so a leak of it is found by the same search.
        reg->confirm_field()->set_text(new_password + "x");
        reg->_on_register_pressed();  // refused here: differing confirmation
        status_of_current();
        reg->confirm_field()->set_text(new_password);
        reg->_on_register_pressed();
        // Ends when registering stops or the account is logged in, whichever comes first; a failed
        // registration shows up later in the token count.
        EXPECT_TRUE(pump_until([&] { return !reg->is_registering() || auth->is_logged_in(); }));
        status_of_current();
        // Ends the session from the registration, so the login below starts signed out.
        auth->logout();
        step();

        auto* login = open<LoginScreen>(LoginScreen::SCENE);
        ASSERT_NE(login, nullptr);
        EXPECT_TRUE(pump_until([&] { return login->footer()->status_text() == tr("LOGIN_READY"); }));
        login->login_field()->set_text(USER);
        login->password_field()->set_text("wrong one");
        login->_on_login_pressed();
        EXPECT_TRUE(pump_until([&] { return !login->is_logging_in(); }));
        status_of_current();
        login->password_field()->set_text(PASSWORD);
        login->remember_me()->set_pressed(true);
        login->_on_login_pressed();
        EXPECT_TRUE(pump_until([&] { return dynamic_cast<PlayerSelect*>(tree->get_current_scene()) != nullptr; }));
        status_of_current();
        step();
        lines = capture->messages();
        for (const auto& m : console.messages()) lines.push_back(m);
    }
    // Both captures end before the checks, so failure messages that quote a secret are not part of
    // the searched text.
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();

    // The run really was logged, debug lines included.
    for (const char* event : {"login_ok", "world_selected", "api_request"})
        EXPECT_NE(out.find(event), std::string::npos) << event;
    std::vector<std::string> secrets{PASSWORD, new_password, "wrong one"};
    // Tokens are collected after the run, so the list covers both the registration and the login.
    for (const std::string& token : accounts.issued_access_tokens()) secrets.push_back(token);
    for (const std::string& token : accounts.issued_refresh_tokens()) secrets.push_back(token);
    for (const std::string& ticket : game_server->issued_tickets()) secrets.push_back(ticket);
    // The registration and the accepted login should issue one access token each. Without this
    // check an empty list would let the token searches pass unnoticed.
    ASSERT_GE(accounts.issued_access_tokens().size(), 2u);
    // One text for each call of status_of_current: refused registration, finished registration,
    // refused login and accepted login.
    ASSERT_GE(shown.size(), 4u);
    // Secrets must not be empty, since find locates an empty string at position 0 and the checks
    // would fail.
    for (const std::string& secret : secrets) {
        SCOPED_TRACE(secret);
        EXPECT_EQ(out.find(secret), std::string::npos);
        EXPECT_EQ(err.find(secret), std::string::npos);
        for (const auto& line : lines) EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
        for (const std::string& text : shown) EXPECT_EQ(text.find(secret), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace menutest
