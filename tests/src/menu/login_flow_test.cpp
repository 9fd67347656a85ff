// The login screen against the stand-in account service and game server: the
// live server status, the local refusals that send nothing, each refusal of
// the service, the forced update, the stored world with its trusted channels,
// resuming a remembered session, and the hand-over to character select.

#include "engine/core/Tween.h"
#include "engine/input/InputEventKey.h"
#include "engine/platform/FakeUrlOpener.h"
#include "engine/platform/FakeWindowControl.h"
#include "engine/ui/Button.h"
#include "engine/ui/CenterContainer.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/OptionButton.h"
#include "engine/core/Timer.h"
#include "src/services/credential_store.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Gui.h"
#include "tests/src/menu/menu_test_kit.h"

namespace menutest {
namespace {

using game::LoginScreen;
using game::PlayerSelect;
using game::StatusState;
using game::Updater;

// Drives the login screen through its handlers and reads the results from its footer. The helpers
// share the screen pointer, so a login screen has to be opened before they are used.
class LoginFlowTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        use_stand_in_server();
    }
    // Opens the login screen and waits for the first answer of the server.
    LoginScreen* open_login() {
        screen = open<LoginScreen>(LoginScreen::SCENE);
        EXPECT_NE(screen, nullptr);
        if (!screen) return nullptr;
        // The first probe must have answered before a test goes on; otherwise a late answer could
        // overwrite the status line the test is about to read.
        EXPECT_TRUE(pump_until([&] { return screen->probe()->status_of("Main") != game::ServerProbe::Status::CHECKING; }));
        return screen;
    }
    // Calls the handler directly rather than clicking, so the press arrives even while the button
    // is disabled. The test of repeated presses depends on this.
    void press_login(const std::string& name, const std::string& password) {
        screen->login_field()->set_text(name);
        screen->password_field()->set_text(password);
        screen->_on_login_pressed();
    }
    // An attempt can end in three ways: refused, which clears the logging-in flag; scene replaced;
    // or accepted, which is recognised by its text because the screen may stay current while
    // character select prepares.
    bool wait_answer() {
        return pump_until([&] { return !screen->is_logging_in() || current_scene_name() != "LoginScreen" ||
                                       status() == tr("LOGIN_SUCCESS"); });
    }
    [[nodiscard]] std::string status() const { return screen->footer()->status_text(); }
    [[nodiscard]] StatusState state() const { return screen->footer()->state(); }
    // Looks under the root rather than at the current scene, since select is added there before it
    // becomes current. It finds select whether or not it is visible.
    [[nodiscard]] PlayerSelect* hidden_select() const {
        return root_child<PlayerSelect>();
    }
    // Searches the root's direct children and returns the first of the type, or null.
    template <class T>
    [[nodiscard]] T* root_child() const {
        engine::Node* root = tree->get_root();
        for (int i = 0; i < root->get_child_count(); ++i)
            if (auto* found = dynamic_cast<T*>(root->get_child(i))) return found;
        return nullptr;
    }

    LoginScreen* screen = nullptr;
};

// The item text combines the world name, its state and both counts. The Polish half also exercises
// plural forms, as 2 and 7 take different endings there.
TEST_F(LoginFlowTest, TheServerItemShowsItsWorldChannelsAndPlayersInTheLanguage) {
    ASSERT_NE(open_login(), nullptr);
    EXPECT_EQ(screen->server_selector()->get_item_text(0), "Ashvale – online (2 channels, 7 players)");
    EXPECT_EQ(status(), tr("LOGIN_READY"));
    EXPECT_EQ(state(), StatusState::SUCCESS);
    EXPECT_EQ(screen->language_option()->get_item_text(screen->language_option()->get_selected()), "LANG: EN");
    EXPECT_FALSE(screen->footer()->language_option()->is_visible());

    // No probe is awaited after the switch: the texts must be rebuilt from the answer already
    // held.
    global->change_language("pl");
    EXPECT_EQ(screen->language_option()->get_item_text(screen->language_option()->get_selected()), "JĘZYK: PL");
    EXPECT_EQ(screen->server_selector()->get_item_text(0), "Ashvale – dostępny (2 kanały, 7 graczy)");
    global->change_language("en");
}

// The status line follows changes of state, not probes, so a repeated online answer must not wipe
// a message from elsewhere. Choosing a server is an explicit request and shows its state
// regardless.
TEST_F(LoginFlowTest, AProbeOfTheSameStateLeavesTheLineAndASelectionReShowsIt) {
    ASSERT_NE(open_login(), nullptr);
    screen->footer()->show_state("something else", StatusState::INFO);
    // Opening the screen has already probed, so the counts are compared with this baseline instead
    // of with zero.
    const std::size_t before = accounts.count("worlds");
    screen->probe()->probe_all();
    ASSERT_TRUE(pump_until([&] { return !screen->probe()->is_in_flight("Main"); }));
    EXPECT_EQ(accounts.count("worlds"), before + 1);
    EXPECT_EQ(status(), "something else");  // still online: not shown again
    screen->_on_server_selected(0);
    EXPECT_EQ(status(), tr("LOGIN_READY"));  // chosen: always shown
    // All shown servers online: the timer slows to 15 s.
    EXPECT_EQ(screen->probe_timer()->get_wait_time(), 15.0);
}

TEST_F(LoginFlowTest, RegainedWindowFocusProbesAtOnce) {
    engine::FakeWindowControl window;
    // The window must be attached before the screen opens, so that the screen finds it when it
    // connects to the focus signal.
    global->set_window(&window);
    ASSERT_NE(open_login(), nullptr);
    const std::size_t before = accounts.count("worlds");
    window.focus_entered.emit();
    // No time is stepped on to the next timer tick by hand; the focus signal itself has to cause
    // the extra probe.
    ASSERT_TRUE(pump_until([&] { return accounts.count("worlds") == before + 1; }));
    // The fake window is a local object, so the global must let go of it before it goes out of
    // scope.
    global->set_window(nullptr);
}

TEST_F(LoginFlowTest, LocalRefusalsSendNothing) {
    ASSERT_NE(open_login(), nullptr);
    struct Case {
        const char* name;
        const char* password;
    };
    // Blank counts as empty, for tabs as well as spaces.
    for (const Case& c : {Case{"", PASSWORD}, Case{USER, ""}, Case{"   ", "   "}, Case{"\t", PASSWORD}}) {
        SCOPED_TRACE(std::string("[") + c.name + "|" + c.password + "]");
        press_login(c.name, c.password);
        EXPECT_EQ(status(), tr("ENTER_CREDENTIALS"));
        EXPECT_EQ(state(), StatusState::ERROR);
    }
    // Lets anything wrongly queued go out, so that the zero counts below mean something. Refresh
    // is counted too, because an empty password can also lead to resuming a session.
    step();
    EXPECT_EQ(accounts.count("login"), 0u);
    EXPECT_EQ(accounts.count("refresh"), 0u);
}

TEST_F(LoginFlowTest, EachRefusalOfTheServiceIsShownAndThePasswordCleared) {
    ASSERT_NE(open_login(), nullptr);
    struct Case {
        const char* name;
        std::function<void()> script;
        std::string text;
    };
    const Case cases[] = {
        {"wrong password", [] {}, "Wrong user name or password."},
        {"locked", [&] { accounts.refuse("login", 429, {{"error", "login_locked"}, {"retry_after", 30}}); },
         tr_with("LOGIN_ERR_LOCKED", Value::array({30}))},
        {"unconfirmed", [&] { accounts.refuse("login", 403, {{"error", "email_not_confirmed"}}); },
         tr("LOGIN_ERR_EMAIL_NOT_CONFIRMED")},
        {"server message as it stands",
         [&] { accounts.refuse("login", 400, {{"error", "other"}, {"message", "No [b]entry[/b] %s {0}"}}); },
         "No [b]entry[/b] %s {0}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.script();
        // The expected text doubles as the switch: only the first case sends a wrong password,
        // while the others send the right one and are refused by their script.
        press_login(USER, c.text == "Wrong user name or password." ? "not it" : PASSWORD);
        EXPECT_TRUE(screen->is_logging_in());
        EXPECT_TRUE(screen->login_button()->is_disabled());
        EXPECT_EQ(status(), tr("CONNECTING"));
        press_login(USER, PASSWORD);  // a second press while one is under way does nothing
        ASSERT_TRUE(wait_answer());
        EXPECT_EQ(status(), c.text);
        EXPECT_EQ(state(), StatusState::ERROR);
        EXPECT_FALSE(screen->login_button()->is_disabled());
        // The password is cleared but the name stays, so the user retypes only the part that may
        // have been wrong.
        EXPECT_EQ(screen->password_field()->get_text(), "");
        EXPECT_EQ(screen->login_field()->get_text(), USER);
    }
    // Two presses per case but one request per case: four in all, which shows that the second
    // press was dropped.
    EXPECT_EQ(accounts.count("login"), std::size(cases));
    EXPECT_EQ(current_scene_name(), "LoginScreen");
}

TEST_F(LoginFlowTest, AnOutdatedClientIsSentToTheUpdater) {
    ASSERT_NE(open_login(), nullptr);
    // Status 426 with this error is not shown as an ordinary refusal; it moves the client to
    // another scene and carries the required version along.
    accounts.refuse("login", 426, {{"error", "client_outdated"}, {"required_version", "v9.9.9"}});
    press_login(USER, PASSWORD);
    ASSERT_TRUE(pump_until([&] { return dynamic_cast<Updater*>(tree->get_current_scene()) != nullptr; }));
    // The updater takes the demand and its reason over: it waits for an update and shows why.
    const auto* updater = dynamic_cast<Updater*>(tree->get_current_scene());
    EXPECT_TRUE(updater->forced());
    // The flag is used up by the updater when it takes over, so it cannot force a later visit.
    EXPECT_FALSE(global->force_update);
    EXPECT_NE(updater->reason().find("v9.9.9"), std::string::npos);
}

// A channel is kept when its address belongs to the game server the client is set up for. Here
// channels 1 and 2 point elsewhere and are dropped, so channel 3 becomes the selected one although
// it is last in the list.
TEST_F(LoginFlowTest, SuccessStoresTheWorldWithOnlyTrustedChannels) {
    const std::string ws_base = game_server->ws_base();
    accounts.set_worlds(Value::array(
        {{{"world_id", "w-ash"},
          {"world_name", "Ashvale"},
          {"channels", Value::array({{{"channel_id", 1}, {"ws_url", "ws://evil.example:9000"}, {"players", 1}},
                                     {{"channel_id", 2}, {"ws_url", "wss://elsewhere.example"}, {"players", 1}},
                                     {{"channel_id", 3}, {"ws_url", ws_base}, {"players", 5}}})}}}));
    ASSERT_NE(open_login(), nullptr);
    // The name is padded with spaces to show that the request carries the trimmed form.
    press_login("  " + std::string(USER) + " ", PASSWORD);
    ASSERT_TRUE(wait_answer());
    EXPECT_EQ(status(), tr("LOGIN_SUCCESS"));
    EXPECT_EQ(state(), StatusState::SUCCESS);
    // The login is done but the next screen is still loading, so the bar runs without a known end.
    EXPECT_TRUE(screen->footer()->is_indeterminate());
    EXPECT_EQ(screen->login_field()->get_text(), "");
    EXPECT_EQ(screen->password_field()->get_text(), "");

    const auto sent = accounts.requests("login");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Value::parse(sent[0].body)["username"], USER);
    // The world goes with the login request, so it must be known from the probe before the
    // credentials are sent.
    EXPECT_EQ(Value::parse(sent[0].body)["world_id"], "w-ash");
    EXPECT_EQ(global->selected_world["channels"].size(), 1u);
    EXPECT_EQ(global->selected_ws_url, ws_base);
    EXPECT_EQ(global->selected_channel_id, 3);
    ASSERT_EQ(global->worlds_data.size(), 1u);
    EXPECT_EQ(global->worlds_data[0]["channels"].size(), 1u);  // the kept list holds no dropped channel either
    EXPECT_TRUE(logged("world_selected world=Ashvale"));
    // Accepts the logged value with or without quotes, so the test does not depend on how the log
    // writes its fields.
    EXPECT_TRUE(logged("channel_dropped origin=\"ws://evil.example:9000\"") ||
                logged("channel_dropped origin=ws://evil.example:9000"));
    EXPECT_TRUE(logged("wss://elsewhere.example"));
}

// The probe and the press show the same text and differ in state alone: error from the probe,
// warning from the press. Both checks are needed to tell who wrote the line.
TEST_F(LoginFlowTest, NoWorldMeansNothingReachesTheServer) {
    accounts.set_worlds(Value::array());
    ASSERT_NE(open_login(), nullptr);
    EXPECT_EQ(status(), tr("LOGIN_NO_WORLDS"));
    EXPECT_EQ(state(), StatusState::ERROR);
    press_login(USER, PASSWORD);
    EXPECT_EQ(status(), tr("LOGIN_NO_WORLDS"));
    EXPECT_EQ(state(), StatusState::WARNING);
    step();
    EXPECT_EQ(accounts.count("login"), 0u);
    // One shown server still not online: probe again in 3 s.
    EXPECT_EQ(screen->probe_timer()->get_wait_time(), 3.0);
    const std::size_t probes = accounts.count("worlds");
    step(3.0);
    ASSERT_TRUE(pump_until([&] { return accounts.count("worlds") > probes; }));
}

// An empty password resumes the remembered session, but only while the name field still holds the
// remembered name. With another name it is an ordinary missing password.
TEST_F(LoginFlowTest, ARememberedNameResumesAndAnEditedOneDoesNot) {
    // The last argument asks for the session to be remembered. This is the one real login of the
    // test, which the final count relies on.
    auth->login(USER, PASSWORD, "", true);
    ASSERT_TRUE(pump_until([&] { return auth->is_logged_in(); }));
    auth->logout();  // the remembered session stays on disk
    ASSERT_FALSE(auth->is_logged_in());
    ASSERT_NE(open_login(), nullptr);
    EXPECT_EQ(screen->saved_username(), USER);
    EXPECT_EQ(screen->login_field()->get_text(), USER);
    EXPECT_TRUE(screen->remember_me()->is_pressed());

    press_login("someone", "");
    EXPECT_EQ(status(), tr("ENTER_CREDENTIALS"));
    step();
    // Read after the press with the other name, so the one extra refresh below belongs to the next
    // press alone.
    const std::size_t refreshes = accounts.count("refresh");

    press_login(USER, "");
    ASSERT_TRUE(pump_until([&] { return status() == tr("LOGIN_SUCCESS"); }));
    EXPECT_EQ(accounts.count("refresh"), refreshes + 1);
    EXPECT_EQ(accounts.count("login"), 1u);  // only the first sign-in above
}

// A remembered session can fail in two places: the service rejects it, or nothing is left on disk
// to send. The texts differ, but both must forget the name and restore the plain password hint, or
// the screen would go on offering a session that is gone.
TEST_F(LoginFlowTest, AGoneRememberedSessionClearsTheRememberedName) {
    struct Case {
        const char* name;
        bool revoke;  // the service turns the session down, else the file is gone before the press
        std::string text;
    };
    for (const Case& c : {Case{"revoked", true, tr("LOGIN_ERR_SESSION_EXPIRED")},
                          Case{"file gone", false, tr("ENTER_CREDENTIALS")}}) {
        SCOPED_TRACE(c.name);
        // Signs in afresh for each case, because the previous round has used up the remembered
        // session.
        auth->login(USER, PASSWORD, "", true);
        ASSERT_TRUE(pump_until([&] { return auth->is_logged_in(); }));
        auth->logout();
        ASSERT_NE(open_login(), nullptr);
        ASSERT_EQ(screen->saved_username(), USER);
        EXPECT_EQ(screen->password_field()->get_placeholder(), tr("LOGIN_PASSWORD_REMEMBERED"));
        if (c.revoke) accounts.revoke_refresh_tokens();
        else game::CredentialStore::clear();
        press_login(USER, "");
        // Also waits past the ready line, which a probe may show and which says nothing about the
        // press.
        ASSERT_TRUE(pump_until([&] { return !screen->is_logging_in() && !status().empty() && status() != tr("LOGIN_READY"); }));
        EXPECT_EQ(status(), c.text);
        EXPECT_EQ(state(), StatusState::ERROR);
        EXPECT_EQ(screen->saved_username(), "");
        EXPECT_EQ(screen->password_field()->get_placeholder(), tr("PASSWORD_LABEL"));
    }
}

// Opens the screen directly instead of through the helper, which would wait for the probe. The
// message must stand at once, over the line about checking the server. Its percent sign and braces
// must come through unchanged.
TEST_F(LoginFlowTest, ThePendingMessageShowsOnceInErrorOverTheCheckingLine) {
    global->pending_login_message = "You were moved: 100% {0}";
    screen = open<LoginScreen>(LoginScreen::SCENE);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(status(), "You were moved: 100% {0}");
    EXPECT_EQ(state(), StatusState::ERROR);
    // Emptied when shown, so the next visit does not repeat it.
    EXPECT_TRUE(global->pending_login_message.empty());
}

TEST_F(LoginFlowTest, ForgotPasswordOpensTheSitePageInTheLanguage) {
    engine::FakeUrlOpener opener;
    global->set_url_opener(&opener);
    ASSERT_NE(open_login(), nullptr);
    screen->_on_forgot_password_pressed();
    // The address is built at the time of the press, so a language switched in between counts.
    // Polish is the site's default and has no language part in the path, while English has one.
    global->change_language("pl");
    screen->_on_forgot_password_pressed();
    global->change_language("en");
    // Detached before the local opener goes out of scope.
    global->set_url_opener(nullptr);
    ASSERT_EQ(opener.opened.size(), 2u);
    EXPECT_EQ(opener.opened[0], config->site_url + "/en/forgot-password");
    EXPECT_EQ(opener.opened[1], config->site_url + "/forgot-password");
}

// The keys go through the tree's input path rather than a handler. Enter on the number pad must
// work like a login press, and Escape must quit even with that login still under way.
TEST_F(LoginFlowTest, EnterLogsInAndEscapeQuits) {
    ASSERT_NE(open_login(), nullptr);
    screen->login_field()->set_text(USER);
    screen->password_field()->set_text(PASSWORD);
    engine::InputEventKey enter(engine::Key::KP_ENTER, true);
    tree->push_input(enter);
    EXPECT_TRUE(screen->is_logging_in());
    engine::InputEventKey escape(engine::Key::ESCAPE, true);
    tree->push_input(escape);
    EXPECT_TRUE(tree->is_quitting());
}

TEST_F(LoginFlowTest, CreateAccountStoresTheWorldAndOpensRegistration) {
    ASSERT_NE(open_login(), nullptr);
    screen->_on_create_account_pressed();
    step();
    EXPECT_EQ(current_scene_name(), "RegisterScreen");
    // Registration needs a world too, so the chosen one is stored although nobody has logged in.
    EXPECT_EQ(engine::val::get_string(global->selected_world, "world_id"), "w-ash");
}

TEST_F(LoginFlowTest, TheFormFitsShortWindows) {
    ASSERT_NE(open_login(), nullptr);
    auto* view = engine::Viewport::of_tree(tree.get());
    // Measured from the form itself, so the cases hold whatever the fonts and translations make
    // its height.
    const float needed = screen->main_stack()->get_combined_minimum_size().y;
    struct Case {
        float height, top, bottom;
    };
    // Spare height decides the margins. With 200 to spare the full 92 + 20 fit. With 100 they
    // become 56 + 44, exactly the space left. With 20 even the smallest pair, 46 + 44, is too
    // much, and the top stops at 46 instead of shrinking further.
    for (const Case& c : {Case{needed + 200.0f, 92.0f, 20.0f}, Case{needed + 100.0f, 56.0f, 44.0f},
                          Case{needed + 20.0f, 46.0f, 44.0f}}) {
        view->set_size({1024, static_cast<int>(c.height)});
        screen->_fit_to_viewport();
        EXPECT_FLOAT_EQ(screen->content_center()->get_offset(engine::SIDE_TOP), c.top) << c.height;
        // The bottom offset is negative because it is measured upwards from the lower edge.
        EXPECT_FLOAT_EQ(screen->content_center()->get_offset(engine::SIDE_BOTTOM), -c.bottom) << c.height;
    }
}

// A game server that opens sockets and never greets: character select stays hidden.
class HandOverTest : public LoginFlowTest {
protected:
    void SetUp() override {
        silent_game = true;
        LoginFlowTest::SetUp();
    }
    // An account whose login answer lists a character, so select runs its hold check.
    void log_in() {
        accounts.add_account("kim", PASSWORD, Value::array({{{"id", 1}, {"name", "Kim"}}}));
        ASSERT_NE(open_login(), nullptr);
        press_login("kim", PASSWORD);
        ASSERT_TRUE(wait_answer());
        ASSERT_EQ(status(), tr("LOGIN_SUCCESS"));
    }
};

// Select is loaded behind the login screen and takes its place only when it has something to show.
// Until then login stays current, with input blocked, so the user sees no half-ready screen.
TEST_F(HandOverTest, LoginStaysUnderTheShieldUntilSelectPresents) {
    log_in();
    PlayerSelect* select = hidden_select();
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(tree->get_current_scene(), screen);
    EXPECT_FALSE(select->is_visible());
    EXPECT_EQ(select->shown_instead(), screen);
    // The shield lies inside the login screen and stops the mouse. It does not stop keys, so the
    // focus must be dropped as well, or typing would still reach the fields.
    auto* shield = screen->get_node_as<engine::Control>(std::string(PlayerSelect::SHIELD_NAME));
    ASSERT_NE(shield, nullptr);
    EXPECT_EQ(shield->get_mouse_filter(), engine::Control::MouseFilter::STOP);
    EXPECT_EQ(engine::Gui::of_tree(tree.get())->get_focus_owner(), nullptr);
    // The login screen no longer listens: a late answer changes nothing there.
    auth->login_failed.emit("late");
    EXPECT_EQ(status(), tr("LOGIN_SUCCESS"));

    // Brackets the hold check's time limit: after 3.0 seconds login is still in place, after 4.1
    // select has taken over.
    step(3.0);
    EXPECT_EQ(tree->get_current_scene(), screen);
    step(1.1);  // the hold check gives up and the list is revealed
    step();
    EXPECT_EQ(tree->get_current_scene(), select);
    EXPECT_TRUE(select->is_visible());
    EXPECT_EQ(select->shown_instead(), nullptr);
    // The same node is revealed, not a second one built, so its loaded state is kept.
    EXPECT_EQ(hidden_select(), select);
    EXPECT_EQ(root_child<LoginScreen>(), nullptr) << "the login screen is freed";
}

// Select sits under the root, outside the login scene, so replacing that scene does not free it.
// It has to notice that the screen it waits behind is gone and remove itself.
TEST_F(HandOverTest, SelectFreesItselfWhenLoginIsReplacedFirst) {
    log_in();
    ASSERT_NE(hidden_select(), nullptr);
    global->force_update = true;  // a forced visit stays on the updater
    tree->change_scene_to_file(Updater::SCENE);
    step();
    step();
    EXPECT_EQ(current_scene_name(), "Updater");
    EXPECT_EQ(hidden_select(), nullptr);
    // Five seconds is beyond the 4.1 by which the hold check gives up in the test above, so a
    // surviving select would have replaced the updater by now.
    step(5.0);  // its timers died with it
    EXPECT_EQ(current_scene_name(), "Updater");
}

}  // namespace
}  // namespace menutest
