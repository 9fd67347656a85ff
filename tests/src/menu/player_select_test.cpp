// The character-select stand-in: the fresh token for the game socket, the
// texts of a failed connection, the timed return after an expired session,
// and the silent background check.

#include "engine/ui/BaseButton.h"
#include "tests/src/menu/menu_test_kit.h"

namespace menutest {
namespace {

using game::LoginScreen;
using game::PlayerSelect;
using game::StatusState;

class PlayerSelectTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        screen = open<PlayerSelect>(PlayerSelect::SCENE);
        ASSERT_NE(screen, nullptr);
    }
    bool wait_attempt() { return pump_until([&] { return connected > 0 || !failures.empty(); }); }
    [[nodiscard]] std::string status() const { return screen->footer()->status_text(); }

    PlayerSelect* screen = nullptr;
};

TEST_F(PlayerSelectTest, ConnectsWithAFreshlyEnsuredToken) {
    ASSERT_TRUE(sign_in());
    const std::string stale = auth->access_token;
    // The token is near its end and the game server no longer takes it.
    accounts.expire_access_tokens();
    auth->access_token_expires_at = game::AuthService::now_seconds();

    screen->connect_game();
    ASSERT_TRUE(wait_attempt());
    ASSERT_EQ(connected, 1) << (failures.empty() ? "" : failures.front());
    EXPECT_NE(auth->access_token, stale);
    const auto tickets = game_server->ticket_requests();
    ASSERT_EQ(tickets.size(), 1u);
    EXPECT_EQ(tickets[0].header("authorization"), "Bearer " + accounts.issued_access_tokens().back());
    EXPECT_EQ(status(), "");
}

TEST_F(PlayerSelectTest, RefusedTicketMeansAnExpiredSessionAndLoginTwoSecondsLater) {
    auth->access_token = "not-a-token";  // fresh to the client, unknown to the game server
    screen->connect_game();
    ASSERT_TRUE(wait_attempt());
    ASSERT_EQ(failures, std::vector<std::string>{"TICKET_UNAUTHORIZED"});
    EXPECT_EQ(status(), tr("PS_SESSION_EXPIRED"));
    EXPECT_EQ(screen->footer()->state(), StatusState::ERROR);
    EXPECT_TRUE(screen->central_panel()->is_visible());

    step(1.75);
    EXPECT_EQ(current_scene_name(), "PlayerSelect");
    step(0.25);  // 2 s on the tree's clock: the change happens at the end of that frame
    EXPECT_NE(dynamic_cast<LoginScreen*>(tree->get_current_scene()), nullptr) << current_scene_name();
}

TEST_F(PlayerSelectTest, NoTokenAtAllIsAnExpiredSessionToo) {
    screen->connect_game();  // never signed in, nothing to refresh with
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(status(), tr("PS_SESSION_EXPIRED"));
    step(2.0);
    EXPECT_EQ(current_scene_name(), "LoginScreen");
}

TEST_F(PlayerSelectTest, OtherFailuresShowTheLobbyTextAndStay) {
    struct Case {
        const char* reason;
        const char* lobby_key;
    };
    for (const Case& c : {Case{"TIMEOUT", "LOBBY_ERR_TIMEOUT"}, Case{"NO_SERVER", "LOBBY_ERR_NO_SERVER"},
                          Case{"SOMETHING_NEW", "LOBBY_ERR_UNKNOWN"}}) {
        SCOPED_TRACE(c.reason);
        screen->_on_ws_connection_failed(c.reason);
        EXPECT_EQ(status(), connection_failed_text(tr(c.lobby_key)));
        EXPECT_EQ(screen->footer()->state(), StatusState::ERROR);
    }
    EXPECT_NE(tr("PS_CONNECTION_FAILED"), "PS_CONNECTION_FAILED");  // the packaged text, not its key
    step(3.0);
    step();
    EXPECT_EQ(current_scene_name(), "PlayerSelect");
}

// A game server whose ticket route fails for everyone.
class PlayerSelectBrokenTicketsTest : public PlayerSelectTest {
protected:
    void SetUp() override {
        ticket_status = 500;
        PlayerSelectTest::SetUp();
    }
};

TEST_F(PlayerSelectBrokenTicketsTest, AFailedTicketShowsTheConnectionText) {
    ASSERT_TRUE(sign_in());
    screen->connect_game();
    ASSERT_TRUE(wait_attempt());
    ASSERT_EQ(failures, std::vector<std::string>{"TICKET_FAILED"});
    EXPECT_EQ(status(), connection_failed_text(tr("LOBBY_ERR_TICKET_FAILED")));
}

TEST_F(PlayerSelectTest, TheLobbyTextIsInsertedLiterally) {
    // A translation that holds directives of its own must not pull in anything more.
    engine::TranslationServer::get().add_translation("en", "LOBBY_ERR_ODD", "50%s off {0} [b]now[/b] %d");
    screen->_on_ws_connection_failed("ODD");
    const std::string prefix = tr("PS_CONNECTION_FAILED").substr(0, tr("PS_CONNECTION_FAILED").find("%s"));
    EXPECT_EQ(status(), prefix + "50%s off {0} [b]now[/b] %d");
}

TEST_F(PlayerSelectTest, TheBackgroundCheckOnlyRevealsTheList) {
    auth->access_token = "not-a-token";
    screen->begin_hold_check();
    EXPECT_FALSE(screen->central_panel()->is_visible());
    ASSERT_TRUE(wait_attempt());
    ASSERT_EQ(failures, std::vector<std::string>{"TICKET_UNAUTHORIZED"});
    EXPECT_TRUE(screen->central_panel()->is_visible());
    EXPECT_FALSE(screen->is_background_hold_check());
    EXPECT_EQ(status(), "");
    step(3.0);
    step();
    EXPECT_EQ(current_scene_name(), "PlayerSelect");

    // Once the check is over, failures speak again.
    screen->_on_ws_connection_failed("TIMEOUT");
    EXPECT_EQ(status(), connection_failed_text(tr("LOBBY_ERR_TIMEOUT")));
}

TEST_F(PlayerSelectTest, TheBackgroundCheckWithoutATokenRevealsTheListQuietly) {
    screen->begin_hold_check();
    EXPECT_TRUE(screen->central_panel()->is_visible());
    EXPECT_TRUE(logged("hold_check_skipped"));
    EXPECT_EQ(status(), "");
    step(3.0);
    EXPECT_EQ(current_scene_name(), "PlayerSelect");
}

TEST_F(PlayerSelectTest, CreateCharacterOpensCreation) {
    auto* button = screen->find_child("CreateCharacterButton");
    ASSERT_NE(button, nullptr);
    dynamic_cast<engine::BaseButton*>(button)->pressed.emit();
    step();
    EXPECT_EQ(current_scene_name(), "CharacterCreation");
}

TEST_F(PlayerSelectTest, AScreenGoneBeforeTheTwoSecondsChoosesNothing) {
    screen->_on_ws_connection_failed("TICKET_UNAUTHORIZED");
    tree->change_scene_to_file(game::Updater::SCENE);
    step(1.0);
    ASSERT_EQ(current_scene_name(), "Updater");
    step(1.5);
    step();
    EXPECT_EQ(current_scene_name(), "Updater");
}

}  // namespace
}  // namespace menutest
