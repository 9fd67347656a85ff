// The world update fan-out: one `aoi_update` announced whole, then split into
// the signals that listeners want one by one, in an order they rely on: map
// change, the whole update, tile piles, per player, per event, multi-hit
// batches, removals last. Also the copy of every seen outfit into the
// character lists of the character-select screen.

#include <array>
#include <string_view>

#include "src/services/web_socket_service_new.h"
#include "src/core/global.h"
#include "src/core/log.h"

namespace game {

using engine::Value;
namespace val = engine::val;

namespace {

// The statistics keys of a player delta; any of them makes one `player_stats_updated`.
constexpr std::array<std::string_view, 11> STATS_KEYS = {
    "hp",        "mana",       "level",      "shield",      "hp_regen", "mana_regen", "profession",
    "main_skill", "profession_main_skill", "active_conditions", "is_dead"};

constexpr std::int64_t DEFAULT_MOVE_DURATION_MS = 400;

const Value& list_at(const Value& update, std::string_view key) {
    static const Value empty = Value::array();
    const Value& v = val::get(update, key);
    if (v.is_array()) return v;
    if (!v.is_null()) {
        if (Log* log = Log::get())
            log->warn_once("aoi_list:" + std::string(key), "aoi_update_skipped",
                           {{"part", key}, {"reason", "not a list"}});
    }
    return empty;
}

// Entries skipped whole are reported once per kind of fault for the whole run.
void skipped(std::string_view part, std::string_view reason) {
    if (Log* log = Log::get())
        log->warn_once("aoi_entry:" + std::string(part) + ":" + std::string(reason), "aoi_update_skipped",
                       {{"part", part}, {"reason", reason}});
}

// The player id of a character list entry, or 0.
std::int64_t entry_id(const Value& entry) {
    return entry.is_object() ? GameEventParsers::wire_int_at(entry, "id") : 0;
}

void copy_outfit_into(Value& list, std::int64_t player_id, const Value& outfit) {
    if (!list.is_array()) return;
    for (Value& entry : list)
        if (entry_id(entry) == player_id) entry["outfit"] = outfit;  // a copy for every list
}

}  // namespace

void WebSocketServiceNew::_dispatch_world_update(const Value& update) {
    // 1. A map change first: listeners clear the old map before the new view arrives.
    if (const Value& map = val::get(update, "map"); map.is_object()) {
        map_changed_received.emit(map);
    } else if (!map.is_null()) {
        skipped("map", "not a dictionary");
    }
    // 2. The whole update: entities are in place before the per-player signals.
    world_update_received.emit(update);
    // 3. Tile piles.
    if (val::has(update, "tiles")) tile_stacks_received.emit(update);

    // 4. Per player.
    for (const Value& delta : list_at(update, "players")) {
        if (!delta.is_object()) {
            skipped("players", "not a dictionary");
            continue;
        }
        const Value& id_value = val::get(delta, "id");
        const std::int64_t id = wire_int(id_value);
        if (id == 0) {
            if (!id_value.is_number()) skipped("players", "no id");
            continue;
        }
        const std::int64_t duration = wire_int_at(delta, "move_duration_ms", DEFAULT_MOVE_DURATION_MS);
        if (const Value& position = val::get(delta, "position"); position.is_object()) {
            player_position_updated.emit(id, position);
            player_moved.emit(id, to_wire_cell(position), duration);
        } else if (!position.is_null()) {
            skipped("players", "position not a dictionary");
        }
        if (val::has(delta, "facing")) player_faced.emit(id, wire_text_at(delta, "facing"));
        if (const Value& outfit = val::get(delta, "outfit"); !outfit.is_null()) {
            _cache_player_outfit(id, outfit);
            player_outfit_updated.emit(id, outfit);
        }
        for (std::string_view key : STATS_KEYS) {
            if (val::has(delta, key)) {
                player_stats_updated.emit(id, delta);
                break;
            }
        }
        if (const Value& shop = val::get(delta, "shop"); shop.is_object()) {
            player_shop_updated.emit(id, shop);
        } else if (!shop.is_null()) {
            skipped("players", "shop not a dictionary");
        }
    }

    // 5. Events: complete multi-hit sequences are announced as flagged copies and
    // presented together after the last event; their stuns go with them.
    const Value& events = list_at(update, "events");
    DamageSequenceScan scan = _scan_authoritative_damage_sequences(events);
    const std::vector<bool> attached_stuns = _attach_sequence_condition_feedback(events, scan.groups);
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Value& event = events[i];
        if (!event.is_object()) {
            skipped("events", "not a dictionary");
            continue;
        }
        if (scan.grouped(i)) {
            Value copy = event;
            copy[std::string(CLIENT_GROUPED_MULTI_HIT_KEY)] = true;
            game_event_received.emit(copy);
            continue;
        }
        game_event_received.emit(event);
        if (!attached_stuns[i]) _dispatch_game_event(event);
    }
    for (const DamageSequence& group : scan.groups) _emit_authoritative_damage_sequence(group);

    // 6. Removals last: an entity that takes its last hit and leaves still shows the hit.
    for (const Value& removal : list_at(update, "removals")) {
        if (!removal.is_object()) {
            skipped("removals", "not a dictionary");
            continue;
        }
        const std::int64_t id = wire_int_at(removal, "id");
        const std::string type = wire_text_at(removal, "type");
        entity_removed.emit(id, type, wire_text_at(removal, "reason"));
        if (type == "player") {
            player_despawned.emit(id);
        } else if (type == "item") {
            item_despawned.emit(id);
        }
    }
}

void WebSocketServiceNew::_cache_player_outfit(std::int64_t player_id, const Value& outfit) {
    // The character-select screen then shows what the character was last seen wearing.
    if (Global* global = Global::get()) copy_outfit_into(global->prefetched_players, player_id, outfit);
    if (!links.lobby_players) return;
    const GameSocketLinks::LobbyPlayers lobby = links.lobby_players();
    if (lobby.cached_players) copy_outfit_into(*lobby.cached_players, player_id, outfit);
    if (lobby.selected_player && entry_id(*lobby.selected_player) == player_id)
        (*lobby.selected_player)["outfit"] = outfit;
}

}  // namespace game
