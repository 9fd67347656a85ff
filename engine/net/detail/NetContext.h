#pragma once
// engine/net's own view of the loop: the io_context, client TLS contexts and the
// list of tickers (transfers with a deadline) checked on every poll.
// Included only by engine/net's sources: it pulls in Asio and OpenSSL.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>

#include "engine/net/NetworkLoop.h"

namespace engine::netdetail {

// Something that must look at the clock on each poll (a request's time-out).
class Ticker {
public:
    virtual ~Ticker() = default;
    virtual void tick(std::uint64_t now_usec) = 0;
};

// A client TLS context: verifies the peer against the system store, the
// process-wide extra roots and `extra_pem` (may be empty). Null when extra_pem
// holds no readable certificate.
[[nodiscard]] std::shared_ptr<boost::asio::ssl::context> make_client_tls(std::string_view extra_pem);

// Asks for certificate and host-name (or IP address) verification on one TLS
// connection and names the host for SNI. False when OpenSSL refuses.
[[nodiscard]] bool prepare_tls_connection(void* ssl_handle, const std::string& host);

// Adds every certificate of `pem` to the context's trust store; false when none was read.
bool add_certificates(boost::asio::ssl::context& context, std::string_view pem);

}  // namespace engine::netdetail

namespace engine {

struct NetworkLoop::Impl {
    boost::asio::io_context io;
    std::vector<std::weak_ptr<netdetail::Ticker>> tickers;
    std::string trusted_pem;  // process-wide extra roots
    std::uint64_t trust_generation = 0;
    std::shared_ptr<boost::asio::ssl::context> shared_tls;  // for trusted_pem, rebuilt when it changes
    std::uint64_t shared_tls_generation = ~0ull;
    std::uint64_t polls = 0;
    bool polling = false;
    SceneTree* attached_tree = nullptr;
    std::weak_ptr<int> attached_marker;  // expires when the tree's signal drops our slot

    void add_ticker(const std::shared_ptr<netdetail::Ticker>& ticker) { tickers.push_back(ticker); }
    void run_tickers();
};

}  // namespace engine
