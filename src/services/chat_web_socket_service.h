#pragma once
// The client of the chat service: a WebSocket of its own, apart from the game
// socket, carrying channel messages, private messages and system announcements
// as JSON text frames. Chat traffic that arrives before the server's
// "chat_ready" is held back and handed on right after `chat_connected`; after
// an unplanned loss the socket reconnects with exponential back-off and random
// jitter, up to ten attempts. Each connection first asks "POST /ws-ticket"
// (access token in the Authorization header) for a one-time ticket that goes in
// the address, so the token itself stays out of request lines; a server that
// answers 404 there gets the token in the address as before. Neither reaches
// a log line.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"

namespace engine {
class HttpRequest;
class Timer;
class WebSocketPeer;
}  // namespace engine

namespace game {

class WebSocketServiceNew;

class ChatWebSocketService : public engine::Node {
public:
    using Value = engine::Value;

    static constexpr int MAX_RECONNECT_ATTEMPTS = 10;
    static constexpr double BASE_RECONNECT_DELAY = 1.0;
    static constexpr double MAX_RECONNECT_DELAY = 30.0;
    // Chat traffic held before "chat_ready"; the oldest goes first past this.
    static constexpr std::size_t PENDING_CAP = 512;
    // Channel names kept from one server list.
    static constexpr std::size_t CHANNELS_CAP = 256;
    // The largest frame read.
    static constexpr std::size_t INBOUND_FRAME_BYTES = 1024 * 1024;
    // Reading frames stops for this game frame once this much time has gone on it.
    static constexpr std::uint64_t READ_BUDGET_USEC = 2000;
    // The opening (TCP, TLS, upgrade) and an open connection's silence, in seconds; the
    // socket pings at half the idle time, so a live server is never silent that long.
    static constexpr double CONNECT_TIMEOUT_S = 30.0;
    static constexpr std::int64_t TICKET_ANSWER_BYTES = 64 * 1024;
    static constexpr double IDLE_TIMEOUT_S = 30.0;
    // What a received frame may carry: a character name of the game's length, and the
    // content of a channel's message; longer ones are cut on receipt.
    static constexpr std::size_t MAX_NAME_CHARS = 20;
    static constexpr std::size_t MAX_CONTENT_CHARS = 500;
    // Connections lost within this window count together: a server that fails soon after
    // every ready is backed off from, not reconnected to for ever.
    static constexpr std::uint64_t LOSS_WINDOW_MSEC = 60'000;

    // A received name or content as it may be shown: controls dropped (C0, DEL and C1 in
    // names; C1 in content, whose line breaks the line view turns into spaces), cut to `max_chars`.
    [[nodiscard]] static std::string received_text(std::string_view text, std::size_t max_chars, bool name);

    ChatWebSocketService();
    ~ChatWebSocketService() override;

    [[nodiscard]] static ChatWebSocketService* get();
    // Lets the game socket close the chat when the game connection is lost.
    void connect_to_socket(WebSocketServiceNew* socket);

    void connect_to_chat(const std::string& base_url, std::int64_t player_id, const std::string& player_name,
                         std::int64_t channel_id = 1);
    void disconnect_chat(bool quiet = false);
    bool send_chat_message(const std::string& channel, const std::string& content);
    bool send_private_message(const std::string& recipient, const std::string& content);
    void subscribe_channel(const std::string& channel);
    void unsubscribe_channel(const std::string& channel);
    void send_pong();
    void flush_pending();

    // The address of a connection. `credential` is "ticket" (a one-time ticket, the usual form)
    // or "token" (the access token, for a server that hands out no tickets), percent-encoded
    // like every other part.
    [[nodiscard]] static std::string chat_url(const std::string& base_url, const std::string& credential,
                                              const std::string& value, std::int64_t player_id,
                                              const std::string& player_name, std::int64_t channel_id);
    // Where a one-time ticket is asked for: the chat base with its web scheme, plus "/ws-ticket".
    [[nodiscard]] static std::string ticket_url(const std::string& base_url);
    // The wait before the attempt after `attempts_so_far` scheduled ones, for a
    // jitter fraction in [0, 1): min(1 s * 2^n, 30 s) plus up to half of that.
    [[nodiscard]] static double reconnect_delay(int attempts_so_far, double jitter_fraction);

    bool is_connected = false;
    bool is_connecting = false;
    std::vector<std::string> subscribed_channels;
    std::int64_t my_player_id = 0;
    std::string my_player_name;
    // Trust for the socket besides the system store (tests).
    std::string trusted_certificates;
    // The deadlines each new socket gets (tests shorten them).
    double connect_timeout_s = CONNECT_TIMEOUT_S;
    double idle_timeout_s = IDLE_TIMEOUT_S;
    // GameMap.note_frame_cost(kind, microseconds): the reading is booked as "chat read".
    std::function<void(const std::string& kind, double usec)> note_frame_cost;

    [[nodiscard]] engine::Timer* reconnect_timer() const { return _reconnect_timer; }
    [[nodiscard]] int reconnect_attempts() const { return _reconnect_attempts; }
    [[nodiscard]] std::size_t pending_count() const { return _pending_emits.size(); }
    [[nodiscard]] bool has_socket() const { return _peer != nullptr; }
    // Draws the jitter fraction in [0, 1) (tests may fix it).
    std::function<double()> jitter_source;

    engine::Signal<> chat_connected;
    engine::Signal<> chat_disconnected;
    engine::Signal<const std::string&> chat_connection_failed;
    engine::Signal<std::int64_t, const std::string&, std::int64_t, const std::string&, const std::string&, std::int64_t,
                   bool>
        chat_message_received;
    engine::Signal<std::int64_t, std::int64_t, const std::string&, std::int64_t, const std::string&, const std::string&,
                   std::int64_t>
        private_message_received;
    engine::Signal<std::int64_t, const std::string&> pm_ack_received;
    engine::Signal<const std::string&, const std::string&> system_message_received;
    engine::Signal<const std::string&, std::int64_t> chat_error_received;
    engine::Signal<const std::vector<std::string>&> chat_channels_changed;

    void _ready() override;
    void _process(double delta) override;
    void _exit_tree() override;

    // One received text frame (public for the frame tests).
    void _handle_frame(const std::string& text);

private:
    enum class Kind { CHANNEL, PRIVATE, SYSTEM };
    struct Pending {
        Kind kind;
        Value frame;
    };

    enum class Open { STARTED, FAILED, REFUSED_ADDRESS };
    // Asks for a one-time ticket, then connects with it. FAILED (warning written) when the request
    // cannot start; REFUSED_ADDRESS when the base address may not carry the token at all.
    Open _open_socket(const std::string& token);
    // A failed ticket request is lost like a socket that never opened (same signal, same
    // back-off); a refused token ends the attempt.
    void _on_ticket_answer(std::uint64_t epoch, int result, int status, const std::string& body, int tls_failure);
    Open _connect_peer(const std::string& url);
    void _cancel_ticket();
    void _drop_socket();
    void _poll();
    void _on_closed();
    void _schedule_reconnect();
    // Losses within LOSS_WINDOW_MSEC (older ones are forgotten).
    std::size_t recent_losses();
    void _on_reconnect_timer();
    void _on_reconnect_token(std::uint64_t epoch, bool ok);
    void _on_ready(const Value& frame);
    void _hold_or_emit(Kind kind, Value frame);
    void _emit(Kind kind, const Value& frame);
    // One warning for the held-back traffic dropped past PENDING_CAP, then the count restarts.
    void _report_dropped();
    bool _send(const Value& frame);
    [[nodiscard]] double _next_jitter();

    std::unique_ptr<engine::WebSocketPeer> _peer;
    engine::HttpRequest* _ticket_request = nullptr;  // a child while a ticket is asked for
    std::string _ticket_token;  // the token of that request, for a server without tickets
    bool _opened = false;  // the socket opened but "chat_ready" has not come
    std::vector<Pending> _pending_emits;
    std::size_t _pending_dropped = 0;
    bool _draining = true;
    int _reconnect_attempts = 0;
    // When ready connections were lost, oldest first (only those within LOSS_WINDOW_MSEC matter).
    std::deque<std::uint64_t> _losses_msec;
    engine::Timer* _reconnect_timer = nullptr;
    std::string _last_base_url;
    std::int64_t _last_player_id = 0;
    std::string _last_player_name;
    std::int64_t _last_channel_id = 1;
    bool _intentional_disconnect = false;
    bool _replaced = false;
    int _last_state = -1;
    // Bumped by every connect and disconnect: a token answer for an older attempt is ignored.
    std::uint64_t _epoch = 0;
    std::mt19937_64 _random;
};

}  // namespace game
