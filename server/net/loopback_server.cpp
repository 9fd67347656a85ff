#include "server/net/loopback_server.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <latch>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "server/net/handler_lane.h"
#include "server/net/loopback_core.h"
#include "server/net/self_signed_certificate.h"

namespace lwnet {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace asio = boost::asio;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
    // plain char can hold.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Splits the target at the first '?': "/a?x=1" gives path "/a" and query "x=1", and without a '?'
// the path is the whole target. Header names are lowercased, while repeated headers stay separate
// entries in arrival order.
template <class Body>
HttpExchange to_exchange(const http::request<Body>& req, std::string remote) {
    HttpExchange ex;
    ex.remote = std::move(remote);
    ex.method = std::string(req.method_string());
    ex.target = std::string(req.target());
    auto q = ex.target.find('?');
    ex.path = ex.target.substr(0, q);
    if (q != std::string::npos) ex.query = ex.target.substr(q + 1);
    for (const auto& field : req) ex.headers.emplace_back(lower(field.name_string()), std::string(field.value()));
    if constexpr (std::is_same_v<Body, http::string_body>) ex.body = req.body();
    return ex;
}

template <class Stream>
constexpr bool is_tls_stream = !std::is_same_v<Stream, beast::tcp_stream>;

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

}  // namespace

// The server's shared state is in loopback_core.h.

namespace {

// One WebSocket session from the handshake to its end. Other threads reach it only through the
// held list of WsConnBase; _out, _writing and _finished belong to the strand and have no lock. The
// read loop is what notices the end of an open session and calls finish(), whichever side closed.
template <class Stream>
class WsConn final : public WsConnBase, public std::enable_shared_from_this<WsConn<Stream>> {
public:
    WsConn(LoopbackServer::Core* core, Stream stream, WsEndpoint endpoint, std::shared_ptr<WsHandle> handle,
           std::unique_ptr<ConnectionSlot> slot)
        : _core(core), _ws(std::move(stream)), _endpoint(std::move(endpoint)), _handle(std::move(handle)),
          _slot(std::move(slot)) {}

    void start(http::request<http::string_body> req) {
        _req = std::move(req);
        _ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        // A longer message fails the read, and on_read() then ends the session.
        _ws.read_message_max(_endpoint.max_message_bytes);
        _ws.auto_fragment(false);  // one frame per message, as most servers send
        _ws.async_accept(_req, [self = this->shared_from_this()](beast::error_code ec) { self->on_accept(ec); });
    }

    // Callable from any thread. The posted handler owns a reference, so the connection outlives
    // the hop to its strand.
    void post_take() override {
        asio::post(_ws.get_executor(), [self = this->shared_from_this()] { self->take_held(); });
    }
    // Moves what was held into _out in call order, then starts one write. take_all() clears the
    // due flag under the same lock, so an item held after it causes a new take.
    void take_held() override {
        std::vector<Held> items = take_all();
        for (std::size_t i = 0; i < items.size(); ++i) {
            Held& item = items[i];
            // A drop closes the socket at once, ahead of frames still waiting in _out. The read
            // that then fails ends the session.
            if (item.kind == Kind::DROP) {
                shutdown();
                continue;
            }
            // WsHandle::hold() counts the bytes of text and binary frames, but a close reason is
            // not counted, so it must not be subtracted either.
            const bool frame = item.kind != Kind::CLOSE;
            // Nothing is written after finish(), so a late frame only gives its bytes back to the
            // counter.
            if (_finished) {
                if (frame) unqueue(item.data.size());
                continue;
            }
            _out.push_back(std::move(item));
            // _queued was raised at the send call, so it also covers frames later in this batch.
            // With a limit of 1000, three 400-byte sends before one take make 1200, and the first
            // item already trips the check; exactly 1000 would pass.
            if (frame && _handle->_queued.load() > _endpoint.max_queued_bytes) {
                // The peer takes less than it is sent: drop it rather than hold its backlog.
                _core->note("ws_dropped reason=send_queue_full session=" + std::to_string(_handle->id()));
                // clear_out() settles the items already moved to _out, this one included. The loop
                // after it settles the rest of the batch, which would otherwise stay counted in
                // _queued.
                clear_out();
                for (std::size_t rest = i + 1; rest < items.size(); ++rest)
                    if (items[rest].kind == Kind::TEXT || items[rest].kind == Kind::BINARY) unqueue(items[rest].data.size());
                return shutdown();
            }
        }
        // Does nothing while a write is in flight; its completion goes on with the queue.
        write_next();
    }
    asio::any_io_executor executor() override { return _ws.get_executor(); }
    // Closes the TCP socket with no close frame and no TLS goodbye. Pending operations then
    // complete with an error, and their handlers do the cleaning up. A repeated call only sets the
    // ignored error code.
    void shutdown() override {
        beast::error_code ec;
        beast::get_lowest_layer(_ws).socket().close(ec);
    }

private:
    void on_accept(beast::error_code ec) {
        // _open is still false here, so finish() tidies up without calling on_close for a session
        // that never opened.
        if (ec) return finish(1006, "");
        {
            std::lock_guard lock(_core->mutex);
            // Accepted while stop() closes everything: it never opens.
            if (_core->taken) return shutdown();
            _handle->_open = true;
            _core->open_sessions.push_back(_handle);
        }
        // The first read starts from the completion, so on_open has returned before any message is
        // taken from the socket.
        _core->lane->call(_ws.get_executor(), [self = this->shared_from_this()] {
            if (self->_endpoint.on_open && !self->_core->stopping) self->_endpoint.on_open(self->_handle);
            return true;
        }, [self = this->shared_from_this()](bool) { self->read(); });
    }

    void read() {
        _ws.async_read(_buffer, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
            self->on_read(ec);
        });
    }

    void on_read(beast::error_code ec) {
        if (ec) {
            // A close frame may have arrived even when answering it failed.
            int code = static_cast<int>(_ws.reason().code);
            // Picks the code that on_close reports: a close frame carrying 1000 gives 1000, a
            // close frame without a code gives 1005, and a connection lost without a close frame
            // gives 1006.
            if (ec == websocket::error::closed || code != 0)
                return finish(code == 0 ? 1005 : code, std::string(_ws.reason().reason.c_str()));
            return finish(1006, "");
        }
        bool text = _ws.got_text();
        std::string data = beast::buffers_to_string(_buffer.data());
        // async_read appends to the buffer, so without this the next message would arrive with
        // this one in front of it.
        _buffer.consume(_buffer.size());
        // The next read waits for the handler: a connection's messages are handled in order, one at a time.
        _core->lane->call(_ws.get_executor(), [self = this->shared_from_this(), data = std::move(data), text] {
            if (self->_endpoint.on_message && !self->_core->stopping) self->_endpoint.on_message(self->_handle, data, text);
            return true;
        }, [self = this->shared_from_this()](bool) { self->read(); });
    }

    // Keeps to one write at a time, which the stream requires. Both take_held() and a finished
    // write call it, and _writing turns the extra calls into no-ops.
    void write_next() {
        if (_writing || _out.empty()) return;
        if (_finished) return clear_out();
        _writing = true;
        Held& item = _out.front();
        auto self = this->shared_from_this();
        // Frames queued before the close have been written by now; whatever was queued behind it
        // is discarded when the close completes. The session itself ends in the read loop.
        if (item.kind == Kind::CLOSE) {
            websocket::close_reason reason(static_cast<websocket::close_code>(item.code), item.data);
            _ws.async_close(reason, [self](beast::error_code) {
                self->_writing = false;
                self->clear_out();
            });
            return;
        }
        _ws.text(item.kind == Kind::TEXT);
        // The buffer points into the front item. A deque keeps references to its elements valid on
        // push_back, so take_held() may append while this write runs.
        _ws.async_write(asio::buffer(item.data), [self](beast::error_code wec, std::size_t) {
            self->_writing = false;
            // With _writing already false, clear_out() removes the failed front item too.
            if (wec) {
                self->clear_out();
                return;
            }
            // The bytes leave the count only once written, so queued_bytes() includes the frame in
            // flight. The front item is still there, because clear_out() spares it during a write.
            self->unqueue(self->_out.front().data.size());
            self->_out.pop_front();
            self->write_next();
        });
    }

    // Clamped so that the unsigned counter cannot wrap below zero. Other threads only add to it;
    // subtraction happens on the strand.
    void unqueue(std::size_t bytes) { _handle->_queued -= std::min(bytes, _handle->_queued.load()); }
    // Everything not yet on its way. A write in flight still reads the front item's bytes: that
    // item stays until its handler runs (freeing it under the write was a use after free).
    void clear_out() {
        // With three items and a write in flight, one is kept and two go; with no write in flight
        // all three go.
        const std::size_t keep = _writing && !_out.empty() ? 1 : 0;
        for (std::size_t i = keep; i < _out.size(); ++i)
            if (_out[i].kind != Kind::CLOSE) unqueue(_out[i].data.size());
        _out.erase(_out.begin() + static_cast<std::ptrdiff_t>(keep), _out.end());
    }

    // Runs its body once. The handle is marked closed and taken off the open list before on_close
    // is handed to the lane, so the callback sees a session that is no longer open.
    void finish(int code, const std::string& reason) {
        if (_finished) return;
        _finished = true;
        clear_out();
        bool was_open = _handle->_open.exchange(false);
        {
            std::lock_guard lock(_core->mutex);
            std::erase(_core->open_sessions, _handle);
        }
        if (was_open && _endpoint.on_close)
            _core->lane->run([self = this->shared_from_this(), code, reason] {
                if (!self->_core->stopping) self->_endpoint.on_close(self->_handle, code, reason);
            });
    }

    LoopbackServer::Core* _core;
    websocket::stream<Stream> _ws;
    WsEndpoint _endpoint;
    std::shared_ptr<WsHandle> _handle;
    http::request<http::string_body> _req;
    beast::flat_buffer _buffer;
    // While _writing is set, the front item is the one being sent.
    std::deque<Held> _out;
    bool _writing = false;
    bool _finished = false;
    // Not read here: holding it keeps the connection counted against the caps until this object is
    // destroyed.
    std::unique_ptr<ConnectionSlot> _slot;
};

// Serves one request at a time: read(), on_header(), on_read(), send(), then read() again if the
// connection is kept alive. After upgrade() its stream and slot have been moved away, so nothing
// may use them from here.
template <class Stream>
class HttpConn final : public Connection, public std::enable_shared_from_this<HttpConn<Stream>> {
public:
    HttpConn(LoopbackServer::Core* core, Stream stream, std::unique_ptr<ConnectionSlot> slot)
        : _core(core), _stream(std::move(stream)), _slot(std::move(slot)) {}

    void start() {
        if constexpr (is_tls_stream<Stream>) {
            // Bounds the handshake; read() then starts the same span afresh for the request head.
            deadline(_core->options.head_timeout_ms);
            _stream.async_handshake(ssl::stream_base::server, [self = this->shared_from_this()](beast::error_code ec) {
                if (ec) return self->shutdown();
                self->read();
            });
        } else {
            read();
        }
    }

    void shutdown() override {
        beast::error_code ec;
        beast::get_lowest_layer(_stream).socket().close(ec);
    }
    asio::any_io_executor executor() override { return _stream.get_executor(); }

private:
    // When the time runs out, the pending operation fails with a timeout and the socket is closed.
    // The deadline holds across operations until it is replaced or lifted.
    void deadline(int ms) { beast::get_lowest_layer(_stream).expires_after(std::chrono::milliseconds(ms)); }
    void no_deadline() { beast::get_lowest_layer(_stream).expires_never(); }

    // The head first: the route it names sets how much body may follow.
    void read() {
        // A parser handles a single message, so each request gets a new one. _buffer is kept,
        // since it may already hold the start of the next request.
        _parser.emplace();
        // The parser's own default would fail a long Content-Length at the head, unanswered;
        // the route's limit is set once the head names it.
        _parser->body_limit(std::numeric_limits<std::uint64_t>::max());
        // On a kept-alive connection this is also the longest idle time between two requests.
        deadline(_core->options.head_timeout_ms);
        http::async_read_header(_stream, _buffer, *_parser, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
            self->on_header(ec);
        });
    }

    void on_header(beast::error_code ec) {
        // A peer closing between requests arrives here as an error as well, and gets no reply.
        if (ec || _core->stopping) return shutdown();
        const auto& head = _parser->get();
        const std::string target(head.target());
        // The query is cut off as in to_exchange(), so the limit comes from the same route that
        // on_read() will pick: "/up?x=1" is looked up as "/up".
        const std::size_t limit = _core->body_limit(std::string(head.method_string()), target.substr(0, target.find('?')));
        // With a limit of 100, a declared length of 100 passes and 101 is refused before the body
        // is read. A chunked body declares no length, so it is caught by the parser's limit during
        // the read.
        if (const auto length = _parser->content_length(); length && *length > limit) return refuse_body();
        _parser->body_limit(limit);
        deadline(_core->options.body_timeout_ms);
        http::async_read(_stream, _buffer, *_parser, [self = this->shared_from_this()](beast::error_code rec, std::size_t) {
            if (rec == http::error::body_limit) return self->refuse_body();
            self->on_read(rec);
        });
    }

    // Too large a body: answered at once, the rest never read.
    void refuse_body() {
        // Taken from the parser because on_read() does not run for a refused request. For the same
        // reason the request is neither logged nor counted.
        _version = _parser->get().version();
        _keep_alive = false;
        _linger = true;
        send(HttpReply::text(413, "request body too large"));
    }

    // Closing with the peer's body still arriving would reset the connection before the
    // peer read the refusal: the sending side is shut, what still comes is read and
    // thrown away for a moment (never more than a little), then the socket is closed.
    void linger_close() {
        beast::error_code ec;
        beast::get_lowest_layer(_stream).socket().shutdown(tcp::socket::shutdown_send, ec);
        // Set once for the whole drain, not per read, so a peer that trickles bytes cannot extend
        // it.
        deadline(1000);
        drain();
    }
    void drain() {
        _discard.resize(16 * 1024);
        // Reads below any TLS layer, as the bytes are thrown away undecrypted.
        beast::get_lowest_layer(_stream).async_read_some(asio::buffer(_discard),
            [self = this->shared_from_this()](beast::error_code ec, std::size_t n) {
                self->_drained += n;
                // Stops at the peer's end of stream, the one-second deadline, or more than 1 MiB
                // read, whichever comes first.
                if (ec || self->_drained > (1u << 20)) return self->shutdown();
                self->drain();
            });
    }

    std::string remote() const {
        beast::error_code ec;
        const auto peer = beast::get_lowest_layer(_stream).socket().remote_endpoint(ec);
        return ec ? std::string() : peer.address().to_string();
    }

    void on_read(beast::error_code ec) {
        if (ec || _core->stopping) return shutdown();
        // A handler may take as long as it likes; send() sets a deadline again for the reply.
        no_deadline();
        http::request<http::string_body> req = _parser->release();
        HttpExchange ex = to_exchange(req, _slot ? _slot->source() : remote());
        // Recorded before routing, so requests that end in a 404 or a refused upgrade are in the
        // log too.
        _core->record(ex);
        // Kept in members because the reply may be sent long after the request object is gone.
        _version = req.version();
        _keep_alive = req.keep_alive();

        auto self = this->shared_from_this();
        if (websocket::is_upgrade(req)) {
            std::optional<WsEndpoint> endpoint = _core->find_endpoint(ex.path);
            if (!endpoint) return send(HttpReply::text(404, "not found"));
            if (!endpoint->admit) return upgrade(std::move(req), std::move(ex), std::move(*endpoint));
            // Copied out first: the endpoint is moved into the second lambda of the same call, and
            // the order in which arguments are evaluated is not fixed.
            const auto admit = endpoint->admit;
            return _core->lane->call(_stream.get_executor(), [admit, ex] { return admit(ex); },
                [self, req = std::move(req), ex, endpoint = std::move(*endpoint)](bool admitted) mutable {
                    if (!admitted) return self->send(HttpReply::text(403, "refused"));
                    self->upgrade(std::move(req), std::move(ex), std::move(endpoint));
                });
        }
        // A copy of the route, so the handler runs on its own data without holding the core's
        // mutex. A known path with another method also ends in the 404.
        const std::optional<LoopbackServer::Core::Route> route = _core->find_route(ex.method, ex.path);
        if (!route) return send(HttpReply::text(404, "not found"));
        if (!route->async)
            return _core->lane->call(_stream.get_executor(), [route = *route, ex] { return LoopbackServer::Core::run(route, ex); },
                                     [self](HttpReply reply) { self->send(std::move(reply)); });
        // May be called from any thread, and the first call wins. It holds the connection open
        // while a copy of it exists; if all copies go unused, the connection is destroyed and its
        // socket closes without a reply.
        HttpResponder respond = [self, once = std::make_shared<std::atomic<bool>>(false)](HttpReply reply) {
            if (once->exchange(true) || self->_core->stopping) return;
            // The stream is touched on its strand only. The stop flag is tested again there, as it
            // may have been raised between the post and the run.
            asio::post(self->_stream.get_executor(), [self, reply = std::move(reply)]() mutable {
                if (!self->_core->stopping) self->send(std::move(reply));
            });
        };
        _core->lane->run([async = route->async, ex = std::move(ex), respond = std::move(respond)] {
            try {
                async(ex, respond);
            } catch (const std::exception& e) {
                // Has no effect if the handler had already answered before it threw.
                respond(HttpReply::text(500, e.what()));
            }
        });
    }

    void send(HttpReply reply) {
        // A hang-up takes precedence over silence, and both over the status, headers and body,
        // which are then ignored.
        if (reply.hang_up) return shutdown();
        if (reply.silent) return park();
        // A member, since async_write reads from it until its handler runs.
        _res.emplace();
        _res->version(_version);
        _res->result(static_cast<unsigned>(reply.status));
        // insert() adds a field even when the name is present, so a reply can carry several
        // Set-Cookie headers.
        for (const auto& [name, value] : reply.headers) _res->insert(name, value);
        _res->keep_alive(_keep_alive);
        _res->body() = std::move(reply.body);
        // Has to follow the body, from whose size it sets Content-Length.
        _res->prepare_payload();
        if (reply.cut_at >= 0) return send_cut(static_cast<std::size_t>(reply.cut_at), reply.stall_after_cut);
        // A peer that does not take its answer is held no longer than a body.
        deadline(_core->options.body_timeout_ms);
        http::async_write(_stream, *_res, [self = this->shared_from_this()](beast::error_code wec, std::size_t) {
            // Tested before keep-alive: a refusal has keep-alive off and would otherwise be closed
            // at once, without the drain.
            if (!wec && self->_linger) return self->linger_close();
            if (wec || !self->_res->keep_alive()) return self->shutdown();
            self->read();
        });
    }

    // The head and the first `sent` body bytes as raw bytes, then a drop or a stall.
    void send_cut(std::size_t sent, bool stall) {
        std::ostringstream whole;
        whole << *_res;
        _raw = whole.str();
        const std::size_t body_size = _res->body().size();
        // Content-Length still names the full body, so the peer can tell that it was cut. With a
        // 120-byte head and a 50-byte body, a cut at 10 sends 170 - 50 + 10 = 130 bytes; a cut at
        // 80 is clamped to 50 and sends everything.
        _raw.resize(_raw.size() - body_size + std::min(sent, body_size));
        asio::async_write(_stream, asio::buffer(_raw), [self = this->shared_from_this(), stall](beast::error_code wec, std::size_t) {
            if (wec || !stall) return self->shutdown();
            self->park();
        });
    }

    // Held open, unanswered, until the server stops (closed at once when it is stopping).
    void park() {
        {
            std::lock_guard lock(_core->mutex);
            // The list holds a strong reference, needed because no pending operation keeps a
            // parked connection alive. The test and the push share one lock, so nothing is parked
            // after the lists were emptied.
            if (!_core->taken) return _core->parked.push_back(this->shared_from_this());
        }
        shutdown();
    }

    void upgrade(http::request<http::string_body> req, HttpExchange ex, WsEndpoint endpoint) {
        std::uint64_t id;
        {
            std::lock_guard lock(_core->mutex);
            id = _core->next_ws_id++;
        }
        no_deadline();  // the WebSocket keeps its own timeouts
        auto handle = std::make_shared<WsHandle>(id, std::move(ex));
        // The slot moves along with the stream, so the connection stays counted once, without a
        // gap, through the upgrade.
        auto conn = std::make_shared<WsConn<Stream>>(_core, std::move(_stream), std::move(endpoint), handle, std::move(_slot));
        // Weak, because the connection owns the handle: a session handle kept by user code does
        // not keep the socket alive, and its sends do nothing once the connection is gone.
        handle->_conn = conn;
        if (!_core->track(conn)) return conn->shutdown();  // on this strand, which the socket keeps
        conn->start(std::move(req));
    }

    LoopbackServer::Core* _core;
    Stream _stream;
    std::unique_ptr<ConnectionSlot> _slot;
    beast::flat_buffer _buffer;
    std::optional<http::request_parser<http::string_body>> _parser;
    std::optional<http::response<http::string_body>> _res;
    // Major times ten plus minor: 11 is HTTP/1.1.
    unsigned _version = 11;
    bool _keep_alive = false;
    bool _linger = false;
    std::string _discard;  // a refused body's bytes, read to be dropped
    std::size_t _drained = 0;
    std::string _raw;  // a cut-off answer as sent
};

}  // namespace

// One accept is pending at a time. Each completion arms the next one, directly or through the
// retry timer, except when the server is stopping.
void LoopbackServer::Core::accept_next() {
    // Each connection on a strand of its own: with several io threads, one socket's handlers never overlap.
    acceptor.async_accept(asio::make_strand(io), [self = this](beast::error_code ec, tcp::socket socket) {
        if (self->stopping) return;
        if (ec) {
            // Out of file descriptors (or any other failure): the listener must not stop for
            // good, so it tries again shortly; the pending connections wait in the backlog.
            ++self->failed_accepts;
            self->note("accept_failed port=" + std::to_string(self->port) + " error=" + ec.message());
            self->accept_retry.expires_after(std::chrono::milliseconds(self->options.accept_retry_ms));
            self->accept_retry.async_wait([self](beast::error_code wec) {
                if (!wec && !self->stopping) self->accept_next();
            });
            return;
        }
        beast::error_code peer_ec;
        const auto peer = socket.remote_endpoint(peer_ec);
        // A peer that is already gone has no address to count, so it is closed like one over a
        // cap.
        std::unique_ptr<ConnectionSlot> slot = peer_ec ? nullptr : self->take_slot(peer.address().to_string());
        if (!slot) {
            beast::error_code close_ec;
            socket.close(close_ec);  // over a cap: closed before anything is read
            return self->accept_next();
        }
        // The error is ignored: the connection works without the option.
        socket.set_option(tcp::no_delay(true), peer_ec);
        if (self->tls) {
            auto conn = std::make_shared<HttpConn<TlsStream>>(self, TlsStream(std::move(socket), *self->tls), std::move(slot));
            if (self->track(conn)) conn->start();
            else conn->shutdown();
        } else {
            auto conn = std::make_shared<HttpConn<PlainStream>>(self, PlainStream(std::move(socket)), std::move(slot));
            if (self->track(conn)) conn->start();
            else conn->shutdown();
        }
        self->accept_next();
    });
}

// --- LoopbackServer ---

LoopbackServer::LoopbackServer() : LoopbackServer(Options{}) {}

LoopbackServer::LoopbackServer(Options options) : _core(std::make_unique<Core>()) {
    _core->options = std::move(options);
    // Threaded with io_threads at 0 still gets one thread; unthreaded gets none, whatever
    // io_threads says.
    const std::size_t io_threads = _core->options.threaded ? std::max<std::size_t>(1, _core->options.io_threads) : 0;
    _core->lane.emplace(_core->io, io_threads > 1);
    if (_core->options.tls) {
        SelfSignedCertificate cert = SelfSignedCertificate::make_self_signed(_core->options.tls_hosts);
        _core->certificate_pem = cert.certificate_pem;
        _core->tls.emplace(ssl::context::tls_server);
        _core->tls->use_certificate_chain(asio::buffer(cert.certificate_pem));
        _core->tls->use_private_key(asio::buffer(cert.private_key_pem), ssl::context::pem);
    }
    tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), _core->options.port);
    _core->acceptor.open(endpoint.protocol());
    _core->acceptor.set_option(tcp::acceptor::reuse_address(true));
    // Throws when the port is taken, so the constructor fails before any thread is started.
    _core->acceptor.bind(endpoint);
    _core->acceptor.listen();
    // Read back because a configured port of 0 lets the system choose.
    _core->port = _core->acceptor.local_endpoint().port();
    _core->accept_next();
    if (_core->options.threaded) {
        // Keeps run() from returning while nothing is pending; stop() releases it.
        _core->work.emplace(_core->io.get_executor());
        for (std::size_t i = 0; i < io_threads; ++i)
            _core->threads.emplace_back([core = _core.get()] {
                for (;;) {
                    try {
                        // Returns normally once the context is stopped, which ends the thread.
                        // After an exception run() may be entered again without a restart.
                        core->io.run();
                        return;
                    } catch (...) {
                        // A throwing handler must not take the server down with it.
                    }
                }
            });
    }
}

LoopbackServer::~LoopbackServer() { stop(); }

// Joins the io threads, so it must not be called from one of them. A later call returns at once,
// which lets the destructor follow an explicit stop.
void LoopbackServer::stop() {
    if (_core->stopped) return;
    _core->stopped = true;
    // Raised before any socket closes, so the handlers this aborts neither start another accept
    // nor call into user code.
    _core->stopping = true;
    if (_core->threads.size() > 1) {
        // Has to come before io.stop(): it waits for work on the strands, which the io threads
        // must still be running.
        _core->shutdown_all_on_strands();
        _core->work.reset();
        _core->io.stop();
        for (std::thread& thread : _core->threads) thread.join();
    } else if (_core->options.threaded) {
        // With a single io thread, posting the shutdown puts it between handlers, so it does not
        // overlap one that is using a socket.
        asio::post(_core->io, [core = _core.get()] {
            core->shutdown_all();
            core->work.reset();
            core->io.stop();
        });
        _core->threads.front().join();
    } else {
        _core->shutdown_all();
    }
    // Let aborted operations unwind, then drop what is left with the io_context.
    _core->io.restart();
    // Runs the handlers that are ready, without waiting for more. The restart before it is needed
    // because a stopped context runs nothing.
    _core->io.poll();
}

}  // namespace lwnet
