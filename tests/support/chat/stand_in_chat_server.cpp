#include "tests/support/chat/stand_in_chat_server.h"

#include <algorithm>
#include <charconv>

namespace testchat {

using engine::Value;

namespace {

std::int64_t parse_id(const std::string& text) {
    std::int64_t id = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    return ec == std::errc() && end == text.data() + text.size() ? id : 0;
}

std::string text_of(const Value& frame, const char* key) {
    const auto it = frame.find(key);
    return it != frame.end() && it->is_string() ? it->get<std::string>() : std::string();
}

constexpr std::int64_t EPOCH_MS = 1700000000000;

}  // namespace

StandInChatServer::StandInChatServer() : StandInChatServer(Options{}) {}

StandInChatServer::StandInChatServer(Options options) : _options(std::move(options)) {
    testnet::WsEndpoint endpoint;
    endpoint.admit = [this](const testnet::HttpExchange& request) { return admit(request); };
    endpoint.on_open = [this](const testnet::WsSessionPtr& session) { on_open(session); };
    endpoint.on_message = [this](const testnet::WsSessionPtr& session, const std::string& data, bool) {
        on_message(session, data);
    };
    endpoint.on_close = [this](const testnet::WsSessionPtr& session, int, const std::string&) { on_close(session); };
    _server.websocket("/ws", endpoint);
}

void StandInChatServer::send_to(const testnet::WsSessionPtr& session, const Value& frame) {
    session->send_text(frame.dump());
}

Value StandInChatServer::ready_frame(const Player& player) const {
    return {{"type", "chat_ready"}, {"channels", player.channels}, {"player_id", player.id}, {"player_name", player.name}};
}

bool StandInChatServer::admit(const testnet::HttpExchange& request) {
    std::lock_guard lock(_mutex);
    _handshakes.push_back(request);
    const std::string token = request.query_param("token");
    const bool known = _options.tokens.empty() ? !token.empty() : _options.tokens.contains(token);
    return !_refusing && known &&
           parse_id(request.query_param("player_id")) > 0 && !request.query_param("player_name").empty();
}

void StandInChatServer::on_open(const testnet::WsSessionPtr& session) {
    Player player;
    player.id = parse_id(session->query_param("player_id"));
    player.name = session->query_param("player_name");
    player.channels = {"global", "trade", "channel." + session->query_param("channel_id")};
    std::vector<std::uint64_t> replaced;
    {
        std::lock_guard lock(_mutex);
        for (const auto& [id, other] : _players)
            if (other.id == player.id) replaced.push_back(id);
        _players[session->id()] = player;
    }
    // This player connected elsewhere: the older connections end.
    for (const auto& other : _server.websocket_sessions()) {
        if (std::find(replaced.begin(), replaced.end(), other->id()) == replaced.end()) continue;
        send_to(other, {{"type", "chat_error"}, {"code", "replaced"}, {"retry_after_ms", 0}});
        other->close(4000, "replaced");
    }
    for (const Value& frame : _options.before_ready) send_to(session, frame);
    if (_options.auto_ready) send_to(session, ready_frame(player));
}

void StandInChatServer::on_close(const testnet::WsSessionPtr& session) {
    std::lock_guard lock(_mutex);
    _players.erase(session->id());
}

void StandInChatServer::on_message(const testnet::WsSessionPtr& session, const std::string& data) {
    Value frame = Value::parse(data, nullptr, false);
    if (!frame.is_object()) return;
    const std::string type = text_of(frame, "type");
    std::vector<std::pair<std::uint64_t, Value>> out;  // (session id, frame); 0 = everyone
    {
        std::lock_guard lock(_mutex);
        Player& sender = _players[session->id()];
        Value logged = frame;
        logged["_from"] = sender.id;
        _received.push_back(std::move(logged));
        const std::int64_t id = _next_message_id;
        if (type == "chat_msg") {
            ++_next_message_id;
            out.emplace_back(0, Value{{"type", "chat_msg"}, {"id", id}, {"channel", text_of(frame, "channel")},
                                      {"sender_id", sender.id}, {"sender_name", sender.name},
                                      {"content", text_of(frame, "content")}, {"timestamp", EPOCH_MS + id},
                                      {"replay", false}});
        } else if (type == "chat_pm") {
            ++_next_message_id;
            const std::string recipient = text_of(frame, "recipient");
            std::uint64_t recipient_session = 0;
            std::int64_t recipient_id = 0;
            for (const auto& [sid, player] : _players) {
                if (player.name == recipient && sid != session->id()) {
                    recipient_session = sid;
                    recipient_id = player.id;
                }
            }
            const Value pm = {{"type", "chat_pm"}, {"id", id}, {"sender_id", sender.id}, {"sender_name", sender.name},
                              {"recipient_id", recipient_id}, {"recipient_name", recipient},
                              {"content", text_of(frame, "content")}, {"timestamp", EPOCH_MS + id}};
            out.emplace_back(session->id(), pm);
            if (recipient_session != 0) out.emplace_back(recipient_session, pm);
            out.emplace_back(session->id(), Value{{"type", "chat_pm_ack"}, {"msg_id", id},
                                                  {"status", recipient_session != 0 ? "delivered" : "offline"}});
        } else if (type == "subscribe" || type == "unsubscribe") {
            const std::string channel = text_of(frame, "channel");
            auto& channels = sender.channels;
            std::erase(channels, channel);
            if (type == "subscribe") channels.push_back(channel);
            out.emplace_back(session->id(), Value{{"type", "chat_channels_update"}, {"channels", channels}});
        }
    }
    for (const auto& other : _server.websocket_sessions()) {
        for (const auto& [target, reply] : out)
            if (target == 0 || target == other->id()) send_to(other, reply);
    }
}

void StandInChatServer::set_refusing(bool refusing) {
    std::lock_guard lock(_mutex);
    _refusing = refusing;
}

void StandInChatServer::set_tokens(std::set<std::string> tokens) {
    std::lock_guard lock(_mutex);
    _options.tokens = std::move(tokens);
}

bool StandInChatServer::send(const Value& frame) { return send_raw(frame.dump()); }

bool StandInChatServer::send_raw(const std::string& text) {
    auto sessions = _server.websocket_sessions();
    if (sessions.empty()) return false;
    sessions.back()->send_text(text);
    return true;
}

bool StandInChatServer::send_ready() {
    auto sessions = _server.websocket_sessions();
    if (sessions.empty()) return false;
    Player player;
    {
        std::lock_guard lock(_mutex);
        player = _players[sessions.back()->id()];
    }
    send_to(sessions.back(), ready_frame(player));
    return true;
}

void StandInChatServer::close_all(int code) {
    for (const auto& session : _server.websocket_sessions()) session->close(code);
}

void StandInChatServer::drop_all() {
    for (const auto& session : _server.websocket_sessions()) session->drop();
}

std::vector<Value> StandInChatServer::received() const {
    std::lock_guard lock(_mutex);
    return _received;
}

std::size_t StandInChatServer::count(const std::string& type) const {
    std::lock_guard lock(_mutex);
    return static_cast<std::size_t>(std::count_if(_received.begin(), _received.end(),
                                                  [&](const Value& f) { return text_of(f, "type") == type; }));
}

std::vector<testnet::HttpExchange> StandInChatServer::handshakes() const {
    std::lock_guard lock(_mutex);
    return _handshakes;
}

}  // namespace testchat
