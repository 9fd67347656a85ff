// The addresses a LoopbackServer answers on, and the helpers tests wait and bind with.

#include <chrono>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "server/net/loopback_server.h"

namespace lwnet {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// The scheme follows is_tls(), and the port is the one port() reports.
std::string LoopbackServer::base_url() const {
    return std::string(is_tls() ? "https" : "http") + "://127.0.0.1:" + std::to_string(port());
}

std::string LoopbackServer::http_url(std::string_view target) const { return base_url() + std::string(target); }

std::string LoopbackServer::ws_url(std::string_view target) const {
    return std::string(is_tls() ? "wss" : "ws") + "://127.0.0.1:" + std::to_string(port()) + std::string(target);
}

// The condition is tested before the clock, so it runs at least once even with a timeout of zero.
bool wait_until(const std::function<bool()>& done, int timeout_ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Port 0 lets the system choose. The acceptor closes on return, so the number is not reserved.
std::uint16_t unused_port() {
    asio::io_context io;
    tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    return acceptor.local_endpoint().port();
}

}  // namespace lwnet
