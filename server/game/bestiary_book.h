#pragma once
// The characters' bestiary in the local world: the monster kinds of the content, what the
// bestiary tells of each (description key, drops, statistics by tier of knowledge) and how
// many of each kind every character has killed.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.h"

namespace lw {

class BestiaryBook {
public:
    using Value = engine::Value;
    static constexpr std::int64_t MAX_KILLS = 1'000'000'000;
    static constexpr std::size_t MAX_KINDS = 1024;

    // `monsters`: the content's monster list (monster_id, behavior, hp...); `kinds`: the
    // rules' monster kinds (level, attack, loot...), matched by id.
    BestiaryBook(const Value& monsters, const Value& kinds);

    // The "bestiary" message: {catalog, kills, entries}.
    [[nodiscard]] Value snapshot(std::int64_t character) const;
    // Counts one kill; the "bestiary_update" message {monster_id, kills, entry}, or null for
    // a kind the bestiary does not hold.
    [[nodiscard]] Value killed(std::int64_t character, std::string_view monster);
    void set_kills(std::int64_t character, std::string_view monster, std::int64_t kills);
    [[nodiscard]] std::int64_t kills(std::int64_t character, std::string_view monster) const;
    // The character's kills as the store keeps them ({kind: kills}), and putting them back:
    // kinds the bestiary does not hold are left out, counts are brought in range.
    [[nodiscard]] Value stored_kills(std::int64_t character) const;
    void restore(std::int64_t character, const Value& stored);
    [[nodiscard]] bool has_kills(std::int64_t character) const { return _kills.contains(character); }

private:
    std::vector<std::string> _catalog;
    std::map<std::string, Value, std::less<>> _entries;
    std::map<std::int64_t, std::map<std::string, std::int64_t, std::less<>>> _kills;
};

}  // namespace lw
