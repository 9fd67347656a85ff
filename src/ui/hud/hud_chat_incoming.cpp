/*
 * Routes socket signals into the chat: tabs through HudChatBuffer, the game log and the floating
 * lines. connect_to() wires the signals to the handlers, which work out colour, time and wording
 * before passing a message on. The party ids cached from party updates are the one state kept
 * here, and they decide the sender colour of later messages. A message already shown is not
 * recoloured when the party changes.
 */
#include "src/ui/hud/hud_chat_incoming.h"

#include <ctime>

#include "engine/core/Clock.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Control.h"
#include "src/entities/hud_links.h"
#include "src/services/chat_web_socket_service.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/friends_state.h"
#include "src/ui/toast.h"
#include "src/stores/guild_state.h"
#include "src/core/store_text.h"
#include "src/ui/hud/hud_chat.h"
#include "src/ui/hud/hud_chat_buffer.h"
#include "src/ui/hud/hud_chat_tabs.h"
#include "src/ui/hud/hud_floating_chat.h"
#include "src/ui/hud/hud_game_log.h"

namespace game {

using engine::Value;
using engine::TextFormat;
namespace val = engine::val;

namespace {

// Rounds up, so a wait is not shown as 0 while some of it is left: 1 ms over 1000 gives 1, and
// 1500 gives 2. Zero and negative input give 0.
std::int64_t ceil_div(std::int64_t a, std::int64_t b) { return a <= 0 ? 0 : (a + b - 1) / b; }

std::string translated_with(std::string_view key, const Value& args) {
    return TextFormat::format(engine::tr(key), args);
}

}  // namespace

HudChatIncoming::HudChatIncoming(HudChat& chat) : _chat(chat) {}

// Either socket may be null, and its signals are then left alone. The handlers capture this object
// or the game log by reference, so both must outlive the connections.
void HudChatIncoming::connect_to(ChatWebSocketService* chat_socket, WebSocketServiceNew* game_socket) {
    engine::Control* hud = &_chat.hud();
    if (chat_socket) {
        chat_socket->chat_message_received.connect(hud, [this](std::int64_t id, const std::string& channel,
                                                               std::int64_t sender_id, const std::string& sender,
                                                               const std::string& content, std::int64_t at, bool replay) {
            _on_chat_message(id, channel, sender_id, sender, content, at, replay);
        });
        chat_socket->private_message_received.connect(
            hud, [this](std::int64_t id, std::int64_t sender_id, const std::string& sender, std::int64_t recipient_id,
                        const std::string& recipient, const std::string& content, std::int64_t at) {
                _on_private_message(id, sender_id, sender, recipient_id, recipient, content, at);
            });
        chat_socket->system_message_received.connect(
            hud, [this](const std::string& content, const std::string& level) { _on_system_message(content, level); });
        chat_socket->chat_error_received.connect(
            hud, [this](const std::string& code, std::int64_t retry) { _on_chat_error(code, retry); });
        chat_socket->chat_connected.connect(hud, [this] { _on_chat_connected(); });
        chat_socket->chat_disconnected.connect(hud, [this] { _on_chat_disconnected(); });
        chat_socket->chat_connection_failed.connect(hud, [this](const std::string& e) { _on_chat_connection_failed(e); });
        // The list in the signal is not used; the tabs work out the granted channels themselves,
        // by the same call as on connecting.
        chat_socket->chat_channels_changed.connect(
            hud, [this](const std::vector<std::string>&) { _chat.tabs()._sync_server_granted_chat_tabs(); });
    }
    if (game_socket) {
        HudGameLog& log = _chat.game_log();
        // Every refusal the game server answers with reaches the player: its own text when the
        // code has one, else the server's words, shown as they stand. A refused click also
        // answers where the player is looking, as a toast; party requests toast their own.
        game_socket->error_received.connect(hud, [hud, game_socket](const std::string& code, const std::string& message) {
            // The code is upper-cased into a key, so "not_found" looks up SERVER_ERR_NOT_FOUND.
            const std::string key = "SERVER_ERR_" + store_text::upper(code);
            const std::string line = engine::TranslationServer::get().has_translation(key)
                                         ? engine::tr(key)
                                         : translated_with("SERVER_ERROR_LINE", Value::array({message}));
            if (auto* links = dynamic_cast<HudLinks*>(hud)) links->add_game_log_line(line, "error");
            const std::string clicked = game_socket->take_clicked_request(WebSocketServiceNew::CLICKED_REQUEST_WINDOW_MSEC);
            if (!clicked.empty() && !clicked.starts_with("party_"))
                if (Toast* toast = Toast::get()) toast->error(line);
        });
        game_socket->guild_error_received.connect(hud, [&log](const std::string& code) {
            // An empty code gives no line, since the key would end at its prefix. The friend
            // errors below keep the same rule.
            if (!code.empty()) log.add_game_log(engine::tr("GUILD_ERR_" + store_text::upper(code)), "error");
        });
        game_socket->guild_invite_sent.connect(hud, [&log](const std::string& name) {
            log.add_game_log(translated_with("GUILD_INVITE_SENT", Value::array({name})), "success");
        });
        game_socket->friend_error_received.connect(hud, [&log](const std::string& code) {
            if (!code.empty()) log.add_game_log(engine::tr("FRIEND_ERR_" + store_text::upper(code)), "error");
        });
        game_socket->friend_request_sent.connect(hud, [&log](const std::string& name) {
            log.add_game_log(translated_with("FRIEND_REQUEST_SENT", Value::array({name})), "success");
        });
        game_socket->friend_presence_changed.connect(hud, [this](const Value& data) { _on_friend_presence_changed(data); });
        game_socket->party_updated.connect(hud, [this](const Value& data) { _cache_party_members(data); });
    }
}

std::string HudChatIncoming::_format_msg_time(std::int64_t unix_ms) {
    if (unix_ms <= 0) return HudGameLog::now_stamp();
    // The offset of the message's own instant, so a time across a summer-time change reads right.
    const auto seconds = static_cast<std::time_t>(unix_ms / 1000);
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return HudGameLog::now_stamp();
    // "HH:MM" takes five characters and the terminator, which fits in the eight.
    char out[8];
    std::snprintf(out, sizeof out, "%02d:%02d", local.tm_hour, local.tm_min);
    return out;
}

// Rounds to seconds first and picks the unit from that, so 59500 ms becomes 60 s and reads as 1
// minute, not 60 seconds. Each unit rounds up again: 90 s gives 2 minutes, and 3601 s gives 2
// hours.
std::string HudChatIncoming::_format_mute_remaining(std::int64_t remaining_ms) {
    const std::int64_t s = ceil_div(remaining_ms, 1000);
    if (s >= 3600) return translated_with("MUTE_REMAINING_HOURS", Value::array({ceil_div(s, 3600)}));
    if (s >= 60) return translated_with("MUTE_REMAINING_MINUTES", Value::array({ceil_div(s, 60)}));
    return translated_with("MUTE_REMAINING_SECONDS", Value::array({s}));
}

// The first match wins, so someone in both the party and the guild gets the party colour. The
// channel alone is enough for a party or guild message; elsewhere the sender id is looked up in
// the cached party and then in the guild's member list. Id 0 is not looked up in the guild, and
// the party set never holds it. The result is never empty.
std::string HudChatIncoming::_chat_sender_color(std::int64_t sender_id, std::string_view channel) const {
    if (channel.starts_with("party.") || _party_member_ids.contains(sender_id)) return std::string(CHAT_NICK_PARTY);
    if (channel.starts_with("guild.")) return std::string(CHAT_NICK_GUILD);
    if (sender_id != 0)
        if (const GuildState* guild = GuildState::get())
            for (const Value& member : guild->members)
                if (member.is_object() && val::get_int(member, "player_id") == sender_id) return std::string(CHAT_NICK_GUILD);
    return std::string(CHAT_NICK_DEFAULT);
}

void HudChatIncoming::_cache_party_members(const Value& party_data) {
    // Each update replaces the whole set, so members who left lose the party colour, and an update
    // without members empties it.
    _party_member_ids.clear();
    for (const Value& member : val::get_array(party_data, "members")) {
        // Counts the distinct ids stored, not the rows read: duplicates, non-objects and members
        // with id 0 do not use up the limit.
        if (_party_member_ids.size() >= MAX_PARTY_MEMBERS) break;
        const std::int64_t id = member.is_object() ? val::get_int(member, "player_id") : 0;
        if (id != 0) _party_member_ids.insert(id);
    }
}

// The message id and the replay flag are ignored, so a replayed message is shown like a live one,
// with its own timestamp.
void HudChatIncoming::_on_chat_message(std::int64_t, const std::string& channel, std::int64_t sender_id,
                                       const std::string& sender_name, const std::string& content,
                                       std::int64_t timestamp, bool) {
    const std::string color = _chat_sender_color(sender_id, channel);
    const std::string time = _format_msg_time(timestamp);
    HudChatBuffer::Box* box = _chat.tabs()._get_channel_tab_container(channel);
    // The colour is never empty, so this makes a player entry. A null box is logged there and adds
    // no line, while the floating line below can still appear.
    _chat.buffer()._add_chat_message(box, content, std::string(CHAT_MESSAGE_COLOR), sender_name, time, color);
    // With the panel open the tab already shows the message, so the floating copy is made only
    // while it is closed.
    if (!_chat.panel_shown()) _chat.floating()._add_floating_player_message(sender_name, content, color, time);
}

void HudChatIncoming::_on_private_message(std::int64_t, std::int64_t sender_id, const std::string& sender_name,
                                          std::int64_t recipient_id, const std::string& recipient_name,
                                          const std::string& content, std::int64_t timestamp) {
    const ChatWebSocketService* socket = ChatWebSocketService::get();
    // The server sends the message to both partners, so the player's own words come back here too.
    // If the player is 7 and writes to 9, the partner is 9 and the prefix is the "to" one. The
    // test against 0 keeps two unset ids from matching, and without a socket the message counts as
    // incoming.
    const bool own = socket && sender_id != 0 && sender_id == socket->my_player_id;
    const std::string& partner = own ? recipient_name : sender_name;
    const std::int64_t partner_id = own ? recipient_id : sender_id;
    const std::string prefix = engine::tr(own ? "CHAT_PM_TO_PREFIX" : "CHAT_PM_FROM_PREFIX");
    // The empty channel leaves only the membership tests, so the colour shows how the partner, not
    // the writer, relates to the player.
    const std::string color = _chat_sender_color(partner_id, "");
    const std::string time = _format_msg_time(timestamp);
    // Unlike a channel message, this floats even while the panel is open. The partner fills the
    // sender's place and the real writer goes last.
    _chat.floating()._add_floating_player_message(partner, content, color, time, prefix, sender_name);
    HudChatBuffer::Box* box = _chat.tabs()._get_or_create_private_tab(partner);
    _chat.buffer()._add_chat_message(box, content, std::string(CHAT_MESSAGE_COLOR), partner, time, color, prefix,
                                     sender_name);
}

void HudChatIncoming::_on_system_message(const std::string& content, const std::string& level) {
    const HudGameLog::Style& style = HudGameLog::_chat_log_style(level);
    _chat.game_log().add_game_log(content, level, false);
    // The signal carries no time, so the line gets the current one; the marker and colour come
    // from the level's style.
    _chat.floating()._add_floating_system_message(content, style.color, std::string(style.marker) + "[SYSTEM] ",
                                                  HudGameLog::now_stamp());
}

// The retry time matters only to the rate limit and the mute: 1200 ms reads as 2 seconds. An
// unknown code is put as it stands into the generic line.
void HudChatIncoming::_on_chat_error(const std::string& code, std::int64_t retry_after_ms) {
    if (code.empty()) return;
    HudGameLog& log = _chat.game_log();
    if (code == "rate_limited") log.add_game_log(translated_with("CHAT_ERR_RATE_LIMITED", Value::array({ceil_div(retry_after_ms, 1000)})), "error");
    else if (code == "muted") log.add_game_log(translated_with("CHAT_ERR_MUTED", Value::array({_format_mute_remaining(retry_after_ms)})), "error");
    else if (code == "replaced") log.add_game_log(engine::tr("CHAT_ERR_REPLACED"), "error");
    else log.add_game_log(translated_with("CHAT_ERR_GENERIC", Value::array({code})), "error");
}

void HudChatIncoming::_on_chat_connected() {
    _chat.game_log().add_game_log("Chat connected", "success");
    // The granted channels are matched to tabs on each connect; a disconnect leaves the tabs as
    // they are.
    _chat.tabs()._sync_server_granted_chat_tabs();
}

void HudChatIncoming::_on_chat_disconnected() { _chat.game_log().add_game_log("Chat disconnected", "warning"); }

void HudChatIncoming::_on_chat_connection_failed(const std::string& error) {
    if (!error.empty()) _chat.game_log().add_game_log(engine::tr("CHAT_ERR_" + store_text::upper(error)), "error");
}

void HudChatIncoming::_on_friend_presence_changed(const Value& data) {
    std::string name = val::get_string(data, "name");
    // An update may come without a name; it is then looked up by account id, and if that finds
    // none the change is dropped rather than logged nameless.
    if (name.empty())
        if (const FriendsState* friends = FriendsState::get()) name = friends->name_of(val::get_int(data, "account_id"));
    if (name.empty()) return;
    if (val::get_bool(data, "online"))
        _chat.game_log().add_game_log(
            translated_with("FRIEND_LOG_ONLINE", Value::array({name, val::get_int(data, "channel_id", 1)})), "success");
    else
        _chat.game_log().add_game_log(translated_with("FRIEND_LOG_OFFLINE", Value::array({name})), "info");
}

}  // namespace game
