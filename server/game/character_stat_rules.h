#pragma once
// What a character's attributes give: the derived statistics the player record carries
// (health, mana, their regeneration, powers, defences, chances, speed and carrying),
// and which skill level a point may buy. Pure rules: the local world and the tests'
// stand-ins call them; the client previews a draft with the same formulas.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace lw {

struct CharacterAttributes {
    static constexpr std::int64_t START = 5;  // every attribute of a new character
    static constexpr std::array<std::string_view, 6> KEYS{"strength", "agility", "vitality", "intelligence",
                                                          "dexterity", "luck"};
    std::int64_t level = 1;
    std::int64_t strength = START, agility = START, vitality = START, intelligence = START, dexterity = START,
                 luck = START;

    // The attributes a record carries (at its top or in its `stats`), START for the others.
    [[nodiscard]] static CharacterAttributes of(const engine::Value& record);
    [[nodiscard]] std::int64_t get(std::string_view key) const;
};

class CharacterStatRules {
public:
    // The novice skills skill points raise, with their highest level.
    static constexpr std::array<std::pair<std::string_view, std::int64_t>, 6> NOVICE_SKILL_CAPS{{
        {"basic_skill", 10}, {"first_aid", 10}, {"holy_light", 10}, {"playdead", 10}, {"lunge", 1}, {"roll", 1}}};
    static constexpr std::int64_t MAX_SKILL_LEVEL = 100;

    // Derived statistics by key (the walking pace is the world's own): integers for max_hp, max_mana, attack_power, magic_power,
    // defense, magic_defense, carry_capacity; reals for the rest.
    [[nodiscard]] static engine::Value derived(const CharacterAttributes& attributes);
    // Adds to a statistics record what it lacks: the attributes and points into `stats`,
    // the whole derived statistics into `stats` (integers) and the record's top (reals).
    // Values the record already holds are the world's and stay.
    static void complete_stats_record(engine::Value& record);

    // Why a skill may not go up one level ("UNKNOWN_SKILL", "MAX_LEVEL", "NO_POINTS"), or
    // nullopt. "job_" skills spend job points up to the catalog's `max_level` (`catalog_max`,
    // 0 when the catalog lacks the skill: 1); the novice skills spend skill points up to their caps.
    [[nodiscard]] static std::optional<std::string> refuse_skill_upgrade(std::string_view skill_id,
                                                                         std::int64_t current_level,
                                                                         std::int64_t skill_points,
                                                                         std::int64_t job_points,
                                                                         std::int64_t catalog_max);
};

}  // namespace lw
