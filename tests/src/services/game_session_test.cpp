// The game session against the stand-in world: the character record and its
// merge rules, the copy into Global, the channel switch end to end (with a
// fresh token from the stand-in auth service),
// its refusals, and switches that fail on the way.

#include "src/services/api_service.h"
#include "src/services/local_player_flags.h"
#include "src/stores/dungeon_state.h"
#include "tests/src/services/lobby_test_kit.h"
#include "tests/support/auth/stand_in_auth_server.h"

namespace lobbytest {
namespace {

using game::GameSessionServiceNew;
using State = GameSessionServiceNew::SessionState;

// A local player whose state the test sets by hand. It is never passed to the session: the test
// only puts it in the tree and adds it to the flags group.
struct TestLocalPlayer : engine::Node, game::LocalPlayerFlags {
    TestLocalPlayer() : engine::Node("LocalPlayer") {}
    [[nodiscard]] bool character_dead() const override { return is_dead; }
    [[nodiscard]] bool character_in_combat() const override { return in_combat; }
    [[nodiscard]] bool character_pvp_locked() const override { return pvp_locked; }
    // The flags are public members so that a table row can pick one through a pointer to member.
    bool is_dead = false;
    bool in_combat = false;
    bool pvp_locked = false;
};

// Records what the session announces, so a test can check both that a signal came and that it came
// no more often than expected.
class GameSession : public LobbyTest {
protected:
    void SetUp() override {
        // The base set-up goes first because the connects below need a live session.
        LobbyTest::SetUp();
        session->channel_switch_failed.connect([this](const std::string& text) { switch_failures.push_back(text); });
        session->channel_switch_completed.connect([this] { ++switches_completed; });
        session->session_ready.connect([this] { ++sessions_ready; });
    }
    // Failure texts as the player would read them, already translated, in order of arrival.
    std::vector<std::string> switch_failures;
    int switches_completed = 0;
    // Counts ordinary entries into the world. A completed switch adds to switches_completed
    // instead.
    int sessions_ready = 0;
};

// The session keeps two records and a copy in Global. The test drives one character through a
// series of updates and checks that the three stay in step.
TEST_F(GameSession, StatsMergeIntoBothRecordsAndGlobal) {
    std::vector<Value> announced;
    session->player_stats_changed.connect([&](const Value& record) { announced.push_back(record); });
    session->_on_player_spawned({{"player", {{"id", 7}, {"name", "Ann"}, {"level", 4}, {"gold", 150},
                                             {"skills", {{"sword", 3}, {"shield", 1}}}}},
                                 {"position", {{"x", 5}, {"y", 6}}},
                                 {"map_name", "Meadow"}});
    // The spawn gave a position without z, and the record still gets pos_z, as 0.
    EXPECT_EQ(session->get_player_data()["pos_z"], 0);
    EXPECT_EQ(session->get_player_data()["map_name"], "Meadow");

    struct Case {
        const char* name;
        Value update;
        std::vector<std::pair<std::string, Value>> expected;  // key -> value in both records (null: absent)
    };
    // The rows build on one another and must keep their order: the last expects hp 50 from the row
    // before it. Skills merge one by one, so sword stays at 3 although the first update does not
    // mention it.
    const std::vector<Case> cases = {
        {"a skill at level 0 goes, one at 3 comes",
         {{"skills", {{"shield", 0}, {"bow", 3}}}},
         {{"skills", {{"sword", 3}, {"bow", 3}}}}},
        {"nested stats also land on top", {{"stats", {{"strength", 12}}}}, {{"stats", {{"strength", 12}}}, {"strength", 12}}},
        {"hp gives current_hp", {{"hp", 50}, {"mana", 9}}, {{"hp", 50}, {"current_hp", 50}, {"current_mana", 9}}},
        {"null changes nothing", {{"hp", nullptr}, {"level", nullptr}}, {{"hp", 50}, {"current_hp", 50}, {"level", 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        announced.clear();
        session->update_player_stats(c.update);
        // Each update is announced exactly once, even the last one, whose null values change
        // nothing.
        ASSERT_EQ(announced.size(), 1u);
        for (const auto& [key, value] : c.expected) {
            EXPECT_EQ(session->player_data.value(key, Value()), value) << key;
            EXPECT_EQ(session->current_player_data.value(key, Value()), value) << key;
        }
    }
    EXPECT_EQ(global->selected_player_data, session->get_player_data());

    // Own updates from the socket merge; another player's do not.
    ws->player_stats_updated.emit(99, {{"level", 60}});
    EXPECT_EQ(global->player_level, 4);
    ws->player_stats_updated.emit(7, {{"level", 5}});
    EXPECT_EQ(global->player_level, 5);

    // Gold from an inventory update stays until an update brings gold itself.
    Value inventory = {{"gold", 400}};
    // This gold arrives through the socket's message handler and not through update_player_stats.
    ws->_handle_message("inventory_update", inventory);
    // The spawn brought 150 gold. An update without gold must not put that old amount back over
    // the 400.
    session->update_player_stats({{"hp", 10}});
    EXPECT_EQ(global->player_gold, 400);
    session->update_player_stats({{"gold", 500}});
    EXPECT_EQ(global->player_gold, 500);
    // Gold nested under stats counts as an update that brings gold, and it reaches both Global and
    // the record.
    session->update_player_stats({{"stats", {{"gold", 650}}}});
    EXPECT_EQ(global->player_gold, 650);
    EXPECT_EQ(session->get_player_data()["gold"], 650);

    // Another character starts a fresh record.
    session->_on_player_spawned({{"player", {{"id", 9}, {"name", "Cy"}}}});
    // The whole record is compared, so leftovers of character 7 would show. Without a position in
    // the spawn there is no pos_z either.
    EXPECT_EQ(session->get_player_data(), Value({{"id", 9}, {"name", "Cy"}}));
    EXPECT_FALSE(session->current_player_data.contains("skills"));
    EXPECT_EQ(global->player_gold, 0);

    session->abort_session();
    EXPECT_EQ(session->get_player_data(), Value::object());
    EXPECT_EQ(session->get_player_id(), 0);
    EXPECT_EQ(session->get_session_state(), State::DISCONNECTED);
}

// Every refusal here is decided before anything is disconnected, so the old connection and the
// selected channel must be unchanged afterwards.
TEST_F(GameSession, SwitchRefusalsLeaveTheConnectionUp) {
    ASSERT_TRUE(enter_world(7, 1));
    auto* player = tree->get_root()->add_new<TestLocalPlayer>();
    player->add_to_group(game::LocalPlayerFlags::GROUP);
    auto* dungeon = tree->add_autoload_new<game::DungeonState>("DungeonState");

    // Asking for the current channel is ignored without a word, and does not count as a failure.
    session->switch_channel(1);  // the current channel
    EXPECT_TRUE(switch_failures.empty());
    struct Case {
        // Null in the dungeon row, where no player flag is set and the dungeon state alone
        // refuses.
        bool TestLocalPlayer::*flag;
        bool in_dungeon;
        const char* key;
        const char* reason;
    };
    // A PvP lock shares both the message and the logged reason of ordinary combat.
    const Case cases[] = {
        {&TestLocalPlayer::is_dead, false, "ERROR_CHANNEL_SWITCH_DEAD", "dead"},
        {&TestLocalPlayer::in_combat, false, "ERROR_CHANNEL_SWITCH_IN_COMBAT", "in_combat"},
        {&TestLocalPlayer::pvp_locked, false, "ERROR_CHANNEL_SWITCH_IN_COMBAT", "in_combat"},
        {nullptr, true, "ERROR_CHANNEL_SWITCH_IN_DUNGEON", "in_dungeon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // All flags are reset first, so each row has a single cause and the order in which the
        // session checks them does not matter.
        player->is_dead = player->in_combat = player->pvp_locked = false;
        if (c.flag) player->*c.flag = true;
        dungeon->active = c.in_dungeon;
        switch_failures.clear();
        session->switch_channel(2);
        EXPECT_EQ(switch_failures, std::vector<std::string>{tr(c.key)});
        // Two rows share the reason in_combat, so the count is only bounded from below.
        EXPECT_GE(printed(std::string("channel_switch_refused reason=") + c.reason), 1);
        EXPECT_TRUE(ws->is_connected_to_server());
        EXPECT_EQ(global->selected_channel_id, 1);
        EXPECT_FALSE(session->is_switching_channel());
    }
    // Left active, the dungeon could refuse the next switch for a reason other than the unknown
    // channel.
    dungeon->active = false;

    // A channel the world does not list, and a session without a character.
    switch_failures.clear();
    session->switch_channel(5);
    EXPECT_EQ(switch_failures, std::vector<std::string>{switch_failed("NO_SERVER")});
    EXPECT_EQ(warned("channel_switch_refused reason=no_server channel=5"), 1);
    EXPECT_TRUE(ws->is_connected_to_server());
    EXPECT_EQ(global->selected_channel_id, 1);
    EXPECT_TRUE(global->selected_ws_url.empty());

    // A game master's summons goes ahead even for a dead character.
    player->is_dead = true;
    switch_failures.clear();
    servers[0]->send({{"gm_summoned", {{"channel_id", 2}}}});
    // Waits for either outcome, so a refused summons shows up in the checks below and not as a
    // timeout.
    ASSERT_TRUE(pump_until([&] { return switches_completed == 1 || !switch_failures.empty(); }));
    EXPECT_EQ(switches_completed, 1);
    EXPECT_EQ(printed("gm_summoned channel=2"), 1);
    EXPECT_EQ(global->selected_channel_id, 2);
    EXPECT_EQ(lobby_world->in_world().at(7), 2);

    session->abort_session();
    switch_failures.clear();
    // The aborted session has no character left, and the switch is refused even with the second
    // argument set.
    session->switch_channel(1, true);
    EXPECT_EQ(switch_failures, std::vector<std::string>{switch_failed("NO_PLAYER")});
}

// By the time these switches fail the old connection is already gone, so there is no channel to
// fall back to. Each failure must therefore end the session completely and carry its message to
// the login screen.
TEST_F(GameSession, SwitchesFailingMidwayEndOnTheLoginScreen) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* reason;
    };
    testgame::StandInGameServer::Options strict;
    // This server knows only another token, so the ticket request made with the session's own
    // token is refused.
    strict.tokens = {"another-token"};
    testgame::StandInGameServer refusing(strict);
    int losses = 0;  // per-connection state (team pings, the depot) is dropped on this signal
    ws->connection_lost.connect([&] { ++losses; });
    // Each row breaks a different stage: the ticket, the token refresh, the channel selection and
    // the character's release from the old channel. A token with 10 seconds left counts as
    // expiring, which forces the refresh that fails here.
    const std::vector<Case> cases = {
        {"the target refuses the ticket",
         [&] { global->selected_world["channels"][1]["ws_url"] = refusing.ws_base(); }, "TICKET_UNAUTHORIZED"},
        {"the token cannot be refreshed",
         [&] { auth->access_token_expires_at = game::AuthService::now_seconds() + 10; }, "SESSION_EXPIRED"},
        {"the target refuses the channel", [&] { lobby_world->fail_next("select_channel", "INVALID_CHANNEL"); },
         "INVALID_CHANNEL"},
        {"the character is still held on the old channel", [&] { lobby_world->hold(7, {1, 30, false}); },
         "CHARACTER_HELD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh login each time: the failure ends the whole session.
        auth->access_token = TOKEN;
        // Undoes the short expiry set by the second row.
        auth->access_token_expires_at = 0;
        global->selected_channel_id = 1;
        global->selected_ws_url.clear();
        // Rebuilt for each row, because the first one points channel 2 at the refusing server.
        global->selected_world = {{"channels",
                                   {{{"channel_id", 1}, {"ws_url", servers[0]->ws_base()}},
                                    {{"channel_id", 2}, {"ws_url", servers[1]->ws_base()}}}}};
        global->pending_login_message.clear();
        tree->change_scene_to_file(game::WebSocketServiceNew::LOGIN_SCENE);
        // The scene change takes effect at the end of a frame, so one must pass before the login
        // starts.
        step();
        ws->disconnect_from_server();
        ASSERT_TRUE(enter_world(7, 1));
        // Breaks things only after the entry has succeeded, so the fault hits the switch and not
        // the login.
        c.arrange();
        switch_failures.clear();
        // Reset after the disconnect and login above, so that only losses caused by the switch are
        // counted.
        losses = 0;
        session->switch_channel(2);
        EXPECT_FALSE(ws->is_connected_to_server());  // both sockets drop before the token is asked for
        ASSERT_TRUE(pump_until([&] { return !switch_failures.empty(); }));
        const std::string message = switch_failed(c.reason);
        EXPECT_EQ(switch_failures, std::vector<std::string>{message});
        step();  // the scene change happens at the end of the frame
        // Stops the test here if there is no scene, since the next line dereferences it.
        ASSERT_TRUE(tree->get_current_scene());
        EXPECT_EQ(tree->get_current_scene()->get_name(), "LoginScreen");
        // The message is kept in Global, so it outlives the scene change and matches the one
        // signalled.
        EXPECT_EQ(global->pending_login_message, message);
        EXPECT_EQ(global->player_id, 0);
        EXPECT_FALSE(session->is_switching_channel());
        EXPECT_EQ(session->get_player_data(), Value::object());
        EXPECT_EQ(session->get_session_state(), State::DISCONNECTED);
        EXPECT_FALSE(ws->is_connected_to_server());
        EXPECT_TRUE(auth->get_access_token().empty());  // signed out, as after a loss
        EXPECT_EQ(losses, 1);
    }
    // One entry for each of the four rows, and no switch that got through.
    EXPECT_EQ(sessions_ready, 4);
    EXPECT_EQ(switches_completed, 0);
}

// A connection lost halfway must clear the pending switch, or the next login would be taken for
// the end of that switch.
TEST_F(GameSession, LossDuringASwitchEndsIt) {
    ASSERT_TRUE(enter_world(7, 1));
    // With this request left unanswered, the switch stays pending for as long as the test needs.
    lobby_world->ignore_next("select_player");
    session->switch_channel(2);
    // Once the second server has the request, the new connection is up and the switch is truly
    // under way.
    ASSERT_TRUE(pump_until([&] { return servers[1]->count("select_player") == 1; }));
    servers[1]->close_socket();
    ASSERT_TRUE(pump_until([&] { return !session->is_switching_channel(); }));
    EXPECT_TRUE(switch_failures.empty());  // the loss tells the player itself
    EXPECT_EQ(session->get_session_state(), State::DISCONNECTED);

    // The next login (the loss cleared the session: the default server) selects
    // nothing by itself, and its spawn is an ordinary entry.
    EXPECT_TRUE(global->selected_ws_url.empty());
    // Counted before reconnecting, since the first entry already selected a character on this
    // server.
    const std::size_t selections = servers[0]->count("select_player");
    ASSERT_TRUE(connect_game());
    // Gives a leftover selection time to arrive. Without the wait the next check could pass too
    // early.
    settle();
    EXPECT_EQ(servers[0]->count("select_player"), selections);
    ASSERT_TRUE(enter_world(7, 1));
    // The entry before the switch and the one after the loss. The second is not reported as a
    // completed switch.
    EXPECT_EQ(sessions_ready, 2);
    EXPECT_EQ(switches_completed, 0);
}

// The switch with the stand-in auth service: the game servers accept only its live tokens.
class ChannelSwitchWithAuth : public GameSession {
protected:
    // The check asks the auth server anew on each call, so tokens issued later in the test are
    // accepted without further set-up.
    ChannelSwitchWithAuth() {
        authorize = [this](const std::string& header) { return auth_server.account_for_bearer(header).has_value(); };
    }
    // The address is set before ApiService is created, so the service cannot start out with a
    // different one.
    void before_services() override {
        config->api_url_new = auth_server.base_url();
        tree->add_autoload_new<game::ApiService>("ApiService");
    }
    void SetUp() override {
        GameSession::SetUp();
        auth_server.add_account("ann", "correct horse 42");
        // Drops the token that is already there, so the one used from here on comes from the
        // login.
        auth->access_token.clear();
        auth->login("ann", "correct horse 42");
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // login.
        ASSERT_TRUE(pump_until([&] { return auth->is_logged_in(); }));
        chat_server->set_tokens({});  // whichever token the account service holds
    }
    testauth::StandInAuthServer auth_server;
};

// Follows one switch from start to finish: both sockets drop, the token is renewed, the second
// server is joined, and the same character is selected again on channel 2.
TEST_F(ChannelSwitchWithAuth, FullSwitchReconnectsBothSocketsWithAFreshToken) {
    ASSERT_TRUE(connect_game(auth->get_access_token()));
    ASSERT_TRUE(enter_world(7, 1));
    EXPECT_EQ(sessions_ready, 1);
    chat->connect_to_chat(config->chat_ws_url, 7, "Ann", 1);
    ASSERT_TRUE(pump_until([&] { return chat->is_connected; }));
    int chat_drops = 0;
    // Connected only once chat is up, so it counts just the drop made by the switch.
    chat->chat_disconnected.connect([&] { ++chat_drops; });

    // The token is about to expire: the switch buys a new one first.
    const std::string old_token = auth->get_access_token();
    auth->access_token_expires_at = game::AuthService::now_seconds() + 30;
    session->switch_channel(2);
    // Nothing is pumped between the call and these checks: the sockets drop and the new channel
    // and address are selected before switch_channel returns.
    EXPECT_TRUE(session->is_switching_channel());
    EXPECT_FALSE(ws->is_connected_to_server());
    EXPECT_FALSE(chat->is_connected);
    EXPECT_EQ(chat_drops, 1);
    EXPECT_EQ(global->selected_channel_id, 2);
    EXPECT_EQ(global->selected_ws_url, servers[1]->ws_base());
    EXPECT_EQ(printed("channel_switch channel=2"), 1);

    ASSERT_TRUE(pump_until([&] { return switches_completed == 1 || !switch_failures.empty(); }));
    EXPECT_TRUE(switch_failures.empty());
    EXPECT_EQ(sessions_ready, 1);  // a switch is not an entry into the world
    EXPECT_FALSE(session->is_switching_channel());
    const std::string new_token = auth->get_access_token();
    // Proves that the refresh took place. The ticket check below then shows that the new token was
    // the one sent.
    EXPECT_NE(new_token, old_token);
    // Exactly one request, so the old token was not tried first.
    ASSERT_EQ(servers[1]->ticket_requests().size(), 1u);
    EXPECT_EQ(servers[1]->ticket_requests()[0].header("authorization"), "Bearer " + new_token);
    EXPECT_EQ(servers[1]->last("select_player"), Value({{"player_id", 7}}));
    EXPECT_EQ(servers[1]->last("select_channel"), Value({{"channel_id", 2}}));
    EXPECT_EQ(lobby_world->in_world().at(7), 2);
    EXPECT_EQ(session->get_session_state(), State::SPAWNED);
    EXPECT_TRUE(session->is_session_active());

    // The next ordinary entry announces the session again.
    global->selected_ws_url = servers[0]->ws_base();
    // Global still points at channel 2 after the switch, so both the address and the channel are
    // set back by hand for the ordinary login.
    global->selected_channel_id = 1;
    ws->disconnect_from_server();
    ASSERT_TRUE(connect_game(auth->get_access_token()));
    ASSERT_TRUE(enter_world(7, 1));
    EXPECT_EQ(sessions_ready, 2);
    EXPECT_EQ(switches_completed, 1);
}

// Aborts while the token refresh is still pending. Its answer arrives later and must not revive
// the switch.
TEST_F(ChannelSwitchWithAuth, AbortSessionEndsASwitchAndIgnoresItsLateAnswers) {
    ASSERT_TRUE(connect_game(auth->get_access_token()));
    ASSERT_TRUE(enter_world(7, 1));
    auth->access_token_expires_at = game::AuthService::now_seconds() + 30;
    session->switch_channel(2);
    ASSERT_TRUE(session->is_switching_channel());
    session->abort_session();  // the refresh is still on its way
    EXPECT_FALSE(session->is_switching_channel());
    // The refresh has to finish first, otherwise the checks below would run before the late answer
    // could do any harm.
    ASSERT_TRUE(pump_until([&] { return !auth->is_refreshing(); }));
    settle();
    // No ticket was requested, so the switch stopped before it reached the second server.
    EXPECT_TRUE(servers[1]->ticket_requests().empty());
    EXPECT_FALSE(ws->is_connected_to_server());
    EXPECT_FALSE(ws->is_connecting);
    // An abort is silent: it is reported neither as a failure nor as a completed switch.
    EXPECT_TRUE(switch_failures.empty());
    EXPECT_EQ(switches_completed, 0);
    EXPECT_FALSE(lobby->has_cached_players());
}

}  // namespace
}  // namespace lobbytest
