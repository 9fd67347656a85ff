#pragma once
// A real HTTP + WebSocket server on 127.0.0.1: the local world serves on it, and
// the tests stand in for remote services with it. It binds an ephemeral port (or the
// one asked for) when constructed.
//
//   lwnet::LoopbackServer server;                       // own thread, plain HTTP
//   server.route("POST", "/login", [](const lwnet::HttpExchange& ex) {
//       return lwnet::HttpReply::json(200, R"({"ok":true})");
//   });
//   server.route("GET", "/players/*", ...);               // trailing '*' matches a prefix
//   server.route("GET", "/slow", [](auto&) { return lwnet::HttpReply::no_answer(); });
//
//   lwnet::WsEndpoint echo;
//   echo.on_message = [](const lwnet::WsSessionPtr& s, const std::string& data, bool text) {
//       text ? s->send_text(data) : s->send_binary(data);
//   };
//   echo.on_open = [](const lwnet::WsSessionPtr& s) { s->send_text("hello " + s->query_param("name")); };
//   server.websocket("/ws", echo);                         // an endpoint with no handlers stays silent
//
//   server.http_url("/login")     -> "http://127.0.0.1:<port>/login"   (https:// with tls)
//   server.ws_url("/ws?ticket=x") -> "ws://127.0.0.1:<port>/ws?ticket=x" (wss:// with tls)
//
// Threads: by default the server runs its own thread and every handler runs there;
// guard state that the test thread reads with a mutex or atomics. With
// Options::io_threads past one the sockets are served on that many, and the handlers
// still run one at a time, in order. With Options::threaded = false nothing runs until
// the test calls poll().
// WsSession methods may be called from any thread; they queue work on the server.
//
// TLS: Options::tls = true serves https/wss with a self-signed certificate made at
// start for 127.0.0.1 and localhost; certificate_pem() is what a test trusts.
//
// The destructor (or stop()) closes the listener and every connection and joins
// the thread; handlers never run after it returns.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lwnet {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One request as the server received it.
struct HttpExchange {
    std::string method;   // "GET", "POST", ...
    std::string target;   // path and query as sent: "/a/b?x=1"
    std::string path;     // "/a/b"
    std::string query;    // "x=1" (raw)
    HeaderList headers;   // names in lower case, in arrival order
    std::string body;
    std::string remote;   // the peer's address, "127.0.0.1"

    // First header with this name (any case); empty when absent.
    [[nodiscard]] std::string header(std::string_view name) const;
    [[nodiscard]] bool has_header(std::string_view name) const;
    // Percent-decoded value of a query parameter ('+' reads as a space); empty when absent.
    [[nodiscard]] std::string query_param(std::string_view key) const;
};

// What a route answers.
struct HttpReply {
    int status = 200;
    HeaderList headers;  // added as given; Content-Length is set by the server
    std::string body;
    bool silent = false;   // never answer: the connection stays open, unanswered, until the server stops
    bool hang_up = false;  // close the connection without answering
    // >= 0: announce the whole body but send only this many bytes of it, then drop the
    // connection (with `stall_after_cut`, hold it open instead until the server stops).
    std::int64_t cut_at = -1;
    bool stall_after_cut = false;

    static HttpReply json(int status, std::string body);
    static HttpReply text(int status, std::string body);
    static HttpReply no_answer();
    static HttpReply close_without_answer();
    static HttpReply redirect(int status, std::string location);
    // A body that stops after `sent` bytes: a lost connection, or a stall with `stall`.
    static HttpReply cut_off(int status, std::string body, std::size_t sent, bool stall = false);
};

using HttpHandler = std::function<HttpReply(const HttpExchange&)>;
// A route that answers later, from any thread: it calls `respond` once (a call after the
// server stopped goes nowhere).
using HttpResponder = std::function<void(HttpReply)>;
using AsyncHttpHandler = std::function<void(const HttpExchange&, HttpResponder respond)>;

// The server's side of one WebSocket connection.
class WsSession {
public:
    virtual ~WsSession() = default;
    [[nodiscard]] virtual std::uint64_t id() const = 0;
    [[nodiscard]] virtual const HttpExchange& handshake() const = 0;  // the upgrade request
    [[nodiscard]] const std::string& path() const { return handshake().path; }
    [[nodiscard]] const std::string& query() const { return handshake().query; }
    [[nodiscard]] std::string query_param(std::string_view key) const { return handshake().query_param(key); }
    [[nodiscard]] virtual bool is_open() const = 0;
    // Frames go out in call order; a close is sent after the frames queued before it.
    virtual void send_text(std::string data) = 0;
    virtual void send_binary(std::string data) = 0;
    virtual void close(int code = 1000, std::string reason = "") = 0;
    // Drops the TCP connection without a close frame.
    virtual void drop() = 0;
    // Bytes handed to send_*() that the peer's socket has not taken yet.
    [[nodiscard]] virtual std::size_t queued_bytes() const = 0;
};
using WsSessionPtr = std::shared_ptr<WsSession>;

// A frame for one session, handed over with others (LoopbackServer::send_frames).
struct WsFrame {
    WsSessionPtr session;
    std::string data;
    bool text = false;
};

struct WsEndpoint {
    // Decides on the upgrade request; refused upgrades get HTTP 403 and never open.
    std::function<bool(const HttpExchange&)> admit;
    std::function<void(const WsSessionPtr&)> on_open;
    std::function<void(const WsSessionPtr&, const std::string& data, bool text)> on_message;
    // After the connection ended: the peer's close code (1006 when it vanished) and reason.
    std::function<void(const WsSessionPtr&, int code, const std::string& reason)> on_close;
    std::size_t max_message_bytes = 64u * 1024u * 1024u;
    // Unsent bytes a connection may hold; past it the connection is dropped (a peer that
    // never reads cannot grow the server).
    std::size_t max_queued_bytes = 64u * 1024u * 1024u;
};

class LoopbackServer {
public:
    struct Options {
        bool threaded = true;  // false: the test drives it with poll()
        // Threaded: the threads that read and write the sockets. Past one, the handlers still
        // run one at a time, in order (on a strand of their own), while the sockets' work spreads.
        std::size_t io_threads = 1;
        bool tls = false;
        // Names the self-signed certificate covers (IP addresses or DNS names).
        std::vector<std::string> tls_hosts{"127.0.0.1", "localhost"};
        // 0: an ephemeral port. A taken port throws std::system_error from the constructor.
        std::uint16_t port = 0;
        // Connections held at once, in all and from one address; one past them is closed at accept.
        std::size_t max_connections = 1024;
        std::size_t max_connections_per_source = 256;
        // A request's head (and the wait for the next one) and its body must arrive within
        // these; an answer must be taken within the body's time.
        int head_timeout_ms = 10'000;
        int body_timeout_ms = 30'000;
        // The largest request body of a route that names none; a larger one is answered 413 unread.
        std::size_t max_body_bytes = 64u * 1024u * 1024u;
        // Requests kept for received() (0: none; a server facing real clients keeps none).
        std::size_t max_logged_requests = 10'000;
        // After an accept failed (out of file descriptors), how long before the next try.
        int accept_retry_ms = 100;
        std::function<void(const std::string&)> log{};  // notable events (accept failures); none: quiet
    };

    LoopbackServer();
    explicit LoopbackServer(Options options);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Routes and endpoints may be added at any time; a later one for the same key wins.
    // `max_body` 0: Options::max_body_bytes.
    void route(std::string method, std::string path, HttpHandler handler, std::size_t max_body = 0);
    void route_async(std::string method, std::string path, AsyncHttpHandler handler, std::size_t max_body = 0);
    void websocket(std::string path, WsEndpoint endpoint);

    [[nodiscard]] std::uint16_t port() const;
    [[nodiscard]] bool is_tls() const;
    [[nodiscard]] std::string base_url() const;  // "http://127.0.0.1:<port>"
    [[nodiscard]] std::string http_url(std::string_view target) const;
    [[nodiscard]] std::string ws_url(std::string_view target) const;
    // PEM of the self-signed certificate (empty without TLS).
    [[nodiscard]] const std::string& certificate_pem() const;

    // Polled mode: runs whatever is ready now; returns the number of handlers run.
    std::size_t poll();
    // Polled mode: waits up to `ms` for one handler to run.
    std::size_t run_one_for(int ms);

    // Every request received so far (WebSocket upgrades included), in order.
    [[nodiscard]] std::vector<HttpExchange> received() const;
    [[nodiscard]] std::size_t request_count() const;
    [[nodiscard]] std::size_t open_websocket_count() const;
    // TCP connections held now (HTTP and WebSocket), and accepts that failed so far.
    [[nodiscard]] std::size_t connection_count() const;
    [[nodiscard]] std::size_t accept_failures() const;
    // The WebSocket sessions that are open now, oldest first. A client can see its
    // socket open a moment before the server lists it: wait_until() the count first.
    [[nodiscard]] std::vector<WsSessionPtr> websocket_sessions() const;

    // Frames for many of this server's sessions at once, each in its session's call order as
    // send_text()/send_binary() would: the sockets' threads take them in one hand-off each,
    // not one per frame (a tick sends to every player).
    void send_frames(std::vector<WsFrame> frames);

    void stop();

    struct Core;

private:
    std::unique_ptr<Core> _core;
};

// Waits (real time, polling every millisecond) until done() holds; false after timeout_ms.
// For state the threaded server changes; engine clients are pumped by their own loop.
bool wait_until(const std::function<bool()>& done, int timeout_ms = 5000);

// Binds and releases a port on 127.0.0.1, so that a connection to it is refused.
[[nodiscard]] std::uint16_t unused_port();

}  // namespace lwnet
