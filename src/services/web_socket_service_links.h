#pragma once
// What the game socket calls in other parts of the client. Each part installs
// its own entry when it starts; an entry left empty does nothing, so the socket
// works before (and without) the map, the sign-in service, the chat socket or
// any store.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Value.h"

namespace game {

// An integer cell (x, y, z) of a signal.
struct WireCell {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t z = 0;
    bool operator==(const WireCell&) const = default;
};

struct GameSocketLinks {
    // GameMap.note_frame_cost(kind, microseconds).
    std::function<void(const std::string& kind, double usec)> note_frame_cost;
    // AuthService.logout().
    std::function<void()> auth_logout;
    // ChatWebSocketService.disconnect_chat(quiet).
    std::function<void(bool quiet)> disconnect_chat;
    // PlayerServiceNew's character lists; empty (or nullptr fields) while the lobby service is absent.
    struct LobbyPlayers {
        engine::Value* cached_players = nullptr;  // a list of PlayerData
        engine::Value* selected_player = nullptr;  // one PlayerData
    };
    std::function<LobbyPlayers()> lobby_players;
};

// The stores the dispatch updates before it announces a message.
struct DispatchStores {
    using Apply = std::function<void(const engine::Value& data)>;
    std::function<void(const engine::Value& clock, std::int64_t server_unix_now)> world_clock_apply;  // WorldClock
    Apply equipment_apply_inventory_delta;     // EquipmentManager.apply_inventory_delta
    Apply equipment_apply_inventory_snapshot;  // EquipmentManager.apply_inventory_snapshot
    Apply depot_apply_snapshot;                // DepotState.apply_snapshot
    std::function<void(const std::string& reason)> depot_close;  // DepotState.close
    Apply quest_apply_log;                     // QuestState.apply_quest_log
    Apply quest_apply_update;                  // QuestState.apply_quest_update
    Apply bestiary_apply_snapshot;             // BestiaryState.apply_snapshot
    Apply bestiary_apply_update;               // BestiaryState.apply_update
    Apply friends_apply_list;                  // FriendsState.apply_friend_list
    std::function<void(std::int64_t account_id, bool online, std::int64_t channel_id, const std::string& name)>
        friends_apply_presence;                // FriendsState.apply_presence
    Apply guild_apply_update;                  // GuildState.apply_guild_update
    Apply guild_apply_stash;                   // GuildState.apply_stash
    // GuildState.apply_invites / apply_directory, answering the store's list after the update.
    std::function<const engine::Value&(const engine::Value& data)> guild_apply_invites;
    std::function<const engine::Value&(const engine::Value& data)> guild_apply_directory;
};

}  // namespace game
