#pragma once
// The wire side of a WebSocketPeer and the state both sides share. Internal to engine/net.

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/Uri.h"
#include "engine/net/WebSocketPeer.h"

namespace engine {

struct WsFrame {
    std::string data;
    bool text = false;
};

class WsTransport {
public:
    virtual ~WsTransport() = default;
    virtual void start() = 0;
    virtual void send(std::string data, bool text) = 0;
    virtual void close(int code, std::string reason) = 0;
    // Drops the connection at once; no handler touches the shared state afterwards.
    virtual void abort() = 0;
    virtual void resume_reading() = 0;
};

struct WebSocketPeer::Shared {
    State state = State::CONNECTING;
    bool local_close = false;  // close() was called: report CLOSING/CLOSED truthfully
    std::deque<WsFrame> inbox;
    std::size_t inbox_bytes = 0;
    std::size_t outbound_bytes = 0;
    std::size_t inbound_limit = WebSocketPeer::DEFAULT_INBOUND_BUFFER_SIZE;
    std::size_t max_queued = WebSocketPeer::DEFAULT_MAX_QUEUED_PACKETS;
    int close_code = -1;
    std::string close_reason;
    std::string error_text;
    WebSocketPeer::Cause cause = WebSocketPeer::Cause::NONE;
    std::shared_ptr<WsTransport> transport;

    [[nodiscard]] bool inbox_full() const { return inbox_bytes >= inbound_limit || inbox.size() >= max_queued; }
};

struct WsConnectSettings {
    UrlParts url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string trusted_pem;
    double connect_timeout_s = WebSocketPeer::DEFAULT_CONNECT_TIMEOUT_S;
    double idle_timeout_s = 0.0;
};

// Null when the TLS settings cannot be loaded.
std::shared_ptr<WsTransport> make_ws_transport(const WsConnectSettings& settings,
                                               const std::shared_ptr<WebSocketPeer::Shared>& shared);

}  // namespace engine
