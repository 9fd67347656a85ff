#pragma once
// The friend list split into accepted friends, requests received and requests
// sent, with the friends' presence kept current between lists.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Node.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"

namespace game {

class WebSocketServiceNew;

class FriendsState : public engine::Node {
public:
    using Value = engine::Value;

    static constexpr std::string_view STATUS_ACCEPTED = "accepted";
    static constexpr std::string_view STATUS_PENDING_RECEIVED = "pending_received";
    static constexpr std::string_view STATUS_PENDING_SENT = "pending_sent";
    // Rows kept per list; a longer list from the server is cut there.
    static constexpr std::size_t MAX_ROWS = 2000;

    FriendsState();

    [[nodiscard]] static FriendsState* get();
    void connect_to_socket(WebSocketServiceNew* socket);

    void apply_friend_list(const Value& data);
    void apply_presence(std::int64_t account_id, bool online, std::int64_t channel_id, const std::string& player_name);
    [[nodiscard]] std::string name_of(std::int64_t account_id) const;
    void reset();

    // `FriendRow` records as received; only the store writes them.
    Value friends = Value::array();
    Value received = Value::array();
    Value sent = Value::array();

    engine::Signal<> friends_changed;

    void _ready() override;
};

}  // namespace game
