// The test server itself, checked with a plain blocking library client so that
// its faults cannot hide behind the engine's own client.

#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "tests/support/net/LoopbackServer.h"

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// Opens a new connection for each call and blocks until the whole answer is read, so the server
// must run on another thread. Network errors throw, which the test framework reports as a failure.
http::response<http::string_body> fetch(std::uint16_t port, http::verb verb, const std::string& target,
                                        const std::string& body = {}) {
    asio::io_context io;
    beast::tcp_stream stream(io);
    stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    http::request<http::string_body> req(verb, target, 11);
    req.set(http::field::host, "127.0.0.1");
    req.set("X-Probe", "yes");
    req.body() = body;
    // Sets Content-Length from the body, so it has to come after the body is assigned.
    req.prepare_payload();
    http::write(stream, req);
    beast::flat_buffer buffer;
    http::response<http::string_body> res;
    http::read(stream, buffer, res);
    return res;
}

}  // namespace

TEST(LoopbackServer, RoutesByMethodAndPathAndRecordsRequests) {
    testnet::LoopbackServer server;
    server.route("POST", "/login", [](const testnet::HttpExchange& ex) {
        return testnet::HttpReply::json(201, "{\"echo\":" + ex.body + ",\"probe\":\"" + ex.header("x-probe") + "\"}");
    });
    server.route("DELETE", "/players/*", [](const testnet::HttpExchange& ex) {
        // Nine characters are cut, the length of "/players/", so "/players/42" answers "42".
        return testnet::HttpReply::text(200, ex.path.substr(9));
    });

    // The query isn't part of the route: "/login?x=1" still finds "/login", and "x=1" is recorded
    // on its own.
    auto created = fetch(server.port(), http::verb::post, "/login?x=1", "{\"a\":1}");
    EXPECT_EQ(created.result_int(), 201);
    EXPECT_EQ(created.body(), "{\"echo\":{\"a\":1},\"probe\":\"yes\"}");
    EXPECT_EQ(created[http::field::content_type], "application/json");

    EXPECT_EQ(fetch(server.port(), http::verb::delete_, "/players/42").body(), "42");
    EXPECT_EQ(fetch(server.port(), http::verb::get, "/login").result_int(), 404);  // wrong method

    auto seen = server.received();
    // Three requests, because the one answered with 404 is recorded too.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].path, "/login");
    EXPECT_EQ(seen[0].query, "x=1");
    EXPECT_EQ(seen[0].query_param("x"), "1");
    EXPECT_EQ(seen[1].method, "DELETE");
}

TEST(LoopbackServer, PolledModeRunsOnlyWhenPolled) {
    testnet::LoopbackServer server(testnet::LoopbackServer::Options{.threaded = false});
    server.route("GET", "/ping", [](auto&) { return testnet::HttpReply::text(200, "pong"); });
    // The client blocks until it has its answer, so it runs on another thread while this one
    // drives the server in slices until the future is ready. Calling fetch() here directly would
    // wait forever.
    auto answer = std::async(std::launch::async, [port = server.port()] {
        return fetch(port, http::verb::get, "/ping").body();
    });
    while (answer.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) server.run_one_for(10);
    EXPECT_EQ(answer.get(), "pong");
}

TEST(LoopbackServer, WebSocketEndpointSeesQueryAndEchoesInOrder) {
    testnet::LoopbackServer server;
    // Atomic because the close handler runs on the server's thread while the test reads it.
    std::atomic<int> closed_code{0};
    testnet::WsEndpoint echo;
    echo.on_open = [](const testnet::WsSessionPtr& s) { s->send_text("hi " + s->query_param("name")); };
    echo.on_message = [](const testnet::WsSessionPtr& s, const std::string& data, bool text) {
        text ? s->send_text(data) : s->send_binary(data);
    };
    echo.on_close = [&](const testnet::WsSessionPtr&, int code, const std::string&) { closed_code = code; };
    server.websocket("/ws", echo);

    asio::io_context io;
    websocket::stream<beast::tcp_stream> ws(io);
    beast::get_lowest_layer(ws).connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), server.port()));
    // The name decodes to "a b&c". The escaped %26 must not be taken as a separator, or the
    // greeting would stop after "a b".
    ws.handshake("127.0.0.1", "/ws?name=a%20b%26c");
    beast::flat_buffer buffer;
    ws.read(buffer);
    EXPECT_TRUE(ws.got_text());
    EXPECT_EQ(beast::buffers_to_string(buffer.data()), "hi a b&c");
    buffer.clear();

    // Both messages are written before either echo is read, so the checks cover the order as well
    // as the kind of each message.
    ws.binary(true);
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end.
    ws.write(asio::buffer(std::string("\x00\x01\x02", 3)));
    ws.text(true);
    ws.write(asio::buffer(std::string("second")));
    ws.read(buffer);
    EXPECT_FALSE(ws.got_text());
    EXPECT_EQ(beast::buffers_to_string(buffer.data()), std::string("\x00\x01\x02", 3));
    // Reads append to the buffer, so it has to be emptied before the next message.
    buffer.clear();
    ws.read(buffer);
    EXPECT_EQ(beast::buffers_to_string(buffer.data()), "second");
    EXPECT_EQ(server.open_websocket_count(), 1u);

    // 4001 lies in the range 4000 to 4999 that the WebSocket standard leaves to applications.
    ws.close(websocket::close_reason(static_cast<websocket::close_code>(4001), "bye"));
    // The client's close may return before the server's handler has run, so the code is waited
    // for.
    EXPECT_TRUE(testnet::wait_until([&] { return closed_code != 0; }));
    server.stop();
    EXPECT_EQ(closed_code.load(), 4001);
}

TEST(LoopbackServer, UnknownWebSocketPathIsRefused) {
    testnet::LoopbackServer server;
    asio::io_context io;
    websocket::stream<beast::tcp_stream> ws(io);
    beast::get_lowest_layer(ws).connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), server.port()));
    beast::error_code ec;
    // The form with an error code, because a refused handshake is the expected outcome and would
    // otherwise throw.
    ws.handshake("127.0.0.1", "/nowhere", ec);
    EXPECT_TRUE(ec);
}

TEST(LoopbackServer, StopsCleanlyWithOpenAndSilentConnections) {
    testnet::LoopbackServer server;
    server.route("GET", "/silent", [](auto&) { return testnet::HttpReply::no_answer(); });
    // An endpoint without handlers still accepts connections; this one just says nothing.
    server.websocket("/quiet", testnet::WsEndpoint{});
    asio::io_context io;
    beast::tcp_stream http_stream(io);
    http_stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), server.port()));
    http::request<http::empty_body> req(http::verb::get, "/silent", 11);
    // The answer is deliberately not read yet: stop() has to deal with a request still waiting for
    // its reply beside an idle WebSocket.
    http::write(http_stream, req);
    websocket::stream<beast::tcp_stream> ws(io);
    beast::get_lowest_layer(ws).connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), server.port()));
    ws.handshake("127.0.0.1", "/quiet");
    server.stop();
    // Both connections are gone: reads end instead of hanging.
    beast::flat_buffer buffer;
    // One code serves both reads. Each read sets it anew, so the second check doesn't see the
    // first result.
    beast::error_code ec;
    ws.read(buffer, ec);
    EXPECT_TRUE(ec);
    http::response<http::string_body> res;
    http::read(http_stream, buffer, res, ec);
    EXPECT_TRUE(ec);
}
