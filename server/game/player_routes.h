#pragma once
// The game server's "/players" HTTP routes and the answer each earns:
//   GET    /players        the caller's characters (200, a JSON list)
//   POST   /players        {"name", "gender", ...} -> 201 with the new record, or the
//                          refusal of the character rules (400, 403)
//   DELETE /players/<id>   204; 404 unknown or another account's; 409 for a guild
//                          founder or a character in the world
// A caller without a live bearer token gets 401 {"error": "unauthorized"}. Where the
// characters live is the store's business (the local world's database, a test's memory).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Value.h"
#include "server/game/character_rules.h"
#include "server/net/loopback_server.h"

namespace lw {

class PlayerRoutes {
public:
    struct Marks {
        bool exists = false;  // the caller's own character
        bool guild_founder = false;
        bool active = false;
    };

    class Store {
    public:
        virtual ~Store() = default;
        [[nodiscard]] virtual engine::Value list(std::int64_t account_id) = 0;
        [[nodiscard]] virtual std::size_t count(std::int64_t account_id) = 0;
        [[nodiscard]] virtual bool name_taken(const std::string& name) = 0;
        // The new character's record for a request the rules accepted; nothing when the
        // name was taken meanwhile.
        virtual std::optional<engine::Value> create(std::int64_t account_id, const engine::Value& request) = 0;
        [[nodiscard]] virtual Marks marks(std::int64_t account_id, std::int64_t id) = 0;
        virtual bool remove(std::int64_t account_id, std::int64_t id) = 0;
    };

    // The answer for the caller's account (nothing: the token was not live).
    [[nodiscard]] static lwnet::HttpReply answer(Store& store, const CharacterRules& rules,
                                                 std::optional<std::int64_t> account_id, const lwnet::HttpExchange& exchange);
    // Mounts the three routes on `server`, each answered by `handler`.
    static void mount(lwnet::LoopbackServer& server, const lwnet::HttpHandler& handler);
};

}  // namespace lw
