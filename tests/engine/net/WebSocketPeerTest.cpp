/*
 * Runs WebSocketPeer against servers in the same process and checks what it reports: frames and
 * their kind, ready state, close code, reason, error text and failure cause. The peer moves
 * forward when a test pumps the network loop, so pump_until() drives what is expected of the
 * client, while wait_until() only waits for the server's own thread. What the server side saw is
 * collected in a ServerLog, whose handlers run on that thread and take its mutex. A polled server
 * has no thread and has to be handed to the pump as well, or neither side would progress.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/net/NetworkLoop.h"
#include "engine/net/Uri.h"
#include "engine/net/WebSocketPeer.h"
#include "tests/support/net/LoopbackServer.h"
#include "tests/support/net/NetPump.h"
#include "tests/support/net/ProbeServer.h"

using namespace engine;
using State = WebSocketPeer::State;

namespace {

// One message with its kind. The defaulted comparison covers both fields, so a text frame and a
// binary frame with equal bytes count as different.
struct Frame {
    std::string data;
    bool text;
    bool operator==(const Frame&) const = default;
};

// Takes every waiting frame.
std::vector<Frame> drain(WebSocketPeer& peer) {
    std::vector<Frame> frames;
    while (peer.get_available_packet_count() > 0) {
        // The packet is taken before its kind is asked for: was_string_packet() answers for the
        // packet last returned, not for the next one waiting.
        std::string data = peer.get_packet();
        frames.push_back({std::move(data), peer.was_string_packet()});
    }
    return frames;
}

// What the server side saw, guarded: handlers run on the server's thread.
struct ServerLog {
    std::mutex mutex;
    std::vector<Frame> frames;
    std::vector<std::string> queries;
    // Zero means that no close has been seen yet. It is atomic so that tests can poll it without
    // taking the mutex.
    std::atomic<int> close_code{0};
    std::string close_reason;

    // Builds an endpoint that logs each open, message and close into this object and sends every
    // message back in its own kind. A test may replace single handlers afterwards and keep the
    // logging of the others.
    testnet::WsEndpoint echo_endpoint() {
        testnet::WsEndpoint endpoint;
        endpoint.on_open = [this](const testnet::WsSessionPtr& s) {
            std::lock_guard lock(mutex);
            queries.push_back(s->query_param("ticket"));
        };
        endpoint.on_message = [this](const testnet::WsSessionPtr& s, const std::string& data, bool text) {
            {
                // The frame is logged before its echo leaves, so a client holding the echo can
                // rely on the entry being there. The lock ends with this block, which keeps the
                // send below outside the mutex.
                std::lock_guard lock(mutex);
                frames.push_back({data, text});
            }
            text ? s->send_text(data) : s->send_binary(data);
        };
        endpoint.on_close = [this](const testnet::WsSessionPtr&, int code, const std::string& reason) {
            std::lock_guard lock(mutex);
            // The reason is stored before the code, because the code is what tests wait on: once
            // it is non-zero, the reason belongs to the same close.
            close_reason = reason;
            close_code = code;
        };
        return endpoint;
    }
};

// Returns false when the URL is refused at once, when the attempt ends in anything but OPEN, and
// when the pump gives up while the peer is still CONNECTING. The last case is why the result of
// pump_until() can be ignored. Pass the server as polled if it runs without a thread.
bool open_peer(WebSocketPeer& peer, const std::string& url, testnet::LoopbackServer* polled = nullptr) {
    if (peer.connect_to_url(url) != NetError::OK) return false;
    testnet::pump_until([&] { return peer.get_ready_state() != State::CONNECTING; }, polled);
    return peer.get_ready_state() == State::OPEN;
}

}  // namespace

TEST(WebSocketPeer, FramesBothWaysKeepOrderAndKind) {
    testnet::LoopbackServer server;
    ServerLog log;
    server.websocket("/ws", log.echo_endpoint());
    WebSocketPeer peer;
    // Full of characters that mean something in a query. Encoding has to carry them through
    // unchanged: a raw & would end the value early, and a raw + could come back as a space. The
    // parameter after it shows that the value ends where it should.
    const std::string ticket = "a+b/c?d=e&f g%";
    ASSERT_TRUE(open_peer(peer, server.ws_url("/ws?ticket=" + Uri::encode_component(ticket) + "&v=1.0")));
    // -1 stands for no close code, here because the connection is still open.
    EXPECT_EQ(peer.get_close_code(), -1);

    // The binary frame starts with a NUL byte, so its length is given explicitly; the plain string
    // constructor would stop there and make it empty. The last frame really is empty and must
    // still arrive as a packet of its own.
    const std::vector<Frame> sent{{"one", true}, {std::string("\x00\xff\x01", 3), false}, {"three", true}, {"", false}};
    for (const auto& f : sent) ASSERT_EQ(f.text ? peer.send_text(f.data) : peer.send_bytes(f.data), NetError::OK);
    std::vector<Frame> received;
    // Echoes may arrive over several turns of the loop, so each turn adds what is there until all
    // four are in.
    ASSERT_TRUE(testnet::pump_until([&] {
        for (auto& f : drain(peer)) received.push_back(f);
        return received.size() == sent.size();
    }));
    EXPECT_EQ(received, sent);
    std::lock_guard lock(log.mutex);
    EXPECT_EQ(log.frames, sent);
    EXPECT_EQ(log.queries, std::vector<std::string>{ticket});
}

TEST(WebSocketPeer, LastFrameBeforeServerCloseIsDeliveredThenTheCloseShows) {
    testnet::LoopbackServer server;
    testnet::WsEndpoint refuse;
    refuse.on_open = [](const testnet::WsSessionPtr& s) {
        // The frame and the close leave back to back, so the client may have read both before the
        // test takes the first packet.
        s->send_text(R"({"type":"version_refused","data":{"key":"OLD","params":[]}})");
        s->close(4000, "update required");
    };
    server.websocket("/ws", refuse);
    WebSocketPeer peer;
    ASSERT_EQ(peer.connect_to_url(server.ws_url("/ws")), NetError::OK);
    ASSERT_TRUE(testnet::pump_until([&] { return peer.get_available_packet_count() == 1; }));
    // Even if the close has already arrived, the frame before it comes first.
    testnet::pump_for(20);
    // A waiting packet holds the state at OPEN. Only after get_packet() has emptied the queue may
    // the close become visible, so a caller that stops at CLOSED has not missed the last message.
    EXPECT_EQ(peer.get_ready_state(), State::OPEN);
    EXPECT_NE(peer.get_packet().find("version_refused"), std::string::npos);
    EXPECT_TRUE(peer.was_string_packet());
    ASSERT_TRUE(testnet::pump_until([&] { return peer.get_ready_state() == State::CLOSED; }));
    EXPECT_EQ(peer.get_close_code(), 4000);
    EXPECT_EQ(peer.get_close_reason(), "update required");
    EXPECT_EQ(peer.send_text("late"), NetError::ERR_NOT_CONNECTED);
}

TEST(WebSocketPeer, FrameOverTheInboundBufferClosesWithAReason) {
    testnet::LoopbackServer server;
    ServerLog log;
    testnet::WsEndpoint endpoint = log.echo_endpoint();
    // Replaces the echo: the client sends a number as text and gets a binary frame of that many
    // bytes, which lets the test choose the inbound size to the byte. Opens and closes are still
    // logged.
    endpoint.on_message = [](const testnet::WsSessionPtr& s, const std::string& data, bool) {
        s->send_binary(std::string(static_cast<std::size_t>(std::stoi(data)), 'z'));
    };
    server.websocket("/ws", endpoint);
    WebSocketPeer peer;
    peer.set_inbound_buffer_size(4096);
    ASSERT_TRUE(open_peer(peer, server.ws_url("/ws")));
    ASSERT_EQ(peer.send_text("4096"), NetError::OK);  // exactly the limit passes
    ASSERT_TRUE(testnet::pump_until([&] { return peer.get_available_packet_count() == 1; }));
    EXPECT_EQ(peer.get_packet().size(), 4096u);
    // One byte over the limit of 4096. The peer itself closes with 1009, the protocol's code for a
    // message that is too big, and queues nothing of the frame.
    ASSERT_EQ(peer.send_text("4097"), NetError::OK);
    ASSERT_TRUE(testnet::pump_until([&] { return peer.get_ready_state() == State::CLOSED; }));
    EXPECT_EQ(peer.get_close_code(), 1009);
    EXPECT_NE(peer.get_close_reason().find("inbound buffer of 4096 bytes"), std::string::npos);
    EXPECT_EQ(peer.get_available_packet_count(), 0u);
    // The client can be CLOSED before the server's thread has run its close handler, so the
    // server's view needs a wait of its own.
    ASSERT_TRUE(testnet::wait_until([&] { return log.close_code != 0; }));
    EXPECT_EQ(log.close_code.load(), 1009);
}

TEST(WebSocketPeer, ConnectionsThatNeverOpenEndClosedWithAnExplanation) {
    testnet::LoopbackServer server;
    testnet::WsEndpoint guarded;
    // Decides before the upgrade: a false answer is sent as HTTP 403 and no WebSocket session
    // comes to exist.
    guarded.admit = [](const testnet::HttpExchange& ex) { return ex.query_param("ticket") == "good"; };
    server.websocket("/ws", guarded);
    struct Case {
        std::string url;
        std::string why;
    };
    // Three stages of failure: nobody listens on the port, the path has no endpoint, and the
    // endpoint refuses the ticket. None gets as far as a close frame, so the close code stays -1
    // and only the error text tells them apart.
    const std::vector<Case> cases{
        {"ws://127.0.0.1:" + std::to_string(testnet::unused_port()) + "/ws", "cannot connect"},
        {server.ws_url("/nowhere"), "HTTP 404"},
        {server.ws_url("/ws?ticket=bad"), "HTTP 403"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        WebSocketPeer peer;
        EXPECT_FALSE(open_peer(peer, c.url));
        EXPECT_EQ(peer.get_ready_state(), State::CLOSED);
        EXPECT_EQ(peer.get_close_code(), -1);
        EXPECT_NE(peer.get_error_text().find(c.why), std::string::npos) << peer.get_error_text();
    }
    WebSocketPeer peer;
    // The same endpoint opens with the right ticket, so the 403 above came from the ticket and not
    // from the endpoint.
    EXPECT_TRUE(open_peer(peer, server.ws_url("/ws?ticket=good")));

    WebSocketPeer bad;
    // URLs that connect_to_url() can judge by itself fail at once, without a turn of the loop, and
    // leave the peer CLOSED.
    EXPECT_EQ(bad.connect_to_url("http://127.0.0.1/ws"), NetError::ERR_UNSUPPORTED);
    EXPECT_EQ(bad.connect_to_url("ws://"), NetError::ERR_INVALID_PARAMETER);
    EXPECT_EQ(bad.get_ready_state(), State::CLOSED);
    EXPECT_EQ(bad.send_text("x"), NetError::ERR_NOT_CONNECTED);
}

TEST(WebSocketPeer, ClientCloseRunsTheHandshakeWithCodeAndReason) {
    testnet::LoopbackServer server;
    ServerLog log;
    server.websocket("/ws", log.echo_endpoint());
    WebSocketPeer peer;
    peer.set_handshake_headers({"X-Client-Version: 2.0"});
    ASSERT_TRUE(open_peer(peer, server.ws_url("/ws")));
    // Nothing is pumped between this send and the close. The frame must still reach the server
    // ahead of the close, which the log confirms at the end.
    ASSERT_EQ(peer.send_text("before close"), NetError::OK);
    peer.close(4001, "switching channel");
    // close() changes the state immediately, before the loop runs, and from then on sends are
    // refused although the handshake is not finished.
    EXPECT_EQ(peer.get_ready_state(), State::CLOSING);
    EXPECT_EQ(peer.send_text("after"), NetError::ERR_NOT_CONNECTED);
    ASSERT_TRUE(testnet::pump_until([&] { return peer.get_ready_state() == State::CLOSED; }));
    ASSERT_TRUE(testnet::wait_until([&] { return log.close_code != 0; }));
    std::lock_guard lock(log.mutex);
    EXPECT_EQ(log.close_code.load(), 4001);
    EXPECT_EQ(log.close_reason, "switching channel");
    EXPECT_EQ(log.frames, (std::vector<Frame>{{"before close", true}}));
    EXPECT_EQ(server.received().back().header("x-client-version"), "2.0");
}

// The server's answer to a frame, read in the same turn of the loop as the client's close
// goes out, is taken by the close itself: the handshake still ends with the client's code.
TEST(WebSocketPeer, AnAnswerReadWhileTheClientClosesDoesNotStallTheHandshake) {
    testnet::LoopbackServer server;
    ServerLog log;
    server.websocket("/ws", log.echo_endpoint());
    // Whether the echo and the close meet in one turn depends on timing, so the exchange is
    // repeated with a new peer each time.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        WebSocketPeer peer;
        ASSERT_TRUE(open_peer(peer, server.ws_url("/ws")));
        ASSERT_EQ(peer.send_text("answer me"), NetError::OK);
        // The frame goes out and its echo comes back while the client's loop is not run.
        ASSERT_TRUE(testnet::wait_until([&] {
            std::lock_guard lock(log.mutex);
            return log.frames.size() == 1;
        }));
        // The log entry is made before the echo is sent, so the wait above can end too early. The
        // pause gives the echo time to reach the client's socket.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        peer.close(4002, "leaving");
        ASSERT_TRUE(testnet::pump_until([&] { return peer.get_ready_state() == State::CLOSED; }));
        ASSERT_TRUE(testnet::wait_until([&] { return log.close_code != 0; }));
        // Reads and resets in one step. A code left over from this round would end the next
        // round's wait at once.
        EXPECT_EQ(log.close_code.exchange(0), 4002);
        std::lock_guard lock(log.mutex);
        log.frames.clear();
    }
}

TEST(WebSocketPeer, FullQueuePausesReadingWithoutLosingFrames) {
    testnet::LoopbackServer server;
    testnet::WsEndpoint burst;
    burst.on_open = [](const testnet::WsSessionPtr& s) {
        // Ten frames go out at once against a queue of three, so the peer has to stop reading and
        // resume as room appears.
        for (int i = 0; i < 10; ++i) s->send_text(std::to_string(i));
    };
    server.websocket("/ws", burst);
    WebSocketPeer peer;
    peer.set_max_queued_packets(3);
    ASSERT_TRUE(open_peer(peer, server.ws_url("/ws")));
    std::vector<std::string> got;
    ASSERT_TRUE(testnet::pump_until([&] {
        EXPECT_LE(peer.get_available_packet_count(), 3u);
        // At most one packet is taken per turn, which keeps the queue near its cap while the limit
        // above is checked on every turn.
        if (peer.get_available_packet_count() > 0) got.push_back(peer.get_packet());
        return got.size() == 10;
    }));
    EXPECT_EQ(got, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
}

TEST(WebSocketPeer, OutboundQueueIsBounded) {
    testnet::LoopbackServer server;
    server.websocket("/ws", testnet::WsEndpoint{});
    WebSocketPeer peer;
    EXPECT_EQ(peer.send_text("not yet"), NetError::ERR_NOT_CONNECTED);
    peer.set_outbound_buffer_size(8);
    ASSERT_TRUE(open_peer(peer, server.ws_url("/ws")));
    // Nine bytes do not fit into eight. The refused frame must take up no room, since exactly
    // eight bytes are accepted right after it.
    EXPECT_EQ(peer.send_bytes(std::string(9, 'x')), NetError::ERR_BUFFER_FULL);
    EXPECT_EQ(peer.send_bytes(std::string(8, 'x')), NetError::OK);
}

TEST(WebSocketPeer, DroppedConnectionAndDestroyedPeerAreBothClean) {
    testnet::LoopbackServer server;
    ServerLog log;
    server.websocket("/ws", log.echo_endpoint());
    {
        WebSocketPeer peer;
        ASSERT_TRUE(open_peer(peer, server.ws_url("/ws")));
        // The client may see the upgrade answer before the server's side has registered.
        ASSERT_TRUE(testnet::wait_until([&] { return server.open_websocket_count() == 1; }));
        // Cuts the connection without a close frame, so the client has no code to report and
        // explains itself in the error text.
        server.websocket_sessions().front()->drop();
        ASSERT_TRUE(testnet::pump_until([&] { return peer.get_ready_state() == State::CLOSED; }));
        EXPECT_EQ(peer.get_close_code(), -1);
        EXPECT_FALSE(peer.get_error_text().empty());
    }
    log.close_code = 0;
    {
        WebSocketPeer peer;
        ASSERT_TRUE(open_peer(peer, server.ws_url("/ws")));
        // The peer is destroyed at the end of this block while still open and without close(). The
        // server then sees 1006, the code for a connection that ended without a close frame.
        ASSERT_EQ(peer.send_text("bye"), NetError::OK);
    }
    ASSERT_TRUE(testnet::wait_until([&] { return log.close_code != 0; }));
    EXPECT_EQ(log.close_code.load(), 1006);
    // Turns the loop once more after the peer is gone, so a callback still pointing at it would
    // run here.
    testnet::pump_for(10);
}

TEST(WebSocketPeer, WorksAgainstAPolledServerAndLargeFrames) {
    // Without a thread the server advances only when the pump is given its address, hence &server
    // in both waits below.
    testnet::LoopbackServer server(testnet::LoopbackServer::Options{.threaded = false});
    ServerLog log;
    server.websocket("/ws", log.echo_endpoint());
    WebSocketPeer peer;
    peer.set_inbound_buffer_size(8 * 1024 * 1024);
    ASSERT_TRUE(open_peer(peer, server.ws_url("/ws"), &server));
    std::string big(8 * 1024 * 1024, '\0');
    // Marks the start of every 4096-byte block with the block's number, wrapping after 256, so
    // blocks that are lost or swapped change the data. The frame is exactly as large as the
    // inbound limit and has to pass.
    for (std::size_t i = 0; i < big.size(); i += 4096) big[i] = static_cast<char>(i / 4096);
    ASSERT_EQ(peer.send_bytes(big), NetError::OK);
    ASSERT_TRUE(testnet::pump_until([&] { return peer.get_available_packet_count() == 1; }, &server, 20000));
    EXPECT_EQ(peer.get_packet(), big);
    EXPECT_FALSE(peer.was_string_packet());
}

// Servers that keep the connection open while they misbehave: each ends in a
// closed socket that names its cause, within the deadline that covers it.
TEST(WebSocketPeer, ServersThatHangAreDroppedWithTheirCause) {
    using Cause = WebSocketPeer::Cause;
    testnet::ProbeServer::Script silent;  // accepts and never answers
    silent.upgrade = false;
    const auto then_raw = [](std::string bytes) {  // upgrades, then sends these bytes as they are
        testnet::ProbeServer::Script made;
        made.raw_after = std::move(bytes);
        return made;
    };
    struct Case {
        const char* what;
        testnet::ProbeServer::Script script;
        const char* scheme;
        // Idle timeout in seconds. Rows with 0.0 have to be ended by another deadline: the connect
        // timeout or the one for closing.
        double idle_s;
        Cause cause;
        // What the client reports: its own 1009 even though the server never answers it, and -1
        // where a timeout ended the connection.
        int close_code;
        int within_ms;
    };
    // The first row sends only a header, so the size has to be refused from the claimed length,
    // before any payload. The third announces 100 bytes and delivers 4, which must count as
    // silence just like sending nothing.
    const std::vector<Case> cases{
        // The library's 1009 close goes unanswered: the close deadline ends it.
        {"a frame claiming 1 TiB", then_raw(testnet::ProbeServer::binary_header(1ULL << 40)), "ws", 0.0,
         Cause::FRAME_TOO_LARGE, 1009, 3000},
        {"silence after the upgrade", {}, "ws", 1.0, Cause::TIMED_OUT, -1, 2500},
        {"silence in the middle of a frame", then_raw(testnet::ProbeServer::binary_header(100) + "half"), "ws",
         1.0, Cause::TIMED_OUT, -1, 2500},
        {"no answer to the upgrade", silent, "ws", 0.0, Cause::TIMED_OUT, -1, 2500},
        {"no answer to the TLS handshake", silent, "wss", 0.0, Cause::TIMED_OUT, -1, 2500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testnet::ProbeServer probe(c.script);
        WebSocketPeer peer;
        // One second has to cover the TLS handshake as well as the upgrade; the last two rows hang
        // in one of these each.
        peer.set_connect_timeout(1.0);
        peer.set_idle_timeout(c.idle_s);
        ASSERT_EQ(peer.connect_to_url(probe.base_url(c.scheme) + "/ws"), NetError::OK);
        EXPECT_TRUE(testnet::pump_until([&] { return peer.get_ready_state() == State::CLOSED; }, nullptr, c.within_ms))
            << peer.get_error_text();
        EXPECT_EQ(peer.get_failure_cause(), c.cause) << peer.get_error_text();
        EXPECT_EQ(peer.get_close_code(), c.close_code);
    }
}

TEST(WebSocketPeer, AServerCloseIsNamedAsSuch) {
    testnet::LoopbackServer server;
    testnet::WsEndpoint closing;
    closing.on_open = [](const testnet::WsSessionPtr& s) { s->close(4001, "bye"); };
    server.websocket("/ws", closing);
    WebSocketPeer peer;
    // Does not go through open_peer(): the server closes straight away, so the peer may already be
    // CLOSED when the first wait ends.
    ASSERT_EQ(peer.connect_to_url(server.ws_url("/ws")), NetError::OK);
    ASSERT_TRUE(testnet::pump_until([&] { return peer.get_ready_state() == State::CLOSED; }));
    EXPECT_EQ(peer.get_failure_cause(), WebSocketPeer::Cause::CLOSED_BY_SERVER);
    // cause_name() gives a C string, so the contents are compared and not the pointers.
    EXPECT_STREQ(WebSocketPeer::cause_name(peer.get_failure_cause()), "closed_by_server");
    EXPECT_NE(peer.get_error_text().find("closed by the server (code 4001)"), std::string::npos) << peer.get_error_text();
}
