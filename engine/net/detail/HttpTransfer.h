#pragma once
// One request's life on the wire: resolve, connect, TLS, send, read the head,
// follow redirects, read the body in chunks. Internal to engine/net.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/net/HttpRequest.h"
#include "engine/net/Uri.h"
#include "engine/net/detail/NetContext.h"

namespace engine {

struct HttpTransferSettings {
    HttpRequest::Method method = HttpRequest::Method::GET;
    UrlParts url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::uint64_t timeout_usec = 0;  // 0: none
    std::int64_t body_limit = -1;    // -1: none
    int max_redirects = HttpRequest::DEFAULT_MAX_REDIRECTS;
    HttpRequest::RedirectCheck redirect_check;  // empty: every hop the rules below allow
    std::string download_file;
    std::size_t chunk_size = 65536;
    std::string trusted_pem;  // this object's extra roots
};

// Header names compare without regard to ASCII case.
[[nodiscard]] bool same_header_name(std::string_view a, std::string_view b);

using HttpCompletion =
    std::function<void(HttpRequest::Result, int status, std::vector<std::string> headers, std::string body)>;

class HttpRequest::Transfer : public netdetail::Ticker, public std::enable_shared_from_this<HttpRequest::Transfer> {
public:
    Transfer(HttpTransferSettings settings, HttpCompletion done);
    ~Transfer() override;

    // False when the TLS settings could not be loaded.
    bool start();
    // Stops at once; the completion is never called.
    void cancel();
    void tick(std::uint64_t now_usec) override;

    [[nodiscard]] std::int64_t downloaded() const { return _downloaded; }
    [[nodiscard]] std::int64_t body_size() const { return _body_size; }
    [[nodiscard]] HttpRequest::TlsFailure tls_failure() const { return _tls_failure; }

    struct Wire;

private:
    friend struct Wire;
    void finish(Result result, int status = 0);

    HttpTransferSettings _settings;
    HttpCompletion _done;
    std::unique_ptr<Wire> _wire;
    std::uint64_t _deadline_usec = 0;
    std::int64_t _downloaded = 0;
    std::int64_t _body_size = -1;
    HttpRequest::TlsFailure _tls_failure = HttpRequest::TlsFailure::NONE;
    bool _finished = false;
};

}  // namespace engine
