// The chat socket: "/ws?ticket=&player_id=&channel_id=" opens for the character of the
// ticket's account (a one-time ticket of "POST /ws-ticket" on the chat server, so the
// access token stays out of request lines and server logs; the access token itself in
// the address is refused); "chat_ready" lists the rooms "global", "trade" and the channel's.
// Messages go to the members of their room as data (never read as markup); private
// messages go to the named character and are acknowledged "delivered" or "offline".

#include "server/local_world.h"

namespace lw {

using engine::Value;
namespace val = engine::val;

namespace {

std::int64_t parse_id(const std::string& text) {
    if (text.empty() || text.size() > 18) return 0;
    for (char c : text)
        if (c < '0' || c > '9') return 0;
    return std::stoll(text);
}

void send_to(const lwnet::WsSessionPtr& socket, const Value& frame) { socket->send_text(frame.dump()); }

}  // namespace

void LocalWorld::mount_chat() {
    lwnet::WsEndpoint endpoint;
    endpoint.max_message_bytes = _options.max_frame_bytes;
    endpoint.max_queued_bytes = _options.max_queued_bytes;
    endpoint.admit = [this](const lwnet::HttpExchange& request) { return admit_chat(request); };
    endpoint.on_open = [this](const lwnet::WsSessionPtr& socket) { chat_open(socket); };
    endpoint.on_message = [this](const lwnet::WsSessionPtr& socket, const std::string& data, bool) {
        chat_message(socket, data);
    };
    endpoint.on_close = [this](const lwnet::WsSessionPtr& socket, int, const std::string&) { chat_close(socket); };
    _chat_server->websocket("/ws", std::move(endpoint));
    _chat_server->route("POST", "/ws-ticket", [this](const lwnet::HttpExchange& ex) { return chat_ticket_request(ex); });
}

bool LocalWorld::admit_chat(const lwnet::HttpExchange& request) {
    const std::int64_t account_id = spend_chat_ticket(request.query_param("ticket"));
    if (account_id == 0) return false;
    const std::optional<CharacterRow> row = _db.character(parse_id(request.query_param("player_id")));
    return row && row->account_id == account_id;
}

void LocalWorld::chat_open(const lwnet::WsSessionPtr& socket) {
    const std::optional<CharacterRow> row = _db.character(parse_id(socket->query_param("player_id")));
    if (!row) {
        socket->close(1008, "unknown character");
        return;
    }
    ChatRooms::Member member;
    member.player_id = row->id;
    member.name = row->name;  // the stored name, whatever the query said
    member.channels = ChatRooms::rooms_for("1");
    std::vector<std::pair<lwnet::WsSessionPtr, Value>> out;
    std::vector<lwnet::WsSessionPtr> replaced;
    {
        std::lock_guard lock(_mutex);
        std::vector<std::uint64_t> replaced_ids;
        const ChatRooms::Frames frames = _rooms.join(socket->id(), std::move(member), &replaced_ids);
        for (const auto& [id, frame] : frames)
            if (const auto it = _chat.find(id); it != _chat.end()) out.emplace_back(it->second.socket, frame);
        for (std::uint64_t id : replaced_ids) {
            if (const auto it = _chat.find(id); it != _chat.end()) {
                replaced.push_back(it->second.socket);
                _chat.erase(it);
            }
        }
        _chat[socket->id()] = ChatLink{socket, 0, 0, row->account_id};
        out.emplace_back(socket, _rooms.ready_frame(socket->id()));
    }
    for (const auto& [target, frame] : out) send_to(target, frame);
    for (const auto& old : replaced) old->close(4000, "replaced");
}

std::size_t LocalWorld::send_to_chat(const std::string& type, const Value& body) {
    Value frame = body.is_object() ? body : Value::object();
    frame["type"] = type;
    std::vector<lwnet::WsSessionPtr> targets;
    {
        std::lock_guard lock(_mutex);
        for (const auto& [id, link] : _chat) targets.push_back(link.socket);
    }
    for (const auto& target : targets) send_to(target, frame);
    return targets.size();
}

void LocalWorld::chat_close(const lwnet::WsSessionPtr& socket) {
    std::lock_guard lock(_mutex);
    if (_chat.erase(socket->id())) _rooms.leave(socket->id());
}

void LocalWorld::chat_message(const lwnet::WsSessionPtr& socket, const std::string& data) {
    std::vector<std::pair<lwnet::WsSessionPtr, Value>> out;
    {
        std::lock_guard lock(_mutex);
        const auto it = _chat.find(socket->id());
        if (it == _chat.end()) return;
        if (over_rate(it->second.window_ms, it->second.window_count)) {
            _chat.erase(it);
            _rooms.leave(socket->id());
            socket->close(1008, "too many messages");
            return;
        }
        // A muted account's lines reach no one; the sender hears why.
        const Value frame_in = val::parse(data);
        const std::string type = val::get_string(frame_in, "type");
        if ((type == "chat_msg" || type == "chat_pm") && is_muted(it->second.account_id)) {
            out.emplace_back(socket, Value{{"type", "chat_error"}, {"code", "muted"}});
        } else {
            for (auto& [id, frame] : _rooms.handle(socket->id(), frame_in))
                if (const auto target = _chat.find(id); target != _chat.end())
                    out.emplace_back(target->second.socket, std::move(frame));
        }
    }
    for (const auto& [target, frame] : out) send_to(target, frame);
}

}  // namespace lw
