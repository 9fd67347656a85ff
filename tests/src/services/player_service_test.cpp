// PlayerService against the stand-in "/players" routes on a loopback game
// server: creation and deletion with every refusal, busy flags, local checks.
#include "tests/src/services/account_test_kit.h"

#include "tests/support/auth/stand_in_players.h"

namespace {

using accounttest::AccountTest;
using accounttest::tr;
using accounttest::tr_with;
using engine::Value;
using testnet::HttpReply;

class PlayerServiceTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        roster.mount(game_server);
        // The service takes the HTTP address of the player routes from this WebSocket address, so
        // this one setting redirects creation and deletion.
        config->ws_url_new = game_server.ws_url("");
        // The prefix tells the signals apart and keeps the outcome from being empty even when the
        // signal's own text is, which the waiting helpers rely on.
        players->character_created.connect([this](const Value& record) { outcome = "created:" + record.dump(); });
        players->character_creation_failed.connect([this](const std::string& text) { outcome = "create_failed:" + text; });
        players->character_deleted.connect([this](std::int64_t id) { outcome = "deleted:" + std::to_string(id); });
        players->character_deletion_failed.connect([this](const std::string& text) { outcome = "delete_failed:" + text; });
        ASSERT_TRUE(sign_in());
    }

    // Clearing comes first, or the outcome of an earlier call would end the wait at once. A
    // refusal signalled within the call itself is caught as well, since the string is then already
    // filled.
    std::string create(const std::string& name, std::int64_t gender = 0) {
        outcome.clear();
        players->create_character(name, gender);
        EXPECT_TRUE(pump([&] { return !outcome.empty(); }));
        // The busy flag must be down again after success and failure alike, or later creations
        // would be ignored.
        EXPECT_FALSE(players->is_creating_character);
        return outcome;
    }
    std::string remove(std::int64_t id) {
        outcome.clear();
        players->delete_character(id);
        EXPECT_TRUE(pump([&] { return !outcome.empty(); }));
        EXPECT_FALSE(players->is_deleting_character);
        return outcome;
    }

    // Finds the account through the sign-in server's own bearer lookup, so characters belong to
    // the user whose token the request carried.
    testauth::StandInPlayers roster{[this](std::string_view authorization) { return server.account_for_bearer(authorization); }};
    testnet::LoopbackServer game_server;  // after the roster: stops first
    std::string outcome;
};

TEST_F(PlayerServiceTest, CreatesACharacterWithTheTrimmedName) {
    const std::string result = create("  Rowan Ash ", 1);
    ASSERT_TRUE(result.starts_with("created:")) << result;
    // Skips the eight characters of "created:" to leave the JSON record.
    const Value record = Value::parse(result.substr(8));
    EXPECT_EQ(record["name"], "Rowan Ash");
    EXPECT_EQ(record["gender"], 1);
    EXPECT_EQ(roster.characters(user_id).size(), 1u);
    const testnet::HttpExchange sent = roster.requests().at(0);
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, "/players");
    EXPECT_EQ(sent.header("authorization"), auth->get_auth_header());
    EXPECT_EQ(sent.header("content-type"), "application/json");
    // Compares the whole body: the trimmed name and the gender, and no other field.
    EXPECT_EQ(Value::parse(sent.body), Value({{"name", "Rowan Ash"}, {"gender", 1}}));
    EXPECT_TRUE(logged("character_created player=\"Rowan Ash\""));
}

TEST_F(PlayerServiceTest, CreationRefusalsAreReadFromTheReasonFirst) {
    // Two characters exist already and the limit is 3, so "Third" still fits and "Fourth" is the
    // first to be refused.
    roster.add_character(user_id, "Taken");
    roster.add_character(user_id, "Second");
    EXPECT_EQ(create("x!"), "create_failed:" + tr("CHARACTER_ERR_NAME_INVALID"));
    EXPECT_EQ(create("Admin"), "create_failed:" + tr("CHARACTER_ERR_NAME_RESERVED"));
    // Differs from the existing "Taken" only in case and still counts as taken.
    EXPECT_EQ(create("taken"), "create_failed:" + tr("CHARACTER_ERR_NAME_TAKEN"));
    ASSERT_TRUE(create("Third").starts_with("created:"));
    EXPECT_EQ(create("Fourth"), "create_failed:" + tr_with("CHARACTER_ERR_LIMIT", 3));
    EXPECT_TRUE(logged("character_create_failed http=403"));

    struct Case {
        HttpReply reply;
        std::string text;
    };
    // The reason outranks the status: a 401 with bad_request gives the bad-request text, and only
    // a 401 without a reason reads as unauthorized. A limit refusal that names no number shows 0.
    // The empty text in the last row marks a success: a 201 with an unreadable body still counts
    // as created, with an empty record.
    const std::vector<Case> cases = {
        {HttpReply::json(401, R"({"reason":"bad_request"})"), tr("CHARACTER_ERR_BAD_REQUEST")},
        {HttpReply::json(401, R"({"error":"unauthorized"})"), tr("PLAYER_ERR_UNAUTHORIZED")},
        {HttpReply::text(500, "oops"), tr_with("PLAYER_ERR_SERVER", 500)},
        {HttpReply::json(403, R"({"reason":"character_limit"})"), tr_with("CHARACTER_ERR_LIMIT", 0)},
        {HttpReply::text(201, "not json"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        roster.script("POST", c.reply);
        const std::string result = create("Nova");
        EXPECT_EQ(result, c.text.empty() ? "created:{}" : "create_failed:" + c.text);
    }
}

TEST_F(PlayerServiceTest, LocalChecksComeBeforeAnyRequest) {
    EXPECT_EQ(create("   "), "create_failed:" + tr("CHARACTER_ERR_NAME_EMPTY"));
    EXPECT_EQ(remove(0), "delete_failed:" + tr("PLAYER_ERR_NO_ID"));
    EXPECT_TRUE(roster.requests().empty());

    // A second creation while the first is under way is ignored without a signal.
    int failures = 0;
    // Counters are needed here because the outcome string keeps only the last signal and could not
    // show a second one.
    int created = 0;
    players->character_creation_failed.connect([&](const std::string&) { ++failures; });
    players->character_created.connect([&](const Value&) { ++created; });
    // Called directly, since the create helper would wait for the end and leave no moment at which
    // a creation is under way.
    players->create_character("Echo");
    EXPECT_TRUE(players->is_creating_character);
    players->create_character("Fox");
    ASSERT_TRUE(pump([&] { return created == 1; }));
    // Pumps on after the first result so that a late second request or signal would still be
    // noticed.
    testnet::pump_for(10);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(roster.requests().size(), 1u);

    auth->logout();
    // Raises one more failure, so the counter has to be checked before the logout.
    EXPECT_EQ(create("Gale"), "create_failed:" + tr("PLAYER_ERR_NOT_LOGGED_IN"));
    EXPECT_EQ(remove(5), "delete_failed:" + tr("PLAYER_ERR_NOT_LOGGED_IN"));
}

TEST_F(PlayerServiceTest, DeletionIsDecidedByTheStatus) {
    const std::int64_t plain = roster.add_character(user_id, "Plain");
    // The last two arguments are the active and the founder flag, in that order.
    const std::int64_t founder = roster.add_character(user_id, "Founder", false, true);
    const std::int64_t active = roster.add_character(user_id, "Active", true);
    EXPECT_EQ(remove(plain), "deleted:" + std::to_string(plain));
    EXPECT_EQ(roster.requests().back().path, "/players/" + std::to_string(plain));
    EXPECT_EQ(roster.requests().back().header("authorization"), auth->get_auth_header());
    EXPECT_TRUE(logged("character_deleted"));
    EXPECT_EQ(remove(founder), "delete_failed:" + tr("PS_CANNOT_DELETE_GUILD_FOUNDER"));
    EXPECT_EQ(remove(active), "delete_failed:" + tr("PS_CANNOT_DELETE_ACTIVE"));
    // The same id as in the first deletion, which has removed the character, so the server now
    // answers 404.
    EXPECT_EQ(remove(plain), "delete_failed:" + tr("PS_CHARACTER_NOT_EXIST"));
    EXPECT_TRUE(logged("character_delete_failed http=404"));

    struct Case {
        HttpReply reply;
        std::string text;
    };
    // The reason in the body is not followed here: a 401 with guild_founder reads as unauthorized,
    // and an empty 409 still gives the text for an active character. A 200 is a failure too.
    const std::vector<Case> cases = {
        {HttpReply::text(409, ""), tr("PS_CANNOT_DELETE_ACTIVE")},
        {HttpReply::json(401, R"({"reason":"guild_founder"})"), tr("PLAYER_ERR_UNAUTHORIZED")},
        {HttpReply::json(400, R"({"reason":"name_taken"})"), tr_with("PLAYER_ERR_SERVER", 400)},
        {HttpReply::text(200, "{}"), tr_with("PLAYER_ERR_SERVER", 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.status);
        roster.script("DELETE", c.reply);
        EXPECT_EQ(remove(founder), "delete_failed:" + c.text);
    }
}

TEST_F(PlayerServiceTest, NoFreshTokenOrNoServerFailsAndClearsTheFlag) {
    server.revoke_refresh_tokens();
    // A token with ten seconds left already counts as stale, so the service tries to refresh it
    // first. With the refresh tokens revoked that fails, and no player request goes out.
    auth->access_token_expires_at = game::AuthService::now_seconds() + 10;
    EXPECT_EQ(create("Hale"), "create_failed:" + tr("PLAYER_ERR_SESSION_EXPIRED"));
    EXPECT_EQ(remove(3), "delete_failed:" + tr("PLAYER_ERR_SESSION_EXPIRED"));
    EXPECT_TRUE(roster.requests().empty());

    // Signing in again gives a fresh token, so the failures below come from the address and not
    // from the session.
    ASSERT_TRUE(sign_in());
    // Nothing listens on this port, so the connection itself fails and the text carries the
    // transport result instead of an HTTP status.
    config->ws_url_new = "ws://127.0.0.1:" + std::to_string(testnet::unused_port());
    const int cant_connect = static_cast<int>(engine::HttpRequest::Result::CANT_CONNECT);
    EXPECT_EQ(create("Iris"), "create_failed:" + tr_with("PLAYER_ERR_CONNECTION", cant_connect));
    EXPECT_EQ(remove(3), "delete_failed:" + tr_with("PLAYER_ERR_CONNECTION", cant_connect));
    EXPECT_TRUE(logged("character_create_failed result=" + std::to_string(cant_connect)));

    // An address that cannot be parsed fails when the request is started, so the text carries a
    // NetError and not a transport result.
    config->ws_url_new = "not an address";
    EXPECT_EQ(create("Jade"), "create_failed:" + tr_with("PLAYER_ERR_REQUEST_FAILED",
                                                         std::to_string(static_cast<int>(engine::NetError::ERR_INVALID_PARAMETER))));
}

TEST_F(PlayerServiceTest, PlainTextToAnotherMachineIsRefusedBeforeAnythingIsSent) {
    config->ws_url_new = "ws://example.invalid";  // its HTTP side is http://example.invalid
    const std::string bad_url =
        tr_with("PLAYER_ERR_REQUEST_FAILED", std::to_string(static_cast<int>(engine::NetError::ERR_INVALID_PARAMETER)));
    // A request would show up as a child node of the service, so an unchanged count means that
    // none was even created.
    const int children = players->get_child_count();
    EXPECT_EQ(create("Kite"), "create_failed:" + bad_url);
    EXPECT_EQ(remove(3), "delete_failed:" + bad_url);
    EXPECT_EQ(players->get_child_count(), children);  // no request was made
    EXPECT_TRUE(roster.requests().empty());
    EXPECT_TRUE(logged("player_url_refused origin=http://example.invalid"));
    // The refusal is logged with its origin but without the bearer token.
    EXPECT_FALSE(logged(auth->get_access_token()));
}

}  // namespace
