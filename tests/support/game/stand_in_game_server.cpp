/*
 * Takes a test client from ticket to open socket and scripts what it hears there. A ticket request
 * puts a ticket in a set, admit removes it when the socket opens, and on_open then picks the first
 * frame. Incoming frames are decoded, logged and passed to the respond option; its answers, the
 * pongs and a test's own messages leave through send_to, which counts them per session. One mutex
 * guards tickets, logs and counts, while the options are only read after construction.
 */
#include "tests/support/game/stand_in_game_server.h"

namespace testgame {

using engine::Value;

StandInGameServer::StandInGameServer() : StandInGameServer(Options{}) {}

// _wire reads _options.binary because the parameter has been moved from by then; _options is
// declared before _wire, so it is initialised first.
StandInGameServer::StandInGameServer(Options options) : _options(std::move(options)), _wire(game_schema(), _options.binary) {
    _server.route("POST", "/ws-ticket", [this](const testnet::HttpExchange& request) { return answer_ticket(request); });
    testnet::WsEndpoint endpoint;
    endpoint.admit = [this](const testnet::HttpExchange& request) { return admit(request); };
    endpoint.on_open = [this](const testnet::WsSessionPtr& session) { on_open(session); };
    endpoint.on_message = [this](const testnet::WsSessionPtr& session, const std::string& data, bool text) {
        on_message(session, data, text);
    };
    _server.websocket("/ws", endpoint);
}

testnet::HttpReply StandInGameServer::answer_ticket(const testnet::HttpExchange& request) {
    std::lock_guard lock(_mutex);
    _ticket_requests.push_back(request);
    // A forced status outranks the token check and issues no ticket, yet the request is already in
    // the log.
    if (_options.ticket_status != 0) return testnet::HttpReply::json(_options.ticket_status, _options.ticket_body);
    const std::string header = request.header("authorization");
    const std::string prefix = "Bearer ";
    // "Bearer " is 7 characters, so "Bearer token-1" looks up "token-1". An authorize callback
    // gets the whole header and runs under _mutex, so it must not call an accessor that locks.
    const bool authorized = _options.authorize ? _options.authorize(header)
                                               : header.starts_with(prefix) && _options.tokens.contains(header.substr(prefix.size()));
    if (!authorized)
        return testnet::HttpReply::json(401, R"({"error":"unauthorized"})");
    // _issued never shrinks, so numbering by its size keeps tickets distinct: the first ends in 1,
    // the second in 2.
    std::string ticket = _options.ticket_prefix + std::to_string(_issued.size() + 1);
    _issued.push_back(ticket);
    _unused.insert(ticket);
    return testnet::HttpReply::json(200, Value{{"ticket", ticket}}.dump());
}

bool StandInGameServer::admit(const testnet::HttpExchange& request) {
    std::lock_guard lock(_mutex);
    // Logged before the check, so socket_opens also lists the opens that are turned away.
    _opens.push_back(request);
    return _unused.erase(request.query_param("ticket")) == 1;  // one use per ticket
}

void StandInGameServer::on_open(const testnet::WsSessionPtr& session) {
    if (!_options.refused_version.empty() && session->query_param("v") == _options.refused_version) {
        // Dumped directly rather than through _wire, so the refusal is JSON text even when the
        // options choose the binary format.
        const Value refusal = {{"type", "version_refused"},
                               {"data",
                                {{"key", _options.refusal_demands_update ? "LOGIN_ERR_CLIENT_OUTDATED" : "LOGIN_ERR_VERSION_CHECK_FAILED"},
                                 {"params", {session->query_param("v")}}}}};
        session->send_text(refusal.dump());
        session->close(4001, "version refused");
        return;
    }
    // A refused version wins over silent, and silent over first_frame; the hello goes out when
    // none of them applies.
    if (_options.silent) return;
    if (_options.first_frame) {
        const auto& [bytes, binary] = *_options.first_frame;
        binary ? session->send_binary(bytes) : session->send_text(bytes);
        return;
    }
    const std::string hello = _wire.hello(_options.hello_in_binary_frame);
    _options.hello_in_binary_frame ? session->send_binary(hello) : session->send_text(hello);
}

void StandInGameServer::on_message(const testnet::WsSessionPtr& session, const std::string& data, bool text) {
    auto messages = _wire.read(data, !text);
    std::vector<std::pair<std::string, Value>> pongs;
    {
        // The lock ends with this block: send_to locks the same non-recursive mutex, and respond
        // may call accessors such as received().
        std::lock_guard lock(_mutex);
        for (auto& message : messages) {
            if (_options.auto_pong && message.first == "ping")
                pongs.emplace_back("pong", Value{{"timestamp", message.second.value("timestamp", Value(0))}});
            _received.push_back(message);  // kept: the responder reads them too
        }
    }
    if (_options.respond) {
        for (const auto& [name, message_data] : messages) {
            if (name == "ping") continue;
            // Each message gets its own answer frame, and the pongs follow together in a last one:
            // for a ping and a move in one frame, the answer to the move leaves before the pong.
            auto answers = _options.respond(session->id(), name, message_data);
            if (!answers.empty()) send_to(*session, answers);
        }
    }
    if (!pongs.empty()) send_to(*session, pongs);
}

std::size_t StandInGameServer::send_to(testnet::WsSession& session, const std::vector<std::pair<std::string, Value>>& messages) {
    const std::string frame = _wire.frame(messages);
    // Counted and queued at once: the count stands for the place of the frame in what the client reads.
    std::lock_guard lock(_mutex);
    // A new session starts at 0. If 3 messages went before and 2 are sent now, the call returns 3
    // and leaves 5.
    std::size_t& sent = _sent_to[session.id()];
    const std::size_t before = sent;
    sent += messages.size();
    _wire.binary() ? session.send_binary(frame) : session.send_text(frame);
    return before;
}

bool StandInGameServer::send(const std::vector<std::pair<std::string, Value>>& messages) {
    return send_counted(messages).has_value();
}

std::optional<std::size_t> StandInGameServer::send_counted(const std::vector<std::pair<std::string, Value>>& messages) {
    auto sessions = _server.websocket_sessions();
    // An empty result differs from 0, which is the place of a session's first counted message.
    if (sessions.empty()) return std::nullopt;
    return send_to(*sessions.back(), messages);
}

bool StandInGameServer::send_raw(const std::string& frame, bool binary) {
    auto sessions = _server.websocket_sessions();
    if (sessions.empty()) return false;
    binary ? sessions.back()->send_binary(frame) : sessions.back()->send_text(frame);
    return true;
}

void StandInGameServer::close_socket(int code) {
    // Reaches every open session, while send and send_raw use just the newest.
    for (const auto& session : _server.websocket_sessions()) session->close(code);
}

void StandInGameServer::drop_socket() {
    for (const auto& session : _server.websocket_sessions()) session->drop();
}

std::vector<std::pair<std::string, Value>> StandInGameServer::received() const {
    std::lock_guard lock(_mutex);
    return _received;
}

std::optional<Value> StandInGameServer::last(const std::string& name) const {
    std::lock_guard lock(_mutex);
    for (auto it = _received.rbegin(); it != _received.rend(); ++it)
        if (it->first == name) return it->second;
    return std::nullopt;
}

std::size_t StandInGameServer::count(const std::string& name) const {
    std::lock_guard lock(_mutex);
    std::size_t n = 0;
    for (const auto& message : _received) n += message.first == name;
    return n;
}

std::vector<std::string> StandInGameServer::issued_tickets() const {
    std::lock_guard lock(_mutex);
    return _issued;
}

std::vector<testnet::HttpExchange> StandInGameServer::ticket_requests() const {
    std::lock_guard lock(_mutex);
    return _ticket_requests;
}

std::vector<testnet::HttpExchange> StandInGameServer::socket_opens() const {
    std::lock_guard lock(_mutex);
    return _opens;
}

}  // namespace testgame
