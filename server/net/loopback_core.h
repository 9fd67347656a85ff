#pragma once
// A LoopbackServer's shared state: its connections as the server holds them, the caps'
// counts, routes, endpoints and open sessions. Only the server's own files include this.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include "server/net/handler_lane.h"
#include "server/net/loopback_server.h"

namespace lwnet {

namespace asio = boost::asio;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

struct Connection {
    virtual ~Connection() = default;
    virtual void shutdown() = 0;  // on its own executor only
    [[nodiscard]] virtual asio::any_io_executor executor() = 0;
};

// One accepted TCP connection counted against the caps while it lives.
class ConnectionSlot {
public:
    ConnectionSlot(LoopbackServer::Core* core, std::string source) : _core(core), _source(std::move(source)) {}
    ~ConnectionSlot();
    ConnectionSlot(const ConnectionSlot&) = delete;
    ConnectionSlot& operator=(const ConnectionSlot&) = delete;
    [[nodiscard]] const std::string& source() const { return _source; }

private:
    LoopbackServer::Core* _core;
    std::string _source;
};

struct WsConnBase : Connection {
    enum class Kind { TEXT, BINARY, CLOSE, DROP };
    struct Held {
        Kind kind;
        std::string data;
        int code = 0;
    };
    // What was handed to the connection waits here, in call order, until its own executor
    // takes it: a frame handed over in a batch and a close or frame handed over alone never
    // pass each other. True when no take is on its way: the caller then sees that one runs.
    bool hold(Held item) {
        std::lock_guard lock(_held_mutex);
        _held.push_back(std::move(item));
        return !std::exchange(_take_due, true);
    }
    // Held frames, a close or a drop, handed over one at a time, each taken on its own.
    void enqueue(Held item) {
        if (hold(std::move(item))) post_take();
    }
    virtual void post_take() = 0;
    virtual void take_held() = 0;  // on its own executor only

protected:
    std::vector<Held> take_all() {
        std::lock_guard lock(_held_mutex);
        _take_due = false;
        return std::exchange(_held, {});
    }

private:
    std::mutex _held_mutex;
    std::vector<Held> _held;
    bool _take_due = false;
};

class WsHandle final : public WsSession {
public:
    WsHandle(std::uint64_t id, HttpExchange handshake) : _id(id), _handshake(std::move(handshake)) {}
    std::uint64_t id() const override { return _id; }
    const HttpExchange& handshake() const override { return _handshake; }
    bool is_open() const override { return _open.load(); }
    void send_text(std::string data) override { send(std::move(data), true); }
    void send_binary(std::string data) override { send(std::move(data), false); }
    std::size_t queued_bytes() const override { return _queued.load(); }
    void close(int code, std::string reason) override {
        if (auto c = _conn.lock()) c->enqueue({WsConnBase::Kind::CLOSE, std::move(reason), code});
    }
    void drop() override {
        if (auto c = _conn.lock()) c->enqueue({WsConnBase::Kind::DROP, {}, 0});
    }
    // A frame held for a take run by the caller: the connection when that take is due
    // (none when the connection is gone or a take is already on its way).
    std::shared_ptr<WsConnBase> hold(std::string data, bool text) {
        auto c = _conn.lock();
        if (!c) return nullptr;
        _queued += data.size();
        return c->hold({text ? WsConnBase::Kind::TEXT : WsConnBase::Kind::BINARY, std::move(data), 0}) ? c : nullptr;
    }

    std::weak_ptr<WsConnBase> _conn;
    std::atomic<bool> _open{false};
    // Counted here, at the call, so that the caller sees its own sends at once.
    std::atomic<std::size_t> _queued{0};

private:
    void send(std::string data, bool text) {
        if (auto c = hold(std::move(data), text)) c->post_take();
    }

    std::uint64_t _id;
    HttpExchange _handshake;
};

struct LoopbackServer::Core {
    struct Route {
        std::string method;
        std::string path;
        HttpHandler handler;
        AsyncHttpHandler async;
        std::size_t max_body = 0;
    };

    Options options;
    // Declared before the io_context: connections destroyed with its handlers still use it.
    std::optional<ssl::context> tls;
    std::string certificate_pem;
    // The caps' counts: before the io_context too, as connections release their slots.
    mutable std::mutex slot_mutex;
    std::size_t live_connections = 0;
    std::map<std::string, std::size_t> per_source;  // address -> live connections from it
    std::atomic<std::size_t> failed_accepts{0};
    asio::io_context io;
    // The listener and its retry timer keep to a strand of their own; each connection has its own.
    asio::strand<asio::io_context::executor_type> accept_strand{asio::make_strand(io)};
    tcp::acceptor acceptor{accept_strand};
    std::uint16_t port = 0;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::vector<std::thread> threads;
    std::atomic<bool> stopping{false};
    bool stopped = false;
    asio::steady_timer accept_retry{accept_strand};
    std::optional<HandlerLane> lane;  // made with the options

    mutable std::mutex mutex;  // guards everything below
    std::vector<Route> routes;
    std::vector<std::pair<std::string, WsEndpoint>> endpoints;
    std::vector<HttpExchange> log;
    std::size_t request_total = 0;
    std::vector<std::weak_ptr<Connection>> connections;
    std::vector<std::shared_ptr<Connection>> parked;  // silent HTTP exchanges, held open
    std::vector<std::shared_ptr<WsHandle>> open_sessions;
    std::uint64_t next_ws_id = 1;
    bool taken = false;  // take_live() ran: nothing is tracked or listed open after it

    void record(const HttpExchange& ex) {
        std::lock_guard lock(mutex);
        ++request_total;
        if (options.max_logged_requests == 0) return;
        if (log.size() >= options.max_logged_requests) log.erase(log.begin());
        log.push_back(ex);
    }

    void note(const std::string& line) const {
        if (options.log) lane->run([this, line] { options.log(line); });
    }

    // A slot for a connection from `source`, or none when a cap is reached.
    std::unique_ptr<ConnectionSlot> take_slot(const std::string& source) {
        {
            std::lock_guard lock(slot_mutex);
            std::size_t& mine = per_source[source];
            if (live_connections >= options.max_connections || mine >= options.max_connections_per_source) {
                if (mine == 0) per_source.erase(source);
                return nullptr;
            }
            ++mine;
            ++live_connections;
        }
        return std::make_unique<ConnectionSlot>(this, source);
    }
    void release_slot(const std::string& source) {
        std::lock_guard lock(slot_mutex);
        --live_connections;
        if (const auto it = per_source.find(source); it != per_source.end() && --it->second == 0) per_source.erase(it);
    }

    // False once stop() took the live connections: the caller closes this one itself (with
    // several io threads an upgrade or an accept can finish while stop() runs).
    [[nodiscard]] bool track(const std::shared_ptr<Connection>& conn) {
        std::lock_guard lock(mutex);
        if (taken) return false;
        std::erase_if(connections, [](const auto& w) { return w.expired(); });
        connections.push_back(conn);
        return true;
    }

    std::optional<WsEndpoint> find_endpoint(const std::string& path) const {
        std::lock_guard lock(mutex);
        for (auto it = endpoints.rbegin(); it != endpoints.rend(); ++it)
            if (it->first == path) return it->second;
        return std::nullopt;
    }

    // The route for the method and path: the last exact match, else the longest prefix.
    std::optional<Route> find_route(const std::string& method, const std::string& path) const {
        std::lock_guard lock(mutex);
        const Route* found = nullptr;
        std::size_t best = 0;
        for (auto it = routes.rbegin(); it != routes.rend(); ++it) {
            if (it->method != "*" && it->method != method) continue;
            if (it->path == path) return *it;
            if (!it->path.empty() && it->path.back() == '*') {
                std::string_view prefix(it->path.data(), it->path.size() - 1);
                if (path.starts_with(prefix) && prefix.size() + 1 > best) {
                    best = prefix.size() + 1;
                    found = &*it;
                }
            }
        }
        return found ? std::optional(*found) : std::nullopt;
    }

    std::size_t body_limit(const std::string& method, const std::string& path) const {
        const std::optional<Route> route = find_route(method, path);
        return route && route->max_body > 0 ? route->max_body : options.max_body_bytes;
    }

    static HttpReply run(const Route& route, const HttpExchange& ex) {
        try {
            return route.handler(ex);
        } catch (const std::exception& e) {
            return HttpReply::text(500, e.what());
        }
    }

    void accept_next();
    // Every connection, taken off the lists.
    std::vector<std::shared_ptr<Connection>> take_live();
    void shutdown_all();
    // With several io threads: each socket is closed on its own strand, the listener on its
    // own, and this waits until all are (never two threads on one socket).
    void shutdown_all_on_strands();
};

}  // namespace lwnet
