// The chat socket: "/ws?token=&player_id=&channel_id=" opens for the character of the
// token's account; "chat_ready" lists the rooms "global", "trade" and the channel's.
// Messages go to the members of their room as data (never read as markup); private
// messages go to the named character and are acknowledged "delivered" or "offline".

#include <chrono>

#include "server/local_world.h"

namespace lw {

using engine::Value;
namespace val = engine::val;

namespace {

constexpr std::size_t MAX_CONTENT_BYTES = 500;
constexpr std::size_t MAX_ROOMS = 16;

std::int64_t parse_id(const std::string& text) {
    if (text.empty() || text.size() > 18) return 0;
    for (char c : text)
        if (c < '0' || c > '9') return 0;
    return std::stoll(text);
}

std::int64_t unix_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void send_to(const lwnet::WsSessionPtr& socket, const Value& frame) { socket->send_text(frame.dump()); }

bool is_room(const std::string& channel) {
    return channel == "global" || channel == "trade" || (channel.starts_with("channel.") && channel.size() <= 24);
}

}  // namespace

void LocalWorld::mount_chat() {
    lwnet::WsEndpoint endpoint;
    endpoint.max_message_bytes = _options.max_frame_bytes;
    endpoint.admit = [this](const lwnet::HttpExchange& request) { return admit_chat(request); };
    endpoint.on_open = [this](const lwnet::WsSessionPtr& socket) { chat_open(socket); };
    endpoint.on_message = [this](const lwnet::WsSessionPtr& socket, const std::string& data, bool) {
        chat_message(socket, data);
    };
    endpoint.on_close = [this](const lwnet::WsSessionPtr& socket, int, const std::string&) { chat_close(socket); };
    _chat_server->websocket("/ws", std::move(endpoint));
}

bool LocalWorld::admit_chat(const lwnet::HttpExchange& request) {
    std::int64_t account_id = 0;
    if (_credentials->check(request.query_param("token"), "access", &account_id) != Credentials::Check::LIVE)
        return false;
    const std::optional<CharacterRow> row = _db.character(parse_id(request.query_param("player_id")));
    return row && row->account_id == account_id;
}

void LocalWorld::chat_open(const lwnet::WsSessionPtr& socket) {
    const std::optional<CharacterRow> row = _db.character(parse_id(socket->query_param("player_id")));
    if (!row) {
        socket->close(1008, "unknown character");
        return;
    }
    ChatSession session;
    session.player_id = row->id;
    session.name = row->name;  // the stored name, whatever the query said
    session.socket = socket;
    session.channels = {"global", "trade", "channel.1"};
    std::vector<lwnet::WsSessionPtr> replaced;
    {
        std::lock_guard lock(_mutex);
        for (auto it = _chat.begin(); it != _chat.end();) {
            if (it->second.player_id == session.player_id) {
                replaced.push_back(it->second.socket);
                it = _chat.erase(it);
            } else {
                ++it;
            }
        }
        _chat[socket->id()] = session;
    }
    for (const auto& old : replaced) {
        send_to(old, {{"type", "chat_error"}, {"code", "replaced"}, {"retry_after_ms", 0}});
        old->close(4000, "replaced");
    }
    send_to(socket, {{"type", "chat_ready"}, {"channels", session.channels}, {"player_id", session.player_id},
                     {"player_name", session.name}});
}

void LocalWorld::chat_close(const lwnet::WsSessionPtr& socket) {
    std::lock_guard lock(_mutex);
    _chat.erase(socket->id());
}

void LocalWorld::chat_message(const lwnet::WsSessionPtr& socket, const std::string& data) {
    std::vector<std::pair<lwnet::WsSessionPtr, Value>> out;
    {
        std::lock_guard lock(_mutex);
        const auto it = _chat.find(socket->id());
        if (it == _chat.end()) return;
        ChatSession& sender = it->second;
        if (over_rate(sender.window_ms, sender.window_count)) {
            _chat.erase(it);
            socket->close(1008, "too many messages");
            return;
        }
        const Value frame = val::parse(data);
        const std::string type = val::get_string(frame, "type");
        auto refuse = [&](const char* code) { out.emplace_back(socket, Value{{"type", "chat_error"}, {"code", code}}); };
        const std::string content = val::get_string(frame, "content");
        const std::int64_t id = _next_chat_id;
        if (!frame.is_object()) {
            refuse("malformed");
        } else if ((type == "chat_msg" || type == "chat_pm") && (content.empty() || content.size() > MAX_CONTENT_BYTES)) {
            refuse("bad_content");
        } else if (type == "chat_msg") {
            const std::string channel = val::get_string(frame, "channel");
            if (std::find(sender.channels.begin(), sender.channels.end(), channel) == sender.channels.end()) {
                refuse("not_subscribed");
            } else {
                ++_next_chat_id;
                const Value message = {{"type", "chat_msg"}, {"id", id}, {"channel", channel},
                                       {"sender_id", sender.player_id}, {"sender_name", sender.name},
                                       {"content", content}, {"timestamp", unix_ms()}, {"replay", false}};
                for (const auto& [sid, member] : _chat)
                    if (std::find(member.channels.begin(), member.channels.end(), channel) != member.channels.end())
                        out.emplace_back(member.socket, message);
            }
        } else if (type == "chat_pm") {
            ++_next_chat_id;
            const std::string recipient = val::get_string(frame, "recipient");
            const ChatSession* target = nullptr;
            for (const auto& [sid, member] : _chat)
                if (sid != socket->id() && member.name == recipient) target = &member;
            const Value pm = {{"type", "chat_pm"}, {"id", id}, {"sender_id", sender.player_id},
                              {"sender_name", sender.name}, {"recipient_id", target ? target->player_id : 0},
                              {"recipient_name", recipient}, {"content", content}, {"timestamp", unix_ms()}};
            out.emplace_back(socket, pm);
            if (target) out.emplace_back(target->socket, pm);
            out.emplace_back(socket, Value{{"type", "chat_pm_ack"}, {"msg_id", id},
                                           {"status", target ? "delivered" : "offline"}});
        } else if (type == "subscribe" || type == "unsubscribe") {
            const std::string channel = val::get_string(frame, "channel");
            if (!is_room(channel)) {
                refuse("unknown_channel");
            } else {
                std::erase(sender.channels, channel);
                if (type == "subscribe" && sender.channels.size() < MAX_ROOMS) sender.channels.push_back(channel);
                out.emplace_back(socket, Value{{"type", "chat_channels_update"}, {"channels", sender.channels}});
            }
        } else {
            refuse("unknown_type");
        }
    }
    for (const auto& [target, frame] : out) send_to(target, frame);
}

}  // namespace lw
