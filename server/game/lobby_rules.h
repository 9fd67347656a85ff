#pragma once
// The lobby over the game socket as the game server answers it: "get_players",
// "select_player", "get_channels", "select_channel" and "spawn_request", each with
// the answer or the error code it earns. What the answers hold (the account's
// characters, the channels, holds, the spawn record) comes from the world that
// serves them: the local world's database or a test's scripted stand-in.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Value.h"

namespace lw {

class LobbyRules {
public:
    using Messages = std::vector<std::pair<std::string, engine::Value>>;

    // A character kept in the world after its player left, on that channel.
    struct Hold {
        std::int64_t channel_id = 0;
        std::int64_t seconds_left = 0;
        bool dungeon = false;
    };
    // What one connection chose so far.
    struct Session {
        std::int64_t account_id = 0;
        std::int64_t selected = 0;  // character id
        std::int64_t channel = 0;
        bool spawned = false;
    };

    class World {
    public:
        virtual ~World() = default;
        // The account's characters as the lists show them.
        [[nodiscard]] virtual engine::Value characters(const Session& session) = 0;
        // The account's character of that id, or nothing.
        [[nodiscard]] virtual std::optional<engine::Value> character(const Session& session, std::int64_t id) = 0;
        [[nodiscard]] virtual engine::Value channels() = 0;
        [[nodiscard]] virtual Hold hold_of(std::int64_t) { return {}; }
        // An error code when the character may not be chosen now (it plays elsewhere), or empty.
        [[nodiscard]] virtual std::string refuse_selection(const Session&, std::int64_t) { return {}; }
        // The spawn's messages for the session's character on `channel`; the world marks it spawned.
        virtual Messages spawn(Session& session, std::int64_t channel, const engine::Value& character) = 0;
    };

    [[nodiscard]] static engine::Value error(const std::string& code, const std::string& message);
    // The answer of a lobby request on the server of `served_channel`; nothing when `name` is no lobby request.
    [[nodiscard]] static std::optional<Messages> answer(World& world, Session& session, std::int64_t served_channel,
                                                        const std::string& name, const engine::Value& data);
};

}  // namespace lw
