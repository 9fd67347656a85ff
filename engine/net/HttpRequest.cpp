/*
 * Checks a request's URL and header lines, hands the node's settings to a Transfer and relays its
 * outcome through request_completed. The node is busy exactly while _transfer is set: request sets
 * it, and the completion callback, a failed start or cancel_request clears it. Byte counts are
 * copied into the _last fields before a finished or cancelled transfer is let go, so the getters
 * can still answer afterwards.
 */
#include "engine/net/HttpRequest.h"

#include <cctype>

#include "engine/core/ObjectRef.h"
#include "engine/net/NetworkLoop.h"
#include "engine/net/detail/HttpTransfer.h"

namespace engine {

namespace {

// The characters HTTP allows in a header name. The parameter is unsigned because isalnum is
// undefined for negative char values.
bool is_token_char(unsigned char c) {
    return std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// "Name: value" -> pair; false for a line that could smuggle another header or a bad name.
bool parse_header_line(std::string_view line, std::pair<std::string, std::string>& out) {
    // Covers the value as well as the name: "X: a\r\nY: b" would otherwise go out as two headers.
    for (unsigned char c : line)
        if (c == '\r' || c == '\n' || c == 0) return false;
    // Splits at the first colon, so a value may hold more of them: "X-Time: 10:30" gives "X-Time"
    // and "10:30". A line starting with a colon has no name and is refused.
    auto colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    std::string_view name = line.substr(0, colon);
    // A space is no token character, so "Name : value" is refused too.
    for (unsigned char c : name)
        if (!is_token_char(c)) return false;
    // An empty value is accepted: "X-Empty:" yields an empty string.
    out = {std::string(name), std::string(trim(line.substr(colon + 1)))};
    return true;
}

}  // namespace

HttpRequest::HttpRequest(std::string name) : Node(std::move(name)) {}

// A transfer still running must not outlive the node as an active request, so it is cancelled
// here.
HttpRequest::~HttpRequest() { cancel_request(); }

NetError HttpRequest::request(std::string_view url, const std::vector<std::string>& headers, Method method,
                              std::string_view body) {
    // This and the checks below return before any member changes, so a refused call leaves the
    // last request's figures readable.
    if (_transfer) return NetError::ERR_BUSY;
    std::optional<UrlParts> parts = Uri::parse(url);
    if (!parts) return NetError::ERR_INVALID_PARAMETER;
    if (parts->is_websocket()) return NetError::ERR_UNSUPPORTED;

    HttpTransferSettings settings;
    settings.method = method;
    settings.url = *parts;
    for (const auto& line : headers) {
        std::pair<std::string, std::string> header;
        // One malformed line refuses the whole request, even when the lines before it were fine.
        if (!parse_header_line(line, header)) return NetError::ERR_INVALID_PARAMETER;
        // The transfer owns these: they must match the connection and the body.
        if (same_header_name(header.first, "host") || same_header_name(header.first, "content-length") ||
            same_header_name(header.first, "transfer-encoding") || same_header_name(header.first, "connection"))
            continue;
        settings.headers.push_back(std::move(header));
    }
    settings.body = std::string(body);
    // Seconds become microseconds: 2.5 gives 2500000. Zero and negative values both become 0,
    // which means no time limit.
    settings.timeout_usec = _timeout > 0.0 ? static_cast<std::uint64_t>(_timeout * 1e6) : 0;
    // Any negative limit selects the default, not just -1, while 0 is passed on as a real limit.
    if (_body_size_limit >= 0)
        settings.body_limit = _body_size_limit;
    else
        settings.body_limit = _download_file.empty() ? DEFAULT_BODY_SIZE_LIMIT : -1;
    settings.max_redirects = _max_redirects;
    settings.redirect_check = _redirect_check;
    settings.download_file = _download_file;
    settings.chunk_size = static_cast<std::size_t>(_chunk_size);
    settings.trusted_pem = _trusted_pem;

    // The callback keeps this reference instead of `this`, and checks it before use, because the
    // node may be gone by the time the transfer reports.
    ObjectRef<HttpRequest> self(this);
    auto transfer = std::make_shared<Transfer>(
        std::move(settings), [self](Result result, int status, std::vector<std::string> lines, std::string data) {
            HttpRequest* request = self.get();
            if (!request) return;
            if (request->_transfer) {
                // These must be read before the reset below, which gives up the node's hold on the
                // transfer.
                request->_last_downloaded = request->_transfer->downloaded();
                request->_last_body_size = request->_transfer->body_size();
                request->_tls_failure = request->_transfer->tls_failure();
            }
            // Not busy any more before listeners run, so they may start the next request here.
            request->_transfer.reset();
            // Keep this last: a listener may already have started a new request when emit returns,
            // and later writes to the node would disturb it.
            request->request_completed.emit(result, status, lines, data);
        });
    // Clears the previous request's figures only once every check has passed; -1 stands for a
    // length not yet known.
    _last_downloaded = 0;
    _last_body_size = -1;
    _tls_failure = TlsFailure::NONE;
    NetworkLoop::main().attach_current();
    // Set before start() so the node already counts as busy. The local pointer keeps the transfer
    // alive during the call even if its callback clears the member.
    _transfer = transfer;
    if (!transfer->start()) {
        _transfer.reset();
        return NetError::ERR_TLS;
    }
    return NetError::OK;
}

void HttpRequest::cancel_request() {
    if (!_transfer) return;
    // The counts are saved before the transfer goes, so progress stays readable after a cancel.
    // The TLS failure is left as request() set it, at NONE.
    _last_downloaded = _transfer->downloaded();
    _last_body_size = _transfer->body_size();
    _transfer->cancel();
    _transfer.reset();
}

bool HttpRequest::is_busy() const { return _transfer != nullptr; }

std::int64_t HttpRequest::get_downloaded_bytes() const {
    return _transfer ? _transfer->downloaded() : _last_downloaded;
}

std::int64_t HttpRequest::get_body_size() const { return _transfer ? _transfer->body_size() : _last_body_size; }

const char* HttpRequest::result_name(Result result) {
    // There is no default case, so compilers can warn when a new enumerator lacks a name; the
    // return after the switch covers values outside the enum.
    switch (result) {
        case Result::SUCCESS: return "SUCCESS";
        case Result::CHUNKED_BODY_SIZE_MISMATCH: return "CHUNKED_BODY_SIZE_MISMATCH";
        case Result::CANT_CONNECT: return "CANT_CONNECT";
        case Result::CANT_RESOLVE: return "CANT_RESOLVE";
        case Result::CONNECTION_ERROR: return "CONNECTION_ERROR";
        case Result::TLS_HANDSHAKE_ERROR: return "TLS_HANDSHAKE_ERROR";
        case Result::NO_RESPONSE: return "NO_RESPONSE";
        case Result::BODY_SIZE_LIMIT_EXCEEDED: return "BODY_SIZE_LIMIT_EXCEEDED";
        case Result::BODY_DECOMPRESS_FAILED: return "BODY_DECOMPRESS_FAILED";
        case Result::REQUEST_FAILED: return "REQUEST_FAILED";
        case Result::DOWNLOAD_FILE_CANT_OPEN: return "DOWNLOAD_FILE_CANT_OPEN";
        case Result::DOWNLOAD_FILE_WRITE_ERROR: return "DOWNLOAD_FILE_WRITE_ERROR";
        case Result::REDIRECT_LIMIT_REACHED: return "REDIRECT_LIMIT_REACHED";
        case Result::TIMEOUT: return "TIMEOUT";
    }
    return "UNKNOWN_ERROR";
}

const char* HttpRequest::method_name(Method method) {
    switch (method) {
        case Method::GET: return "GET";
        case Method::HEAD: return "HEAD";
        case Method::POST: return "POST";
        case Method::PUT: return "PUT";
        case Method::DELETE: return "DELETE";
        case Method::OPTIONS: return "OPTIONS";
        case Method::PATCH: return "PATCH";
    }
    return "UNKNOWN";
}

}  // namespace engine
