/*
 * Builds the game socket's peer and address and tests whether a base address qualifies.
 */
#include "src/services/game_socket_transport.h"

#include "engine/net/Uri.h"
#include "src/services/token_address.h"

namespace game {

std::unique_ptr<engine::WebSocketPeer> GameSocketTransport::create_peer() {
    auto peer = std::make_unique<engine::WebSocketPeer>();
    peer->set_inbound_buffer_size(INBOUND_BUFFER_BYTES);
    return peer;
}

std::string GameSocketTransport::ws_url(std::string_view ws_base, std::string_view ticket, std::string_view version) {
    // Unencoded, an & inside the ticket would end the parameter early; a&b travels as a%26b.
    return std::string(ws_base) + "/ws?ticket=" + engine::Uri::encode_component(ticket) +
           "&v=" + engine::Uri::encode_component(version);
}

bool GameSocketTransport::is_trusted_base(std::string_view ws_base) {
    const auto parts = engine::Uri::parse(ws_base);
    // An address that does not parse gives false before parts is read.
    return parts && parts->is_websocket() && TokenAddress::is_trusted(ws_base);
}

}  // namespace game
