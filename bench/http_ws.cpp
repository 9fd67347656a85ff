// The game socket's round trip over loopback: a small request (a step, a chat line, about
// 60 bytes) answered by one frame of the sizes the world sends, from a few hundred bytes
// (an update of a quiet view) to a few KiB (an update of a crowd), by the local world's own
// server code. The client is the engine's peer on the main-thread loop, as the game reads
// it; beside it a plain blocking library client does the same exchange with the same
// server, and their ratio is the wrapper's overhead.

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "engine/net/NetworkLoop.h"
#include "engine/net/WebSocketPeer.h"
#include "server/net/loopback_server.h"

namespace {

constexpr std::size_t REQUEST_BYTES = 60;
// The answers in turn: mostly quiet views, now and then a crowd or a burst of events.
constexpr std::array<std::size_t, 8> ANSWER_BYTES = {320, 480, 900, 320, 1500, 640, 2600, 4800};

std::size_t mix_bytes() {
    std::size_t sum = 0;
    for (const std::size_t n : ANSWER_BYTES) sum += n;
    return sum;
}

std::string filled(std::size_t bytes, int seed) {
    std::string data(bytes, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 131 + static_cast<std::size_t>(seed));
    return data;
}

// Each request is answered with the next frame of the mix, as the world answers a step.
struct AnswerServer {
    lwnet::LoopbackServer server;
    std::array<std::string, ANSWER_BYTES.size()> answers;
    std::atomic<std::size_t> next{0};

    AnswerServer() {
        for (std::size_t i = 0; i < answers.size(); ++i) answers[i] = filled(ANSWER_BYTES[i], static_cast<int>(i));
        lwnet::WsEndpoint game;
        game.on_message = [this](const lwnet::WsSessionPtr& s, const std::string&, bool) {
            s->send_binary(answers[next.fetch_add(1) % answers.size()]);
        };
        server.websocket("/ws", game);
    }
};

void report(benchmark::State& state) {
    const auto rounds = static_cast<std::int64_t>(state.iterations());
    state.SetItemsProcessed(rounds);  // round trips
    state.SetBytesProcessed(rounds * static_cast<std::int64_t>(REQUEST_BYTES) +
                            rounds * static_cast<std::int64_t>(mix_bytes() / ANSWER_BYTES.size()));
    state.counters["answer_bytes_mean"] = static_cast<double>(mix_bytes()) / static_cast<double>(ANSWER_BYTES.size());
}

void BM_WsRoundTripGameMix(benchmark::State& state) {
    AnswerServer answers;
    auto& loop = engine::NetworkLoop::main();
    engine::WebSocketPeer peer;
    if (peer.connect_to_url(answers.server.ws_url("/ws")) != engine::NetError::OK) return state.SkipWithError("connect");
    for (int i = 0; i < 5000 && peer.get_ready_state() == engine::WebSocketPeer::State::CONNECTING; ++i) loop.wait(1);
    if (peer.get_ready_state() != engine::WebSocketPeer::State::OPEN) return state.SkipWithError("not open");
    const std::string request = filled(REQUEST_BYTES, 7);
    for (auto _ : state) {
        peer.send_bytes(request);
        while (peer.get_available_packet_count() == 0) {
            if (peer.get_ready_state() == engine::WebSocketPeer::State::CLOSED) return state.SkipWithError("closed");
            loop.wait(5);
        }
        std::string answer = peer.get_packet();
        benchmark::DoNotOptimize(answer.data());
    }
    report(state);
    peer.close();
}
BENCHMARK(BM_WsRoundTripGameMix)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_WsRoundTripGameMixPlainBeast(benchmark::State& state) {
    namespace beast = boost::beast;
    namespace asio = boost::asio;
    AnswerServer answers;
    asio::io_context io;
    beast::websocket::stream<beast::tcp_stream> ws(io);
    beast::get_lowest_layer(ws).connect(
        asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), answers.server.port()));
    beast::get_lowest_layer(ws).socket().set_option(asio::ip::tcp::no_delay(true));
    // The same stream settings as the engine's peer, so the ratio shows only the wrapper.
    ws.auto_fragment(false);
    ws.write_buffer_bytes(64 * 1024);
    ws.binary(true);
    ws.handshake("127.0.0.1:" + std::to_string(answers.server.port()), "/ws");
    const std::string request = filled(REQUEST_BYTES, 7);
    beast::flat_buffer buffer;
    for (auto _ : state) {
        ws.write(asio::buffer(request));
        ws.read(buffer);
        std::string answer = beast::buffers_to_string(buffer.data());
        buffer.consume(buffer.size());
        benchmark::DoNotOptimize(answer.data());
    }
    report(state);
    beast::error_code ec;
    ws.close(beast::websocket::close_code::normal, ec);
}
BENCHMARK(BM_WsRoundTripGameMixPlainBeast)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
