/*
 * Runs a blocking, scripted server on one thread of its own. The constructor binds and starts
 * listening before that thread begins, so a client can connect as soon as the object exists. Each
 * accepted socket goes through serve(), which plays the script and then parks the connection in a
 * list, where it stays open and unread. The destructor closes everything on the server's thread
 * and joins it.
 */
#include "tests/support/net/ProbeServer.h"

#include <atomic>
#include <list>
#include <mutex>
#include <thread>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

namespace testnet {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

struct ProbeServer::Impl {
    Script script;
    asio::io_context io;
    tcp::acceptor acceptor{io};
    std::thread thread;
    std::atomic<int> upgrades{0};
    std::uint16_t port = 0;
    // Connections are kept open (and silent) until the probe stops.
    std::list<tcp::socket> held;
    // Declared after io, so these sockets are destroyed before the io_context they belong to.
    std::list<websocket::stream<tcp::socket>> held_ws;

    void accept() {
        acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
            // Closing the acceptor also ends up here; not accepting again leaves io without work,
            // so run() returns.
            if (ec) return;
            serve(std::move(socket));
            accept();
        });
    }

    // Runs on the probe's thread; blocking is fine for a test server of one client at a time.
    void serve(tcp::socket socket) {
        if (!script.upgrade) {
            held.push_back(std::move(socket));
            return;
        }
        beast::error_code ec;
        beast::flat_buffer buffer;
        http::request<http::string_body> request;
        http::read(socket, buffer, request, ec);
        if (ec) return;
        if (!websocket::is_upgrade(request)) {
            http::response<http::string_body> reply{http::status::ok, 11};
            reply.set(http::field::content_type, "application/json");
            reply.body() = script.http_body;
            reply.prepare_payload();
            http::write(socket, reply, ec);
            socket.shutdown(tcp::socket::shutdown_both, ec);
            return;
        }
        // Stored before the handshake, so the stream outlives this call and the connection stays
        // open on return.
        auto& ws = held_ws.emplace_back(std::move(socket));
        ws.accept(request, ec);
        if (ec) return;
        ++upgrades;
        for (const Frame& frame : script.frames) {
            ws.text(frame.text);
            ws.write(asio::buffer(frame.data), ec);
        }
        // Written to the socket beneath the WebSocket stream, so Beast adds no frame header and
        // the bytes may break the protocol.
        if (!script.raw_after.empty()) asio::write(ws.next_layer(), asio::buffer(script.raw_after), ec);
    }
};

ProbeServer::ProbeServer(Script script) : _impl(std::make_unique<Impl>()) {
    _impl->script = std::move(script);
    tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    _impl->acceptor.open(endpoint.protocol());
    _impl->acceptor.set_option(tcp::acceptor::reuse_address(true));
    _impl->acceptor.bind(endpoint);
    _impl->acceptor.listen();
    // Port 0 in the endpoint lets the system pick a free port; the real number is known only after
    // bind.
    _impl->port = _impl->acceptor.local_endpoint().port();
    // The first accept must be pending before the thread starts, since run() returns at once when
    // there is no work.
    _impl->accept();
    _impl->thread = std::thread([impl = _impl.get()] { impl->io.run(); });
}

ProbeServer::~ProbeServer() {
    // Posted because the sockets and lists are used on the probe's thread; closing them from here
    // would race with it.
    asio::post(_impl->io, [impl = _impl.get()] {
        beast::error_code ec;
        impl->acceptor.close(ec);
        for (auto& socket : impl->held) socket.close(ec);
        for (auto& ws : impl->held_ws) ws.next_layer().close(ec);
    });
    _impl->thread.join();
}

std::uint16_t ProbeServer::port() const { return _impl->port; }

std::string ProbeServer::base_url(const char* scheme) const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port());
}

std::string ProbeServer::ws_url(const std::string& path) const { return base_url() + path; }

int ProbeServer::upgrades() const { return _impl->upgrades.load(); }

std::string ProbeServer::binary_header(std::uint64_t length) {
    // The shortest length form, as the protocol demands.
    std::string header{static_cast<char>(0x82)};
    int bytes = 0;
    if (length < 126) {
        header += static_cast<char>(length);
    } else if (length < 65536) {
        header += static_cast<char>(126);
        bytes = 2;
    } else {
        header += static_cast<char>(127);
        bytes = 8;
    }
    // Appends the length with its highest byte first. 300 gives 126, then 0x01 0x2C; a length
    // under 126 leaves bytes at 0, so shift starts at -8 and nothing is added.
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) header += static_cast<char>((length >> shift) & 0xFF);
    return header;
}

}  // namespace testnet
