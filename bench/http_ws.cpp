// Loopback WebSocket round trips of 64 KiB binary frames: the engine's peer on the
// main-thread loop, next to a plain blocking library client doing the same
// exchange with the same server. Their ratio is the wrapper's overhead.

#include <benchmark/benchmark.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "engine/net/NetworkLoop.h"
#include "engine/net/WebSocketPeer.h"
#include "tests/support/net/LoopbackServer.h"

namespace {

constexpr std::size_t FRAME_BYTES = 64 * 1024;

std::unique_ptr<testnet::LoopbackServer> make_echo_server() {
    auto server = std::make_unique<testnet::LoopbackServer>();
    testnet::WsEndpoint echo;
    echo.on_message = [](const testnet::WsSessionPtr& s, const std::string& data, bool text) {
        text ? s->send_text(data) : s->send_binary(data);
    };
    server->websocket("/echo", echo);
    return server;
}

std::string payload() {
    std::string data(FRAME_BYTES, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 131);
    return data;
}

void report(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations());                                             // round trips
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(2 * FRAME_BYTES));  // out and back
}

void BM_WsRoundTrip64K(benchmark::State& state) {
    auto server = make_echo_server();
    auto& loop = engine::NetworkLoop::main();
    engine::WebSocketPeer peer;
    if (peer.connect_to_url(server->ws_url("/echo")) != engine::NetError::OK) return state.SkipWithError("connect");
    for (int i = 0; i < 5000 && peer.get_ready_state() == engine::WebSocketPeer::State::CONNECTING; ++i) loop.wait(1);
    if (peer.get_ready_state() != engine::WebSocketPeer::State::OPEN) return state.SkipWithError("not open");
    const std::string data = payload();
    for (auto _ : state) {
        peer.send_bytes(data);
        while (peer.get_available_packet_count() == 0) {
            if (peer.get_ready_state() == engine::WebSocketPeer::State::CLOSED) return state.SkipWithError("closed");
            loop.wait(5);
        }
        std::string echo = peer.get_packet();
        benchmark::DoNotOptimize(echo.data());
    }
    report(state);
    peer.close();
}
BENCHMARK(BM_WsRoundTrip64K)->UseRealTime();

void BM_WsRoundTrip64KPlainBeast(benchmark::State& state) {
    namespace beast = boost::beast;
    namespace asio = boost::asio;
    auto server = make_echo_server();
    asio::io_context io;
    beast::websocket::stream<beast::tcp_stream> ws(io);
    beast::get_lowest_layer(ws).connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), server->port()));
    beast::get_lowest_layer(ws).socket().set_option(asio::ip::tcp::no_delay(true));
    // The same stream settings as the engine's peer, so the ratio shows only the wrapper.
    ws.auto_fragment(false);
    ws.write_buffer_bytes(64 * 1024);
    ws.binary(true);
    ws.handshake("127.0.0.1:" + std::to_string(server->port()), "/echo");
    const std::string data = payload();
    beast::flat_buffer buffer;
    for (auto _ : state) {
        ws.write(asio::buffer(data));
        ws.read(buffer);
        std::string echo = beast::buffers_to_string(buffer.data());
        buffer.consume(buffer.size());
        benchmark::DoNotOptimize(echo.data());
    }
    report(state);
    beast::error_code ec;
    ws.close(beast::websocket::close_code::normal, ec);
}
BENCHMARK(BM_WsRoundTrip64KPlainBeast)->UseRealTime();

}  // namespace
