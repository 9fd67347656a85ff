// The game connection against servers that misbehave: pongs that stop, frames
// that claim more than the socket takes, bursts, ticket answers too long or too
// late, and the failure paths an attempt can end in.

#include "tests/src/services/game_socket_fixture.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/net/NetworkLoop.h"
#include "engine/net/WebSocketPeer.h"
#include "tests/support/fixtures/busy_wait.h"
#include "tests/support/game/server_wire.h"
#include "tests/support/net/LoopbackServer.h"
#include "tests/support/net/ProbeServer.h"

namespace game_socket_test {
namespace {

class GameSocketFaults : public GameSocketFixture {
protected:
    // Registers fixed texts for the current locale, so tests can compare whole messages. The cause
    // is put after the general text: "No connection." and "(too large)" become "No connection.
    // (too large)".
    void translate_causes() {
        auto& translations = engine::TranslationServer::get();
        translations.add_translation(translations.get_locale(), "NET_CAUSE_TIMED_OUT", "(no answer)");
        translations.add_translation(translations.get_locale(), "NET_CAUSE_FRAME_TOO_LARGE", "(too large)");
        translations.add_translation(translations.get_locale(), "NET_CAUSE_CLOSED_BY_SERVER", "(closed by the server)");
        translations.add_translation(translations.get_locale(), "LOBBY_ERR_TIMEOUT", "No answer in time.");
        translations.add_translation(translations.get_locale(), "LOBBY_ERR_CONNECT_FAILED", "No connection.");
    }
};

TEST_F(GameSocketFaults, PongsThatStopAreALossAfterThreeUnansweredPings) {
    testgame::StandInGameServer::Options options;
    // The server still counts the pings it receives but leaves them unanswered, so the connection
    // stays open and silent.
    options.auto_pong = false;
    start(options);
    translate_causes();
    ASSERT_TRUE(connect());
    for (int i = 0; i < 79; ++i) frame();  // 3.95 s: pings at 1, 2 and 3 s, none answered
    ASSERT_TRUE(pump_until([this] { return server->count("ping") == 3; }));
    EXPECT_EQ(lost, 0);
    // The 80th frame reaches 4 s, when the next ping would be due. Three pings are open by then,
    // and the connection is given up instead; the second frame leaves a little room and also shows
    // that the loss is reported once.
    frame();
    frame();
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(warned("game_ws_pong_timeout"), 1);
    EXPECT_EQ(global->pending_login_message, "Connection lost (no answer)");
    EXPECT_EQ(ws->websocket_peer(), nullptr);
}

TEST_F(GameSocketFaults, AnsweredPingsKeepTheConnection) {
    ASSERT_TRUE(connect());
    // Ten rounds of one second go well past the 4 s at which unanswered pings end a connection, so
    // it must be the pongs that keep this one alive.
    for (int i = 0; i < 10; ++i) {
        for (int f = 0; f < 20; ++f) frame();
        ASSERT_TRUE(pump_until([&] { return server->count("ping") == static_cast<std::size_t>(i + 1); }));
        // The condition cannot become true, so this just pumps the network for a few milliseconds;
        // the result is left unchecked on purpose.
        pump_until([] { return false; }, 5);  // the pong comes back
    }
    EXPECT_EQ(lost, 0);
    EXPECT_TRUE(ws->is_connected_to_server());
}

TEST_F(GameSocketFaults, AFrameClaimingATerabyteIsALossWithinThreeSeconds) {
    const testgame::ServerWire wire(testgame::game_schema(), true);
    // A real hello comes first, so the fault hits an open connection and counts as a loss. What
    // follows is a bare header announcing 2^40 bytes. The claimed length must be enough for a
    // refusal, since waiting for the payload would not end.
    testnet::ProbeServer probe({.frames = {{wire.hello(true), false}},
                                .raw_after = testnet::ProbeServer::binary_header(1ULL << 40)});
    config->ws_url_new = probe.base_url();
    translate_causes();
    ASSERT_TRUE(connect());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(pump_until([this] { return lost > 0; }, 3000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(warned("cause=frame_too_large"), 1);
    // 1009 is the WebSocket close code for a message that is too big.
    EXPECT_EQ(printed("code=1009"), 1);
    EXPECT_EQ(global->pending_login_message, "Connection lost (too large)");
}

TEST_F(GameSocketFaults, FailuresBeforeTheHelloNameTheirCause) {
    struct Case {
        const char* what;
        testgame::StandInGameServer::Options options;
        bool close_after_open;
        const char* cause;
        const char* text;
    };
    testgame::StandInGameServer::Options oversized;
    // 9 MiB are 9,437,184 bytes, more than the socket takes in one frame. Sent in place of the
    // hello, they end the attempt and not a connection.
    oversized.first_frame = std::make_pair(std::string(9 * 1024 * 1024, 'x'), true);
    testgame::StandInGameServer::Options silent;
    silent.silent = true;
    const std::vector<Case> cases = {
        {"a 9 MiB first frame", oversized, false, "frame_too_large", "No connection. (too large)"},
        {"a close right after the upgrade", silent, true, "closed_by_server", "No connection. (closed by the server)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.options);
        translate_causes();
        ws->connect_to_game_server("token-1");
        const auto ended = [this] { return !failures.empty(); };
        // The oversized frame may end the attempt before the open socket is noticed, so either
        // event ends this wait.
        ASSERT_TRUE(pump_until([&] { return server->open_sockets() == 1 || ended(); }));
        if (c.close_after_open) server->close_socket();
        // At once, not when the timer runs out.
        ASSERT_TRUE(pump_until(ended, 2000));
        EXPECT_EQ(failures, std::vector<std::string>{"CONNECT_FAILED"});
        for (int i = 0; i < 101; ++i) frame();
        EXPECT_EQ(failures, std::vector<std::string>{"CONNECT_FAILED"}) << "the timer adds nothing";
        EXPECT_EQ(ws->last_failure_cause, c.cause);
        EXPECT_EQ(warned(std::string("game_ws_closed_before_hello cause=") + c.cause), 1);
        // The same cause has to appear in three places: the field, the log line and the text for
        // the player, which is looked up from the reason and completed with the stored cause.
        EXPECT_EQ(ws->failure_text("CONNECT_FAILED"), c.text);
    }
}

TEST_F(GameSocketFaults, ABurstIsReadOverSeveralFramesInOrderWithinTheReadBudget) {
    std::vector<double> read_costs;  // booked every game frame that read a frame
    ws->links.note_frame_cost = [&](const std::string& kind, double usec) {
        if (kind == "net read") read_costs.push_back(usec);
    };
    std::vector<std::int64_t> order;
    // Each message costs its listener a known 20 µs: the burst needs many read budgets
    // however fast the build and the machine handle the rest.
    ws->channel_selected_response.connect([&](const Value& data) {
        order.push_back(engine::val::get_int(data, "id"));
        // 3000 messages at 20 µs take at least 60 ms, which is some thirty budgets of 2 ms. The
        // checks for more than five polls therefore hold on a fast machine too.
        testfixture::spin_for_usec(20);
    });
    ASSERT_TRUE(connect());
    constexpr int BURST = 3000;
    // Each message goes out in a frame of its own, because reading can pause only between frames;
    // one frame with the whole burst would be handled in a single go.
    for (int i = 0; i < BURST; ++i) ASSERT_TRUE(server->send({{"channel_selected", {{"id", i}, {"name", "c"}}}}));
    int polls = 0;
    std::chrono::steady_clock::duration longest{};
    // The cap on polls ends the loop if messages go missing; the size check below then reports it.
    while (static_cast<int>(order.size()) < BURST && polls < 20000) {
        // The network wait lies outside the measured span, so longest covers the tree step alone.
        engine::NetworkLoop::main().wait(1);
        const auto start = std::chrono::steady_clock::now();
        tree->step(0.0);
        longest = std::max(longest, std::chrono::steady_clock::now() - start);
        ++polls;
    }
    // Every message is handled once, in the order sent, over many game frames.
    ASSERT_EQ(order.size(), static_cast<std::size_t>(BURST));
    // The ids count up from 0, so a message lost, doubled or swapped shows at its own position.
    for (int i = 0; i < BURST; ++i) ASSERT_EQ(order[static_cast<std::size_t>(i)], i);
    EXPECT_GT(polls, 5);
    EXPECT_GE(read_costs.size(), 5u);
    // Reading stops at the first frame past 2 ms: one frame's handling is all it overruns.
    EXPECT_LT(longest, std::chrono::milliseconds(2 + 20));
}

TEST_F(GameSocketFaults, AttemptsEndInTheirFailurePaths) {
    // A ticket request that cannot start: trust text that holds no certificate.
    config->ws_url_new = "wss://127.0.0.1:1";
    ws->trusted_certificates = "junk";
    ws->connect_to_game_server("token-1");
    // The reason is there without any pumping: the request fails to start, so the call itself
    // reports it.
    EXPECT_EQ(failures, std::vector<std::string>{"TICKET_FAILED"});
    EXPECT_EQ(warned("detail=\"request error"), 1);
    EXPECT_TRUE(ws->connection_timer()->is_stopped());

    // A socket that cannot start: the trust goes bad between the ticket and the socket.
    testnet::LoopbackServer::Options tls;
    tls.tls = true;
    testnet::LoopbackServer ticket_server(tls);
    ticket_server.route("POST", "/ws-ticket", [](auto&) { return testnet::HttpReply::json(200, R"({"ticket":"t"})"); });
    // The certificate is trusted by the shared loop, so the ticket request can succeed while the
    // service's own trust text is empty.
    ASSERT_TRUE(engine::NetworkLoop::main().add_trusted_certificates(ticket_server.certificate_pem()));
    failures.clear();
    ws->trusted_certificates.clear();
    config->ws_url_new = ticket_server.ws_url("");
    ws->connect_to_game_server("token-1");
    // The order is what makes this case. The ticket request has already started with empty trust,
    // and the bad text is in place before pumping leads on to the socket. Set before the call, it
    // would stop the ticket request and give TICKET_FAILED, as in the first half.
    ws->trusted_certificates = "junk";
    ASSERT_TRUE(pump_until([this] { return !failures.empty(); }));
    // The loop is reached through main() and outlives this test, so the added trust is removed
    // before the checks; left in place, it could affect later tests that expect a refusal.
    engine::NetworkLoop::main().clear_trusted_certificates();
    EXPECT_EQ(failures, std::vector<std::string>{"CONNECT_FAILED"});
    EXPECT_EQ(warned("detail=\"connect_to_url"), 1);
    EXPECT_EQ(ws->websocket_peer(), nullptr);
}

TEST_F(GameSocketFaults, AnUntrustedTicketServerIsNamedAsACertificateRefusal) {
    testnet::LoopbackServer::Options tls;
    tls.tls = true;
    testnet::LoopbackServer ticket_server(tls);
    // The route would hand out a valid ticket, but the server's certificate has not been added to
    // the trust, so the request must end before an answer. The http=0 expected below fits that: no
    // status was received.
    ticket_server.route("POST", "/ws-ticket", [](auto&) { return testnet::HttpReply::json(200, R"({"ticket":"t"})"); });
    config->ws_url_new = ticket_server.ws_url("");
    ws->connect_to_game_server("token-1");
    ASSERT_TRUE(pump_until([this] { return !failures.empty(); }));
    EXPECT_EQ(failures, std::vector<std::string>{"TICKET_FAILED"});
    EXPECT_EQ(ws->last_failure_cause, "certificate_refused");
    EXPECT_EQ(warned("game_ws_ticket_failed result=5 http=0 cause=certificate_refused"), 1);
}

TEST_F(GameSocketFaults, AVersionRefusalWithoutACloseEndsInTheTimeoutAndKeepsTheRefusal) {
    testgame::StandInGameServer::Options options;
    const Value refusal = {{"type", "version_refused"}, {"data", {{"key", "LOGIN_ERR_CLIENT_OUTDATED"}, {"params", {"v1"}}}}};
    // The refusal is written by hand as the first frame because, unlike the refused_version
    // option, this leaves the socket open afterwards.
    options.first_frame = std::make_pair(refusal.dump(), false);
    start(options);
    ws->connect_to_game_server("token-1");
    ASSERT_TRUE(pump_until([this] { return !global->pending_login_message.empty(); }));
    for (int i = 0; i < 101; ++i) frame();
    // With no close to end it, the attempt runs into the five-second timer; 101 frames are 5.05 s.
    // It counts as a failure and not as a loss, and the message set by the refusal must survive
    // that path too.
    EXPECT_EQ(failures, std::vector<std::string>{"TIMEOUT"});
    EXPECT_EQ(lost, 0);
    EXPECT_FALSE(global->pending_login_message.empty());
    EXPECT_TRUE(global->force_update);
}

TEST_F(GameSocketFaults, TicketAnswersTooLongOrTooLateAreRefused) {
    testgame::StandInGameServer::Options options;
    options.ticket_status = 200;
    // Status and JSON are in order and the ticket is present, so the length alone, more than
    // 71,680 characters, has to be the ground for the refusal.
    options.ticket_body = R"({"ticket":")" + std::string(70 * 1024, 't') + R"("})";
    start(options);
    ws->connect_to_game_server("token-1");
    ASSERT_TRUE(pump_until([this] { return !failures.empty(); }));
    EXPECT_EQ(failures, std::vector<std::string>{"TICKET_FAILED"});
    EXPECT_EQ(warned("game_ws_ticket_failed"), 1);
    EXPECT_EQ(server->open_sockets(), 0);

    // An answer that comes after its attempt was given up opens nothing.
    std::atomic<bool> asked{false};
    std::atomic<bool> release{false};
    std::atomic<int> opened{0};
    testnet::LoopbackServer slow;
    slow.route("POST", "/ws-ticket", [&](auto&) {
        asked = true;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return testnet::HttpReply::json(200, R"({"ticket":"late"})");
    });
    testnet::WsEndpoint endpoint;
    endpoint.on_open = [&](const testnet::WsSessionPtr&) { ++opened; };
    slow.websocket("/ws", endpoint);
    failures.clear();
    config->ws_url_new = slow.ws_url("");
    ws->connect_to_game_server("token-1");
    ASSERT_TRUE(pump_until([&] { return asked.load(); }));
    // The attempt is given up while the handler still holds the answer back; releasing it first
    // would leave open which of the two happens earlier.
    ws->disconnect_from_server();
    release = true;
    // This pumps for 100 ms without a goal, giving the late answer time to arrive and, if it were
    // still accepted, to open a socket.
    pump_until([] { return false; }, 100);
    frame();
    EXPECT_EQ(opened.load(), 0);
    EXPECT_EQ(connected, 0);
    // Giving up is the caller's own choice, so it is not reported as a failure either.
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(ws->websocket_peer(), nullptr);
}

}  // namespace
}  // namespace game_socket_test
