/*
 * Runs the chat connection from the ticket request through the socket and its frames to
 * reconnecting. connect_to_chat asks over HTTP for a ticket and opens the socket with it; _process
 * then polls the socket, and the chat counts as connected only after a chat_ready frame. Incoming
 * messages are held in _pending_emits until flush_pending and passed on directly after that. A
 * lost connection is retried by a timer with growing delays, unless it was ended on purpose or
 * replaced. Each started attempt and each disconnect raises _epoch, by which late answers and
 * changes made by signal listeners are noticed.
 */
#include "src/services/chat_web_socket_service.h"
#include "src/core/autoload.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Timer.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/Uri.h"
#include "engine/net/WebSocketPeer.h"
#include "engine/text/Utf8.h"
#include "src/services/auth_service.h"
#include "src/services/game_socket_transport.h"
#include "src/services/web_socket_service_new.h"
#include "src/core/config_service.h"
#include "src/core/log.h"

namespace game {

using engine::Value;
namespace val = engine::val;
using Peer = engine::WebSocketPeer;

namespace {

Log* log() { return Log::get(); }

// Writes only while the log has its "chat" category switched on.
void debug(std::string_view event, const Value& fields = Value::object()) {
    if (Log* l = log(); l && l->on("chat")) l->debug("chat", event, fields);
}

// The number of characters of a UTF-8 text (bytes that do not continue a character).
std::size_t character_count(const std::string& text) {
    // Continuation bytes have the form 10xxxxxx, so the mask C0 leaves 80 for them. The two bytes
    // C3 A9 are one character: C3 is counted, A9 is not.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Anything but an array gives an empty list. Entries that are not strings are skipped and do not
// count toward CHANNELS_CAP, which bounds how many names a server can make the game keep.
std::vector<std::string> channel_names(const Value& list) {
    std::vector<std::string> names;
    if (!list.is_array()) return names;
    for (const Value& name : list) {
        if (names.size() >= ChatWebSocketService::CHANNELS_CAP) break;
        if (name.is_string()) names.push_back(name.get<std::string>());
    }
    return names;
}

}  // namespace

// The random device seeds the reconnect jitter, so that clients cut off together do not all return
// at the same moment.
ChatWebSocketService::ChatWebSocketService() : engine::Node("ChatWebSocketService"), _random(std::random_device{}()) {}
ChatWebSocketService::~ChatWebSocketService() = default;

ChatWebSocketService* ChatWebSocketService::get() { return autoload_as<ChatWebSocketService>("ChatWebSocketService"); }

void ChatWebSocketService::_ready() {
    // Chat keeps flowing behind the pause menu.
    set_process_mode(ProcessMode::ALWAYS);
    set_process(true);
    // At the end of the frame, so that the game socket exists whatever the start order.
    const engine::ObjectRef<ChatWebSocketService> self(this);
    get_tree()->call_deferred([self] {
        // Both the node and its place in the tree are tested again, since either may have gone
        // between the request and the end of the frame.
        if (ChatWebSocketService* chat = self.get(); chat && chat->get_tree())
            chat->connect_to_socket(dynamic_cast<WebSocketServiceNew*>(chat->get_tree()->get_autoload("WebSocketServiceNew")));
    });
}

// Gives the game socket a function that ends the chat. The function may outlive this node and
// therefore holds an ObjectRef; without a game socket nothing is linked.
void ChatWebSocketService::connect_to_socket(WebSocketServiceNew* socket) {
    if (!socket) return;
    const engine::ObjectRef<ChatWebSocketService> self(this);
    socket->links.disconnect_chat = [self](bool quiet) {
        if (ChatWebSocketService* chat = self.get()) chat->disconnect_chat(quiet);
    };
}

// Quiet, so that no chat_disconnected goes out while the node is leaving the tree.
void ChatWebSocketService::_exit_tree() { disconnect_chat(true); }

std::string ChatWebSocketService::chat_url(const std::string& base_url, const std::string& credential,
                                           const std::string& value, std::int64_t player_id,
                                           const std::string& player_name, std::int64_t channel_id) {
    // Serves both kinds of credential: "ticket" for player 7 on channel 1 gives
    // /ws?ticket=...&player_id=7&player_name=...&channel_id=1. Value and name are encoded, because
    // an & or = inside them would otherwise begin another parameter.
    return base_url + "/ws?" + credential + "=" + engine::Uri::encode_component(value) +
           "&player_id=" + std::to_string(player_id) + "&player_name=" + engine::Uri::encode_component(player_name) +
           "&channel_id=" + std::to_string(channel_id);
}

std::string ChatWebSocketService::ticket_url(const std::string& base_url) {
    return ConfigService::http_url_of(base_url) + "/ws-ticket";
}

// Doubles with each attempt: 0 gives BASE_RECONNECT_DELAY, 3 gives eight times that, up to
// MAX_RECONNECT_DELAY. The jitter is added after the cap and adds at most half, so the longest
// wait is one and a half times the maximum.
double ChatWebSocketService::reconnect_delay(int attempts_so_far, double jitter_fraction) {
    const double base =
        std::min(BASE_RECONNECT_DELAY * std::pow(2.0, std::max(0, attempts_so_far)), MAX_RECONNECT_DELAY);
    return base + base * 0.5 * std::clamp(jitter_fraction, 0.0, 1.0);
}

double ChatWebSocketService::_next_jitter() {
    // A jitter_source that is set replaces the random number and makes the delays predictable;
    // reconnect_delay clamps its value to 0 to 1.
    if (jitter_source) return jitter_source();
    return std::uniform_real_distribution<double>(0.0, 1.0)(_random);
}

// --- connecting ---

void ChatWebSocketService::connect_to_chat(const std::string& base_url, std::int64_t player_id,
                                           const std::string& player_name, std::int64_t channel_id) {
    // The peer is tested besides the flags, because a socket that is open but still waits for
    // chat_ready has both flags false.
    if (is_connected || is_connecting || _peer) return;
    const AuthService* auth = AuthService::get();
    const std::string token = auth ? auth->get_access_token() : std::string();
    // The base address only: the token never reaches the log.
    if (Log* l = log()) l->info("chat_ws_connecting", {{"url", base_url}, {"channel", channel_id}});
    // The log entry tells which parts are there as true or false, so neither the token nor the
    // player's name is written out.
    if (token.empty() || player_id == 0 || player_name.empty()) {
        if (Log* l = log())
            l->error("chat_ws_missing_auth",
                     {{"token", !token.empty()}, {"player_id", player_id != 0}, {"player", !player_name.empty()}});
        chat_connection_failed.emit("MISSING_AUTH");
        return;
    }
    is_connecting = true;
    _intentional_disconnect = false;
    _replaced = false;
    _reconnect_attempts = 0;
    _losses_msec.clear();  // asked for anew: the losses of before do not count
    if (_reconnect_timer) _reconnect_timer->stop();
    // Makes answers to an earlier ticket request or token check stale, as both carry the epoch in
    // which they were started.
    ++_epoch;
    // Kept so that the reconnect timer can repeat this request without its caller.
    _last_base_url = base_url;
    _last_player_id = player_id;
    _last_player_name = player_name;
    _last_channel_id = channel_id;
    // A connection asked for anew holds its messages again until flush_pending, and those still
    // held from the last one are discarded.
    _draining = false;
    _report_dropped();
    _pending_emits.clear();
    // Stands for no state seen yet, so the first poll logs its state as a change.
    _last_state = -1;
    const Open opened = _open_socket(token);
    if (opened == Open::STARTED) return;
    is_connecting = false;
    chat_connection_failed.emit("CONNECT_FAILED");
    // Retrying cannot make a refused address acceptable: that request ends here.
    if (opened == Open::FAILED) _schedule_reconnect();
}

// The first half of opening a connection. STARTED means only that the ticket request is under way;
// the socket follows in _on_ticket_answer. With the other two results no answer will come, so the
// caller has to clear is_connecting itself.
ChatWebSocketService::Open ChatWebSocketService::_open_socket(const std::string& token) {
    _opened = false;
    if (!GameSocketTransport::is_trusted_base(_last_base_url)) {
        // The token goes with the ticket request: never over plain text to another machine.
        if (Log* l = log()) l->warn("chat_ws_connect_failed", {{"error", "insecure address"}});
        return Open::REFUSED_ADDRESS;
    }
    // Keeps at most one ticket request alive, so the pointer and the token below belong to the
    // same request.
    _cancel_ticket();
    auto* request = add_new<engine::HttpRequest>("ChatTicketRequest");
    request->set_timeout(connect_timeout_s);
    request->set_body_size_limit(TICKET_ANSWER_BYTES);
    if (!trusted_certificates.empty()) request->set_trusted_certificates(trusted_certificates);
    const std::uint64_t epoch = _epoch;
    request->request_completed.connect(
        this, [this, epoch, request](engine::HttpRequest::Result result, int status, const std::vector<std::string>&,
                                     const std::string& body) {
            _on_ticket_answer(epoch, static_cast<int>(result), status, body, static_cast<int>(request->get_tls_failure()));
        });
    if (request->request(ticket_url(_last_base_url), {"Authorization: Bearer " + token},
                         engine::HttpRequest::Method::POST) != engine::NetError::OK) {
        request->queue_free();
        if (Log* l = log()) l->warn("chat_ws_connect_failed", {{"error", "ticket request refused"}});
        return Open::FAILED;
    }
    _ticket_request = request;
    // Kept until the answer, because a 404 puts the token itself into the socket address. It is
    // set only after the request was accepted, so a failed start leaves nothing behind.
    _ticket_token = token;
    return Open::STARTED;
}

// May be called with no request running. The node is freed later rather than at once, because
// _on_ticket_answer calls this from within that request's own completion signal.
void ChatWebSocketService::_cancel_ticket() {
    if (_ticket_request) {
        _ticket_request->cancel_request();
        _ticket_request->queue_free();
    }
    _ticket_request = nullptr;
    _ticket_token.clear();
}

void ChatWebSocketService::_on_ticket_answer(std::uint64_t epoch, int result, int status, const std::string& body,
                                             int tls_failure) {
    using Result = engine::HttpRequest::Result;
    using TlsFailure = engine::HttpRequest::TlsFailure;
    // Copied first, since _cancel_ticket empties the member and the 404 case still needs the
    // token.
    const std::string token = _ticket_token;
    _cancel_ticket();
    if (epoch != _epoch || !is_connecting || _peer) return;  // given up or replaced meanwhile
    const bool answered = result == static_cast<int>(Result::SUCCESS);
    std::string url;
    if (answered && status == 200) {
        const std::string ticket = val::get_string(val::parse(body), "ticket");
        // A ticket that is empty or longer than 512 bytes counts as none: the address stays empty
        // and the attempt ends as a failed one below.
        if (!ticket.empty() && ticket.size() <= 512)
            url = chat_url(_last_base_url, "ticket", ticket, _last_player_id, _last_player_name, _last_channel_id);
    } else if (answered && status == 404) {
        // A server that hands out no tickets takes the token in the address.
        url = chat_url(_last_base_url, "token", token, _last_player_id, _last_player_name, _last_channel_id);
    }
    // is_connecting stays true while the socket opens; _poll clears it once the state is OPEN.
    if (!url.empty() && _connect_peer(url) == Open::STARTED) return;
    is_connecting = false;
    if (url.empty()) {
        std::string cause;
        if (result == static_cast<int>(Result::TIMEOUT)) cause = "timed_out";
        // The TLS causes are tested after the time-out and overwrite it, so the more exact one is
        // logged.
        if (tls_failure == static_cast<int>(TlsFailure::CERTIFICATE_REFUSED)) cause = "certificate_refused";
        if (tls_failure == static_cast<int>(TlsFailure::HOST_NAME_MISMATCH)) cause = "host_name_mismatch";
        Value fields{{"result", result}, {"http", status}};
        if (!cause.empty()) fields["cause"] = cause;
        if (Log* l = log()) l->warn("chat_ws_ticket_failed", fields);
    }
    if (answered && status == 401) {
        // A refused token does not become good by waiting.
        chat_connection_failed.emit("MISSING_AUTH");
        return;
    }
    // is_connecting is already false here, so a listener may connect again at once; the test after
    // the signal then leaves the retry to that new attempt.
    chat_disconnected.emit();
    if (epoch != _epoch || is_connecting || _peer) return;  // a listener connected again or disconnected
    if (!_intentional_disconnect && !_replaced) _schedule_reconnect();
}

// The second half of opening: STARTED means that the handshake has begun, and its outcome shows in
// _poll. A peer that could not start is removed, because a leftover one would block
// connect_to_chat and the reconnect timer.
ChatWebSocketService::Open ChatWebSocketService::_connect_peer(const std::string& url) {
    _peer = std::make_unique<Peer>();
    _peer->set_inbound_buffer_size(INBOUND_FRAME_BYTES);
    _peer->set_connect_timeout(connect_timeout_s);
    _peer->set_idle_timeout(idle_timeout_s);
    if (!trusted_certificates.empty()) _peer->set_trusted_certificates(trusted_certificates);
    const engine::NetError error = _peer->connect_to_url(url);
    if (error != engine::NetError::OK) {
        _peer.reset();
        if (Log* l = log()) l->warn("chat_ws_connect_failed", {{"error", static_cast<int>(error)}});
        return Open::FAILED;
    }
    return Open::STARTED;
}

// Emits nothing and leaves the connection flags alone, so each caller decides what its listeners
// hear. Without a peer only _opened is reset.
void ChatWebSocketService::_drop_socket() {
    _opened = false;
    if (!_peer) return;
    _peer->close();
    _peer.reset();
}

void ChatWebSocketService::disconnect_chat(bool quiet) {
    _intentional_disconnect = true;
    // With the count at its limit, _schedule_reconnect would not start the timer again.
    _reconnect_attempts = MAX_RECONNECT_ATTEMPTS;
    if (_reconnect_timer) _reconnect_timer->stop();
    // Also tells code further up the call stack, such as the read loop in _poll, that a listener
    // ended the connection under it.
    ++_epoch;
    // Dropped at once: its close is never seen by the poll, so no second signal and no reconnect.
    _cancel_ticket();
    _drop_socket();
    is_connected = false;
    is_connecting = false;
    my_player_id = 0;
    my_player_name.clear();
    subscribed_channels.clear();
    _report_dropped();
    _pending_emits.clear();
    // Emitted last, when flags and peer are already reset, so a listener may call connect_to_chat
    // from here.
    if (!quiet) chat_disconnected.emit();
}

// --- every frame ---

void ChatWebSocketService::_process(double) {
    if (_peer) _poll();
}

void ChatWebSocketService::_poll() {
    _peer->poll();
    const int state = static_cast<int>(_peer->get_ready_state());
    if (state != _last_state) {
        debug("chat_ws_state", {{"from", _last_state}, {"to", state}});
        _last_state = state;
    }
    if (state == static_cast<int>(Peer::State::OPEN)) {
        // An open socket is not yet a usable chat. The state moves from is_connecting to _opened,
        // and sending stays refused until chat_ready sets is_connected.
        if (is_connecting && !is_connected) {
            is_connecting = false;
            _opened = true;
        }
        // A listener may end or replace this connection: then its frames are not read further.
        // A burst is spread over game frames: past the read budget the rest waits, in order.
        const std::uint64_t epoch = _epoch;
        const std::uint64_t start = engine::Clock::ticks_usec();
        // Real time: the budget is what the frame really spends, whatever clock the tree runs on.
        const auto budget_end = std::chrono::steady_clock::now() + std::chrono::microseconds(READ_BUDGET_USEC);
        int frames_read = 0;
        // Every condition is tested again for each frame, because _handle_frame runs listeners
        // that may disconnect and so remove the peer. The time is looked at between frames only,
        // so a single slow frame can overrun the budget.
        while (_epoch == epoch && _peer && _peer->get_available_packet_count() > 0 &&
               std::chrono::steady_clock::now() < budget_end) {
            _handle_frame(_peer->get_packet());
            ++frames_read;
        }
        // Reports microseconds, and only for polls that read at least one frame.
        if (note_frame_cost && frames_read > 0) note_frame_cost("chat read", static_cast<double>(engine::Clock::ticks_usec() - start));
        return;
    }
    if (state == static_cast<int>(Peer::State::CLOSED)) _on_closed();
}

void ChatWebSocketService::_on_closed() {
    // A socket that opened but never became ready counts as a failed attempt too.
    const bool was_live = is_connected || is_connecting || _opened;
    if (is_connected && !_intentional_disconnect) {
        // A lost ready connection: the next wait follows the losses of the last minute.
        _losses_msec.push_back(engine::Clock::ticks_msec());
        // Dropping the oldest entry keeps the count at MAX_RECONNECT_ATTEMPTS or less. The attempt
        // number below then stays under the limit, so the loss of a ready connection still gets a
        // retry.
        if (_losses_msec.size() > static_cast<std::size_t>(MAX_RECONNECT_ATTEMPTS)) _losses_msec.pop_front();
        // The first loss within the window gives 0 and the shortest wait; a third one gives 2,
        // which is four times the base delay before cap and jitter.
        _reconnect_attempts = static_cast<int>(recent_losses()) - 1;
    }
    // Code, cause and text are read now, because _drop_socket destroys the peer that holds them.
    const int code = _peer ? _peer->get_close_code() : -1;
    const std::string cause = _peer ? Peer::cause_name(_peer->get_failure_cause()) : "";
    const std::string error = _peer ? _peer->get_error_text() : "";
    _drop_socket();
    if (!was_live) return;
    if (Log* l = log()) {
        l->info("chat_ws_closed", {{"code", code}});
        if (!cause.empty()) l->warn("chat_ws_lost", {{"cause", cause}, {"error", error}});
    }
    // Cleared before the signal, so that a listener can connect again at once; the epoch taken
    // below shows afterwards whether something changed.
    is_connected = false;
    is_connecting = false;
    const std::uint64_t epoch = _epoch;
    chat_disconnected.emit();
    // A listener may have connected again or disconnected meanwhile.
    if (epoch != _epoch || is_connecting || _peer) return;
    if (!_intentional_disconnect && !_replaced) _schedule_reconnect();
}

// --- reconnecting ---

std::size_t ChatWebSocketService::recent_losses() {
    // More than a getter: losses as old as LOSS_WINDOW_MSEC are removed. Looking at the front is
    // enough, because new ones are added at the back in order of time.
    const std::uint64_t now = engine::Clock::ticks_msec();
    while (!_losses_msec.empty() && now - _losses_msec.front() >= LOSS_WINDOW_MSEC) _losses_msec.pop_front();
    return _losses_msec.size();
}

// Starts the wait for one further attempt, or reports MAX_ATTEMPTS once the limit is reached and
// then starts nothing.
void ChatWebSocketService::_schedule_reconnect() {
    if (_reconnect_attempts >= MAX_RECONNECT_ATTEMPTS) {
        chat_connection_failed.emit("MAX_ATTEMPTS");
        return;
    }
    // The delay is worked out before the count goes up: the first retry is logged as attempt 1 but
    // waits only the base delay plus jitter.
    const double delay = reconnect_delay(_reconnect_attempts, _next_jitter());
    ++_reconnect_attempts;
    if (Log* l = log())
        l->info("chat_ws_reconnect_scheduled", {{"attempt", _reconnect_attempts},
                                                {"of", MAX_RECONNECT_ATTEMPTS},
                                                {"delay_s", std::round(delay * 1000.0) / 1000.0}});
    // Made on first use and kept for later waits. It is one-shot, so each further attempt needs
    // its own call of _schedule_reconnect.
    if (!_reconnect_timer) {
        _reconnect_timer = add_new<engine::Timer>("ReconnectTimer");
        _reconnect_timer->set_one_shot(true);
        _reconnect_timer->timeout.connect(this, &ChatWebSocketService::_on_reconnect_timer);
    }
    _reconnect_timer->start(delay);
}

void ChatWebSocketService::_on_reconnect_timer() {
    // A connection may have been made while the timer ran, and without a remembered address or
    // name there is nothing to repeat; in both cases the retry ends silently.
    if (_last_base_url.empty() || _last_player_name.empty() || is_connected || is_connecting || _peer) return;
    AuthService* auth = AuthService::get();
    if (!auth) {
        if (Log* l = log()) l->info("chat_ws_reconnect_aborted", {{"reason", "no_token"}});
        return;
    }
    // Held while the token is checked, so that nobody starts a second connection meanwhile.
    is_connecting = true;
    // Raised and copied before ensure_fresh_token, because with a fresh token the callback runs
    // before that call returns.
    const std::uint64_t epoch = ++_epoch;
    const engine::ObjectRef<ChatWebSocketService> self(this);
    auth->ensure_fresh_token([self, epoch](bool ok) {
        if (ChatWebSocketService* chat = self.get()) chat->_on_reconnect_token(epoch, ok);
    });
}

void ChatWebSocketService::_on_reconnect_token(std::uint64_t epoch, bool ok) {
    if (epoch != _epoch || !is_connecting || _peer) return;  // disconnected or connected anew meanwhile
    const AuthService* auth = AuthService::get();
    const std::string token = ok && auth ? auth->get_access_token() : std::string();
    // Neither case schedules another try. A failed refresh is announced as MISSING_AUTH, while an
    // empty token after a good answer is only logged.
    if (!ok || token.empty()) {
        is_connecting = false;
        if (Log* l = log()) l->info("chat_ws_reconnect_aborted", {{"reason", ok ? "no_token" : "token_refresh_failed"}});
        if (!ok) chat_connection_failed.emit("MISSING_AUTH");
        return;
    }
    // Unlike in connect_to_chat, the attempt count is kept, so failures in a row can reach
    // MAX_RECONNECT_ATTEMPTS.
    _intentional_disconnect = false;
    _replaced = false;
    _last_state = -1;
    const Open opened = _open_socket(token);
    if (opened == Open::STARTED) return;
    is_connecting = false;
    if (opened == Open::FAILED) _schedule_reconnect();
}

// --- incoming ---

std::string ChatWebSocketService::received_text(std::string_view text, std::size_t max_chars, bool name) {
    // Characters that are left out do not use up the limit: with max_chars 3 and name set, the
    // text a, tab, b, c, d becomes abc. The loop has no step of its own, since decode moves pos
    // past the character it reads.
    std::string out;
    std::size_t kept = 0;
    for (std::size_t pos = 0; pos < text.size() && kept < max_chars;) {
        const char32_t c = engine::utf8::decode(text, pos);
        if (c >= 0x80 && c <= 0x9F) continue;                // C1
        // Message content is passed with name false and so keeps its tabs and line breaks.
        if (name && (c < 0x20 || c == 0x7F)) continue;      // C0 and DEL
        engine::utf8::append(out, c);
        ++kept;
    }
    return out;
}

void ChatWebSocketService::_handle_frame(const std::string& text) {
    bool ok = false;
    Value frame = val::parse(text, &ok);
    if (!ok || !frame.is_object()) {
        // Only the length goes into the log, not the text that could not be read.
        if (Log* l = log()) l->warn("chat_ws_bad_json", {{"size", character_count(text)}});
        return;
    }
    // A server's names and texts are cut to what the game shows before anyone reads them.
    for (const char* key : {"sender_name", "recipient_name", "player_name"})
        if (const auto it = frame.find(key); it != frame.end() && it->is_string())
            *it = received_text(it->get_ref<const std::string&>(), MAX_NAME_CHARS, true);
    if (const auto it = frame.find("content"); it != frame.end() && it->is_string())
        *it = received_text(it->get_ref<const std::string&>(), MAX_CONTENT_CHARS, false);
    const std::string type = val::get_string(frame, "type");
    debug("chat_ws_received", {{"type", type}});
    // These three kinds pass through the hold list, which keeps them in order of arrival; the
    // other types take effect at once, even before a flush.
    if (type == "chat_msg") return _hold_or_emit(Kind::CHANNEL, std::move(frame));
    if (type == "chat_pm") return _hold_or_emit(Kind::PRIVATE, std::move(frame));
    if (type == "system_msg") return _hold_or_emit(Kind::SYSTEM, std::move(frame));
    if (type == "chat_ready") return _on_ready(frame);
    if (type == "chat_pm_ack") {
        pm_ack_received.emit(val::get_int(frame, "msg_id"), val::get_string(frame, "status"));
        return;
    }
    if (type == "chat_channels_update") {
        // The frame carries the whole list, which replaces the old one instead of being merged
        // into it.
        subscribed_channels = channel_names(val::get(frame, "channels"));
        debug("chat_channels_updated", {{"channels", subscribed_channels}});
        chat_channels_changed.emit(subscribed_channels);
        return;
    }
    if (type == "chat_error") {
        const std::string code = val::get_string(frame, "code");
        if (Log* l = log()) l->info("chat_error", {{"code", code}});
        if (code == "replaced") {
            // This player connected elsewhere: the close that follows must not reconnect.
            _replaced = true;
            if (Log* l = log()) l->info("chat_ws_replaced");
        }
        chat_error_received.emit(code, val::get_int(frame, "retry_after_ms"));
        return;
    }
    if (type == "ping") return send_pong();
    // The type comes from the server, so it is cut to 64 bytes both in the key and in the entry.
    if (Log* l = log())
        l->warn_once("chat_type:" + type.substr(0, 64), "chat_ws_unknown_message_type", {{"type", type.substr(0, 64)}});
}

void ChatWebSocketService::_hold_or_emit(Kind kind, Value frame) {
    if (_draining) return _emit(kind, frame);
    // When the list is full the oldest message gives way, so the newest PENDING_CAP remain; the
    // loss is counted for _report_dropped.
    if (_pending_emits.size() >= PENDING_CAP) {
        _pending_emits.erase(_pending_emits.begin());
        ++_pending_dropped;
    }
    _pending_emits.push_back({kind, std::move(frame)});
}

void ChatWebSocketService::_emit(Kind kind, const Value& f) {
    switch (kind) {
        case Kind::CHANNEL:
            chat_message_received.emit(val::get_int(f, "id"), val::get_string(f, "channel"), val::get_int(f, "sender_id"),
                                       val::get_string(f, "sender_name"), val::get_string(f, "content"),
                                       val::get_int(f, "timestamp"), val::get_bool(f, "replay"));
            return;
        case Kind::PRIVATE:
            private_message_received.emit(val::get_int(f, "id"), val::get_int(f, "sender_id"),
                                          val::get_string(f, "sender_name"), val::get_int(f, "recipient_id"),
                                          val::get_string(f, "recipient_name"), val::get_string(f, "content"),
                                          val::get_int(f, "timestamp"));
            return;
        case Kind::SYSTEM:
            // A message without a level is passed on as "info".
            system_message_received.emit(val::get_string(f, "content"), val::get_string(f, "level", "info"));
            return;
    }
}

void ChatWebSocketService::_on_ready(const Value& frame) {
    is_connected = true;
    is_connecting = false;
    _opened = false;
    // Not a fresh start when connections keep being lost soon after their ready.
    _reconnect_attempts = static_cast<int>(recent_losses());
    // Channels and identity are set before chat_connected, so that its listeners can read them.
    // The held messages follow after that signal.
    subscribed_channels = channel_names(val::get(frame, "channels"));
    my_player_id = val::get_int(frame, "player_id");
    my_player_name = val::get_string(frame, "player_name");
    if (Log* l = log()) l->info("chat_ws_ready", {{"channels", subscribed_channels.size()}});
    chat_connected.emit();
    flush_pending();
}

void ChatWebSocketService::flush_pending() {
    debug("chat_flush_pending", {{"count", _pending_emits.size()}});
    _report_dropped();
    // From here on _hold_or_emit passes messages straight through. Only connect_to_chat switches
    // holding on again; a reconnect by the timer leaves it off.
    _draining = true;
    // Taken first: a listener may connect anew, which empties the list.
    std::vector<Pending> pending = std::move(_pending_emits);
    _pending_emits.clear();
    for (const Pending& item : pending) _emit(item.kind, item.frame);
}

// Gathers the losses into one warning with their count and starts counting from zero; without
// losses it writes nothing.
void ChatWebSocketService::_report_dropped() {
    if (_pending_dropped == 0) return;
    if (Log* l = log()) l->warn("chat_ws_pending_dropped", {{"count", _pending_dropped}, {"kept", PENDING_CAP}});
    _pending_dropped = 0;
}

// --- sending ---

bool ChatWebSocketService::_send(const Value& frame) {
    // is_connected becomes true with chat_ready, so nothing is sent on a socket that is merely
    // open.
    if (!is_connected || !_peer) return false;
    // Text that is not valid UTF-8 is replaced, never a reason to fail.
    const engine::NetError error = _peer->send_text(frame.dump(-1, ' ', false, Value::error_handler_t::replace));
    if (error != engine::NetError::OK) {
        if (Log* l = log()) l->warn("chat_ws_send_failed", {{"error", static_cast<int>(error)}});
        return false;
    }
    return true;
}

// True means that the socket took the frame, not that the server accepted the message.
bool ChatWebSocketService::send_chat_message(const std::string& channel, const std::string& content) {
    if (!is_connected || !_peer) {
        debug("chat_send_skipped_not_connected", {{"channel", channel}});
        return false;
    }
    return _send({{"type", "chat_msg"}, {"channel", channel}, {"content", content}});
}

bool ChatWebSocketService::send_private_message(const std::string& recipient, const std::string& content) {
    // _send makes the same test; it is made here as well to leave a debug entry, which names "pm"
    // in place of the recipient.
    if (!is_connected || !_peer) {
        debug("chat_send_skipped_not_connected", {{"channel", "pm"}});
        return false;
    }
    return _send({{"type", "chat_pm"}, {"recipient", recipient}, {"content", content}});
}

// Only asks the server: subscribed_channels stays as it is until a chat_channels_update or
// chat_ready frame brings a new list.
void ChatWebSocketService::subscribe_channel(const std::string& channel) {
    if (!is_connected || !_peer) return;
    debug("chat_subscribe", {{"channel", channel}});
    _send({{"type", "subscribe"}, {"channel", channel}});
}

// As with subscribing, the local list changes only when the server sends a new one.
void ChatWebSocketService::unsubscribe_channel(const std::string& channel) {
    if (!is_connected || !_peer) return;
    debug("chat_unsubscribe", {{"channel", channel}});
    _send({{"type", "unsubscribe"}, {"channel", channel}});
}

// Answers a ping frame; one that arrives before chat_ready gets no answer.
void ChatWebSocketService::send_pong() {
    if (!is_connected || !_peer) return;
    _send({{"type", "pong"}});
}

}  // namespace game
