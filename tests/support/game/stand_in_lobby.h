#pragma once
// The lobby of a stand-in world, answered by the local world's own lobby rules
// (lw::LobbyRules) over scripted data: one account's characters, the world's
// channels, each served by its own StandInGameServer, and the spawn answer
// with inventory, key bindings and the day clock. Plug a channel's answers in
// with `Options::respond = lobby.responder(channel_id)`:
//   "get_players"    -> "players_list" (held characters carry held_channel_id)
//   "select_player"  -> "player_ready" with the held values; "error" INVALID_REQUEST
//                       for id 0, NOT_FOUND for an unknown character
//   "get_channels"   -> "channels_list"
//   "select_channel" -> "channel_selected"; "error" INVALID_CHANNEL unless the
//                       channel is this server's
//   "spawn_request"  -> "player_spawned" on this server's channel (a hold there
//                       ends); "character_held" for a character held on another
//                       channel; "error" NO_PLAYER without a selection
// Tests may script the next answer of a request as an error with any code, or
// as silence. Answers run on the servers' threads; every accessor is locked.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Value.h"
#include "server/game/lobby_rules.h"

namespace testgame {

class StandInLobby {
public:
    using Messages = std::vector<std::pair<std::string, engine::Value>>;
    using Responder = std::function<Messages(std::uint64_t, const std::string&, const engine::Value&)>;

    using Hold = lw::LobbyRules::Hold;

    // Empty: no characters, no channels, a plain spawn.
    StandInLobby() = default;
    // Three characters (7 "Ann", 8 "Bo Lind", 9 "Cy"), two channels (1, and 2
    // with player-versus-player combat), Bo held on channel 2 for 90 seconds;
    // spawns carry an inventory, key bindings and a paused-free day clock.
    [[nodiscard]] static std::unique_ptr<StandInLobby> sample();

    void add_character(engine::Value record);
    void add_channel(std::int64_t channel_id, bool pvp, std::int64_t player_count);
    void hold(std::int64_t player_id, Hold hold);
    // Merged into the `player` record of every spawn answer (inventory, hotkeys, ...).
    void set_spawn_player_fields(engine::Value fields);
    // Merged into every spawn answer (world_clock, position, map_name, is_gm, ...).
    void set_spawn_fields(engine::Value fields);

    // The next `request` (on any channel) is answered with an "error" of this code.
    void fail_next(const std::string& request, const std::string& code, const std::string& message = "refused");
    // The next `request` is not answered at all.
    void ignore_next(const std::string& request);

    [[nodiscard]] Responder responder(std::int64_t channel_id);

    [[nodiscard]] Hold hold_of(std::int64_t player_id) const;
    // The channel each spawned character is on now.
    [[nodiscard]] std::map<std::int64_t, std::int64_t> in_world() const;
    [[nodiscard]] std::size_t spawn_count() const;

private:
    class Data;  // the lobby's answers read the characters, channels and holds above through it

    Messages answer(std::int64_t channel_id, std::uint64_t session, const std::string& name, const engine::Value& data);
    [[nodiscard]] const engine::Value* find(std::int64_t player_id) const;

    mutable std::mutex _mutex;
    std::vector<engine::Value> _characters;
    engine::Value _channels = engine::Value::array();
    std::map<std::int64_t, Hold> _holds;
    engine::Value _spawn_player = engine::Value::object();
    engine::Value _spawn = engine::Value::object();
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> _scripted;  // request -> (code, message); "" code = silence
    std::map<std::pair<std::int64_t, std::uint64_t>, lw::LobbyRules::Session> _sessions;
    std::map<std::int64_t, std::int64_t> _in_world;
    std::size_t _spawns = 0;
};

}  // namespace testgame
