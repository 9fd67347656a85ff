#include "src/dev/world_catch_up.h"

#include <chrono>
#include <cstdint>

#include "engine/core/Clock.h"
#include "engine/net/NetworkLoop.h"
#include "server/local_world.h"
#include "src/services/web_socket_service_new.h"

namespace game {
namespace {

using Deadline = std::chrono::steady_clock::time_point;

// Reads the game socket until `done` holds; false once the deadline passed or the connection went.
template <typename Done>
bool read_until(WebSocketServiceNew& socket, Deadline deadline, Done done) {
    while (!done()) {
        if (!socket.is_connected_to_server() || std::chrono::steady_clock::now() >= deadline) return false;
        engine::NetworkLoop::main().wait(1);
        socket._process(0.0);
    }
    return true;
}

// A ping and its pong: everything the world sent before answering it has been handled.
bool round_trip(WebSocketServiceNew& socket, Deadline deadline) {
    const auto stamp = static_cast<std::int64_t>(engine::Clock::ticks_msec());
    if (!socket.send_message("ping", {{"timestamp", stamp}})) return false;
    return read_until(socket, deadline, [&] { return socket.last_pong_timestamp() >= stamp; });
}

}  // namespace

std::string WorldCatchUp::wait(lw::LocalWorld& world, double timeout_s) {
    WebSocketServiceNew* socket = WebSocketServiceNew::get();
    if (!socket || !socket->is_connected_to_server()) return {};
    const Deadline deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(timeout_s));
    const std::string waited = " within " + std::to_string(static_cast<int>(timeout_s)) + " s";
    if (!round_trip(*socket, deadline)) {
        if (!socket->is_connected_to_server()) return {};  // the run ended the connection itself
        return "the world did not answer a ping" + waited;
    }
    if (world.requests_ticked()) return {};
    const bool ticked = read_until(*socket, deadline, [&] { return world.requests_ticked(); });
    if (!ticked && socket->is_connected_to_server()) return "the world ran no tick over the client's requests" + waited;
    if (ticked && !round_trip(*socket, deadline) && socket->is_connected_to_server())
        return "the world did not answer a ping after its tick" + waited;
    return {};
}

}  // namespace game
