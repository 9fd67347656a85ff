#pragma once
// One HTTP(S) request at a time, as a node: request() starts it, the answer (or
// the failure) arrives later through `request_completed` on the main thread,
// from the network stage of the frame. TLS verifies the peer against the system
// store and the host name (or address) in the URL, with SNI; plain HTTP only for
// http:// addresses. The body kept in memory is bounded.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Signal.h"
#include "engine/net/NetError.h"

namespace engine {

class HttpRequest : public Node {
public:
    enum class Method { GET, HEAD, POST, PUT, DELETE, OPTIONS, PATCH };

    // The transport's outcome; the HTTP status is reported apart from it.
    enum class Result {
        SUCCESS,
        CHUNKED_BODY_SIZE_MISMATCH,
        CANT_CONNECT,
        CANT_RESOLVE,
        CONNECTION_ERROR,
        TLS_HANDSHAKE_ERROR,
        NO_RESPONSE,
        BODY_SIZE_LIMIT_EXCEEDED,
        BODY_DECOMPRESS_FAILED,
        REQUEST_FAILED,
        DOWNLOAD_FILE_CANT_OPEN,
        DOWNLOAD_FILE_WRITE_ERROR,
        REDIRECT_LIMIT_REACHED,
        TIMEOUT,
    };

    // Why a TLS handshake failed, when the certificate check says so.
    enum class TlsFailure { NONE, CERTIFICATE_REFUSED, HOST_NAME_MISMATCH };

    // Bound of a body kept in memory unless set otherwise.
    static constexpr std::int64_t DEFAULT_BODY_SIZE_LIMIT = 64ll * 1024 * 1024;
    static constexpr int DEFAULT_MAX_REDIRECTS = 8;

    explicit HttpRequest(std::string name = "HTTPRequest");
    ~HttpRequest() override;

    // Starts a request. `headers` are "Name: value" lines (Host and Content-Length
    // are set here). ERR_BUSY while one is in flight; ERR_INVALID_PARAMETER for a
    // malformed URL or header line; ERR_UNSUPPORTED for a ws(s):// address.
    NetError request(std::string_view url, const std::vector<std::string>& headers = {}, Method method = Method::GET,
                     std::string_view body = {});
    // Forgets the request in flight: no signal follows for it.
    void cancel_request();
    [[nodiscard]] bool is_busy() const;

    // Seconds from request() until the whole answer is in; 0 waits for ever.
    // Measured on the engine clock, so a manual test clock moves it.
    void set_timeout(double seconds) { _timeout = seconds; }
    [[nodiscard]] double get_timeout() const { return _timeout; }
    // Largest body accepted; -1 means DEFAULT_BODY_SIZE_LIMIT in memory and no bound for a download file.
    void set_body_size_limit(std::int64_t bytes) { _body_size_limit = bytes; }
    [[nodiscard]] std::int64_t get_body_size_limit() const { return _body_size_limit; }
    // Redirects followed before REDIRECT_LIMIT_REACHED; 0 hands 3xx answers back as they are.
    void set_max_redirects(int count) { _max_redirects = count; }
    [[nodiscard]] int get_max_redirects() const { return _max_redirects; }
    // Asked before every redirect is followed, with the next absolute address; false ends the
    // request with REQUEST_FAILED (and the 3xx status) before anything is sent there. Besides
    // it, a request carrying an Authorization or Cookie header never follows a redirect to
    // another origin: the credentials were meant for the first one only.
    using RedirectCheck = std::function<bool(const std::string& next_url)>;
    void set_redirect_check(RedirectCheck check) { _redirect_check = std::move(check); }
    // When set, the body is written as it arrives to a temporary file beside this path and the
    // signal's body is empty. Only the whole body of a 2xx answer is moved onto the path; on any
    // other outcome (error status, time-out, cancel, size limit, lost connection) the temporary
    // file is removed and a file already at the path stays as it was.
    void set_download_file(std::string path) { _download_file = std::move(path); }
    [[nodiscard]] const std::string& get_download_file() const { return _download_file; }
    void set_download_chunk_size(int bytes) { _chunk_size = bytes > 0 ? bytes : 65536; }
    [[nodiscard]] int get_download_chunk_size() const { return _chunk_size; }
    // Roots trusted by this object's connections besides the system store and the
    // process-wide ones (PEM; empty for none). Checked when a request starts.
    void set_trusted_certificates(std::string pem) { _trusted_pem = std::move(pem); }

    // Progress of the request in flight (or the last one).
    [[nodiscard]] std::int64_t get_downloaded_bytes() const;
    [[nodiscard]] std::int64_t get_body_size() const;  // announced length, -1 when unknown
    // What the certificate check said about the last request that ended in TLS_HANDSHAKE_ERROR.
    [[nodiscard]] TlsFailure get_tls_failure() const { return _tls_failure; }

    // (result, HTTP status or 0, response header lines "Name: value", body bytes)
    Signal<Result, int, const std::vector<std::string>&, const std::string&> request_completed;

    [[nodiscard]] static const char* result_name(Result result);
    [[nodiscard]] static const char* method_name(Method method);

    class Transfer;

private:
    double _timeout = 0.0;
    std::int64_t _body_size_limit = -1;
    int _max_redirects = DEFAULT_MAX_REDIRECTS;
    RedirectCheck _redirect_check;
    std::string _download_file;
    int _chunk_size = 65536;
    std::string _trusted_pem;
    std::shared_ptr<Transfer> _transfer;
    std::int64_t _last_downloaded = 0;
    std::int64_t _last_body_size = -1;
    TlsFailure _tls_failure = TlsFailure::NONE;
};

}  // namespace engine
