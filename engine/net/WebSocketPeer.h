#pragma once
// A WebSocket client (ws:// or wss://) driven by the main-thread network loop.
// Frames arrive in order into a bounded queue, each marked text or binary;
// protocol pings are answered by the library. A frame larger than the inbound
// buffer closes the connection with code 1009 and a reason saying so.
//
//   WebSocketPeer peer;
//   peer.set_inbound_buffer_size(8 * 1024 * 1024);
//   peer.connect_to_url("wss://host/ws?ticket=" + Uri::encode_component(ticket));
//   // each frame:
//   peer.poll();
//   if (peer.get_ready_state() == WebSocketPeer::State::OPEN)
//       while (peer.get_available_packet_count() > 0) {
//           std::string frame = peer.get_packet();
//           bool text = peer.was_string_packet();
//       }
//
// A close that arrives after frames shows in get_ready_state() only once those
// frames have been taken, so a last message before a close is never skipped.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/net/NetError.h"

namespace engine {

class WebSocketPeer : public Object {
public:
    enum class State { CONNECTING, OPEN, CLOSING, CLOSED };
    // Why a connection failed or ended, as far as the transport knows.
    enum class Cause {
        NONE,
        TIMED_OUT,            // no answer within the connect, idle or close deadline
        CONNECT_FAILED,       // refused, unreachable, or the host name did not resolve
        HANDSHAKE_REFUSED,    // the upgrade was answered without switching protocols
        CERTIFICATE_REFUSED,  // the server's certificate is not trusted
        HOST_NAME_MISMATCH,   // the certificate names another host
        TLS_FAILED,           // any other TLS failure
        CLOSED_BY_SERVER,     // a close frame, or the connection ended, from the server's side
        FRAME_TOO_LARGE,      // a frame past the inbound buffer (closed with 1009)
        PROTOCOL_ERROR,       // the server broke the WebSocket protocol
    };
    // A stable word for logs and translation keys ("frame_too_large", ...; "" for NONE).
    [[nodiscard]] static const char* cause_name(Cause cause);

    static constexpr std::size_t DEFAULT_INBOUND_BUFFER_SIZE = 1024 * 1024;
    static constexpr std::size_t DEFAULT_OUTBOUND_BUFFER_SIZE = 16 * 1024 * 1024;
    static constexpr std::size_t DEFAULT_MAX_QUEUED_PACKETS = 4096;
    // From the start of connecting to the opened socket: TCP, TLS and the upgrade together.
    static constexpr double DEFAULT_CONNECT_TIMEOUT_S = 30.0;
    // How long a close handshake may take, ours or one after a failed read, before the
    // connection is dropped.
    static constexpr double CLOSE_TIMEOUT_S = 2.0;

    WebSocketPeer();
    ~WebSocketPeer() override;

    // Starts connecting (a previous connection is dropped). ERR_INVALID_PARAMETER for
    // a malformed address, ERR_UNSUPPORTED for a scheme other than ws/wss, ERR_TLS
    // when the trusted certificates cannot be read.
    NetError connect_to_url(std::string_view url);
    // Extra "Name: value" lines for the opening handshake; set before connecting.
    void set_handshake_headers(std::vector<std::string> headers) { _handshake_headers = std::move(headers); }
    // Roots trusted besides the system store and the process-wide ones (PEM).
    void set_trusted_certificates(std::string pem) { _trusted_pem = std::move(pem); }

    // Largest frame accepted, and the most bytes of frames held before reading pauses.
    void set_inbound_buffer_size(std::size_t bytes);
    [[nodiscard]] std::size_t get_inbound_buffer_size() const { return _inbound_limit; }
    // Most bytes waiting to be written; a send past it is refused.
    void set_outbound_buffer_size(std::size_t bytes) { _outbound_limit = bytes; }
    [[nodiscard]] std::size_t get_outbound_buffer_size() const { return _outbound_limit; }
    // Deadline of the whole opening (set before connecting).
    void set_connect_timeout(double seconds) { _connect_timeout_s = seconds; }
    // An open connection silent this long is dropped; a ping goes out at half of it.
    // 0 (the default): no idle deadline. Set before connecting.
    void set_idle_timeout(double seconds) { _idle_timeout_s = seconds; }
    // Most frames held before reading pauses.
    void set_max_queued_packets(std::size_t count) { _max_queued = count > 0 ? count : 1; }
    [[nodiscard]] std::size_t get_max_queued_packets() const { return _max_queued; }

    // Runs the network loop's ready work (safe to call every frame, with or without a tree).
    void poll();

    [[nodiscard]] State get_ready_state() const;
    [[nodiscard]] std::size_t get_available_packet_count() const;
    // Takes the oldest frame (empty when none); was_string_packet() then tells its kind.
    std::string get_packet();
    [[nodiscard]] bool was_string_packet() const { return _last_was_text; }

    NetError send_text(std::string_view text);
    NetError send_bytes(std::string_view bytes);
    NetError send_bytes(std::span<const std::uint8_t> bytes);

    // Starts the closing handshake after the frames already queued; closing an
    // unopened socket just drops it. Codes outside 1000..4999 become 1000.
    void close(int code = 1000, std::string_view reason = {});

    // The peer's close code (1009 after an oversize frame), -1 when none was received.
    [[nodiscard]] int get_close_code() const;
    [[nodiscard]] std::string get_close_reason() const;
    // Why the connection failed or ended abnormally, for logs; empty otherwise.
    [[nodiscard]] std::string get_error_text() const;
    [[nodiscard]] Cause get_failure_cause() const;
    [[nodiscard]] const std::string& get_requested_url() const { return _url; }

    struct Shared;

private:
    void _resume_reading();

    std::string _url;
    std::vector<std::string> _handshake_headers;
    std::string _trusted_pem;
    std::size_t _inbound_limit = DEFAULT_INBOUND_BUFFER_SIZE;
    std::size_t _outbound_limit = DEFAULT_OUTBOUND_BUFFER_SIZE;
    std::size_t _max_queued = DEFAULT_MAX_QUEUED_PACKETS;
    double _connect_timeout_s = DEFAULT_CONNECT_TIMEOUT_S;
    double _idle_timeout_s = 0.0;
    bool _last_was_text = false;
    std::shared_ptr<Shared> _shared;
};

}  // namespace engine
