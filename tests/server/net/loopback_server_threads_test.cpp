// A server whose sockets are served on several threads: what it was handed still runs one
// call at a time and in each connection's order, frames handed over together keep each
// connection's order, and it stops with connections open.

#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <mutex>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "server/net/loopback_server.h"

namespace {

namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;

// Counts the handlers running at once; the most seen is what the test reads.
struct Overlap {
    // Atomic because the handlers may run on any of the server's socket threads while the test
    // thread reads the result.
    std::atomic<int> inside{0}, most{0};
    void enter() {
        const int now = ++inside;
        // Raises `most` to `now` unless it is already as high. A failed exchange reloads `seen`:
        // with now = 2, if another thread has just stored 3, then 2 > 3 is false and the loop ends
        // without lowering the peak.
        for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {}
        std::this_thread::sleep_for(std::chrono::microseconds(50));  // room for another to come in
    }
    void leave() { --inside; }
};

// The prefix lets the close stand in the same list as the frames. If the connection ended without
// a close frame there would be no reason after it, and the comparison with "closed: done" would
// fail.
std::string close_reason(const websocket::stream<tcp::socket>& ws) { return "closed: " + std::string(ws.reason().reason.c_str()); }

TEST(LoopbackServerThreads, HandlersRunOneAtATimeInEachConnectionsOrderAndTheServerStopsWithSocketsOpen) {
    lwnet::LoopbackServer::Options options;
    options.io_threads = 4;
    auto server = std::make_unique<lwnet::LoopbackServer>(options);
    Overlap overlap;
    std::atomic<int> opened{0};
    lwnet::WsEndpoint echo;
    // Admission is counted along with opening and messages, so an overlap between different kinds
    // of handler shows up too.
    echo.admit = [&](const lwnet::HttpExchange&) {
        overlap.enter();
        overlap.leave();
        return true;
    };
    echo.on_open = [&](const lwnet::WsSessionPtr&) {
        overlap.enter();
        ++opened;
        overlap.leave();
    };
    echo.on_message = [&](const lwnet::WsSessionPtr& s, const std::string& data, bool) {
        overlap.enter();
        s->send_text(data);
        overlap.leave();
    };
    server->websocket("/ws", echo);
    constexpr int CLIENTS = 8, MESSAGES = 40;
    std::vector<std::thread> clients;
    std::atomic<int> in_order{0};
    // The client's number is captured by value, because the loop variable changes while the
    // threads run.
    for (int c = 0; c < CLIENTS; ++c)
        clients.emplace_back([&, c] {
            boost::asio::io_context io;
            websocket::stream<tcp::socket> ws(io);
            tcp::resolver resolver(io);
            boost::asio::connect(ws.next_layer(), resolver.resolve("127.0.0.1", std::to_string(server->port())));
            ws.handshake("127.0.0.1", "/ws");
            // All 40 messages are written before the first echo is read, so the eight clients keep
            // the handlers busy together. The text holds client and number, as "3:5", which
            // reveals a swapped echo as well as one meant for another client.
            for (int m = 0; m < MESSAGES; ++m) ws.write(boost::asio::buffer(std::to_string(c) + ":" + std::to_string(m)));
            bool ordered = true;
            for (int m = 0; m < MESSAGES; ++m) {
                boost::beast::flat_buffer buffer;
                ws.read(buffer);
                ordered = ordered && boost::beast::buffers_to_string(buffer.data()) == std::to_string(c) + ":" + std::to_string(m);
            }
            in_order += ordered;
            // Without release() the stream's destructor would close the socket, and stop() would
            // have no open connections to deal with.
            ws.next_layer().release();  // left open: the server closes it when it stops
        });
    for (std::thread& t : clients) t.join();
    EXPECT_EQ(opened.load(), CLIENTS);
    EXPECT_EQ(in_order.load(), CLIENTS) << "each connection's echoes came back in the order sent";
    EXPECT_EQ(overlap.most.load(), 1) << "two handlers ran at once";
    ASSERT_TRUE(lwnet::wait_until([&] { return server->open_websocket_count() == CLIENTS; }));
    server->stop();
    EXPECT_EQ(server->open_websocket_count(), 0u);
    server.reset();
}

// Frames handed over together and alone, then a close: each client reads its own in the
// order they were handed over, the close last, however the socket threads took them.
TEST(LoopbackServerThreads, FramesHandedOverTogetherKeepEachConnectionsOrderWithSingleSendsAndTheClose) {
    lwnet::LoopbackServer::Options options;
    options.io_threads = 4;
    lwnet::LoopbackServer server(options);
    std::mutex mutex;
    // Filled by on_open under the mutex. Once all six are in, no more clients connect, so the test
    // thread goes through it without the lock.
    std::vector<lwnet::WsSessionPtr> sessions;
    lwnet::WsEndpoint endpoint;
    endpoint.on_open = [&](const lwnet::WsSessionPtr& s) {
        std::lock_guard lock(mutex);
        sessions.push_back(s);
    };
    server.websocket("/ws", endpoint);
    constexpr int CLIENTS = 6, ROUNDS = 30;
    // Sized beforehand, so each client thread appends only to its own element and needs no lock.
    // The test thread reads it after the joins.
    std::vector<std::vector<std::string>> read(CLIENTS);
    std::vector<std::thread> clients;
    for (int c = 0; c < CLIENTS; ++c)
        clients.emplace_back([&, c] {
            boost::asio::io_context io;
            websocket::stream<tcp::socket> ws(io);
            tcp::resolver resolver(io);
            boost::asio::connect(ws.next_layer(), resolver.resolve("127.0.0.1", std::to_string(server.port())));
            // Sessions are stored in the order they open, which need not be the order of the
            // clients, so the number in the query ties each session to its list.
            ws.handshake("127.0.0.1", "/ws?c=" + std::to_string(c));
            for (;;) {
                boost::beast::flat_buffer buffer;
                boost::beast::error_code ec;
                // The close arrives as an error from the read, which ends the loop; the reason is
                // then taken from the stream.
                ws.read(buffer, ec);
                if (ec) break;
                read[static_cast<std::size_t>(c)].push_back(boost::beast::buffers_to_string(buffer.data()));
            }
            read[static_cast<std::size_t>(c)].push_back(close_reason(ws));
        });
    ASSERT_TRUE(lwnet::wait_until([&] {
        std::lock_guard lock(mutex);
        return sessions.size() == CLIENTS;
    }));
    std::vector<std::vector<std::string>> expected(CLIENTS);
    for (int r = 0; r < ROUNDS; ++r) {
        // One batch carries two frames for each session, twelve in all, mixed across connections.
        // Per round a client must read "alone 0", "together 0 a", "together 0 b", with the round's
        // number in place of 0.
        std::vector<lwnet::WsFrame> batch;
        for (const lwnet::WsSessionPtr& s : sessions) {
            const auto c = static_cast<std::size_t>(std::stoi(s->query_param("c")));
            const std::string alone = "alone " + std::to_string(r);
            s->send_text(alone);
            expected[c].push_back(alone);
            for (const char* part : {" a", " b"}) {
                batch.push_back({s, "together " + std::to_string(r) + part, r % 2 == 0});
                expected[c].push_back(batch.back().data);
            }
        }
        // Handed over after every single send of this round and before those of the next, so the
        // two ways of sending alternate on each connection.
        server.send_frames(std::move(batch));
    }
    // The close follows the last batch with no wait, so it must not overtake frames still queued.
    for (const lwnet::WsSessionPtr& s : sessions) {
        s->close(1000, "done");
        expected[static_cast<std::size_t>(std::stoi(s->query_param("c")))].push_back("closed: done");
    }
    for (std::thread& t : clients) t.join();
    // Whole lists are compared, 90 frames and the close, so a lost, doubled or misplaced frame
    // fails.
    for (int c = 0; c < CLIENTS; ++c) EXPECT_EQ(read[static_cast<std::size_t>(c)], expected[static_cast<std::size_t>(c)]) << "client " << c;
}

}  // namespace
