#include "src/services/game_socket_transport.h"

#include <arpa/inet.h>

#include "engine/net/Uri.h"

namespace game {

std::unique_ptr<engine::WebSocketPeer> GameSocketTransport::create_peer() {
    auto peer = std::make_unique<engine::WebSocketPeer>();
    peer->set_inbound_buffer_size(INBOUND_BUFFER_BYTES);
    return peer;
}

std::string GameSocketTransport::ws_url(std::string_view ws_base, std::string_view ticket, std::string_view version) {
    return std::string(ws_base) + "/ws?ticket=" + engine::Uri::encode_component(ticket) +
           "&v=" + engine::Uri::encode_component(version);
}

bool GameSocketTransport::is_trusted_base(std::string_view ws_base) {
    const auto parts = engine::Uri::parse(ws_base);
    if (!parts || !parts->is_websocket()) return false;
    if (parts->scheme == "wss") return true;
    const std::string& host = parts->host;
    if (host == "localhost" || host == "::1") return true;
    in_addr address{};  // an IPv4 literal in 127.0.0.0/8, never a name that merely starts with 127.
    return inet_pton(AF_INET, host.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

}  // namespace game
