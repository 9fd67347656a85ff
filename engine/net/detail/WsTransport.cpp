/*
 * Carries one client WebSocket connection, over plain TCP or TLS, from name lookup to the closing
 * of its socket. make_ws_transport() picks the stream type; start() then leads through resolve,
 * connect, an optional TLS handshake and the upgrade, each step begun by the handler of the one
 * before. Once open, a read loop fills the inbox of WebSocketPeer::Shared while a queue sends one
 * item at a time, and tick() watches for silence and stalled closes. Results reach the owner only
 * through the shared state, which is held weakly and left alone after abort().
 */
#include "engine/net/detail/WsTransport.h"

#include <chrono>
#include <optional>

#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "engine/net/detail/NetContext.h"

namespace engine {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace asio = boost::asio;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using State = WebSocketPeer::State;
using Cause = WebSocketPeer::Cause;

namespace {

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;
using Clock = std::chrono::steady_clock;

// Fractions of a millisecond are cut off: 2.5 gives 2500 ms, 0.0004 gives 0 ms.
std::chrono::milliseconds seconds_ms(double seconds) {
    return std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000.0));
}

// What a failed read says about the server.
Cause read_cause(const beast::error_code& ec) {
    if (ec == websocket::error::closed || ec == asio::error::eof || ec == asio::error::connection_reset ||
        ec == beast::error::timeout)
        return ec == beast::error::timeout ? Cause::TIMED_OUT : Cause::CLOSED_BY_SERVER;
    if (ec == websocket::error::message_too_big) return Cause::FRAME_TOO_LARGE;
    // Matches by category, so it covers the library's other WebSocket errors too. closed and
    // message_too_big belong to the same category and must be tested before this.
    if (ec.category() == make_error_code(websocket::error::closed).category() ||
        ec == websocket::condition::protocol_violation)
        return Cause::PROTOCOL_ERROR;
    return Cause::CLOSED_BY_SERVER;
}

// Must be owned by a shared_ptr before start(), since the handlers keep the object alive through
// shared_from_this(). The ticker list holds it weakly, so a pending operation or the owner decides
// how long it lives.
template <class Stream>
class WsClient final : public WsTransport,
                       public netdetail::Ticker,
                       public std::enable_shared_from_this<WsClient<Stream>> {
public:
    static constexpr bool TLS = !std::is_same_v<Stream, PlainStream>;
    std::shared_ptr<ssl::context> keep_context;  // first member: outlives the stream built on it

    // stream_args go straight to the WebSocket stream: the io_context for plain TCP, the
    // io_context and the TLS context for TLS.
    template <class... A>
    WsClient(WsConnectSettings settings, std::weak_ptr<WebSocketPeer::Shared> shared, A&&... stream_args)
        : _settings(std::move(settings)),
          _shared(std::move(shared)),
          _resolver(NetworkLoop::main().impl().io),
          _ws(std::forward<A>(stream_args)...) {}

    // Has to succeed before start(): host name and verification must be set on the TLS handle
    // before the handshake uses them.
    bool prepare() {
        if constexpr (TLS) return netdetail::prepare_tls_connection(_ws.next_layer().native_handle(), _settings.url.host);
        return true;
    }

    void start() override {
        NetworkLoop::main().impl().add_ticker(this->shared_from_this());
        // A fixed point in time, so a slow name lookup leaves less of it for the connect.
        _connect_deadline = Clock::now() + seconds_ms(_settings.connect_timeout_s);
        // One deadline covers the TCP connect and the TLS handshake; the upgrade gets what is left.
        beast::get_lowest_layer(_ws).expires_at(_connect_deadline);
        boost::system::error_code ec;
        auto address = asio::ip::make_address(_settings.url.host, ec);
        if (!ec) return connect({tcp::endpoint(address, _settings.url.port)});
        _resolver.async_resolve(_settings.url.host, std::to_string(_settings.url.port),
                                [self = this->shared_from_this()](beast::error_code rec, tcp::resolver::results_type results) {
                                    // A cancelled lookup still calls its handler, so the flag is
                                    // checked before anything is reported.
                                    if (self->_aborted) return;
                                    if (rec || results.empty())
                                        return self->fail("cannot resolve " + self->_settings.url.host, Cause::CONNECT_FAILED);
                                    std::vector<tcp::endpoint> endpoints;
                                    // All addresses are passed on, so the connect can try the next
                                    // one when one does not answer.
                                    for (const auto& entry : results) endpoints.push_back(entry.endpoint());
                                    self->connect(std::move(endpoints));
                                });
    }

    // Allowed before the connection is open: the item waits in the queue and goes out when the
    // upgrade completes. outbound_bytes is not raised here; the write handler only lowers it.
    void send(std::string data, bool text) override {
        _out.push_back({Kind(text ? Kind::TEXT : Kind::BINARY), std::move(data), 0});
        write_next();
    }

    // The close is queued behind frames already waiting, so those go out first. Without an open
    // connection there is no handshake to make, and the attempt is dropped.
    void close(int code, std::string reason) override {
        if (!_open) return abort();
        _out.push_back({Kind::CLOSE, std::move(reason), code});
        write_next();
    }

    void abort() override {
        // Set before the socket closes, so handlers that then finish with an error return early
        // and shared() gives null.
        _aborted = true;
        beast::error_code ec;
        _resolver.cancel();
        beast::get_lowest_layer(_ws).socket().close(ec);
    }

    // An open connection silent for the idle time is dropped; a ping goes out at half of it,
    // and anything the server sends (a pong included) counts as an answer.
    void check_idle(Clock::time_point now) {
        if (_settings.idle_timeout_s <= 0.0) return;
        if (!_reading) {
            // Reading waits for the owner to take frames: the silence is ours, not the server's.
            _last_heard = now;
            return;
        }
        const auto idle = std::chrono::duration_cast<Clock::duration>(seconds_ms(_settings.idle_timeout_s));
        // With an idle time of 20 s, a ping is queued after 10 s of silence and the socket closed
        // after 20 s.
        const auto silent = now - _last_heard;
        if (silent >= idle) {
            // Lets on_read() tell this close of our own from a lost connection and report
            // TIMED_OUT.
            _idle_timed_out = true;
            beast::error_code ec;
            beast::get_lowest_layer(_ws).socket().close(ec);
        } else if (silent >= idle / 2 && !_ping_out) {
            // Without this flag every poll in the second half of the idle time would queue another
            // ping; heard() clears it.
            _ping_out = true;
            _out.push_back({Kind::PING, {}, 0});
            write_next();
        }
    }

    void heard() {
        _last_heard = Clock::now();
        _ping_out = false;
    }

    void resume_reading() override {
        // The _reading test keeps a second read from starting beside a pending one, which the
        // stream does not allow.
        if (_open && !_reading && !_ended) read();
    }

    // A close handshake (ours, or one the library began after a bad frame) gets
    // CLOSE_TIMEOUT_S; then the read side is shut, which ends the handshake with
    // the library's own error, and shortly after the socket is dropped outright.
    // Real time, not the (possibly manual) clock ticks: the socket's deadlines are the library's own.
    void tick(std::uint64_t) override {
        if (!_open || _ended || _aborted) return;
        const auto now = Clock::now();
        // The stream stops counting as open once a close handshake begins, so from here on only
        // the close deadline matters.
        if (_ws.is_open()) return check_idle(now);
        if (!_closing_since) {
            _closing_since = now;
            return;
        }
        const auto waited = now - *_closing_since;
        const auto limit = std::chrono::duration_cast<Clock::duration>(seconds_ms(WebSocketPeer::CLOSE_TIMEOUT_S));
        beast::error_code ec;
        auto& socket = beast::get_lowest_layer(_ws).socket();
        // With a limit of 4 s the read side is shut after 4 s and the socket closed after 5 s. A
        // late tick still does the two steps in order, on separate polls.
        if (waited >= limit && !_read_side_shut) {
            _read_side_shut = true;
            socket.shutdown(tcp::socket::shutdown_receive, ec);
        } else if (waited >= limit + limit / 4) {
            _close_timed_out = true;
            socket.close(ec);
        }
    }

private:
    enum class Kind { TEXT, BINARY, CLOSE, PING };
    // For CLOSE, data holds the reason and code the close code; the other kinds leave code at 0,
    // and a ping has no data.
    struct Out {
        Kind kind;
        std::string data;
        int code;
    };

    // Null after abort() or once the owner has released the state, so callers check it on each
    // use.
    std::shared_ptr<WebSocketPeer::Shared> shared() const { return _aborted ? nullptr : _shared.lock(); }

    void connect(std::vector<tcp::endpoint> endpoints) {
        beast::get_lowest_layer(_ws).async_connect(
            endpoints, [self = this->shared_from_this()](beast::error_code ec, const tcp::endpoint&) {
                if (self->_aborted) return;
                if (ec)
                    return self->fail("cannot connect: " + ec.message(),
                                      ec == beast::error::timeout ? Cause::TIMED_OUT : Cause::CONNECT_FAILED);
                beast::error_code opt;
                // Small frames go out at once instead of waiting to be joined with later ones. A
                // failure here costs only latency and is ignored.
                beast::get_lowest_layer(self->_ws).socket().set_option(tcp::no_delay(true), opt);
                if constexpr (TLS) {
                    self->_ws.next_layer().async_handshake(ssl::stream_base::client, [self](beast::error_code hec) {
                        if (self->_aborted) return;
                        if (hec) return self->fail_tls(hec);
                        self->handshake();
                    });
                } else {
                    self->handshake();
                }
            });
    }

    void handshake() {
        // The upgrade has the library's own timer: the stream's deadline is lifted.
        beast::get_lowest_layer(_ws).expires_never();
        websocket::stream_base::timeout opening = websocket::stream_base::timeout::suggested(beast::role_type::client);
        // If 3 s of a 10 s deadline are used, the upgrade gets 7 s. A deadline already past would
        // give a negative time, so it is raised to 1 ms and times out almost at once.
        opening.handshake_timeout = std::max<Clock::duration>(_connect_deadline - Clock::now(), std::chrono::milliseconds(1));
        _ws.set_option(opening);
        // The headers are copied into the decorator because it runs after this method may have
        // returned. set() replaces, so of two entries with one name the last is sent.
        _ws.set_option(websocket::stream_base::decorator([headers = _settings.headers](websocket::request_type& req) {
            for (const auto& [name, value] : headers) req.set(name, value);
        }));
        // Each message leaves as a single frame.
        _ws.auto_fragment(false);
        _ws.write_buffer_bytes(64 * 1024);  // masking buffer: fewer socket writes per large frame
        // A single message above this limit fails the read with message_too_big, which on_read()
        // reports as code 1009.
        if (auto s = shared()) _ws.read_message_max(s->inbound_limit);
        _ws.async_handshake(_response, _settings.url.host_header(), _settings.url.target,
                            [self = this->shared_from_this()](beast::error_code ec) {
                                if (self->_aborted) return;
                                if (ec) {
                                    int status = static_cast<int>(self->_response.result_int());
                                    if (ec == beast::error::timeout)
                                        return self->fail("no answer to the upgrade in time", Cause::TIMED_OUT);
                                    // An answer of 403 is reported as refused with its number. A
                                    // 101 whose handshake still fails, for instance over a bad
                                    // header, goes to the general case below.
                                    if (status > 0 && status != 101)
                                        return self->fail("handshake refused: HTTP " + std::to_string(status),
                                                          Cause::HANDSHAKE_REFUSED);
                                    return self->fail("handshake failed: " + ec.message(),
                                                      ec == beast::error::timeout ? Cause::TIMED_OUT
                                                                                  : Cause::CLOSED_BY_SERVER);
                                }
                                // Our close gets the close deadline; silence is watched by tick().
                                websocket::stream_base::timeout open;
                                open.handshake_timeout = seconds_ms(WebSocketPeer::CLOSE_TIMEOUT_S);
                                // The library's idle timer and pings stay off because check_idle()
                                // does both, and it restarts the clock while reading is paused.
                                open.idle_timeout = websocket::stream_base::none();
                                open.keep_alive_pings = false;
                                self->_ws.set_option(open);
                                self->heard();
                                // The stream stores this callback and is itself a member of the
                                // client; a shared_ptr here would form a cycle and the client
                                // would not be freed.
                                std::weak_ptr<WsClient> weak = self;
                                self->_ws.control_callback([weak](websocket::frame_type, beast::string_view) {
                                    if (auto client = weak.lock()) client->heard();
                                });
                                // Must come before write_next(), which does nothing until the
                                // connection is open; that call then sends what was queued while
                                // connecting.
                                self->_open = true;
                                if (auto s = self->shared()) s->state = State::OPEN;
                                self->read();
                                self->write_next();
                            });
    }

    void read() {
        auto s = shared();
        // Once our close is under way the close itself reads up to the server's answer: a second
        // read beside it could hold the read side while the close holds the write side, and
        // neither would ever finish.
        if (!s || _ended || _close_started) return;
        // With no read pending, unread data backs up in TCP and slows the server down, instead of
        // growing the inbox.
        if (s->inbox_full()) {
            _reading = false;  // resumed when the owner takes frames
            return;
        }
        _reading = true;
        _ws.async_read(_buffer, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
            self->_reading = false;
            if (self->_aborted) return;
            self->on_read(ec);
        });
    }

    // Stores one message and reads on, or turns the error into a close code, text and cause and
    // ends the connection.
    void on_read(beast::error_code ec) {
        auto s = shared();
        if (!s) return;
        if (ec) {
            if (ec == websocket::error::closed) {
                int code = static_cast<int>(_ws.reason().code);
                // 1005 is the protocol's code for a close frame that carried no status.
                s->close_code = code == 0 ? 1005 : code;
                s->close_reason = std::string(_ws.reason().reason.c_str());
                s->error_text = "closed by the server (code " + std::to_string(s->close_code) + ")";
                s->cause = Cause::CLOSED_BY_SERVER;
            } else if (ec == websocket::error::message_too_big) {
                s->close_code = 1009;
                s->close_reason = "frame larger than the inbound buffer of " + std::to_string(s->inbound_limit) + " bytes";
                s->error_text = "frame too large: " + s->close_reason;
                s->cause = Cause::FRAME_TOO_LARGE;
            } else if (_close_timed_out || _idle_timed_out) {
                // tick() closed the socket itself, so the read error only speaks of a local abort;
                // the flags hold the real reason.
                s->error_text = _idle_timed_out ? "the server went silent" : "the close handshake did not finish in time";
                s->cause = Cause::TIMED_OUT;
            } else if (s->state != State::CLOSED) {
                s->cause = read_cause(ec);
                s->error_text = (s->cause == Cause::TIMED_OUT ? "the server went silent: " : "connection lost: ") + ec.message();
            }
            return end();
        }
        heard();
        WsFrame frame{beast::buffers_to_string(_buffer.data()), _ws.got_text()};
        _buffer.consume(_buffer.size());
        // The limit is checked before a read, not after: with a limit of 1000 and 900 bytes
        // waiting, a message of 800 is still taken and brings the total to 1700.
        s->inbox_bytes += frame.data.size();
        s->inbox.push_back(std::move(frame));
        read();
    }

    // Starts the front item if nothing is being written. Each write or ping handler clears
    // _writing, removes its item and calls this again, so order is kept and writes do not overlap.
    void write_next() {
        if (!_open || _writing || _out.empty() || _ended) return;
        _writing = true;
        Out& item = _out.front();
        auto self = this->shared_from_this();
        if (item.kind == Kind::PING) {
            _ws.async_ping({}, [self](beast::error_code) {
                self->_writing = false;
                if (self->_aborted) return;
                if (!self->_out.empty()) self->_out.pop_front();
                if (!self->_ended) self->write_next();
            });
            return;
        }
        if (item.kind == Kind::CLOSE) {
            // Keeps read() from starting another read beside the close. Items queued behind the
            // close are not sent, since its handler ends the connection instead of going on.
            _close_started = true;
            websocket::close_reason reason(static_cast<websocket::close_code>(item.code), item.data);
            _ws.async_close(reason, [self](beast::error_code) {
                self->_writing = false;
                if (self->_aborted) return;
                if (auto s = self->shared()) {
                    // The server's code and reason are taken only if it sent a close frame with a
                    // code; otherwise the shared values stay as they are.
                    if (self->_ws.reason().code != websocket::close_code::none) {
                        s->close_code = static_cast<int>(self->_ws.reason().code);
                        s->close_reason = std::string(self->_ws.reason().reason.c_str());
                    }
                }
                self->end();
            });
            return;
        }
        _ws.text(item.kind == Kind::TEXT);
        // The buffer only points at item.data, so the item must stay in the queue until this
        // handler removes it.
        _ws.async_write(asio::buffer(item.data), [self](beast::error_code ec, std::size_t) {
            self->_writing = false;
            if (self->_aborted) return;
            auto s = self->shared();
            if (!s) return;
            if (!self->_out.empty()) {
                // end() may have set the count to 0 while this write was pending; taking 500 from
                // 0 would wrap to a huge unsigned value, hence the min.
                s->outbound_bytes -= std::min(s->outbound_bytes, self->_out.front().data.size());
                self->_out.pop_front();
            }
            if (ec || self->_ended) {  // the read side reports the loss
                self->_out.clear();
                return;
            }
            self->write_next();
        });
    }

    void fail_tls(const beast::error_code& ec) {
        // The handshake error alone does not say what was wrong with the certificate; OpenSSL's
        // verify result does. X509_V_OK means the failure lay elsewhere.
        const long verify = SSL_get_verify_result(_ws.next_layer().native_handle());
        if (verify == X509_V_ERR_HOSTNAME_MISMATCH || verify == X509_V_ERR_IP_ADDRESS_MISMATCH)
            return fail("TLS: host name mismatch", Cause::HOST_NAME_MISMATCH);
        if (verify != X509_V_OK)
            return fail(std::string("TLS: certificate refused: ") + X509_verify_cert_error_string(verify),
                        Cause::CERTIFICATE_REFUSED);
        fail("TLS handshake failed: " + ec.message(), ec == beast::error::timeout ? Cause::TIMED_OUT : Cause::TLS_FAILED);
    }

    // Ends an attempt that did not reach the open state; end() does the same for an open
    // connection.
    void fail(std::string why, Cause cause) {
        if (auto s = shared()) {
            s->error_text = std::move(why);
            s->cause = cause;
            s->state = State::CLOSED;
        }
        _ended = true;
        beast::error_code ec;
        beast::get_lowest_layer(_ws).socket().close(ec);
    }

    // Both the read and the close handler can arrive here; the first one does the work and the
    // second returns.
    void end() {
        if (_ended) return;
        _ended = true;
        _open = false;
        if (auto s = shared()) {
            s->state = State::CLOSED;
            s->outbound_bytes = 0;
        }
        if (!_writing) _out.clear();  // a write in flight still reads its buffer
        beast::error_code ec;
        // Closing the socket also makes other pending operations finish, so their handlers let go
        // of the client.
        beast::get_lowest_layer(_ws).socket().close(ec);
    }

    WsConnectSettings _settings;
    std::weak_ptr<WebSocketPeer::Shared> _shared;
    tcp::resolver _resolver;
    websocket::stream<Stream> _ws;
    websocket::response_type _response;
    beast::flat_buffer _buffer;
    // A deque because appending leaves its elements in place: a pending write still points into
    // the front one.
    std::deque<Out> _out;
    Clock::time_point _connect_deadline;
    // Empty until the first tick that finds the stream closing; the close deadline counts from
    // that tick.
    std::optional<Clock::time_point> _closing_since;
    bool _read_side_shut = false;
    bool _close_started = false;
    bool _close_timed_out = false;
    bool _idle_timed_out = false;
    bool _ping_out = false;
    Clock::time_point _last_heard;
    bool _open = false;
    bool _reading = false;
    bool _writing = false;
    // _ended means the connection is over and its result was reported; _aborted means the owner
    // dropped it and nothing more may be reported.
    bool _ended = false;
    bool _aborted = false;
};

}  // namespace

// The client comes back unstarted. Null also covers the case where verification could not be set
// up for the host.
std::shared_ptr<WsTransport> make_ws_transport(const WsConnectSettings& settings,
                                               const std::shared_ptr<WebSocketPeer::Shared>& shared) {
    auto& io = NetworkLoop::main().impl().io;
    if (settings.url.is_secure()) {
        std::shared_ptr<ssl::context> context = netdetail::make_client_tls(settings.trusted_pem);
        if (!context) return nullptr;
        auto client = std::make_shared<WsClient<TlsStream>>(settings, shared, io, *context);
        client->keep_context = context;
        if (!client->prepare()) return nullptr;
        return client;
    }
    return std::make_shared<WsClient<PlainStream>>(settings, shared, io);
}

}  // namespace engine
