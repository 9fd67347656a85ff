#pragma once
// How the game socket is made and addressed.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/net/WebSocketPeer.h"

namespace game {

struct GameSocketTransport {
    // The largest frame the client can receive.
    static constexpr std::size_t INBOUND_BUFFER_BYTES = 8 * 1024 * 1024;

    [[nodiscard]] static std::unique_ptr<engine::WebSocketPeer> create_peer();
    // ws_base + "/ws?ticket=" + ticket + "&v=" + version, both percent-encoded.
    [[nodiscard]] static std::string ws_url(std::string_view ws_base, std::string_view ticket, std::string_view version);
    // A ws(s) base the bearer token may travel to (see TokenAddress).
    [[nodiscard]] static bool is_trusted_base(std::string_view ws_base);
};

}  // namespace game
