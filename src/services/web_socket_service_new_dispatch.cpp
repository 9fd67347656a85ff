// The incoming side of the game socket: every decoded server message passes
// once through _handle_message, which updates a store, announces a signal, or
// both. Rows that only pass data on are tables; the rest are small handlers.

#include <unordered_map>

#include "engine/core/Clock.h"
#include "src/services/web_socket_service_new.h"
#include "src/core/global.h"
#include "src/core/log.h"

namespace game {

using engine::Value;
namespace val = engine::val;
using Self = WebSocketServiceNew;

namespace {

// One list built on first use and kept for the life of the program, so a fallback can be handed
// out by reference without a temporary that would die at the return. All callers share this same
// object, which is one more reason why a listener must leave what it receives unchanged.
const Value& empty_list() {
    static const Value list = Value::array();
    return list;
}
// The dictionary counterpart of empty_list, with the same lifetime and sharing. It also serves as
// the announced value when a party update carries no party.
const Value& empty_dict() {
    static const Value dict = Value::object();
    return dict;
}
// The list under a key, shared; an empty list when absent or not a list.
const Value& list_at(const Value& data, std::string_view key) {
    // The result points into the payload or at the shared empty list, so it is good only while the
    // payload lives. A wrong type counts as absent: {"players": 5} read under "players" gives the
    // empty list, and listeners can iterate without checking.
    const Value& v = val::get(data, key);
    return v.is_array() ? v : empty_list();
}
// Because a missing or mistyped entry becomes an empty dictionary, lookups can be chained. With no
// "player" in the data, dict_at(player, "inventory") still yields an empty dictionary.
const Value& dict_at(const Value& data, std::string_view key) {
    const Value& v = val::get(data, key);
    return v.is_object() ? v : empty_dict();
}

// Ties a name to a signal through a pointer to member, so one static table serves whichever
// service instance is passed to it. In PASS_ON the first field is the message type; in
// OTHER_DATA_SIGNALS it is the signal's own name and is never matched against incoming messages.
struct DataRow {
    const char* type;  // also the signal's name unless `signal_name` is set
    Self::DataSignal Self::*signal;
    const char* signal_name = nullptr;
};

// Messages announced with their whole data and nothing else.
const DataRow PASS_ON[] = {
    {"craft_update", &Self::craft_updated, "craft_updated"},
    {"craft_result", &Self::craft_result},
    {"combine_result", &Self::combine_result},
    {"minigame_started", &Self::minigame_started},
    {"minigame_update", &Self::minigame_updated, "minigame_updated"},
    {"minigame_closed", &Self::minigame_closed},
    {"item_info", &Self::item_info_received, "item_info_received"},
    {"npc_trade_response", &Self::npc_trade_response},
    {"npc_trade_result", &Self::npc_trade_result},
    {"npc_travel_response", &Self::npc_travel_response},
    {"npc_travel_result", &Self::npc_travel_result},
    {"npc_bank_result", &Self::npc_bank_result},
    {"npc_dungeon_response", &Self::npc_dungeon_response},
    {"npc_dungeon_result", &Self::npc_dungeon_result},
    {"dungeon_state", &Self::dungeon_state},
    {"dungeon_complete", &Self::dungeon_complete},
    {"notice_board", &Self::notice_board_opened, "notice_board_opened"},
    {"notice_board_quest_result", &Self::notice_board_quest_result},
    {"dungeon_ready", &Self::dungeon_ready},
    {"dungeon_ready_result", &Self::dungeon_ready_result},
    {"shop_opened", &Self::shop_opened},
    {"shop_view", &Self::shop_view},
    {"shop_result", &Self::shop_result},
    {"trade_invite", &Self::trade_invite},
    {"trade_opened", &Self::trade_opened},
    {"trade_update", &Self::trade_update},
    {"trade_result", &Self::trade_result},
    {"trade_closed", &Self::trade_closed},
    {"friend_request_event", &Self::friend_request_received, "friend_request_received"},
    {"guild_invite_event", &Self::guild_invite_received, "guild_invite_received"},
    {"team_ping", &Self::team_ping_received, "team_ping_received"},
    {"gm_give_item_result", &Self::gm_give_item_result},
    {"gm_teleport_result", &Self::gm_teleport_result},
    {"gm_summon_result", &Self::gm_summon_result},
    {"gm_summon_player_result", &Self::gm_summon_player_result},
    {"gm_moderation_result", &Self::gm_moderation_result},
    {"gm_moderation_status", &Self::gm_moderation_status},
    {"gm_moderation_list", &Self::gm_moderation_list},
    {"gm_spectate", &Self::gm_spectate_changed, "gm_spectate_changed"},
    {"gm_spectate_card", &Self::gm_spectate_card},
    {"gm_event_result", &Self::gm_event_result},
    {"gm_event_state", &Self::gm_event_state},
    {"gm_event_announce", &Self::gm_event_announce},
};

// Here the signal name is always written out, even where it equals the message type, so the
// lookups by name need no fallback as they do for DataRow. As an example, an "outfit_access"
// message emits only the list under "denied", and the rest of its data is dropped.
struct ListRow {
    const char* type;
    const char* key;
    Self::DataSignal Self::*signal;
    const char* signal_name;
};

// Messages announced with one list of their data.
const ListRow LISTS[] = {
    {"skill_catalog", "skills", &Self::skill_catalog_received, "skill_catalog_received"},
    {"profession_catalog", "professions", &Self::profession_catalog_received, "profession_catalog_received"},
    {"outfit_catalog", "outfits", &Self::outfit_catalog_received, "outfit_catalog_received"},
    {"outfit_access", "denied", &Self::outfit_access_received, "outfit_access_received"},
    {"monster_catalog", "monsters", &Self::monster_catalog_received, "monster_catalog_received"},
    {"player_search_results", "players", &Self::player_search_results, "player_search_results"},
    {"gm_item_list", "ids", &Self::gm_item_list_received, "gm_item_list_received"},
    {"gm_map_list", "maps", &Self::gm_map_list, "gm_map_list"},
    {"gm_monster_list", "ids", &Self::gm_monster_list_received, "gm_monster_list_received"},
    {"gm_online_list", "players", &Self::gm_online_list, "gm_online_list"},
    {"gm_npc_list", "npcs", &Self::gm_npc_list, "gm_npc_list"},
};

// Dictionary signals emitted by the handlers below or by the world update.
const DataRow OTHER_DATA_SIGNALS[] = {
    {"players_list_received", &Self::players_list_received},
    {"player_spawned", &Self::player_spawned},
    {"channels_list_received", &Self::channels_list_received},
    {"channel_selected_response", &Self::channel_selected_response},
    {"map_changed_received", &Self::map_changed_received},
    {"world_update_received", &Self::world_update_received},
    {"tile_stacks_received", &Self::tile_stacks_received},
    {"game_event_received", &Self::game_event_received},
    {"depot_updated", &Self::depot_updated},
    {"npc_talk_response", &Self::npc_talk_response},
    {"quest_log_received", &Self::quest_log_received},
    {"quest_updated", &Self::quest_updated},
    {"bestiary_received", &Self::bestiary_received},
    {"bestiary_updated", &Self::bestiary_updated},
    {"friend_presence_changed", &Self::friend_presence_changed},
    {"party_updated", &Self::party_updated},
    {"guild_updated", &Self::guild_updated},
    {"guild_invites_updated", &Self::guild_invites_updated},
    {"guild_directory_updated", &Self::guild_directory_updated},
};

// Signals with other arguments, for the name probe.
constexpr std::string_view OTHER_SIGNAL_NAMES[] = {
    "connected_successfully", "connection_failed", "connection_lost", "latency_update", "player_ready",
    "character_held", "player_position_updated", "player_moved", "player_faced", "player_outfit_updated",
    "player_stats_updated", "player_shop_updated", "entity_removed", "player_despawned", "item_despawned",
    "entity_hurt", "action_started", "action_cancelled", "projectile_fired", "monster_attacked", "skill_used",
    "melee_attack_presented", "skill_multi_hit_resolved", "skill_chain_jump", "skill_aoe_used",
    "skill_cast_failed", "skill_cast_started", "skill_cast_cancelled", "skill_cast_completed",
    "mobility_relocated", "floating_text", "multi_hit_floating_text", "notice_received",
    "client_update_available", "error_received", "exp_reward_received", "item_used", "depot_session_closed",
    "craft_session_closed", "dungeon_left", "ranking_received", "friend_request_sent", "friend_error_received",
    "party_invite_received", "guild_error_received", "guild_invite_sent", "team_ping_rejected",
    "gm_player_stats", "gm_godmode_changed", "gm_ghost_changed", "gm_summoned", "gm_spectate_hotbar"};

using Handler = void (*)(Self&, Value&);

// Brings the shared state up to date before anything is announced: world clock, channel, staff
// flag, inventory and hotkeys come first, and player_spawned goes out last. A listener that reads
// those places while handling the signal therefore finds the values of this spawn and not those of
// an earlier one.
void on_player_spawned(Self& s, Value& data) {
    const Value& clock = dict_at(data, "world_clock");
    // The local clock is only the default for a message without "server_unix_now". Clock and time
    // are passed on together, since the store takes the two as a pair.
    const std::int64_t now = val::get_int(data, "server_unix_now", static_cast<std::int64_t>(engine::Clock::unix_time()));
    if (s.stores.world_clock_apply) s.stores.world_clock_apply(clock, now);
    const std::int64_t channel = val::get_int(data, "channel_id");
    Global* global = Global::get();
    // A missing or zero channel id leaves the channel chosen earlier in place, whereas the staff
    // flag below is written on each spawn.
    if (global && channel > 0) global->selected_channel_id = channel;
    if (global) global->is_gm = val::get_bool(data, "is_gm");
    // Held as a value of its own and not as a reference, because it is moved into the spawn
    // dictionary further down. Whatever is needed from it has to be read before that move.
    Value player = dict_at(data, "player");
    if (s.stores.equipment_apply_inventory_snapshot)
        s.stores.equipment_apply_inventory_snapshot(dict_at(player, "inventory"));
    // Called even when the player has no "hotkeys", in which case it receives an empty dictionary;
    // the inventory snapshot above works the same way.
    if (global) global->apply_hotkeys(dict_at(player, "hotkeys"));
    const Value& position = dict_at(data, "position");
    if (Log* log = Log::get()) {
        log->info("entered_world", {{"conn", val::get(data, "conn")},
                                    {"player", val::get_string(player, "name")},
                                    {"channel", channel},
                                    {"map_id", val::get_int(position, "map_id")}});
    }
    // Read ahead of the initializer below on purpose: a braced list is evaluated from left to
    // right, so by the time its "move_duration_ms" entry is reached, player has already been moved
    // from. A player without the key gets 400.
    const std::int64_t move_duration = val::get_int(player, "move_duration_ms", 400);
    // Listeners get these five entries and not the server's message. The move duration is lifted
    // out of the player to the top level, and "chunks" is a list even if the message had none, so
    // a new field of the message reaches them only when it is added here.
    Value spawn = {{"player", std::move(player)},
                   {"position", position},
                   {"chunks", list_at(data, "chunks")},
                   {"move_duration_ms", move_duration},
                   {"map_name", val::get_string(data, "map_name")}};
    s.player_spawned.emit(spawn);
}

// What the store returns after taking in the message is what listeners get. With no store linked,
// the message's own "guilds" list goes out, so the signal fires in both cases.
void on_guild_list(Self& s, Value& data) {
    if (s.stores.guild_apply_directory) {
        s.guild_directory_updated.emit(s.stores.guild_apply_directory(data));
    } else {
        s.guild_directory_updated.emit(list_at(data, "guilds"));
    }
}

// Follows the same pattern as on_guild_list, with the "invites" list as the fallback when no store
// is linked.
void on_guild_invites(Self& s, Value& data) {
    // Listeners see the store's list after the update, not the payload.
    if (s.stores.guild_apply_invites) {
        s.guild_invites_updated.emit(s.stores.guild_apply_invites(data));
    } else {
        s.guild_invites_updated.emit(list_at(data, "invites"));
    }
}

// Links are optional, so an unset one is skipped and the handler goes on to its signal. The
// template accepts any callable that can be tested for being set and called with the data; a
// result is ignored, which is why the two guild handlers above call their links directly.
template <class F>
void apply_store(const F& store, const Value& data) {
    if (store) store(data);
}

// Built once, on the first message that gets this far. The string_view keys are safe to keep
// because they refer to string literals, and the lambdas capture nothing, so they convert to plain
// function pointers and must take all state from the service passed in. A type that also stands in
// PASS_ON or LISTS would never be looked up here, because those tables are searched first.
const std::unordered_map<std::string_view, Handler>& handlers() {
    static const std::unordered_map<std::string_view, Handler> table = {
        {"players_list", [](Self& s, Value& d) { s.players_list_received.emit(list_at(d, "players")); }},
        {"player_ready",
         [](Self& s, Value& d) {
             const Value& player = dict_at(d, "player");
             // Set before the signal so that listeners can already read it. Later messages depend
             // on it too: "player_stats_update" names no player in its signal except through this
             // id, and "exp_reward" shows its text over it. Zero stands for no player yet.
             s.current_player_id = val::get_int(player, "id");
             s.player_ready.emit(player, val::get_int(d, "held_channel_id"), val::get_int(d, "held_seconds_left"),
                                 val::get_bool(d, "held_dungeon"));
         }},
        {"player_spawned", on_player_spawned},
        {"channels_list", [](Self& s, Value& d) { s.channels_list_received.emit(list_at(d, "channels")); }},
        {"channel_selected", [](Self& s, Value& d) { s.channel_selected_response.emit(d); }},
        {"character_held",
         [](Self& s, Value& d) {
             s.character_held.emit(val::get_int(d, "channel_id"), val::get_int(d, "seconds_left"),
                                   val::get_bool(d, "dungeon"));
         }},
        {"notice", [](Self& s, Value& d) { s._deliver_notice(d); }},
        {"aoi_update", [](Self& s, Value& d) { s._dispatch_world_update(d); }},
        {"world_clock_update",
         [](Self& s, Value& d) {
             // Does the same as the clock step of a spawn, for a clock that changes during play.
             // No signal goes out, so the store is the only receiver.
             if (s.stores.world_clock_apply)
                 s.stores.world_clock_apply(dict_at(d, "world_clock"),
                                            val::get_int(d, "server_unix_now",
                                                         static_cast<std::int64_t>(engine::Clock::unix_time())));
         }},
        {"player_stats_update", [](Self& s, Value& d) { s.player_stats_updated.emit(s.current_player_id, d); }},
        {"inventory_update",
         [](Self& s, Value& d) {
             // An inventory update need not mention gold. Only a numeric "gold" replaces the
             // amount held: {"gold": 150} sets 150, while a message without the key leaves the old
             // amount instead of resetting it to a default.
             if (Global* global = Global::get(); global && val::get(d, "gold").is_number())
                 global->player_gold = val::get_int(d, "gold");
             apply_store(s.stores.equipment_apply_inventory_delta, d);
         }},
        {"depot_update",
         [](Self& s, Value& d) {
             // The store comes before the signal, an order shared by the quest, bestiary, friend
             // presence and guild handlers. Reversing it would let a listener that reads the store
             // redraw from the previous state.
             apply_store(s.stores.depot_apply_snapshot, d);
             s.depot_updated.emit(d);
         }},
        {"depot_closed",
         [](Self& s, Value& d) {
             const std::string reason = val::get_string(d, "reason");
             // The session is closed in the store first, then announced with the same reason text.
             if (s.stores.depot_close) s.stores.depot_close(reason);
             s.depot_session_closed.emit(reason);
         }},
        {"craft_closed", [](Self& s, Value&) { s.craft_session_closed.emit(); }},
        {"item_used",
         [](Self& s, Value& d) {
             s.item_used.emit(val::get_string(d, "item_id"), val::get_int(d, "iid"), val::get_string(d, "kind"));
         }},
        {"exp_reward",
         [](Self& s, Value& d) {
             const std::int64_t base = val::get_int(d, "base_exp");
             // Announced with both amounts even when they are zero; only the floating text below
             // is conditional.
             s.exp_reward_received.emit(base, val::get_int(d, "job_exp"));
             // Text appears only for a positive base amount and a known player. A base_exp of 120
             // shows "+120" over the current player, whereas a reward of job experience alone,
             // with base_exp 0, shows nothing but still reaches the signal above.
             if (base > 0 && s.current_player_id != 0)
                 s.floating_text.emit(s.current_player_id, "+" + std::to_string(base), "white", 0, 16);
         }},
        {"npc_talk_response",
         [](Self& s, Value& d) {
             // The one handler that writes into the message, and the reason a Handler takes a
             // mutable Value. The converted parameters replace the raw ones in the caller's own
             // payload, so listeners see only the converted form.
             if (d.is_object()) d["params"] = Global::text_params(val::get(d, "params"));
             s.npc_talk_response.emit(d);
         }},
        {"dungeon_left", [](Self& s, Value&) { s.dungeon_left.emit(); }},
        {"quest_log",
         [](Self& s, Value& d) {
             apply_store(s.stores.quest_apply_log, d);
             s.quest_log_received.emit(d);
         }},
        {"quest_update",
         [](Self& s, Value& d) {
             apply_store(s.stores.quest_apply_update, d);
             s.quest_updated.emit(d);
         }},
        {"bestiary",
         [](Self& s, Value& d) {
             apply_store(s.stores.bestiary_apply_snapshot, d);
             s.bestiary_received.emit(d);
         }},
        {"bestiary_update",
         [](Self& s, Value& d) {
             apply_store(s.stores.bestiary_apply_update, d);
             s.bestiary_updated.emit(d);
         }},
        {"ranking_response",
         [](Self& s, Value& d) { s.ranking_received.emit(val::get_string(d, "mode", "level"), list_at(d, "players")); }},
        {"friend_list_response", [](Self& s, Value& d) { apply_store(s.stores.friends_apply_list, d); }},
        {"friend_presence_event",
         [](Self& s, Value& d) {
             // This link takes four separate values and not the message, so it is tested and
             // called here instead of through apply_store.
             if (s.stores.friends_apply_presence)
                 s.stores.friends_apply_presence(val::get_int(d, "account_id"), val::get_bool(d, "online"),
                                                 val::get_int(d, "channel_id"), val::get_string(d, "name"));
             s.friend_presence_changed.emit(d);
         }},
        {"friend_request_sent", [](Self& s, Value& d) { s.friend_request_sent.emit(val::get_string(d, "target_name")); }},
        {"friend_error",
         [](Self& s, Value& d) { s.friend_error_received.emit(val::get_string(d, "code", "UNAVAILABLE")); }},
        {"party_invite_event",
         [](Self& s, Value& d) {
             s.party_invite_received.emit(val::get_string(d, "sender_name"), val::get_string(d, "party_name"));
         }},
        {"party_update_event",
         [](Self& s, Value& d) { s.party_updated.emit(val::get_int(d, "id") != 0 ? d : empty_dict()); }},
        {"guild_update_event",
         [](Self& s, Value& d) {
             // The store takes the update first; listeners then receive the message itself, unlike
             // the invite and directory signals, which carry the store's result.
             apply_store(s.stores.guild_apply_update, d);
             s.guild_updated.emit(d);
         }},
        {"guild_invites_event", on_guild_invites},
        {"guild_list_event", on_guild_list},
        {"guild_stash_update", [](Self& s, Value& d) { apply_store(s.stores.guild_apply_stash, d); }},
        {"guild_error",
         [](Self& s, Value& d) { s.guild_error_received.emit(val::get_string(d, "code", "UNAVAILABLE")); }},
        {"guild_invite_sent", [](Self& s, Value& d) { s.guild_invite_sent.emit(val::get_string(d, "target_name")); }},
        {"team_ping_rejected",
         [](Self& s, Value& d) { s.team_ping_rejected.emit(val::get_string(d, "reason", "invalid_target")); }},
        {"moderation_notice",
         [](Self&, Value& d) {
             // No signal is emitted: the finished text waits in Global as the pending login
             // message. Without a Global the notice is dropped.
             if (Global* global = Global::get())
                 global->pending_login_message = Global::format_moderation_notice(
                     val::get_string(d, "key"), Global::text_params(val::get(d, "params")));
         }},
        {"version_refused",
         [](Self&, Value& d) {
             if (Global* global = Global::get()) {
                 // The same key picks the text and decides whether an update is required. The flag
                 // is assigned and not merely raised, so a later refusal whose key needs no update
                 // turns it off again.
                 const std::string key = val::get_string(d, "key");
                 global->pending_login_message =
                     Global::format_version_notice(key, Global::text_params(val::get(d, "params")));
                 global->force_update = Global::version_notice_needs_update(key);
             }
         }},
        {"client_update_available",
         [](Self& s, Value& d) {
             const std::string version = val::get_string(d, "version");
             const std::int64_t seconds = val::get_int(d, "disconnect_in_seconds");
             // Kept as well as announced, so a part of the client that was not listening at that
             // moment can still read the latest announcement. It is stored before the signal goes
             // out.
             s.last_client_update = {{"version", version}, {"disconnect_in_seconds", seconds}};
             s.client_update_available.emit(version, seconds);
         }},
        {"gm_player_stats",
         [](Self& s, Value& d) {
             s.gm_player_stats.emit(dict_at(d, "stats"), val::get_float(d, "speed", 0.0),
                                    val::get_bool(d, "is_online"));
         }},
        {"gm_godmode",
         [](Self& s, Value& d) {
             // The flag follows the server's word, not the request that was sent, and is set
             // before the signal so that a listener reading either one gets the same answer. The
             // ghost flag below works alike.
             s.gm_godmode_enabled = val::get_bool(d, "enabled");
             s.gm_godmode_changed.emit(s.gm_godmode_enabled);
         }},
        {"gm_ghost",
         [](Self& s, Value& d) {
             s.gm_ghost_enabled = val::get_bool(d, "enabled");
             s.gm_ghost_changed.emit(s.gm_ghost_enabled);
         }},
        {"gm_summoned", [](Self& s, Value& d) { s.gm_summoned.emit(val::get_int(d, "channel_id")); }},
        {"gm_spectate_hotbar",
         [](Self& s, Value& d) { s.gm_spectate_hotbar.emit(val::get_int(d, "player_id"), list_at(d, "hotbar")); }},
        {"error", [](Self& s, Value& d) { s._handle_error(d); }},
        {"pong", [](Self& s, Value& d) { s._on_pong(d); }},
    };
    return table;
}

}  // namespace

// Looks for the type in PASS_ON, then LISTS, then the handler table, and stops at the first match,
// so a message is handled at most once. To support a new message, add a row to one of the two
// tables if its data or one of its lists is simply passed on, and a handler if a store, a flag or
// several arguments are involved.
void WebSocketServiceNew::_handle_message(const std::string& type, Value& payload) {
    // Stands in for a payload that is null, a list or a plain value, so everything below can read
    // keys and fall back to defaults. It lives only until this function returns, as good a reason
    // as any for listeners not to keep the reference.
    Value empty = Value::object();
    Value& data = payload.is_object() ? payload : empty;
    Log* log = Log::get();
    // World updates and pongs are left out of the debug log. The "net" switch is asked last but
    // still before the entry is built, so a disabled log costs no dictionary per message.
    if (log && type != "aoi_update" && type != "pong" && log->on("net"))
        log->debug("net", "ws_received", {{"type", type}});
    for (const DataRow& row : PASS_ON) {
        // A std::string compared with a C string compares the characters, not the addresses, so
        // the table's literals match by content.
        if (type == row.type) {
            (this->*row.signal).emit(data);
            return;
        }
    }
    for (const ListRow& row : LISTS) {
        if (type == row.type) {
            (this->*row.signal).emit(list_at(data, row.key));
            return;
        }
    }
    const auto& table = handlers();
    // The view made from the type is used only for this lookup and is not stored, so no copy of
    // the string is needed.
    if (auto it = table.find(type); it != table.end()) {
        it->second(*this, data);
        return;
    }
    // Reached only by types found in none of the three places; the message is then dropped. The
    // type is part of the key, so each unknown type is counted apart from the others.
    if (log) log->warn_once("ws_type:" + type, "ws_unknown_message_type", {{"type", type}});
}

// Only the code goes to the log, while listeners also get the message text. An error without these
// fields still arrives, as "UNKNOWN" and "Unknown error".
void WebSocketServiceNew::_handle_error(const Value& data) {
    const std::string code = val::get_string(data, "code", "UNKNOWN");
    const std::string message = val::get_string(data, "message", "Unknown error");
    if (Log* log = Log::get()) log->info("server_error", {{"code", code}});
    error_received.emit(code, message);
}

// Sends a notice to its listeners, or holds it while there are none. Connecting a listener does
// not replay what was held: from then on new notices go straight out, and the older ones stay in
// the queue until take_pending_notices is called.
void WebSocketServiceNew::_deliver_notice(const Value& data) {
    const std::string key = val::get_string(data, "key");
    const std::string kind = val::get_string(data, "kind");
    // Either field is enough to go on; a notice with neither is discarded and is not queued.
    if (key.empty() && kind.empty()) return;
    Value params = Global::text_params(val::get(data, "params"));
    // Both paths below promise a list, so anything else becomes an empty one.
    if (!params.is_array()) params = Value::array();
    if (notice_received.listener_count() == 0) {
        // Room is made before the new entry is added, so the queue never grows past the cap: with
        // 256 held, the first is erased, leaving 255, and the new one makes 256 again. Entries
        // stay in order of arrival.
        if (_pending_notices.size() >= PENDING_NOTICES_CAP) _pending_notices.erase(_pending_notices.begin());
        // An entry carries the same three values as the signal's arguments, under their names.
        // Moving params is fine here because this branch returns before the emit below could use
        // it.
        _pending_notices.push_back({{"key", key}, {"kind", kind}, {"params", std::move(params)}});
        return;
    }
    notice_received.emit(key, kind, params);
}

// Hands the held notices over to the caller, oldest first, and leaves the queue empty, so each is
// taken once. With nothing held the result is an empty list.
Value WebSocketServiceNew::take_pending_notices() {
    Value taken = std::move(_pending_notices);
    // Assigned afresh instead of relying on what a move leaves behind; the queue has to be an
    // array for the next notice to be appended.
    _pending_notices = Value::array();
    return taken;
}

// Answers for signals of every shape in the four tables, so true does not mean that data_signal
// returns a pointer: "latency_update" exists here but yields nullptr there. Names are those of
// signals, not of messages, so "craft_updated" is found and "craft_update" is not.
bool WebSocketServiceNew::has_signal_named(std::string_view name) {
    for (const DataRow& row : PASS_ON)
        if (name == (row.signal_name ? row.signal_name : row.type)) return true;
    for (const ListRow& row : LISTS)
        if (name == row.signal_name) return true;
    for (const DataRow& row : OTHER_DATA_SIGNALS)
        if (name == row.type) return true;
    for (std::string_view other : OTHER_SIGNAL_NAMES)
        if (name == other) return true;
    return false;
}

// Only signals that carry a single Value can be returned through this type; any other name, known
// or not, gives nullptr, which the caller has to check. The pointer refers to a member of this
// service and must not be used after the service is gone.
WebSocketServiceNew::DataSignal* WebSocketServiceNew::data_signal(std::string_view name) {
    for (const DataRow& row : PASS_ON)
        if (name == (row.signal_name ? row.signal_name : row.type)) return &(this->*row.signal);
    for (const ListRow& row : LISTS)
        if (name == row.signal_name) return &(this->*row.signal);
    // Signals emitted by handlers have no row in the message tables, so they are found by name
    // only through this list. A new one of this shape has to be added there as well, or both
    // lookups will miss it.
    for (const DataRow& row : OTHER_DATA_SIGNALS)
        if (name == row.type) return &(this->*row.signal);
    return nullptr;
}

}  // namespace game
