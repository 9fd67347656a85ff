// A LoopbackServer's bookkeeping: taking and closing its connections at stop, and what it
// tells of itself.

#include <algorithm>
#include <latch>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/error.hpp>

#include "server/net/loopback_core.h"

namespace lwnet {

namespace beast = boost::beast;

// Release is tied to destruction, so the slot goes back on every path that ends its holder,
// exceptions included.
ConnectionSlot::~ConnectionSlot() { _core->release_slot(_source); }

// Empties the server's lists in one step under the mutex and hands the connections that still
// exist to the caller as shared owners; expired entries are skipped. Both callers run shutdown()
// on the result after the lock is released.
std::vector<std::shared_ptr<Connection>> LoopbackServer::Core::take_live() {
    std::vector<std::shared_ptr<Connection>> live;
    std::lock_guard lock(mutex);
    for (auto& weak : connections)
        if (auto c = weak.lock()) live.push_back(std::move(c));
    connections.clear();
    taken = true;
    parked.clear();
    // A caller may keep a session pointer past this list, so the flag is cleared in the handle
    // itself before the list lets go.
    for (auto& handle : open_sessions) handle->_open = false;
    open_sessions.clear();
    return live;
}

// Closes everything directly on the calling thread, with no hop to a strand, so no other thread
// may be running the server's handlers meanwhile.
void LoopbackServer::Core::shutdown_all() {
    beast::error_code ec;
    acceptor.close(ec);
    accept_retry.cancel();
    for (auto& c : take_live()) c->shutdown();
}

// The same work while other threads serve the sockets: each close is posted to the executor its
// object runs on, and this thread waits. Called from the only thread that runs those executors, it
// would block forever. The posted work refers to latches on this stack frame, so the waits must
// stay.
void LoopbackServer::Core::shutdown_all_on_strands() {
    std::latch listener_closed(1);
    asio::post(accept_strand, [this, &listener_closed] {
        beast::error_code ec;
        acceptor.close(ec);
        accept_retry.cancel();
        listener_closed.count_down();
    });
    listener_closed.wait();  // no connection is accepted after this
    const std::vector<std::shared_ptr<Connection>> live = take_live();
    std::latch closed(static_cast<std::ptrdiff_t>(live.size()));
    for (const auto& c : live)
        asio::post(c->executor(), [c, &closed] {
            c->shutdown();
            closed.count_down();
        });
    // With no live connections the latch starts at zero and this returns at once.
    closed.wait();
}

void LoopbackServer::send_frames(std::vector<WsFrame> frames) {
    std::vector<std::shared_ptr<WsConnBase>> due;
    due.reserve(frames.size());
    // Every session this server hands out is one of its handles.
    for (WsFrame& f : frames)
        if (auto conn = static_cast<WsHandle&>(*f.session).hold(std::move(f.data), f.text)) due.push_back(std::move(conn));
    // This also keeps the clamp's upper bound at 1 or more, as std::clamp needs.
    if (due.empty()) return;
    // A share per socket thread: there each connection's take runs at once when its strand is
    // free, so no thread is woken once per frame.
    const std::size_t shares = std::clamp<std::size_t>(_core->threads.size(), 1, due.size());
    // Rounded up so that no connection is left over: 10 due over 4 shares gives 3, sent as 3, 3, 3
    // and 1; 5 over 4 gives 2, sent as 2, 2 and 1, one post fewer than shares.
    const std::size_t per = (due.size() + shares - 1) / shares;
    for (std::size_t from = 0; from < due.size(); from += per) {
        const auto first = due.begin() + static_cast<std::ptrdiff_t>(from);
        std::vector<std::shared_ptr<WsConnBase>> share(first, first + static_cast<std::ptrdiff_t>(std::min(per, due.size() - from)));
        asio::post(_core->io, [share = std::move(share)] {
            for (const auto& conn : share) asio::dispatch(conn->executor(), [conn] { conn->take_held(); });
        });
    }
}

// Appends without looking for an entry with the same key, so the lookup decides which one wins.
// The empty braces leave the async handler unset; route_async() does the reverse.
void LoopbackServer::route(std::string method, std::string path, HttpHandler handler, std::size_t max_body) {
    std::lock_guard lock(_core->mutex);
    _core->routes.push_back({std::move(method), std::move(path), std::move(handler), {}, max_body});
}

void LoopbackServer::route_async(std::string method, std::string path, AsyncHttpHandler handler, std::size_t max_body) {
    std::lock_guard lock(_core->mutex);
    _core->routes.push_back({std::move(method), std::move(path), {}, std::move(handler), max_body});
}

void LoopbackServer::websocket(std::string path, WsEndpoint endpoint) {
    std::lock_guard lock(_core->mutex);
    _core->endpoints.emplace_back(std::move(path), std::move(endpoint));
}

std::uint16_t LoopbackServer::port() const { return _core->port; }
bool LoopbackServer::is_tls() const { return _core->tls.has_value(); }

// The reference points into the core and lasts only as long as the server.
const std::string& LoopbackServer::certificate_pem() const { return _core->certificate_pem; }

// The result counts io_context handlers, socket completions included, not just route handlers.
std::size_t LoopbackServer::poll() {
    if (_core->options.threaded || _core->stopped) return 0;
    return _core->io.poll();
}

std::size_t LoopbackServer::run_one_for(int ms) {
    if (_core->options.threaded || _core->stopped) return 0;
    return _core->io.run_one_for(std::chrono::milliseconds(ms));
}

std::vector<HttpExchange> LoopbackServer::received() const {
    std::lock_guard lock(_core->mutex);
    return _core->log;
}

std::size_t LoopbackServer::request_count() const {
    std::lock_guard lock(_core->mutex);
    return _core->request_total;
}

std::size_t LoopbackServer::open_websocket_count() const {
    std::lock_guard lock(_core->mutex);
    return _core->open_sessions.size();
}

std::size_t LoopbackServer::connection_count() const {
    std::lock_guard lock(_core->slot_mutex);
    return _core->live_connections;
}

std::size_t LoopbackServer::accept_failures() const { return _core->failed_accepts.load(); }

// The copies share ownership, so a session may close while the caller still holds it.
std::vector<WsSessionPtr> LoopbackServer::websocket_sessions() const {
    std::lock_guard lock(_core->mutex);
    return {_core->open_sessions.begin(), _core->open_sessions.end()};
}

}  // namespace lwnet
