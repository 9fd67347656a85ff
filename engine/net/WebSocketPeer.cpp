/*
 * Drives one WebSocket connection at a time through a transport and a Shared block that holds the
 * connection's state, inbox and byte counts. connect_to_url checks the address and headers,
 * snapshots the settings into a fresh Shared and starts the transport; poll then runs the network
 * loop, and the getters read whatever Shared holds by that time. Taking a packet frees room and
 * may let reading go on, while a send is first checked against the outbound limit. Before the
 * first connect there is no Shared, and the methods that read it have an answer for that case.
 */
#include "engine/net/WebSocketPeer.h"

#include <cctype>

#include "engine/net/NetworkLoop.h"
#include "engine/net/detail/WsTransport.h"

namespace engine {

namespace {

bool parse_header_line(std::string_view line, std::pair<std::string, std::string>& out) {
    // A line break or NUL inside a line could end the header early and start another one in the
    // handshake, so the whole line is refused.
    for (unsigned char c : line)
        if (c == '\r' || c == '\n' || c == 0) return false;
    auto colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    for (unsigned char c : line.substr(0, colon))
        if (!std::isalnum(c) && c != '-' && c != '_') return false;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    out = {std::string(line.substr(0, colon)), std::string(value)};
    return true;
}

}  // namespace

WebSocketPeer::WebSocketPeer() = default;

WebSocketPeer::~WebSocketPeer() {
    if (_shared && _shared->transport) _shared->transport->abort();
}

NetError WebSocketPeer::connect_to_url(std::string_view url) {
    std::optional<UrlParts> parts = Uri::parse(url);
    if (!parts) return NetError::ERR_INVALID_PARAMETER;
    if (!parts->is_websocket()) return NetError::ERR_UNSUPPORTED;
    WsConnectSettings settings;
    settings.url = *parts;
    settings.trusted_pem = _trusted_pem;
    settings.connect_timeout_s = _connect_timeout_s;
    settings.idle_timeout_s = _idle_timeout_s;
    for (const auto& line : _handshake_headers) {
        std::pair<std::string, std::string> header;
        if (!parse_header_line(line, header)) return NetError::ERR_INVALID_PARAMETER;
        settings.headers.push_back(std::move(header));
    }

    // The checks that can refuse the address or a header are above, so those errors leave the
    // running connection and _url as they were. From here on the old one is gone, even if the call
    // ends in ERR_TLS.
    if (_shared && _shared->transport) _shared->transport->abort();
    _url = std::string(url);
    _last_was_text = false;
    auto shared = std::make_shared<Shared>();
    shared->inbound_limit = _inbound_limit;
    shared->max_queued = _max_queued;
    shared->transport = make_ws_transport(settings, shared);
    // The closed Shared is still installed, so that get_ready_state, get_error_text and
    // get_failure_cause describe this failed attempt and not the connection before it.
    if (!shared->transport) {
        shared->state = State::CLOSED;
        shared->error_text = "TLS settings could not be loaded";
        shared->cause = Cause::TLS_FAILED;
        _shared = shared;
        return NetError::ERR_TLS;
    }
    _shared = shared;
    NetworkLoop::main().attach_current();
    _shared->transport->start();
    return NetError::OK;
}

// connect_to_url copies the limit into Shared, so a change here counts from the next connect.
void WebSocketPeer::set_inbound_buffer_size(std::size_t bytes) { _inbound_limit = bytes > 0 ? bytes : 1; }

void WebSocketPeer::poll() { NetworkLoop::main().poll(); }

// With two frames unread after the server closed, this says OPEN until the second get_packet. The
// sends test the stored state instead and already answer ERR_NOT_CONNECTED in that time.
WebSocketPeer::State WebSocketPeer::get_ready_state() const {
    if (!_shared) return State::CLOSED;
    const State state = _shared->state;
    // Frames that came before the peer's close are delivered before the close shows.
    if ((state == State::CLOSING || state == State::CLOSED) && !_shared->local_close && !_shared->inbox.empty())
        return State::OPEN;
    if (state == State::OPEN && _shared->local_close) return State::CLOSING;
    return state;
}

std::size_t WebSocketPeer::get_available_packet_count() const { return _shared ? _shared->inbox.size() : 0; }

std::string WebSocketPeer::get_packet() {
    if (!_shared || _shared->inbox.empty()) return {};
    WsFrame frame = std::move(_shared->inbox.front());
    _shared->inbox.pop_front();
    // The count and the queue must both shrink before _resume_reading asks inbox_full, or a full
    // inbox would still look full.
    _shared->inbox_bytes -= frame.data.size();
    _last_was_text = frame.text;
    _resume_reading();
    return std::move(frame.data);
}

void WebSocketPeer::_resume_reading() {
    if (_shared && _shared->transport && !_shared->inbox_full()) _shared->transport->resume_reading();
}

NetError WebSocketPeer::send_text(std::string_view text) {
    if (!_shared || _shared->state != State::OPEN || _shared->local_close) return NetError::ERR_NOT_CONNECTED;
    // Filling the limit exactly is allowed: with a limit of 10 and 6 bytes waiting, 4 more pass
    // and 5 are refused.
    if (_shared->outbound_bytes + text.size() > _outbound_limit) return NetError::ERR_BUFFER_FULL;
    _shared->outbound_bytes += text.size();
    _shared->transport->send(std::string(text), true);
    return NetError::OK;
}

NetError WebSocketPeer::send_bytes(std::string_view bytes) {
    if (!_shared || _shared->state != State::OPEN || _shared->local_close) return NetError::ERR_NOT_CONNECTED;
    if (_shared->outbound_bytes + bytes.size() > _outbound_limit) return NetError::ERR_BUFFER_FULL;
    _shared->outbound_bytes += bytes.size();
    _shared->transport->send(std::string(bytes), false);
    return NetError::OK;
}

NetError WebSocketPeer::send_bytes(std::span<const std::uint8_t> bytes) {
    return send_bytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void WebSocketPeer::close(int code, std::string_view reason) {
    if (!_shared || !_shared->transport || _shared->state == State::CLOSED || _shared->local_close) return;
    if (code < 1000 || code > 4999) code = 1000;
    // A close reason must fit one control frame (125 bytes less the code).
    std::string text(reason.substr(0, 123));
    // From here on further sends and a second close are turned away, and get_ready_state no longer
    // hides the close behind unread frames.
    _shared->local_close = true;
    if (_shared->state == State::CONNECTING) {
        _shared->transport->abort();
        _shared->state = State::CLOSED;
        return;
    }
    _shared->state = State::CLOSING;
    _shared->transport->close(code, std::move(text));
}

int WebSocketPeer::get_close_code() const { return _shared ? _shared->close_code : -1; }

std::string WebSocketPeer::get_close_reason() const { return _shared ? _shared->close_reason : std::string(); }

std::string WebSocketPeer::get_error_text() const { return _shared ? _shared->error_text : std::string(); }

WebSocketPeer::Cause WebSocketPeer::get_failure_cause() const { return _shared ? _shared->cause : Cause::NONE; }

const char* WebSocketPeer::cause_name(Cause cause) {
    switch (cause) {
        case Cause::NONE: return "";
        case Cause::TIMED_OUT: return "timed_out";
        case Cause::CONNECT_FAILED: return "connect_failed";
        case Cause::HANDSHAKE_REFUSED: return "handshake_refused";
        case Cause::CERTIFICATE_REFUSED: return "certificate_refused";
        case Cause::HOST_NAME_MISMATCH: return "host_name_mismatch";
        case Cause::TLS_FAILED: return "tls_failed";
        case Cause::CLOSED_BY_SERVER: return "closed_by_server";
        case Cause::FRAME_TOO_LARGE: return "frame_too_large";
        case Cause::PROTOCOL_ERROR: return "protocol_error";
    }
    return "";
}

}  // namespace engine
