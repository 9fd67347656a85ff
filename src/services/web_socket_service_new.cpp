// The connection side of the game socket: one attempt (ticket, socket, hello)
// under one timer, the per-frame polling, ping and latency, failure, loss and
// orderly disconnect.

#include "src/services/web_socket_service_new.h"

#include <cctype>
#include <chrono>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Timer.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventScreenTouch.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/WebSocketPeer.h"
#include "src/core/config_service.h"
#include "src/services/game_socket_transport.h"
#include "src/services/wire/wire_schema.h"
#include "src/core/global.h"
#include "src/core/log.h"

namespace game {

using engine::Value;

namespace {
Log* log() { return Log::get(); }
}  // namespace

WebSocketServiceNew::WebSocketServiceNew() : engine::Node("WebSocketServiceNew") {}
WebSocketServiceNew::~WebSocketServiceNew() = default;

WebSocketServiceNew* WebSocketServiceNew::get() {
    engine::SceneTree* tree = engine::SceneTree::current();
    if (!tree) return nullptr;
    return dynamic_cast<WebSocketServiceNew*>(tree->get_autoload("WebSocketServiceNew"));
}

void WebSocketServiceNew::_ready() {
    // The socket is polled behind the pause menu too.
    set_process_mode(ProcessMode::ALWAYS);
    set_process(true);
    if (const ConfigService* config = ConfigService::get()) GAME_SERVER_URL = config->ws_url_new + "/ws";
    _connection_timer = add_new<engine::Timer>("ConnectionTimer");
    _connection_timer->set_one_shot(true);
    _connection_timer->set_wait_time(CONNECTION_TIMEOUT);
    _connection_timer->timeout.connect(this, &WebSocketServiceNew::_on_timeout);
    _ping_timer = add_new<engine::Timer>("PingTimer");
    _ping_timer->set_wait_time(PING_INTERVAL);
    _ping_timer->timeout.connect(this, &WebSocketServiceNew::_send_ping);
    // Input reaches the tree between frames, one event at a time: a request sent before the
    // next event or the next frame was sent by that event's handlers.
    if (engine::SceneTree* tree = get_tree()) {
        tree->input_event_received.connect(this, [this](engine::InputEvent* event) {
            _handling_click = dynamic_cast<engine::InputEventMouseButton*>(event) != nullptr ||
                              dynamic_cast<engine::InputEventScreenTouch*>(event) != nullptr;
        });
        tree->poll_network.connect(this, [this] { _handling_click = false; });
    }
    if (Global* global = Global::get()) {
        global->send_update_hotkeys = [this](const Value& hotkeys) { return send_update_hotkeys(hotkeys); };
    }
}

void WebSocketServiceNew::_exit_tree() {
    if (_peer || is_connecting) disconnect_from_server();
}

void WebSocketServiceNew::connect_to_game_server(const std::string& token) {
    if (ws_connected) {
        // An open connection is reused whatever the token or the server now selected.
        connected_successfully.emit();
        return;
    }
    if (is_connecting) return;
    if (token.empty()) {
        if (Log* l = log()) l->error("game_ws_no_token");
        connection_failed.emit("NO_TOKEN");
        return;
    }
    is_connecting = true;
    const Global* global = Global::get();
    const ConfigService* config = ConfigService::get();
    std::string ws_base = global && !global->selected_ws_url.empty() ? global->selected_ws_url
                                                                     : (config ? config->ws_url_new : std::string());
    GAME_SERVER_URL = ws_base + "/ws";
    if (Log* l = log()) l->info("game_ws_connecting", {{"url", GAME_SERVER_URL}});
    _connection_timer->start(CONNECTION_TIMEOUT);
    if (!ws_base.empty() && !GameSocketTransport::is_trusted_base(ws_base)) {
        // The ticket request carries the player's token: never over plain text to another machine,
        // whether the address came from the server list or the configured default.
        if (Log* l = log()) l->warn("game_ws_url_refused", {{"url", ws_base}});
        _fail_attempt("NO_SERVER", "insecure address");
        return;
    }
    _start_ticket(token, ws_base);
}

void WebSocketServiceNew::_start_ticket(const std::string& token, const std::string& ws_base) {
    const int attempt = ++_ticket_attempt;
    _ws_base = ws_base;
    const ConfigService* config = ConfigService::get();
    const std::string url = (config ? config->game_http_url(ws_base) : ws_base) + "/ws-ticket";
    auto* request = add_new<engine::HttpRequest>("TicketRequest");
    request->set_timeout(CONNECTION_TIMEOUT);
    request->set_body_size_limit(TICKET_ANSWER_BYTES);
    if (!trusted_certificates.empty()) request->set_trusted_certificates(trusted_certificates);
    request->request_completed.connect(
        this, [this, attempt, request](engine::HttpRequest::Result result, int status, const std::vector<std::string>&,
                                       const std::string& body) {
            _on_ticket_answer(attempt, request, static_cast<int>(result), status, body);
        });
    const engine::NetError error =
        request->request(url, {"Authorization: Bearer " + token}, engine::HttpRequest::Method::POST);
    if (error != engine::NetError::OK) {
        request->queue_free();
        _fail_attempt("TICKET_FAILED", "request error " + std::to_string(static_cast<int>(error)));
    }
}

void WebSocketServiceNew::_on_ticket_answer(int attempt, engine::HttpRequest* request, int result, int status,
                                            const std::string& body) {
    request->queue_free();
    if (attempt != _ticket_attempt || !is_connecting) return;  // an answer to an attempt given up
    const std::string detail = std::to_string(result) + "/" + std::to_string(status);
    if (result != static_cast<int>(engine::HttpRequest::Result::SUCCESS) || status != 200) {
        // A refused certificate or a wrong host name is named, as the socket itself names them.
        std::string cause;
        switch (request->get_tls_failure()) {
            case engine::HttpRequest::TlsFailure::CERTIFICATE_REFUSED: cause = "certificate_refused"; break;
            case engine::HttpRequest::TlsFailure::HOST_NAME_MISMATCH: cause = "host_name_mismatch"; break;
            case engine::HttpRequest::TlsFailure::NONE: break;
        }
        Value fields{{"result", result}, {"http", status}};
        if (!cause.empty()) fields["cause"] = cause;
        if (Log* l = log()) l->warn("game_ws_ticket_failed", fields);
        _fail_attempt(status == 401 ? "TICKET_UNAUTHORIZED" : "TICKET_FAILED", detail, cause);
        return;
    }
    const Value answer = engine::val::parse(body);
    const std::string ticket = engine::val::get_string(answer, "ticket");
    if (ticket.empty()) {
        _fail_attempt("TICKET_FAILED", "no ticket in the answer");
        return;
    }
    const ConfigService* config = ConfigService::get();
    _peer = GameSocketTransport::create_peer();
    if (!trusted_certificates.empty()) _peer->set_trusted_certificates(trusted_certificates);
    const engine::NetError error =
        _peer->connect_to_url(GameSocketTransport::ws_url(_ws_base, ticket, config ? config->game_version : "0.0.0"));
    if (error != engine::NetError::OK)
        _fail_attempt("CONNECT_FAILED", "connect_to_url " + std::to_string(static_cast<int>(error)),
                      engine::WebSocketPeer::cause_name(_peer->get_failure_cause()));
}

void WebSocketServiceNew::_process(double) {
    if (_peer) _poll();
}

void WebSocketServiceNew::_note_cost(const std::string& kind, std::uint64_t since_usec) const {
    if (links.note_frame_cost)
        links.note_frame_cost(kind, static_cast<double>(engine::Clock::ticks_usec() - since_usec));
}

void WebSocketServiceNew::_poll() {
    engine::WebSocketPeer* peer = _peer.get();
    const std::uint64_t generation = _connection_generation;
    peer->poll();
    const engine::WebSocketPeer::State state = peer->get_ready_state();
    if (state == engine::WebSocketPeer::State::OPEN) {
        // A handler may end this connection: then no further frame of it is read. A burst is
        // spread over game frames: past the read budget the rest waits, in order, for the next.
        // Real time: the budget is what the frame really spends, whatever clock the tree runs on.
        const std::uint64_t read_start = engine::Clock::ticks_usec();
        const auto budget_end = std::chrono::steady_clock::now() + std::chrono::microseconds(READ_BUDGET_USEC);
        int frames_read = 0;
        while (_connection_generation == generation && peer->get_available_packet_count() > 0 &&
               std::chrono::steady_clock::now() < budget_end) {
            std::string frame = peer->get_packet();
            ++frames_read;
            const bool binary = !peer->was_string_packet();
            if (!_schema) {
                _read_first_frame(frame, binary);
                continue;
            }
            const std::uint64_t decode_start = engine::Clock::ticks_usec();
            std::vector<WireMessage> messages = _schema->decode_frame(frame, binary);
            _note_cost("net decode", decode_start);
            for (WireMessage& message : messages) {
                const std::uint64_t start = engine::Clock::ticks_usec();
                _handle_message(message.type, message.data);
                _note_cost("net " + message.type, start);
            }
        }
        if (frames_read > 0) _note_cost("net read", read_start);
        return;
    }
    if (state != engine::WebSocketPeer::State::CLOSED) return;
    if (ws_connected || _refused_before_hello) return _handle_loss();
    // Ended before the hello (refused, hung up, a frame too large): the attempt fails now,
    // with its cause, rather than when the timer runs out.
    if (is_connecting) {
        const std::string cause = engine::WebSocketPeer::cause_name(peer->get_failure_cause());
        if (Log* l = log()) l->warn("game_ws_closed_before_hello", cause.empty() ? Value::object() : Value{{"cause", cause}});
        _fail_attempt("CONNECT_FAILED", peer->get_error_text(), cause);
    }
}

void WebSocketServiceNew::_read_first_frame(const std::string& frame, bool binary) {
    if (!binary) {
        Value refusal = engine::val::parse(frame);
        if (refusal.is_object() && engine::val::get_string(refusal, "type") == "version_refused") {
            _refused_before_hello = true;
            Value data = engine::val::get_object(refusal, "data");
            _handle_message("version_refused", data);
            return;  // the attempt's timer keeps running until the close
        }
    }
    _schema = WireSchema::read_hello(frame, binary);
    if (!_schema) {
        _fail_attempt("UNREADABLE_HELLO");
        return;
    }
    _on_connected();
}

void WebSocketServiceNew::_on_connected() {
    _connection_timer->stop();
    ws_connected = true;
    is_connecting = false;
    if (Log* l = log()) l->info("game_ws_connected");
    connected_successfully.emit();
    if (ws_connected) _ping_timer->start(PING_INTERVAL);
}

void WebSocketServiceNew::_on_timeout() {
    if (!is_connecting || ws_connected) return;
    // A socket that ended before the hello says why: the time-out carries it.
    const std::string cause = _peer ? engine::WebSocketPeer::cause_name(_peer->get_failure_cause()) : "";
    const std::string error = _peer ? _peer->get_error_text() : "";
    if (Log* l = log()) l->warn("game_ws_timeout", cause.empty() ? Value::object() : Value{{"cause", cause}});
    _fail_attempt("TIMEOUT", error, cause);
}

void WebSocketServiceNew::_fail_attempt(const std::string& reason, const std::string& detail, const std::string& cause) {
    if (Log* l = log()) l->warn("game_ws_error", {{"reason", reason}, {"detail", detail}});
    last_failure_cause = cause;
    _clean_up();
    connection_failed.emit(reason);
}

std::string WebSocketServiceNew::failure_text(std::string_view reason) const {
    const std::string text = Global::lobby_error_text(reason);
    const std::string because = cause_text(last_failure_cause);
    return because.empty() ? text : text + " " + because;
}

std::string WebSocketServiceNew::cause_text(const std::string& cause) {
    if (cause.empty()) return {};
    std::string key = "NET_CAUSE_";
    for (char c : cause) key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string because = engine::tr(key);
    return because == key ? std::string() : because;
}

void WebSocketServiceNew::_handle_loss(const std::string& cause_override) {
    const int code = _peer ? _peer->get_close_code() : -1;
    const std::string cause =
        !cause_override.empty() ? cause_override
                                : (_peer ? engine::WebSocketPeer::cause_name(_peer->get_failure_cause()) : "");
    if (Log* l = log()) {
        l->info("game_ws_closed", {{"code", code}});
        if (!cause.empty())
            l->warn("game_ws_lost", {{"cause", cause}, {"error", _peer ? _peer->get_error_text() : std::string()}});
    }
    _clean_up();
    connection_lost.emit();
    if (links.disconnect_chat) links.disconnect_chat(true);
    if (Global* global = Global::get()) {
        // A message already waiting (a version refusal, a moderation notice) stays.
        if (global->pending_login_message.empty()) global->pending_login_message = connection_lost_text(cause);
        if (links.auth_logout) links.auth_logout();
        global->clear_session();
    } else if (links.auth_logout) {
        links.auth_logout();
    }
    if (engine::SceneTree* tree = get_tree(); tree && tree->has_scene(LOGIN_SCENE))
        tree->change_scene_to_file(LOGIN_SCENE);
}

void WebSocketServiceNew::disconnect_from_server() {
    if (Log* l = log()) l->info("game_ws_disconnect");
    _pending_notices = Value::array();
    _clean_up();
}

void WebSocketServiceNew::_clean_up() {
    if (_connection_timer) _connection_timer->stop();
    if (_ping_timer) _ping_timer->stop();
    ws_connected = false;
    is_connecting = false;
    current_player_id = 0;
    _schema.reset();
    _refused_before_hello = false;
    _unanswered_pings = 0;
    _last_pong_timestamp = -1;  // a pong answers a ping of its own connection only
    ++_connection_generation;
    if (_peer) {
        _peer->close();
        _peer.reset();  // no longer polled
    }
}

bool WebSocketServiceNew::is_connected_to_server() const {
    return ws_connected && _schema && _peer && _peer->get_ready_state() == engine::WebSocketPeer::State::OPEN;
}

bool WebSocketServiceNew::is_connected_to(std::string_view ws_base) const {
    return is_connected_to_server() && GAME_SERVER_URL == std::string(ws_base) + "/ws";
}

std::string WebSocketServiceNew::get_connection_state() const {
    if (!_peer) return "disconnected";
    switch (_peer->get_ready_state()) {
        case engine::WebSocketPeer::State::CONNECTING: return "connecting";
        case engine::WebSocketPeer::State::OPEN: return "connected";
        case engine::WebSocketPeer::State::CLOSING: return "closing";
        case engine::WebSocketPeer::State::CLOSED: return "disconnected";
    }
    return "unknown";
}

void WebSocketServiceNew::_send_ping() {
    if (!ws_connected) return;
    if (_unanswered_pings >= MAX_UNANSWERED_PINGS) {
        // The socket may look open while nothing comes back: a server gone silent.
        if (Log* l = log()) l->warn("game_ws_pong_timeout", {{"unanswered", _unanswered_pings}});
        _handle_loss("timed_out");
        return;
    }
    if (send_message("ping", {{"timestamp", static_cast<std::int64_t>(engine::Clock::ticks_msec())}}))
        ++_unanswered_pings;
}

std::string WebSocketServiceNew::connection_lost_text(const std::string& cause) {
    const std::string lost = engine::tr("CONNECTION_LOST");
    const std::string because = cause_text(cause);
    return because.empty() ? lost : lost + " " + because;
}

void WebSocketServiceNew::_on_pong(const Value& data) {
    _unanswered_pings = 0;
    double sample = 0.0;
    if (data.is_object() && engine::val::has(data, "timestamp")) {
        _last_pong_timestamp = engine::val::get_int(data, "timestamp");
        const auto now = static_cast<double>(engine::Clock::ticks_msec());
        // A timestamp from the future gives 0, never a negative round trip.
        sample = std::max(0.0, now - engine::val::get_float(data, "timestamp"));
    }
    latency_ema = latency_ema < 0.0 ? sample : latency_alpha * sample + (1.0 - latency_alpha) * latency_ema;
    estimated_latency = std::llround(latency_ema);
    latency_update.emit(estimated_latency);
}

bool WebSocketServiceNew::send_message(const std::string& type, const Value& data) {
    if (!is_connected_to_server()) {
        if (Log* l = log()) l->debug("net", "send_skipped_not_connected");
        return false;
    }
    const std::string bytes = _schema->encode(type, data.is_null() ? Value::object() : data);
    if (bytes.empty()) return false;
    const engine::NetError error = _schema->binary ? _peer->send_bytes(bytes) : _peer->send_text(bytes);
    if (error != engine::NetError::OK) {
        if (Log* l = log()) l->warn("game_ws_send_failed", {{"error", static_cast<int>(error)}});
        return false;
    }
    if (const engine::SceneTree* tree = get_tree(); _handling_click && tree && !tree->is_stepping()) {
        _clicked_request = type;
        _clicked_request_at_msec = engine::Clock::ticks_msec();
    }
    return true;
}

std::string WebSocketServiceNew::take_clicked_request(std::uint64_t window_msec) {
    std::string type = std::move(_clicked_request);
    _clicked_request.clear();
    if (type.empty() || engine::Clock::ticks_msec() > _clicked_request_at_msec + window_msec) return {};
    return type;
}

}  // namespace game
