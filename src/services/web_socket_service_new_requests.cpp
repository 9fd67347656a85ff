// The request functions: each builds its message's data from typed arguments
// and hands it to send_message, answering only whether the frame left.

#include <algorithm>
#include <charconv>
#include <cmath>

#include "src/services/web_socket_service_new.h"
#include "src/core/global.h"
#include "src/core/log.h"
#include "src/core/store_text.h"

namespace game {

using engine::Value;
namespace val = engine::val;
using Self = WebSocketServiceNew;

namespace {

// The entire text must be one integer that fits 64 bits: "+42" gives 42, while "42a", "" and a
// number of thirty digits fail. `out` may still change on failure, since "42a" leaves 42 in it, so
// callers must go by the answer and not by the value.
bool parse_integer(std::string_view text, std::int64_t& out) {
    // `std::from_chars` does not accept a leading plus, so it is taken off first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// An item definition id as text, whatever type the caller holds it in.
std::string id_text(const Value& id) {
    if (id.is_string()) return id.get<std::string>();
    // A whole real is turned into an integer first, so 1204.0 becomes "1204" and matches the same
    // id held as an integer.
    if (val::is_whole_number(id)) return std::to_string(id.is_number_float() ? static_cast<std::int64_t>(id.get<double>())
                                                                              : id.get<std::int64_t>());
    // No id gives an empty text, not the word "null" that the dump below would produce.
    if (id.is_null()) return "";
    return id.dump();
}

// "#rrggbb" from a colour given as "#rrggbb[aa]" text or as [r, g, b(, a)] reals in 0..1.
std::string colour_text(const Value& colour) {
    if (colour.is_string()) {
        std::string text = colour.get<std::string>();
        // The length tells the two forms apart. Nine characters include an alpha pair, which is
        // cut off: "#FF8800CC" becomes "#ff8800". Text of any other length turns white.
        if (text.size() == 7 || text.size() == 9) {
            std::transform(text.begin(), text.end(), text.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
            return text.substr(0, 7);
        }
        return "#ffffff";
    }
    // Fewer than three channels cannot make a colour, so white is used; a fourth channel is
    // accepted and ignored.
    if (!colour.is_array() || colour.size() < 3) return "#ffffff";
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out = "#";
    for (std::size_t i = 0; i < 3; ++i) {
        // A channel that is not a number counts as full brightness, which leaves the other two as
        // they were given.
        const double channel = colour[i].is_number() ? colour[i].get<double>() : 1.0;
        // Clamping first keeps the byte within 0 to 255, so both hex lookups stay inside the
        // table. For example 0.5 gives 127.5, rounds to 128 and is written as "80"; [1, 0.5, 0]
        // becomes "#ff8000".
        const auto byte = static_cast<int>(std::lround(std::clamp(channel, 0.0, 1.0) * 255.0));
        out += HEX[byte >> 4];
        out += HEX[byte & 0xF];
    }
    return out;
}

// These four numbers tell the server which board is meant. Both notice board requests merge them
// into their own data, so they end up beside the other fields and not in a nested object.
Value board_place(const Value& board) {
    return {{"x", val::get_int(board, "x")},
            {"y", val::get_int(board, "y")},
            {"z", val::get_int(board, "z")},
            {"object_id", val::get_int(board, "object_id")}};
}

}  // namespace

// --- lobby and connection ---
bool Self::request_players_list() { return send_message("get_players"); }
bool Self::select_player(std::int64_t player_id) { return send_message("select_player", {{"player_id", player_id}}); }
bool Self::request_spawn() { return send_message("spawn_request"); }
bool Self::send_client_ready() { return send_message("client_ready"); }
bool Self::request_channels_list() { return send_message("get_channels"); }
bool Self::select_channel(std::int64_t channel_id) { return send_message("select_channel", {{"channel_id", channel_id}}); }
// The message type differs from the function's name: what leaves is "client_update_now", with no
// data.
bool Self::request_update_logout() { return send_message("client_update_now"); }

// --- movement, combat and the world ---
bool Self::send_move(const std::string& direction, std::int64_t seq) {
    // The sequence number is sent as the caller gives it. Nothing here counts it up, so numbering
    // the moves is the caller's job.
    return send_message("move", {{"direction", direction}, {"seq", seq}});
}
bool Self::send_turn(const std::string& direction) { return send_message("turn", {{"direction", direction}}); }
bool Self::send_sit() { return send_message("sit"); }
bool Self::send_attack(std::int64_t target_id, const std::string& target_type) {
    return send_message("attack", {{"target_id", target_id}, {"target_type", target_type}});
}

// Builds the complete message, type and data, without sending it. All five data fields are present
// even without a target tile; `target_tile_set` tells whether the coordinates mean anything, so a
// real target at 0, 0 stays distinct from none.
Value Self::build_use_skill_message(const std::string& skill_id, std::int64_t target_id, bool target_tile_set,
                                    std::int64_t target_x, std::int64_t target_y) {
    return {{"type", "use_skill"},
            {"data",
             {{"skill_id", skill_id},
              {"target_id", target_id},
              {"target_tile_set", target_tile_set},
              {"target_x", target_x},
              {"target_y", target_y}}}};
}
bool Self::send_use_skill(const std::string& skill_id, std::int64_t target_id, bool target_tile_set,
                          std::int64_t target_x, std::int64_t target_y) {
    // Sending goes through the builder, so the message has one definition. It is taken apart again
    // because `send_message` wants type and data separately.
    const Value message = build_use_skill_message(skill_id, target_id, target_tile_set, target_x, target_y);
    return send_message(message["type"].get<std::string>(), message["data"]);
}
bool Self::send_respawn_request(const std::string& option) { return send_message("respawn", {{"option", option}}); }
// The same message type as `send_respawn_request`, but with no "option" at all, which is not the
// same as sending an empty one.
bool Self::send_respawn() { return send_message("respawn"); }

bool Self::send_action(std::int64_t action_id, std::int64_t x, std::int64_t y, std::int64_t z, std::int64_t target_id,
                       std::int64_t object_id) {
    // The answer is kept instead of returned at once, so that the log line below can tell whether
    // the action really left.
    const bool sent = send_message("action", {{"action_id", action_id}, {"x", x}, {"y", y}, {"z", z},
                                              {"target_id", target_id}, {"object_id", object_id}});
    // Asking whether the category is on comes first, so the fields of the log line are not put
    // together for nothing on every action.
    if (Log* log = Log::get(); log && log->on("action")) {
        log->debug("action", "action_sent", {{"action_id", action_id}, {"x", x}, {"y", y}, {"z", z},
                                             {"object_id", object_id}, {"sent", sent}});
    }
    return sent;
}
// x, y and z say where the object is now; the destination has only x and y, so the message cannot
// name another z.
bool Self::send_move_object(std::int64_t object_id, std::int64_t x, std::int64_t y, std::int64_t z, std::int64_t to_x,
                            std::int64_t to_y) {
    return send_message("move_object",
                        {{"object_id", object_id}, {"x", x}, {"y", y}, {"z", z}, {"to_x", to_x}, {"to_y", to_y}});
}
bool Self::send_team_ping(const std::string& kind, std::int64_t x, std::int64_t y, std::int64_t z, std::int64_t map_id) {
    return send_message("team_ping", {{"kind", kind}, {"x", x}, {"y", y}, {"z", z}, {"map_id", map_id}});
}
Value Self::build_minigame_hit_message(std::int64_t session_id, std::int64_t round, double marker_position) {
    // Anything not finite becomes 0.0, infinity included; finite values are clamped, so 1.7 is
    // sent as 1.0 and -0.2 as 0.0. The finite test has to come first, because a NaN passes through
    // a clamp unchanged and JSON has no way to write it.
    const double marker = std::isfinite(marker_position) ? std::clamp(marker_position, 0.0, 1.0) : 0.0;
    return {{"type", "minigame_hit"},
            {"data", {{"session_id", session_id}, {"round", round}, {"marker_position", marker}}}};
}
bool Self::send_minigame_hit(std::int64_t session_id, std::int64_t round, double marker_position) {
    const Value message = build_minigame_hit_message(session_id, round, marker_position);
    return send_message(message["type"].get<std::string>(), message["data"]);
}

// --- items, depot and crafting ---
bool Self::send_use_item(const Value& item_id, std::int64_t iid, std::int64_t ground_id, const Value& target_tile) {
    // The id is sent as text in every case, whether the caller holds it as a string, an integer or
    // a whole real.
    Value data = {{"item_id", id_text(item_id)}};
    // 0 stands for "not given" in both ids, and the key is then left out altogether instead of
    // being sent as 0.
    if (iid != 0) data["iid"] = iid;
    if (ground_id != 0) data["ground_id"] = ground_id;
    // The target is all or nothing: exactly two whole numbers, or none of the three target keys is
    // added. A malformed tile does not stop the request, which then goes out as a use without a
    // target tile.
    if (target_tile.is_array() && target_tile.size() == 2 && val::is_whole_number(target_tile[0]) &&
        val::is_whole_number(target_tile[1])) {
        // Reading through double takes integers and whole reals alike, so [12.0, 7] is sent as 12
        // and 7.
        data["target_x"] = static_cast<std::int64_t>(target_tile[0].get<double>());
        data["target_y"] = static_cast<std::int64_t>(target_tile[1].get<double>());
        // Unlike in "use_skill", the flag is present only when true; without a tile the key is
        // missing, not false.
        data["target_tile_set"] = true;
    }
    return send_message("use_item", data);
}
bool Self::send_pickup_item(std::int64_t item_id, const Value& to, std::int64_t quantity) {
    Value data = {{"item_id", item_id}};
    // A destination that is empty or not an object is dropped, so the server sees a pickup that
    // names no place.
    if (to.is_object() && !to.empty()) data["to"] = to;
    // A quantity of 0 or less means the caller names no amount, so the key is left out. Dropping,
    // moving on the ground and moving in the inventory follow the same rule.
    if (quantity > 0) data["quantity"] = quantity;
    return send_message("pickup_item", data);
}
bool Self::send_drop_item(const Value& from, std::int64_t x, std::int64_t y, std::int64_t quantity) {
    // `from` is passed on as it is, with no look at its shape; the caller must already have it in
    // the form the message needs.
    Value data = {{"from", from}, {"x", x}, {"y", y}};
    if (quantity > 0) data["quantity"] = quantity;
    return send_message("drop_item", data);
}
// The item is named by its ground id alone; x and y are the only place in the message, so the
// present position is not sent.
bool Self::send_move_ground_item(std::int64_t item_id, std::int64_t x, std::int64_t y, std::int64_t quantity) {
    Value data = {{"item_id", item_id}, {"x", x}, {"y", y}};
    if (quantity > 0) data["quantity"] = quantity;
    return send_message("move_ground_item", data);
}
bool Self::send_inventory_move(const Value& from, const Value& to, std::int64_t quantity) {
    Value data = {{"from", from}, {"to", to}};
    if (quantity > 0) data["quantity"] = quantity;
    return send_message("inventory_move", data);
}
// Like the other builders, it returns type and data together, which lets the message be looked at
// without a connection.
Value Self::_socket_item_message(const Value& source, const Value& target) {
    return {{"type", "socket_item"}, {"data", {{"source", source}, {"target", target}}}};
}
bool Self::send_socket_item(const Value& source, const Value& target) {
    const Value message = _socket_item_message(source, target);
    return send_message(message["type"].get<std::string>(), message["data"]);
}
bool Self::send_combine_items(const Value& items) { return send_message("combine_items", {{"items", items}}); }
// This and `send_inspect_ground_item` share one message type. The key tells them apart: "loc" for
// an item at a location, "item_id" for one on the ground.
bool Self::send_inspect_item(const Value& loc, const std::string& purpose) {
    return send_message("inspect_item", {{"loc", loc}, {"purpose", purpose}});
}
bool Self::send_inspect_ground_item(std::int64_t item_id, const std::string& purpose) {
    return send_message("inspect_item", {{"item_id", item_id}, {"purpose", purpose}});
}
bool Self::send_depot_close() { return send_message("depot_close"); }
bool Self::send_craft_open(const std::string& job_id) { return send_message("craft_open", {{"job_id", job_id}}); }
bool Self::send_craft_select(const std::string& recipe_id) {
    return send_message("craft_select", {{"recipe_id", recipe_id}});
}
bool Self::send_craft(const std::string& recipe_id) { return send_message("craft", {{"recipe_id", recipe_id}}); }
bool Self::send_craft_close() { return send_message("craft_close"); }

// --- character, progression and appearance ---
bool Self::send_update_hotbar(const Value& hotbar) { return send_message("update_hotbar", {{"hotbar", hotbar}}); }
bool Self::send_update_hotkeys(const Value& hotkeys) {
    // The hotkeys are the data itself, whereas the hotbar is wrapped under its own key. Anything
    // but an object is replaced by an empty one, so the request still goes out, but with no
    // hotkeys in it.
    return send_message("update_hotkeys", hotkeys.is_object() ? hotkeys : Value::object());
}
bool Self::send_upgrade_stat(const std::string& stat_name) { return send_message("upgrade_stat", {{"stat", stat_name}}); }
bool Self::send_upgrade_skill(const std::string& skill_id) {
    return send_message("upgrade_skill", {{"skill_id", skill_id}});
}
// The quest id arrives as text but is sent as a number, so " 12 " leaves as 12. False can mean two
// things to the caller: the input was refused here, or the frame did not leave.
bool Self::send_choose_profession(const std::string& quest_id, const std::string& profession_id) {
    const std::string quest = store_text::trimmed(quest_id);
    const std::string profession = store_text::trimmed(profession_id);
    std::int64_t quest_number = 0;
    // Choosing for an unreadable quest or with a blank profession makes no sense, so nothing is
    // sent. `send_quest_abandon` treats an unreadable id differently.
    if (!parse_integer(quest, quest_number) || profession.empty()) return false;
    return send_message("choose_profession", {{"quest_id", quest_number}, {"profession_id", profession}});
}
bool Self::send_set_outfit(const std::string& outfit_id, const Value& colors) {
    Value data = {{"outfit_id", outfit_id}};
    // The message has all four regions every time. One that is missing from `colors`, or all of
    // them when it is not an object, is sent as white; other keys in `colors` are not passed on.
    for (const char* region : {"head", "body", "legs", "feet"})
        data[region] = colour_text(colors.is_object() && colors.contains(region) ? colors[region] : Value("#ffffff"));
    return send_message("set_outfit", data);
}
bool Self::request_outfit_access_refresh() { return send_message("refresh_outfit_access"); }
bool Self::send_chat(const std::string& message, const std::string& channel) {
    // The text is sent exactly as given, blanks included; no trimming takes place as it does for
    // quest events.
    return send_message("chat", {{"message", message}, {"channel", channel}});
}

// --- party ---
bool Self::send_party_create(const std::string& party_name) { return send_message("party_create", {{"name", party_name}}); }
bool Self::send_party_invite(const std::string& target_name) {
    return send_message("party_invite_request", {{"target_name", target_name}});
}
bool Self::send_party_accept(const std::string& sender_name) {
    // An invitation is answered by the inviter's name, so the caller must keep that name from the
    // invitation until the player decides.
    return send_message("party_accept", {{"sender_name", sender_name}});
}
bool Self::send_party_decline(const std::string& sender_name) {
    return send_message("party_decline", {{"sender_name", sender_name}});
}
bool Self::send_party_leave() { return send_message("party_leave"); }
bool Self::send_party_kick(const std::string& target_name) {
    return send_message("party_kick", {{"target_name", target_name}});
}
bool Self::send_party_promote(const std::string& target_name) {
    return send_message("party_promote", {{"target_name", target_name}});
}
bool Self::send_party_update_settings(const std::string& party_name, const std::string& xp_share,
                                      const std::string& loot_share) {
    // All three settings are sent every time, so a caller who wants to change one must supply the
    // current values of the other two.
    return send_message("party_update_settings", {{"name", party_name}, {"xp_share", xp_share}, {"loot_share", loot_share}});
}

// --- guild and guild stash ---
bool Self::send_guild_create(const std::string& guild_name, const std::string& guild_tag) {
    return send_message("guild_create", {{"name", guild_name}, {"tag", guild_tag}});
}
bool Self::send_guild_invite(const std::string& target_name) {
    return send_message("guild_invite_request", {{"target_name", target_name}});
}
bool Self::send_guild_invite_accept(std::int64_t guild_id) {
    // Guild invitations are answered by guild id, not by the sender's name as party invitations
    // are.
    return send_message("guild_invite_accept", {{"guild_id", guild_id}});
}
bool Self::send_guild_invite_decline(std::int64_t guild_id) {
    return send_message("guild_invite_decline", {{"guild_id", guild_id}});
}
bool Self::send_guild_leave() { return send_message("guild_leave"); }
// Guild members are addressed by numeric id in all the member requests, although the invitation
// above still goes by name.
bool Self::send_guild_kick(std::int64_t target_id) { return send_message("guild_kick", {{"target_id", target_id}}); }
bool Self::send_guild_promote(std::int64_t target_id) { return send_message("guild_promote", {{"target_id", target_id}}); }
bool Self::send_guild_demote(std::int64_t target_id) { return send_message("guild_demote", {{"target_id", target_id}}); }
bool Self::send_guild_transfer(std::int64_t target_id) {
    return send_message("guild_transfer", {{"target_id", target_id}});
}
bool Self::send_guild_disband() { return send_message("guild_disband"); }
bool Self::send_guild_request() { return send_message("guild_request"); }
bool Self::send_guild_list_request() { return send_message("guild_list_request"); }
bool Self::send_guild_update_profile(const std::string& guild_tag, const std::string& description) {
    // Tag and description travel together here too, so changing one means passing the other along
    // unchanged.
    return send_message("guild_update_profile", {{"tag", guild_tag}, {"description", description}});
}
bool Self::send_guild_set_contribution(std::int64_t percent) {
    // The percentage leaves under the key "contribution_percent", exactly as the caller gives it.
    return send_message("guild_set_contribution", {{"contribution_percent", percent}});
}
bool Self::send_guild_stash_request() { return send_message("guild_stash_request"); }
bool Self::send_guild_stash_close() { return send_message("guild_stash_close"); }
bool Self::send_guild_set_stash_permission(std::int64_t target_id, bool allowed) {
    return send_message("guild_set_stash_permission", {{"target_id", target_id}, {"allowed", allowed}});
}

// --- friends, ranking and search ---
bool Self::send_friend_request(const std::string& nickname) {
    // A request for friendship goes by name, since the other account's id need not be known yet;
    // accepting and removing go by account id.
    return send_message("friend_request", {{"target_name", nickname}});
}
bool Self::send_friend_accept(std::int64_t account_id) { return send_message("friend_accept", {{"account_id", account_id}}); }
bool Self::send_friend_remove(std::int64_t account_id) { return send_message("friend_remove", {{"account_id", account_id}}); }
bool Self::send_friend_list_request() { return send_message("friend_list_request"); }
bool Self::send_ranking_request(const std::string& mode) { return send_message("ranking_request", {{"mode", mode}}); }
bool Self::send_player_search(const std::string& query) { return send_message("player_search", {{"query", query}}); }

// --- player stall and trade ---
bool Self::send_shop_open(const std::string& name) { return send_message("shop_open", {{"name", name}}); }
bool Self::send_shop_list_item(std::int64_t iid, std::int64_t slot, std::int64_t price) {
    // `iid` picks the item and `slot` its place in the stall. The later requests to unlist or buy
    // name only the slot, so the caller must remember which one it used.
    return send_message("shop_list_item", {{"iid", iid}, {"slot", slot}, {"price", price}});
}
bool Self::send_shop_unlist(std::int64_t slot) { return send_message("shop_unlist", {{"slot", slot}}); }
bool Self::send_shop_browse(std::int64_t owner_id) { return send_message("shop_browse", {{"owner_id", owner_id}}); }
bool Self::send_shop_buy(std::int64_t owner_id, std::int64_t slot) {
    // The purchase names the owner and the slot but neither the item nor the price seen by the
    // buyer.
    return send_message("shop_buy", {{"owner_id", owner_id}, {"slot", slot}});
}
bool Self::send_shop_close() { return send_message("shop_close"); }
bool Self::send_trade_request(std::int64_t target_id) { return send_message("trade_request", {{"target_id", target_id}}); }
bool Self::send_trade_respond(std::int64_t from_id, bool accept) {
    // The same message accepts and declines; `from_id` is the player who asked, so it has to be
    // kept from the incoming request.
    return send_message("trade_respond", {{"from_id", from_id}, {"accept", accept}});
}
bool Self::send_trade_offer_item(std::int64_t iid, std::int64_t slot) {
    // An offered item is put in by its `iid` and taken back by its slot, so the slot is what links
    // the two requests.
    return send_message("trade_offer_item", {{"iid", iid}, {"slot", slot}});
}
bool Self::send_trade_remove_item(std::int64_t slot) { return send_message("trade_remove_item", {{"slot", slot}}); }
bool Self::send_trade_set_gold(std::int64_t amount) { return send_message("trade_set_gold", {{"amount", amount}}); }
bool Self::send_trade_confirm() { return send_message("trade_confirm"); }
bool Self::send_trade_cancel() { return send_message("trade_cancel"); }

// --- NPC services, dungeons and the notice board ---
bool Self::send_npc_talk(std::int64_t npc_id, const std::string& topic_id) {
    return send_message("npc_talk_request", {{"npc_id", npc_id}, {"topic_id", topic_id}});
}
bool Self::send_npc_trade_request(std::int64_t npc_id) { return send_message("npc_trade_request", {{"npc_id", npc_id}}); }
bool Self::send_npc_buy_request(std::int64_t npc_id, const std::string& item_id, std::int64_t quantity) {
    // The quantity is sent even when it is 0 or less, unlike in the item moves above, where such a
    // value drops the key.
    return send_message("npc_buy_request", {{"npc_id", npc_id}, {"item_id", item_id}, {"quantity", quantity}});
}
bool Self::send_npc_sell_request(std::int64_t npc_id, std::int64_t iid) {
    // A sale has no quantity in its message; the `iid` alone says what is sold.
    return send_message("npc_sell_request", {{"npc_id", npc_id}, {"iid", iid}});
}
bool Self::send_npc_sell_all_request(std::int64_t npc_id) {
    return send_message("npc_sell_all_request", {{"npc_id", npc_id}});
}
bool Self::send_npc_bank_request(std::int64_t npc_id) { return send_message("npc_bank_request", {{"npc_id", npc_id}}); }
bool Self::send_npc_bank_deposit(std::int64_t npc_id, std::int64_t amount) {
    // The bank requests are independent messages and no current NPC is kept in between, so each
    // one must name the NPC again.
    return send_message("npc_bank_deposit", {{"npc_id", npc_id}, {"amount", amount}});
}
bool Self::send_npc_bank_withdraw(std::int64_t npc_id, std::int64_t amount) {
    return send_message("npc_bank_withdraw", {{"npc_id", npc_id}, {"amount", amount}});
}
bool Self::send_npc_bank_transfer(std::int64_t npc_id, const std::string& to_name, std::int64_t amount) {
    // The receiver is given by name, while the NPC that carries out the transfer is given by id.
    return send_message("npc_bank_transfer", {{"npc_id", npc_id}, {"to_name", to_name}, {"amount", amount}});
}
bool Self::send_npc_travel_request(std::int64_t npc_id) { return send_message("npc_travel_request", {{"npc_id", npc_id}}); }
bool Self::send_npc_travel_to(std::int64_t npc_id, const std::string& destination_id) {
    return send_message("npc_travel_to", {{"npc_id", npc_id}, {"destination_id", destination_id}});
}
bool Self::send_npc_dungeon_request(std::int64_t npc_id) {
    return send_message("npc_dungeon_request", {{"npc_id", npc_id}});
}
bool Self::send_npc_dungeon_enter(std::int64_t npc_id, const std::string& dungeon_id) {
    return send_message("npc_dungeon_enter", {{"npc_id", npc_id}, {"dungeon_id", dungeon_id}});
}
// Both answers to the ready check use one message, so declining has to be sent as false and is not
// the same as sending nothing.
bool Self::send_dungeon_ready_vote(bool accept) { return send_message("dungeon_ready_vote", {{"accept", accept}}); }
bool Self::send_dungeon_leave() { return send_message("dungeon_leave"); }
bool Self::send_dungeon_replay() { return send_message("dungeon_replay"); }
bool Self::send_notice_board_dungeon_enter(const Value& board, const std::string& dungeon_id) {
    Value data = {{"dungeon_id", dungeon_id}};
    // The merge overwrites keys of the same name. None of the board's four keys is "dungeon_id",
    // so nothing is lost; a field added to either side must keep it that way.
    data.update(board_place(board));
    return send_message("notice_board_dungeon_enter", data);
}
bool Self::send_notice_board_quest_accept(const Value& board, std::int64_t quest_id) {
    // The quest id is already a number here, whereas abandoning a quest takes it as text and has
    // to parse it.
    Value data = {{"quest_id", quest_id}};
    data.update(board_place(board));
    return send_message("notice_board_quest_accept", data);
}

// --- quests and staff ---
bool Self::send_quest_abandon(const std::string& quest_id) {
    std::int64_t quest = 0;
    // The reset matters because a failed parse can leave a number behind: "12x" would otherwise
    // ask to abandon quest 12. The request still goes out with quest 0, unlike
    // `send_choose_profession`, which sends nothing.
    if (!parse_integer(store_text::trimmed(quest_id), quest)) quest = 0;
    return send_message("quest_abandon", {{"quest_id", quest}});
}
bool Self::send_quest_event(const std::string& event_name, const std::string& target) {
    const std::string event = store_text::trimmed(event_name);
    const std::string what = store_text::trimmed(target);
    // Both parts are tested after trimming, so a target of blanks alone is refused and nothing is
    // sent.
    if (event.empty() || what.empty()) return false;
    return send_message("quest_event", {{"event", event}, {"target", what}});
}
bool Self::send_gm_command(const std::string& command, const Value& params) {
    const Global* global = Global::get();
    // Without a `Global` there is no way to know the player's role, so that case is refused just
    // like a player who is no GM.
    if (!global || !global->is_gm) {
        // The server decides for itself; the client does not even ask.
        if (Log* log = Log::get()) log->debug("net", "gm_command_refused_not_gm", {{"command", command}});
        return false;
    }
    // The command goes in first and the loop below skips that key, so parameters cannot replace
    // it. Command "give" with {"command": "x", "amount": 5} is sent as "give" with amount 5.
    Value data = {{"command", command}};
    // Parameters that are not an object are left out, and the command goes out alone.
    if (params.is_object()) {
        for (auto it = params.begin(); it != params.end(); ++it)
            if (it.key() != "command") data[it.key()] = it.value();
    }
    // Written before the send, so the line shows that the command was attempted, not that it left.
    // Only its name is logged, without the parameters.
    if (Log* log = Log::get()) log->info("gm_command_sent", {{"command", command}});
    return send_message("gm_command", data);
}

}  // namespace game
