/*
 * Turns each incoming chat frame into a list of (session, frame) pairs and sends nothing itself;
 * delivering them in order is left to the caller. A session has to join before its frames count,
 * since handling starts by looking it up among the members and answers a stranger with an empty
 * list. Room messages and private messages draw their ids from one counter, so an id is unique
 * across both. The member table also holds each session's room list, which subscribing changes and
 * the room broadcast reads.
 */
#include "server/chat/chat_rooms.h"

#include <algorithm>
#include <chrono>

namespace lw {

using engine::Value;
namespace val = engine::val;

ChatRooms::ChatRooms() : ChatRooms(Options{}) {}

ChatRooms::ChatRooms(Options options) : _options(std::move(options)) {}

std::vector<std::string> ChatRooms::rooms_for(const std::string& channel_id) {
    return {"global", "trade", "channel." + channel_id};
}

std::int64_t ChatRooms::stamp(std::int64_t id) const {
    if (_options.timestamp) return _options.timestamp(id);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool ChatRooms::in_room(const Member& m, const std::string& channel) const {
    return std::find(m.channels.begin(), m.channels.end(), channel) != m.channels.end();
}

const ChatRooms::Member* ChatRooms::member(std::uint64_t session) const {
    const auto it = _members.find(session);
    return it == _members.end() ? nullptr : &it->second;
}

ChatRooms::Frames ChatRooms::join(std::uint64_t session, Member member, std::vector<std::uint64_t>* replaced) {
    Frames out;
    for (auto it = _members.begin(); it != _members.end();) {
        // The session itself is skipped, so joining again under the same number just overwrites
        // its entry below and sends no "replaced" frame to it.
        if (it->first != session && it->second.player_id == member.player_id) {
            // The frame is addressed to a session that leaves the table two steps later, so the
            // caller must deliver it before closing that connection.
            out.emplace_back(it->first, Value{{"type", "chat_error"}, {"code", "replaced"}, {"retry_after_ms", 0}});
            if (replaced) replaced->push_back(it->first);
            it = _members.erase(it);
        } else {
            ++it;
        }
    }
    _members[session] = std::move(member);
    return out;
}

void ChatRooms::leave(std::uint64_t session) { _members.erase(session); }

Value ChatRooms::ready_frame(std::uint64_t session) const {
    const Member* m = member(session);
    if (!m) return Value();
    return {{"type", "chat_ready"}, {"channels", m->channels}, {"player_id", m->player_id}, {"player_name", m->name}};
}

ChatRooms::Frames ChatRooms::handle(std::uint64_t session, const Value& frame) {
    Frames out;
    const auto self = _members.find(session);
    if (self == _members.end()) return out;
    Member& sender = self->second;
    const bool strict = _options.strict;
    // Ends the handling of a frame in both modes: strict returns one error frame to the sender,
    // lenient returns an empty list.
    auto refuse = [&](const char* code) {
        if (strict) out.emplace_back(session, Value{{"type", "chat_error"}, {"code", code}});
        return out;
    };
    if (!frame.is_object()) return refuse("malformed");
    const std::string type = val::get_string(frame, "type");
    const std::string content = val::get_string(frame, "content");
    const bool carries_text = type == "chat_msg" || type == "chat_pm";
    // The limit counts bytes, not characters: by default 500 bytes pass and 501 are refused, so
    // text outside ASCII reaches it with fewer characters.
    if (strict && carries_text && (content.empty() || content.size() > _options.max_content_bytes))
        return refuse("bad_content");
    if (type == "chat_msg") {
        const std::string channel = val::get_string(frame, "channel");
        if (strict && !in_room(sender, channel)) return refuse("not_subscribed");
        // Taken after the checks, so a refused message uses up no id.
        const std::int64_t id = _next_id++;
        const Value message = {{"type", "chat_msg"}, {"id", id}, {"channel", channel},
                               {"sender_id", sender.player_id}, {"sender_name", sender.name},
                               {"content", content}, {"timestamp", stamp(id)}, {"replay", false}};
        // The sender is among the receivers and learns the id and timestamp of its own message
        // from this copy.
        for (const auto& [other, member] : _members)
            if (!strict || in_room(member, channel)) out.emplace_back(other, message);
        return out;
    }
    if (type == "chat_pm") {
        const std::int64_t id = _next_id++;
        const std::string recipient = val::get_string(frame, "recipient");
        std::uint64_t target = 0;
        std::int64_t target_id = 0;
        // The scan runs to the end, so if several sessions bear the name, the one with the highest
        // number gets the message. The sender's own session is passed over, and 0 stands for
        // nobody found, which needs session numbers to be nonzero.
        for (const auto& [other, member] : _members) {
            if (other != session && member.name == recipient) {
                target = other;
                target_id = member.player_id;
            }
        }
        const Value pm = {{"type", "chat_pm"}, {"id", id}, {"sender_id", sender.player_id},
                          {"sender_name", sender.name}, {"recipient_id", target_id},
                          {"recipient_name", recipient}, {"content", content}, {"timestamp", stamp(id)}};
        out.emplace_back(session, pm);
        if (target != 0) out.emplace_back(target, pm);
        out.emplace_back(session, Value{{"type", "chat_pm_ack"}, {"msg_id", id},
                                        {"status", target != 0 ? "delivered" : "offline"}});
        return out;
    }
    if (type == "subscribe" || type == "unsubscribe") {
        const std::string channel = val::get_string(frame, "channel");
        // The prefix takes 8 of the 24 bytes, which leaves at most 16 for the id after it.
        const bool known = channel == "global" || channel == "trade" ||
                           (channel.starts_with("channel.") && channel.size() <= 24);
        if (strict && !known) return refuse("unknown_channel");
        // Removing the room first keeps the list free of duplicates and lets a member with a full
        // list subscribe again to a room it already has. With 16 rooms held, a new one is not
        // added, and the update frame shows the list unchanged.
        std::erase(sender.channels, channel);
        if (type == "subscribe" && sender.channels.size() < _options.max_rooms) sender.channels.push_back(channel);
        out.emplace_back(session, Value{{"type", "chat_channels_update"}, {"channels", sender.channels}});
        return out;
    }
    return refuse("unknown_type");
}

}  // namespace lw
