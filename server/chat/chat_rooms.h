#pragma once
// The chat socket's protocol, apart from its transport: who is in which room, and
// what each frame a member sends makes the service send, to whom.
//   "chat_msg" {channel, content}     -> "chat_msg" with an id and the sender to the room
//   "chat_pm"  {recipient, content}   -> "chat_pm" to the sender and the recipient (by
//                                        name), then "chat_pm_ack" "delivered" / "offline"
//   "subscribe" / "unsubscribe" {channel} -> "chat_channels_update"
// A second session of a player replaces the first ("chat_error" "replaced"). Text is
// carried as data. Not locked: the owner serialises every call.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Value.h"

namespace lw {

class ChatRooms {
public:
    struct Member {
        std::int64_t player_id = 0;
        std::string name;
        std::vector<std::string> channels;
    };
    struct Options {
        // Strict: a message goes only to its room's members and only from one, bad
        // frames are answered with "chat_error". Lenient (test stand-ins): every
        // message goes to every session and faults are ignored.
        bool strict = true;
        std::size_t max_content_bytes = 500;
        std::size_t max_rooms = 16;
        // The "timestamp" of message `id`; by default the wall clock in milliseconds.
        std::function<std::int64_t(std::int64_t id)> timestamp;
    };
    // (session, frame); frames go out in this order.
    using Frames = std::vector<std::pair<std::uint64_t, engine::Value>>;

    ChatRooms();
    explicit ChatRooms(Options options);

    // "global", "trade" and the game channel's own room.
    [[nodiscard]] static std::vector<std::string> rooms_for(const std::string& channel_id);

    // Adds the session; older sessions of the same player are dropped from the rooms,
    // told "replaced" in the frames, and listed in `replaced` for the caller to close.
    Frames join(std::uint64_t session, Member member, std::vector<std::uint64_t>* replaced = nullptr);
    void leave(std::uint64_t session);
    [[nodiscard]] engine::Value ready_frame(std::uint64_t session) const;
    Frames handle(std::uint64_t session, const engine::Value& frame);
    [[nodiscard]] const Member* member(std::uint64_t session) const;

private:
    [[nodiscard]] bool in_room(const Member& m, const std::string& channel) const;
    [[nodiscard]] std::int64_t stamp(std::int64_t id) const;

    Options _options;
    std::map<std::uint64_t, Member> _members;
    std::int64_t _next_id = 1;
};

}  // namespace lw
