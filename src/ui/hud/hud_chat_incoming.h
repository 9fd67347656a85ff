#pragma once
// What reaches the chat from outside: channel messages to their channel's tab,
// private messages (which the server sends to both partners) to the partner's tab,
// system messages to the game log, each also as a floating line where due; the
// sender's name coloured by the relation (party, guild, anyone else); connection
// changes, chat errors and friend and guild events as game-log lines.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.h"

namespace game {

class ChatWebSocketService;
class HudChat;
class WebSocketServiceNew;

class HudChatIncoming {
public:
    using Value = engine::Value;

    static constexpr std::string_view CHAT_NICK_PARTY = "#55A7FF";
    static constexpr std::string_view CHAT_NICK_GUILD = "#58D26A";
    static constexpr std::string_view CHAT_NICK_DEFAULT = "#FFD84A";
    static constexpr std::string_view CHAT_MESSAGE_COLOR = "#FFFFFF";
    // Party members remembered from one update.
    static constexpr std::size_t MAX_PARTY_MEMBERS = 64;

    explicit HudChatIncoming(HudChat& chat);

    void connect_to(ChatWebSocketService* chat_socket, WebSocketServiceNew* game_socket);

    void _on_chat_message(std::int64_t id, const std::string& channel, std::int64_t sender_id,
                          const std::string& sender_name, const std::string& content, std::int64_t timestamp,
                          bool is_replay);
    void _on_private_message(std::int64_t id, std::int64_t sender_id, const std::string& sender_name,
                             std::int64_t recipient_id, const std::string& recipient_name, const std::string& content,
                             std::int64_t timestamp);
    void _on_system_message(const std::string& content, const std::string& level);
    void _on_chat_error(const std::string& code, std::int64_t retry_after_ms);
    void _on_chat_connected();
    void _on_chat_disconnected();
    void _on_chat_connection_failed(const std::string& error);
    void _on_friend_presence_changed(const Value& data);
    void _cache_party_members(const Value& party_data);

    [[nodiscard]] std::string _chat_sender_color(std::int64_t sender_id, std::string_view channel) const;
    // "%02d:%02d" local time of a server time in milliseconds (0 or less: now).
    [[nodiscard]] static std::string _format_msg_time(std::int64_t unix_ms);
    [[nodiscard]] static std::string _format_mute_remaining(std::int64_t remaining_ms);

    [[nodiscard]] const std::set<std::int64_t>& party_member_ids() const { return _party_member_ids; }

private:
    HudChat& _chat;
    std::set<std::int64_t> _party_member_ids;
};

}  // namespace game
