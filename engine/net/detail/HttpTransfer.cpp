/*
 * Runs one HTTP request on the main network loop, from name lookup through TLS, the request and
 * the answer's body, and reports the outcome through the completion callback. Each step is an
 * asynchronous operation whose handler starts the next: begin_hop, resolve, connect, send,
 * read_header, on_header, then read_body and on_body in turn until the body is done. A redirect
 * rewrites the settings and starts again at begin_hop. Errors in the handlers end in finish, as
 * success does; it closes the sockets, settles the temporary file and calls the listener. The
 * _finished flag and the hop number keep late handlers from acting.
 */
#include "engine/net/detail/HttpTransfer.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include "engine/core/Clock.h"

namespace engine {

namespace beast = boost::beast;
namespace http = beast::http;
namespace asio = boost::asio;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using Result = HttpRequest::Result;

namespace {

constexpr std::uint32_t HEADER_LIMIT = 64 * 1024;

http::verb to_verb(HttpRequest::Method method) {
    switch (method) {
        case HttpRequest::Method::GET: return http::verb::get;
        case HttpRequest::Method::HEAD: return http::verb::head;
        case HttpRequest::Method::POST: return http::verb::post;
        case HttpRequest::Method::PUT: return http::verb::put;
        case HttpRequest::Method::DELETE: return http::verb::delete_;
        case HttpRequest::Method::OPTIONS: return http::verb::options;
        case HttpRequest::Method::PATCH: return http::verb::patch;
    }
    return http::verb::get;
}

// 300 and 304 are left out, so they reach the listener as ordinary answers.
bool is_redirect(int status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

bool same_origin(const UrlParts& a, const UrlParts& b) {
    return a.scheme == b.scheme && a.host == b.host && a.port == b.port;
}

bool is_quiet_end(const beast::error_code& ec) {
    return ec == http::error::end_of_stream || ec == http::error::partial_message || ec == asio::error::eof ||
           ec == asio::error::connection_reset || ec == ssl::error::stream_truncated;
}

bool is_parse_error(const beast::error_code& ec) { return ec.category() == http::make_error_code(http::error::bad_version).category(); }

// A name beside the target that no other download of the same target picks.
std::string part_path_for(const std::string& target) {
    // Seeded once per thread. Twelve hex digits give 16^12, about 2.8e14, names, so "save.bin"
    // becomes something like "save.bin.04be19c7a2d3.part".
    static thread_local std::mt19937_64 source{std::random_device{}()};
    constexpr char digits[] = "0123456789abcdef";
    std::string suffix(12, '0');
    for (char& c : suffix) c = digits[source() % 16];
    return target + "." + suffix + ".part";
}

}  // namespace

bool same_header_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The sockets and parser of the current hop (a redirect starts a new hop).
struct HttpRequest::Transfer::Wire {
    Transfer& owner;
    tcp::resolver resolver;
    std::optional<beast::tcp_stream> plain;
    std::optional<beast::ssl_stream<beast::tcp_stream>> tls;
    std::shared_ptr<ssl::context> tls_context;
    http::request<http::string_body> req;
    beast::flat_buffer buffer;
    std::optional<http::response_parser<http::buffer_body>> parser;
    std::vector<char> chunk;
    std::string body;
    std::ofstream file;
    std::string part_path;  // the download's temporary file while it exists
    int redirects = 0;
    std::uint64_t hop = 0;  // handlers of an older hop are ignored

    explicit Wire(Transfer& t) : owner(t), resolver(NetworkLoop::main().impl().io) {}
    ~Wire() { discard_part(); }

    // Drops the temporary file of an unfinished download; the target is never touched.
    void discard_part() {
        // Closed first, because some platforms refuse to remove an open file. Clearing part_path
        // afterwards makes a second call, such as the destructor's, do nothing.
        if (file.is_open()) file.close();
        if (part_path.empty()) return;
        std::error_code ec;
        std::filesystem::remove(part_path, ec);
        part_path.clear();
    }

    // Moves the finished download onto its target; false (temporary file gone) when that fails.
    bool commit_part() {
        file.close();
        if (!file) {  // the last buffered bytes could not be written
            discard_part();
            return false;
        }
        std::error_code ec;
        std::filesystem::rename(part_path, owner._settings.download_file, ec);
        if (ec) {
            discard_part();
            return false;
        }
        part_path.clear();
        return true;
    }

    // Needs a hop in progress: begin_hop fills either tls or plain, and with neither set this
    // would read an empty optional.
    beast::tcp_stream& lowest() { return tls ? beast::get_lowest_layer(*tls) : *plain; }

    template <class F>
    void with_stream(F&& f) {
        if (tls)
            f(*tls);
        else
            f(*plain);
    }

    // Operations still pending complete with an error after this; their handlers run later and are
    // stopped by guard. Errors from closing are dropped, since the sockets are given up anyway.
    void close() {
        beast::error_code ec;
        resolver.cancel();
        if (plain) plain->socket().close(ec);
        if (tls) beast::get_lowest_layer(*tls).socket().close(ec);
    }

    // Handler guard: the transfer is alive (captured), not finished, and this hop is current.
    auto guard(std::uint64_t for_hop) {
        // The captured shared pointer keeps the transfer, and with it this Wire, alive until the
        // handler is gone, so the raw this in the handlers stays valid. A handler from hop 1 that
        // runs after a redirect has made hop 2 gets false and returns.
        return [self = owner.shared_from_this(), for_hop, this]() { return !self->_finished && hop == for_hop; };
    }

    bool begin_hop() {
        close();
        ++hop;
        plain.reset();
        tls.reset();
        // Bytes left over from the last answer would otherwise be parsed as the start of the next
        // one.
        buffer.clear();
        parser.reset();
        const UrlParts& url = owner._settings.url;
        auto& io = NetworkLoop::main().impl().io;
        if (url.is_secure()) {
            if (!tls_context) tls_context = netdetail::make_client_tls(owner._settings.trusted_pem);
            if (!tls_context) return false;
            tls.emplace(io, *tls_context);
            if (!netdetail::prepare_tls_connection(tls->native_handle(), url.host)) return false;
        } else {
            plain.emplace(io);
        }
        build_request();
        resolve();
        return true;
    }

    void build_request() {
        const HttpTransferSettings& s = owner._settings;
        req = {};
        req.method(to_verb(s.method));
        req.target(s.url.target);
        req.version(11);
        req.set(http::field::host, s.url.host_header());
        // insert keeps repeated names, where set would replace them. The connection field comes
        // after, so a caller's value gives way to "close": each hop uses a connection of its own.
        for (const auto& [name, value] : s.headers) req.insert(name, value);
        req.set(http::field::connection, "close");
        req.body() = s.body;
        // Sets Content-Length from the body, so it has to follow the assignment to body().
        req.prepare_payload();
    }

    void resolve() {
        const UrlParts& url = owner._settings.url;
        boost::system::error_code ec;
        auto address = asio::ip::make_address(url.host, ec);
        if (!ec) {
            connect({tcp::endpoint(address, url.port)});
            return;
        }
        auto alive = guard(hop);
        resolver.async_resolve(url.host, std::to_string(url.port),
                               [this, alive](beast::error_code rec, tcp::resolver::results_type results) {
                                   if (!alive()) return;
                                   if (rec || results.empty()) return owner.finish(Result::CANT_RESOLVE);
                                   std::vector<tcp::endpoint> endpoints;
                                   for (const auto& entry : results) endpoints.push_back(entry.endpoint());
                                   connect(std::move(endpoints));
                               });
    }

    void connect(std::vector<tcp::endpoint> endpoints) {
        auto alive = guard(hop);
        lowest().async_connect(endpoints, [this, alive](beast::error_code ec, const tcp::endpoint&) {
            if (!alive()) return;
            if (ec) return owner.finish(Result::CANT_CONNECT);
            beast::error_code opt;
            lowest().socket().set_option(tcp::no_delay(true), opt);
            if (tls) {
                tls->async_handshake(ssl::stream_base::client, [this, alive](beast::error_code hec) {
                    if (!alive()) return;
                    if (hec) {
                        // The verify result tells a wrong host name from an untrusted certificate;
                        // X509_V_OK means the handshake failed for another reason, and
                        // _tls_failure stays as it was.
                        const long verify = SSL_get_verify_result(tls->native_handle());
                        if (verify == X509_V_ERR_HOSTNAME_MISMATCH || verify == X509_V_ERR_IP_ADDRESS_MISMATCH)
                            owner._tls_failure = HttpRequest::TlsFailure::HOST_NAME_MISMATCH;
                        else if (verify != X509_V_OK)
                            owner._tls_failure = HttpRequest::TlsFailure::CERTIFICATE_REFUSED;
                        return owner.finish(Result::TLS_HANDSHAKE_ERROR);
                    }
                    send();
                });
            } else {
                send();
            }
        });
    }

    void send() {
        auto alive = guard(hop);
        with_stream([&](auto& stream) {
            http::async_write(stream, req, [this, alive](beast::error_code ec, std::size_t) {
                if (!alive()) return;
                if (ec) return owner.finish(Result::CONNECTION_ERROR);
                read_header();
            });
        });
    }

    void read_header() {
        // A parser serves one message only. The limits must be set before the header is read, as a
        // Content-Length over body_limit is refused at that point.
        parser.emplace();
        parser->header_limit(HEADER_LIMIT);
        // A negative limit means none. boost::none has to say so, because an untouched parser
        // keeps Beast's default cap.
        std::int64_t limit = owner._settings.body_limit;
        if (limit >= 0)
            parser->body_limit(static_cast<std::uint64_t>(limit));
        else
            parser->body_limit(boost::none);
        // A HEAD answer may state a Content-Length without sending a body; unless told to skip,
        // the parser would wait for those bytes.
        if (owner._settings.method == HttpRequest::Method::HEAD) parser->skip(true);
        auto alive = guard(hop);
        with_stream([&](auto& stream) {
            http::async_read_header(stream, buffer, *parser, [this, alive](beast::error_code ec, std::size_t) {
                if (!alive()) return;
                on_header(ec);
            });
        });
    }

    void on_header(beast::error_code ec) {
        // The order counts: body_limit, end_of_stream and partial_message all belong to the
        // category that is_parse_error accepts, so tested later they would be reported as
        // REQUEST_FAILED.
        if (ec == http::error::body_limit) return owner.finish(Result::BODY_SIZE_LIMIT_EXCEEDED);
        if (ec && is_quiet_end(ec)) return owner.finish(Result::NO_RESPONSE);
        if (ec && is_parse_error(ec)) return owner.finish(Result::REQUEST_FAILED);
        if (ec) return owner.finish(Result::CONNECTION_ERROR);

        const auto& head = parser->get();
        const int status = static_cast<int>(head.result_int());
        if (is_redirect(status) && owner._settings.max_redirects > 0) {
            auto location = head.find(http::field::location);
            if (location != head.end()) return follow(status, std::string(location->value()));
        }
        if (auto length = parser->content_length()) owner._body_size = static_cast<std::int64_t>(*length);
        // A HEAD answer has no body: it must not replace the target with an empty file.
        if (!owner._settings.download_file.empty() && owner._settings.method != HttpRequest::Method::HEAD) {
            // Written beside the target and moved onto it only when complete, so that no
            // reader ever takes a cut-off download for the whole file.
            part_path = part_path_for(owner._settings.download_file);
            file.open(part_path, std::ios::binary | std::ios::trunc);
            if (!file) {
                part_path.clear();
                return owner.finish(Result::DOWNLOAD_FILE_CANT_OPEN, status);
            }
        }
        chunk.resize(owner._settings.chunk_size);
        read_body();
    }

    void follow(int status, const std::string& location) {
        // With max_redirects at 2, the third redirect ends here; at 0 on_header does not call this
        // and hands the redirect over as an ordinary answer.
        if (redirects >= owner._settings.max_redirects) return owner.finish(Result::REDIRECT_LIMIT_REACHED, status);
        std::optional<UrlParts> next = Uri::resolve(owner._settings.url, location);
        if (!next || next->is_websocket()) return owner.finish(Result::REQUEST_FAILED, status);
        // Never fall back from TLS to plain text on a server's word.
        if (owner._settings.url.is_secure() && !next->is_secure()) return owner.finish(Result::REQUEST_FAILED, status);
        HttpTransferSettings& s = owner._settings;
        if (s.redirect_check && !s.redirect_check(next->origin() + next->target))
            return owner.finish(Result::REQUEST_FAILED, status);
        if (!same_origin(s.url, *next)) {
            // Credentials were meant for the first origin only: never carried on, and the
            // request without them is not what the caller asked for.
            const bool carries_credentials = std::any_of(s.headers.begin(), s.headers.end(), [](const auto& h) {
                return same_header_name(h.first, "authorization") || same_header_name(h.first, "cookie");
            });
            if (carries_credentials) return owner.finish(Result::REQUEST_FAILED, status);
        }
        ++redirects;
        // 307 and 308 repeat the request with method and body unchanged. Where the method becomes
        // GET, the body goes, and Content-Type with it, as it described that body.
        if (status == 303 || ((status == 301 || status == 302) && s.method == HttpRequest::Method::POST)) {
            s.method = HttpRequest::Method::GET;
            s.body.clear();
            std::erase_if(s.headers, [](const auto& h) { return same_header_name(h.first, "content-type"); });
        }
        s.url = *next;
        // Start the next hop outside this handler: it replaces the streams.
        asio::post(NetworkLoop::main().impl().io, [this, self = owner.shared_from_this()] {
            if (self->_finished) return;
            if (!begin_hop()) owner.finish(Result::TLS_HANDSHAKE_ERROR);
        });
    }

    void read_body() {
        // Tested before each read, so an answer without a body ends here at once. This is the one
        // place that reports SUCCESS.
        if (parser->is_done()) return owner.finish(Result::SUCCESS, static_cast<int>(parser->get().result_int()));
        auto& b = parser->get().body();
        b.data = chunk.data();
        b.size = chunk.size();
        b.more = true;
        auto alive = guard(hop);
        with_stream([&](auto& stream) {
            http::async_read(stream, buffer, *parser, [this, alive](beast::error_code ec, std::size_t) {
                if (!alive()) return;
                on_body(ec);
            });
        });
    }

    void on_body(beast::error_code ec) {
        // need_buffer only says that chunk is full and more body may follow.
        if (ec == http::error::need_buffer) ec = {};
        const int status = static_cast<int>(parser->get().result_int());
        // The body's size field now counts the room left: with a chunk of 1000 and 300 left, 700
        // bytes arrived. They are stored before ec is judged, so bytes that came along with an
        // error still count.
        const std::size_t got = chunk.size() - parser->get().body().size;
        if (got > 0) {
            if (file.is_open()) {
                file.write(chunk.data(), static_cast<std::streamsize>(got));
                if (!file) return owner.finish(Result::DOWNLOAD_FILE_WRITE_ERROR, status);
            } else {
                body.append(chunk.data(), got);
            }
            owner._downloaded += static_cast<std::int64_t>(got);
        }
        if (ec == http::error::body_limit) return owner.finish(Result::BODY_SIZE_LIMIT_EXCEEDED, status);
        if (ec == http::error::bad_chunk || ec == http::error::bad_chunk_extension)
            return owner.finish(Result::CHUNKED_BODY_SIZE_MISMATCH, status);
        // A chunked body ends with its own last chunk, so a connection closed before that means a
        // cut-off body.
        if (ec && parser->chunked() && is_quiet_end(ec)) return owner.finish(Result::CHUNKED_BODY_SIZE_MISMATCH, status);
        if (ec) return owner.finish(Result::CONNECTION_ERROR, status);
        read_body();
    }

    std::vector<std::string> header_lines() const {
        std::vector<std::string> lines;
        if (!parser) return lines;
        for (const auto& field : parser->get()) lines.push_back(std::string(field.name_string()) + ": " + std::string(field.value()));
        return lines;
    }
};

HttpRequest::Transfer::Transfer(HttpTransferSettings settings, HttpCompletion done)
    : _settings(std::move(settings)), _done(std::move(done)) {}

HttpRequest::Transfer::~Transfer() {
    if (_wire) _wire->close();
}

// The transfer must already be held by a shared_ptr, as shared_from_this is used here. When this
// returns false the listener is not called; the return value is the only report.
bool HttpRequest::Transfer::start() {
    _wire = std::make_unique<Wire>(*this);
    // Set once for the whole transfer, so redirects share the time and do not renew it. Zero
    // leaves the transfer without a deadline.
    if (_settings.timeout_usec > 0) _deadline_usec = Clock::ticks_usec() + _settings.timeout_usec;
    NetworkLoop::main().impl().add_ticker(shared_from_this());
    if (!_wire->begin_hop()) {
        _finished = true;
        _wire->close();
        return false;
    }
    return true;
}

void HttpRequest::Transfer::cancel() {
    // Set first so that the handlers of the operations closed below, and tick, find the transfer
    // finished. With _done dropped, the listener is not called.
    _finished = true;
    _done = nullptr;
    if (_wire) {
        _wire->close();
        _wire->discard_part();
    }
}

void HttpRequest::Transfer::tick(std::uint64_t now_usec) {
    if (!_finished && _deadline_usec > 0 && now_usec >= _deadline_usec) finish(Result::TIMEOUT);
}

void HttpRequest::Transfer::finish(Result result, int status) {
    if (_finished) return;
    _finished = true;
    auto keep = shared_from_this();  // the listener may drop the last owner
    _wire->close();
    std::vector<std::string> headers = _wire->header_lines();
    std::string body = std::move(_wire->body);
    // A failure after the header still reports the answer's status: a timeout halfway through the
    // body of a 200 gives TIMEOUT with 200.
    if (result != Result::SUCCESS && status == 0 && _wire->parser && _wire->parser->is_header_done())
        status = static_cast<int>(_wire->parser->get().result_int());
    // Only the whole body of a 2xx answer becomes the file; an error page never does.
    if (!_wire->part_path.empty()) {
        // A 404 read to its end is still SUCCESS: the temporary file goes, the target stays, and
        // body is empty because the page went to the file.
        if (result == Result::SUCCESS && status >= 200 && status < 300) {
            if (!_wire->commit_part()) result = Result::DOWNLOAD_FILE_WRITE_ERROR;
        } else {
            _wire->discard_part();
        }
    }
    // Moved to a local first, so the callable outlives its own call even if the listener calls
    // cancel, which clears _done.
    HttpCompletion done = std::move(_done);
    _done = nullptr;
    if (done) done(result, status, std::move(headers), std::move(body));
}

}  // namespace engine
