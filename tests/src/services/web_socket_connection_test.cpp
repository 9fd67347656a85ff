// The game connection end to end against the stand-in server: attempts,
// every failure reason, loss, disconnect, ping and latency.

#include "tests/src/services/game_socket_fixture.h"

#include "engine/net/WebSocketPeer.h"
#include "src/services/game_socket_transport.h"

namespace game_socket_test {
namespace {

// The tests share the fixture's ws, server and global and move two kinds of time apart from each
// other. pump_until waits in real time for a network result or gives up, while frame() advances
// the game clock by 50 ms, so 20 frames make one second. Timer tests therefore wait for the
// network first and count frames afterwards. An attempt that ends before a connection exists is
// recorded in failures, while a broken connection raises lost, and most tests check that the other
// record stayed untouched.
class GameConnection : public GameSocketFixture {};

TEST_F(GameConnection, ConnectsInBinaryAndJsonModeWithAOneTimeTicket) {
    // The second pass expects the same counts as the first, such as one ticket request and
    // connected at 2, so start() has to leave a fresh server and fresh records behind.
    for (const bool binary : {true, false}) {
        SCOPED_TRACE(binary);
        testgame::StandInGameServer::Options options;
        options.binary = binary;
        options.hello_in_binary_frame = binary;
        start(options);
        // A connect can give up without a recorded reason, so failures[0] is read only when there
        // is an entry; indexing an empty vector would be undefined.
        ASSERT_TRUE(connect()) << (failures.empty() ? "" : failures[0]);
        EXPECT_TRUE(ws->is_connected_to_server());
        EXPECT_TRUE(ws->is_connected_to(server->ws_base()));
        EXPECT_EQ(ws->get_connection_state(), "connected");
        EXPECT_EQ(ws->GAME_SERVER_URL, server->ws_base() + "/ws");
        const auto tickets = server->ticket_requests();
        ASSERT_EQ(tickets.size(), 1u);
        EXPECT_EQ(tickets[0].header("authorization"), "Bearer token-1");
        // Reserved characters of the ticket arrive intact; the version rides along.
        const auto opens = server->socket_opens();
        ASSERT_EQ(opens.size(), 1u);
        EXPECT_EQ(opens[0].query_param("ticket"), server->issued_tickets()[0]);
        EXPECT_EQ(opens[0].query_param("v"), "v1.2.3");
        // query_param yields the decoded ticket, so the raw query is searched as well: a slash,
        // plus, ampersand, equals sign, question mark and space after the t must travel
        // percent-encoded. A bare & would cut the ticket short there.
        EXPECT_NE(opens[0].query.find("ticket=t%2F%2B%26%3D%3F%20"), std::string::npos);
        EXPECT_EQ(printed("game_ws_connected"), 1);
        // The counts are added up so that one zero covers three rules: the token is neither
        // printed nor warned about, and the ticket is not printed.
        EXPECT_EQ(printed("token-1") + warned("token-1") + printed(server->issued_tickets()[0]), 0);
        // A second call reuses the open connection.
        ws->connect_to_game_server("another");
        // The repeated call announces the connection again, which takes connected from 1 to 2, but
        // its different token causes no new ticket request.
        EXPECT_EQ(connected, 2);
        EXPECT_EQ(server->ticket_requests().size(), 1u);
    }
    EXPECT_EQ(game::GameSocketTransport::create_peer()->get_inbound_buffer_size(),
              game::GameSocketTransport::INBOUND_BUFFER_BYTES);
}

TEST_F(GameConnection, TicketFailures) {
    struct Case {
        const char* what;
        int status;
        std::string body;
        std::string token;
        const char* reason;
        const char* detail;
    };
    // Status 0 leaves the answer to the server's own token check, which turns "wrong" into a 401;
    // the other rows force status and body. The last two fail despite their 200, because the body
    // must be an object that holds a ticket.
    const std::vector<Case> cases = {
        {"unknown token", 0, "", "wrong", "TICKET_UNAUTHORIZED", "0/401"},
        {"server error", 500, "{}", "token-1", "TICKET_FAILED", "0/500"},
        {"answer not an object", 200, "[1]", "token-1", "TICKET_FAILED", "no ticket in the answer"},
        {"answer without a ticket", 200, R"({"x":1})", "token-1", "TICKET_FAILED", "no ticket in the answer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testgame::StandInGameServer::Options options;
        options.ticket_status = c.status;
        options.ticket_body = c.body;
        start(options);
        ws->connect_to_game_server(c.token);
        ws->connect_to_game_server(c.token);  // ignored while the attempt runs
        ASSERT_TRUE(pump_until([this] { return !failures.empty(); }));
        // One more frame gives a second failure the chance to show up, so the exact comparison
        // below also rules out a reason reported twice.
        frame();
        EXPECT_EQ(failures, std::vector<std::string>{c.reason});
        EXPECT_EQ(server->ticket_requests().size(), 1u);
        // The logged detail is quoted when it contains a space, so the search text has to follow
        // suit: detail=0/401 stays bare, while "no ticket in the answer" is looked up inside
        // quotes.
        EXPECT_EQ(warned(std::string("detail=") + (std::string(c.detail).find(' ') != std::string::npos
                                                        ? "\"" + std::string(c.detail) + "\""
                                                        : c.detail)),
                  1);
        // An ended attempt has to give back both the flag and the timer; a timer left running
        // could add a TIMEOUT to the reason already reported.
        EXPECT_FALSE(ws->is_connecting);
        EXPECT_TRUE(ws->connection_timer()->is_stopped());
    }
}

TEST_F(GameConnection, EmptyTokenFailsAtOnceWithoutARequest) {
    ws->connect_to_game_server("");
    // No frame has run yet, so the failure must be raised inside the call. The request count is
    // read after a frame, where a request sent late would have its chance to appear.
    EXPECT_EQ(failures, std::vector<std::string>{"NO_TOKEN"});
    EXPECT_TRUE(ws->connection_timer()->is_stopped());
    EXPECT_EQ(capture->errors().size(), 1u);
    frame();
    EXPECT_TRUE(server->ticket_requests().empty());
}

TEST_F(GameConnection, SilentServerTimesOutAfterFiveSecondsOfTheClock) {
    testgame::StandInGameServer::Options options;
    options.silent = true;
    start(options);
    ws->connect_to_game_server("token-1");
    // The open socket proves that ticket and upgrade went through, which leaves the missing hello
    // as the one thing the attempt still waits for.
    ASSERT_TRUE(pump_until([this] { return server->open_sockets() == 1; }));
    for (int i = 0; i < 98; ++i) frame();  // 4.9 s
    EXPECT_TRUE(failures.empty());
    EXPECT_TRUE(ws->is_connecting);
    // Three more frames move the clock from 4.9 s to 5.05 s, just past the limit.
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(failures, std::vector<std::string>{"TIMEOUT"});
    EXPECT_EQ(warned("game_ws_timeout"), 1);
    EXPECT_EQ(ws->websocket_peer(), nullptr);
    EXPECT_EQ(lost, 0);
}

TEST_F(GameConnection, CloseBeforeTheHelloFailsTheAttemptAtOnceNotALoss) {
    testgame::StandInGameServer::Options options;
    options.silent = true;
    start(options);
    ws->connect_to_game_server("token-1");
    ASSERT_TRUE(pump_until([this] { return server->open_sockets() == 1; }));
    server->close_socket();
    // Pumping does not move the game clock, so a failure seen within these 2000 ms of real time
    // cannot come from the five-second timer.
    ASSERT_TRUE(pump_until([this] { return !failures.empty(); }, 2000)) << "the close waited for the timer";
    EXPECT_EQ(failures, std::vector<std::string>{"CONNECT_FAILED"});
    EXPECT_EQ(ws->last_failure_cause, "closed_by_server");
    EXPECT_EQ(lost, 0);
    // 101 frames are 5.05 s, enough for a timer that was not stopped to fire.
    for (int i = 0; i < 101; ++i) frame();
    EXPECT_EQ(failures.size(), 1u) << "the timer adds nothing";
}

TEST_F(GameConnection, UnreadableHello) {
    testgame::StandInGameServer::Options options;
    // The frame is well-formed JSON and carries a message type, yet it is no hello: parsing alone
    // does not make a first frame acceptable.
    options.first_frame = std::make_pair(std::string(R"([{"type":"pong"}])"), false);
    start(options);
    ws->connect_to_game_server("token-1");
    ASSERT_TRUE(pump_until([this] { return !failures.empty(); }));
    EXPECT_EQ(failures, std::vector<std::string>{"UNREADABLE_HELLO"});
    EXPECT_EQ(warned("wire_hello_unreadable"), 1);
}

TEST_F(GameConnection, VersionRefusalThenCloseIsALossThatKeepsTheRefusal) {
    for (const bool demands_update : {false, true}) {
        SCOPED_TRACE(demands_update);
        testgame::StandInGameServer::Options options;
        // This is the version the client reports in the v parameter of its socket address, so the
        // refusal applies to it.
        options.refused_version = "v1.2.3";
        options.refusal_demands_update = demands_update;
        start(options);
        ws->connect_to_game_server("token-1");
        ASSERT_TRUE(pump_until([this] { return lost > 0; }));
        frame();
        EXPECT_TRUE(failures.empty());
        EXPECT_FALSE(global->pending_login_message.empty());
        // A plain loss writes "Connection lost" here. The refusal came first and must survive the
        // close that follows it, or the player would not learn the reason.
        EXPECT_NE(global->pending_login_message, "Connection lost");
        EXPECT_EQ(global->force_update, demands_update);
        ASSERT_TRUE(tree->get_current_scene());
        EXPECT_EQ(tree->get_current_scene()->get_name(), "LoginScreen");
    }
}

TEST_F(GameConnection, LossAfterConnectLogsOutAndGoesToTheLoginScreen) {
    int logouts = 0;
    std::vector<bool> chat_closes;
    ws->links.auth_logout = [&] { ++logouts; };
    ws->links.disconnect_chat = [&](bool quiet) { chat_closes.push_back(quiet); };
    ASSERT_TRUE(connect());
    global->player_id = 5;
    global->player_name = "Ann";
    server->drop_socket();
    ASSERT_TRUE(pump_until([this] { return lost > 0; }));
    frame();
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(logouts, 1);
    EXPECT_EQ(chat_closes, std::vector<bool>{true});
    EXPECT_EQ(global->pending_login_message, "Connection lost");
    // The id was set to 5 above, so 0 shows a reset and not a value that was there from the start.
    EXPECT_EQ(global->player_id, 0);
    EXPECT_FALSE(ws->is_connected_to_server());
    EXPECT_EQ(ws->get_current_player_id(), 0);
    EXPECT_EQ(tree->get_current_scene()->get_name(), "LoginScreen");
    EXPECT_EQ(printed("game_ws_closed"), 1);
}

TEST_F(GameConnection, ALossKeepsAWaitingModerationNotice) {
    ASSERT_TRUE(connect());
    // The message is set before the close: the loss text must give way to one that is already
    // waiting.
    global->pending_login_message = "You were muted";
    server->close_socket(4000);
    ASSERT_TRUE(pump_until([this] { return lost > 0; }));
    EXPECT_EQ(global->pending_login_message, "You were muted");
    EXPECT_EQ(printed("code=4000"), 1);
}

TEST_F(GameConnection, OrderlyDisconnectAnnouncesNothing) {
    ASSERT_TRUE(connect());
    // With no listener connected the notice is queued, so the empty result below shows that the
    // disconnect drops the queue.
    ws->_deliver_notice({{"key", "K"}});
    ws->disconnect_from_server();
    EXPECT_TRUE(ws->take_pending_notices().empty());
    server->close_socket();
    // One second of frames gives a loss from the server's own close time to show up, if the client
    // still listened to the old socket.
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(lost, 0);
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(ws->get_connection_state(), "disconnected");
    EXPECT_FALSE(ws->send_sit());
}

TEST_F(GameConnection, PingEverySecondAndTheLatencyEstimate) {
    std::vector<std::int64_t> latencies;
    ws->latency_update.connect([&](std::int64_t ms) { latencies.push_back(ms); });
    ASSERT_TRUE(connect());
    EXPECT_EQ(server->count("ping"), 0u);
    // 19 frames are 0.95 s, still short of the interval; the twentieth completes the second and
    // sends the first ping.
    for (int i = 0; i < 19; ++i) frame();
    EXPECT_EQ(server->count("ping"), 0u);
    frame();
    ASSERT_TRUE(pump_until([&] { return !latencies.empty(); }));
    EXPECT_EQ(server->count("ping"), 1u);
    EXPECT_EQ(latencies[0], 0);  // the clock stood still while the pong travelled

    // The estimate: 100 then 200 give 100 and 120; a future stamp counts as 0.
    ws->latency_ema = -1.0;
    const auto now = static_cast<std::int64_t>(engine::Clock::ticks_msec());
    // An estimate of -1 stands for no sample yet, so 100 is taken as it is. Later samples weigh
    // one fifth: 0.8 * 100 + 0.2 * 200 = 120, then 0.8 * 120 + 0.2 * 0 = 96 for the stamp from the
    // future.
    ws->_on_pong({{"timestamp", now - 100}});
    ws->_on_pong({{"timestamp", now - 200}});
    ws->_on_pong({{"timestamp", now + 5000}});
    // The first entry belongs to the real pong above and is skipped; the earlier assertion
    // guarantees that it exists.
    EXPECT_EQ(std::vector<std::int64_t>(latencies.begin() + 1, latencies.end()), (std::vector<std::int64_t>{100, 120, 96}));
}

TEST_F(GameConnection, AnAddressFromTheListsOrTheDefaultMustBeSecureOrLoopback) {
    global->selected_ws_url = "ws://game.example.org:9000";
    ws->connect_to_game_server("token-1");
    EXPECT_EQ(failures, std::vector<std::string>{"NO_SERVER"});
    EXPECT_EQ(warned("game_ws_url_refused"), 1);
    // The configured default is held to the same rule.
    failures.clear();
    global->selected_ws_url.clear();
    const std::string configured = config->ws_url_new;
    config->ws_url_new = "ws://game.example.org:9000";
    ws->connect_to_game_server("token-1");
    EXPECT_EQ(failures, std::vector<std::string>{"NO_SERVER"});
    // The count is 2 because the log capture keeps adding up; clearing failures does not reset it.
    EXPECT_EQ(warned("game_ws_url_refused"), 2);
    config->ws_url_new = configured;
    EXPECT_TRUE(game::GameSocketTransport::is_trusted_base("wss://game.example.org"));
    EXPECT_TRUE(game::GameSocketTransport::is_trusted_base("ws://127.0.0.1:1"));
    // The host starts like a loopback address but is a name that could resolve to another machine,
    // so a check of the prefix alone would be wrong.
    EXPECT_FALSE(game::GameSocketTransport::is_trusted_base("ws://127.evil.example"));
    // The loopback server from the lists is used.
    failures.clear();
    global->selected_ws_url = server->ws_base();
    EXPECT_TRUE(connect());
}

}  // namespace
}  // namespace game_socket_test
