#pragma once
// The game server's "/players" HTTP routes (the local world's own lw::PlayerRoutes over
// characters kept in memory), to mount on any loopback server (the stand-in game server among them):
//   GET    /players        the caller's characters (200, a JSON list)
//   POST   /players        {"name", "gender"} -> 201 with the new record; 400
//                          {"reason": "name_invalid" | "name_reserved" |
//                          "name_taken" | "bad_request"}, 403 {"reason":
//                          "character_limit", "limit"}
//   DELETE /players/<id>   204; 404 unknown or another account's; 409
//                          {"reason": "guild_founder"} or {"reason": "character_active"}
// Every route wants "Authorization: Bearer <token>" that the token check
// accepts (401 {"error": "unauthorized"} otherwise). Names are taken
// case-insensitively across accounts. Handlers run on the server's thread;
// accessors are safe from the test thread. Mount only on a server that stops
// before this object goes.

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.h"
#include "server/game/character_rules.h"
#include "server/game/player_routes.h"
#include "tests/support/net/LoopbackServer.h"

namespace testauth {

class StandInPlayers {
public:
    // The account a bearer header signs in, or nullopt.
    using TokenCheck = std::function<std::optional<std::int64_t>(std::string_view authorization)>;

    // The local world's rules for names, limits and deletions.
    using Options = lw::CharacterRules;

    explicit StandInPlayers(TokenCheck check);
    StandInPlayers(TokenCheck check, Options options);

    void mount(testnet::LoopbackServer& server);

    std::int64_t add_character(std::int64_t account_id, std::string name, bool active = false,
                               bool guild_founder = false);
    [[nodiscard]] engine::Value characters(std::int64_t account_id) const;
    // The next request of that method ("POST", "DELETE", "GET") gets this answer.
    void script(std::string method, testnet::HttpReply reply);
    [[nodiscard]] std::vector<testnet::HttpExchange> requests() const;

private:
    struct Character {
        std::int64_t id = 0;
        std::int64_t account_id = 0;
        std::string name;
        std::int64_t gender = 0;
        bool active = false;
        bool guild_founder = false;
    };

    class Memory;  // the characters above, as the shared routes read them

    testnet::HttpReply handle(const testnet::HttpExchange& ex);
    [[nodiscard]] bool name_taken(const std::string& name) const;
    [[nodiscard]] static engine::Value record(const Character& character);

    TokenCheck _check;
    Options _options;
    mutable std::mutex _mutex;
    std::vector<Character> _characters;
    std::vector<std::pair<std::string, std::deque<testnet::HttpReply>>> _scripted;
    std::vector<testnet::HttpExchange> _requests;
    std::int64_t _next_id = 100;
};

}  // namespace testauth
