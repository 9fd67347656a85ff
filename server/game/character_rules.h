#pragma once
// What the game server's "/players" routes accept: a new character's name and gender,
// the number of characters an account may hold, and which may be deleted. The local
// world and the tests' stand-in both answer by these rules.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Value.h"

namespace lw {

struct CharacterRules {
    std::size_t character_limit = 3;
    std::set<std::string> reserved_names{"admin", "gamemaster"};  // lower case
    std::size_t min_name_length = 3;
    std::size_t max_name_length = 20;

    // The refusal (status, body) of a creation request {"name", "gender"}, or nullopt
    // when it may go ahead. `owned`: the account's characters; `taken`: whether a
    // name is in use (names compare case-insensitively).
    [[nodiscard]] std::optional<std::pair<int, engine::Value>> refuse_creation(
        const engine::Value& request, std::size_t owned, const std::function<bool(const std::string&)>& taken) const;
    // The refusal of deleting a character with these marks, or nullopt.
    [[nodiscard]] static std::optional<std::pair<int, engine::Value>> refuse_deletion(bool found, bool guild_founder,
                                                                                      bool active);

    // Letters with single inner spaces.
    [[nodiscard]] static bool well_formed(std::string_view name);
    [[nodiscard]] static std::string lower(std::string_view text);
};

}  // namespace lw
