/*
 * Blocks the caller while it pumps the network loop and the game socket by hand, until a condition
 * holds, the connection goes or a real-time deadline passes. Both entry points build on
 * `read_until` and report only a timeout as text; a lost connection counts as nothing left to wait
 * for.
 */
#include "src/dev/world_catch_up.h"

#include <chrono>
#include <cstdint>

#include "engine/core/Clock.h"
#include "engine/net/NetworkLoop.h"
#include "server/local_world.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/outfit_db.h"

namespace game {
namespace {

using Deadline = std::chrono::steady_clock::time_point;

Deadline deadline_in(double seconds) {
    return std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

std::string within(double seconds) { return " within " + std::to_string(static_cast<int>(seconds)) + " s"; }

// Reads the game socket until `done` holds; false once the deadline passed or the connection went.
template <typename Done>
bool read_until(WebSocketServiceNew& socket, Deadline deadline, Done done) {
    // The condition is tested before the connection and the deadline, so one that already holds
    // succeeds even when time is up.
    while (!done()) {
        if (!socket.is_connected_to_server() || std::chrono::steady_clock::now() >= deadline) return false;
        // The wait lets network work arrive, and the socket then handles it with a delta of zero,
        // so its own timers gain no time.
        engine::NetworkLoop::main().wait(1);
        socket._process(0.0);
    }
    return true;
}

// A ping and its pong: everything the world sent before answering it has been handled.
bool round_trip(WebSocketServiceNew& socket, Deadline deadline) {
    const auto stamp = static_cast<std::int64_t>(engine::Clock::ticks_msec());
    if (!socket.send_message("ping", {{"timestamp", stamp}})) return false;
    // Compared with `>=`, so the pong of a later ping also counts.
    return read_until(socket, deadline, [&] { return socket.last_pong_timestamp() >= stamp; });
}

}  // namespace

std::string WorldCatchUp::wait(lw::LocalWorld& world, double timeout_s) {
    WebSocketServiceNew* socket = WebSocketServiceNew::get();
    if (!socket || !socket->is_connected_to_server()) return {};
    // One deadline covers all the stages below: if the first ping takes 20 of 30 seconds, 10
    // remain for the tick, the second ping and the sheets together.
    const Deadline deadline = deadline_in(timeout_s);
    if (!round_trip(*socket, deadline)) {
        if (!socket->is_connected_to_server()) return {};  // the run ended the connection itself
        return "the world did not answer a ping" + within(timeout_s);
    }
    if (!world.requests_ticked()) {
        const bool ticked = read_until(*socket, deadline, [&] { return world.requests_ticked(); });
        if (!socket->is_connected_to_server()) return {};
        if (!ticked) return "the world ran no tick over the client's requests" + within(timeout_s);
        // The first pong may have come before the tick, so a second round trip is needed to take
        // in what the tick sent.
        if (!round_trip(*socket, deadline) && socket->is_connected_to_server())
            return "the world did not answer a ping after its tick" + within(timeout_s);
    }
    // The outfits the answers named: decoded on the loader's threads, placed here.
    OutfitDB* outfits = OutfitDB::get();
    if (outfits && !read_until(*socket, deadline, [&] { return outfits->poll_sheets(-1); }) &&
        socket->is_connected_to_server())
        return "the outfit sheets were not decoded" + within(timeout_s);
    return {};
}

std::string WorldCatchUp::keep_pings_answered(double timeout_s) {
    WebSocketServiceNew* socket = WebSocketServiceNew::get();
    // Stops one short of the last permitted count: were the limit 5, it would wait until 3 or
    // fewer pings are open. The lambda uses `socket` unchecked, so the null test must stay ahead
    // of it in the condition below.
    const auto answered = [&] {
        return socket->unanswered_pings() < WebSocketServiceNew::MAX_UNANSWERED_PINGS - 1;
    };
    if (!socket || !socket->is_connected_to_server() || answered()) return {};
    if (read_until(*socket, deadline_in(timeout_s), answered) || !socket->is_connected_to_server()) return {};
    return "the world answered none of " + std::to_string(socket->unanswered_pings()) + " pings" + within(timeout_s);
}

}  // namespace game
