#pragma once
// The seventeen derived statistics of the character page, now and after the draft.
// The server's values are never replaced: a preview is the server's value plus the
// change the drafted points make under the client's own formulas,
//   preview = server + formula(attributes with the draft) - formula(server attributes),
// and only a statistic the server did not send falls back to the formula itself.

#include <cstdint>
#include <string>

#include "engine/core/Value.h"

namespace game {

class DerivedStats {
public:
    using Value = engine::Value;

    static constexpr std::int64_t HP_PER_VITALITY = 3;
    static constexpr std::int64_t MANA_PER_INTELLIGENCE = 3;
    static constexpr double BASE_HP_REGEN = 1.0;
    static constexpr double HP_REGEN_MAX_RATIO = 0.0025;
    static constexpr double BASE_MANA_REGEN = 1.0;
    static constexpr double MANA_REGEN_MAX_RATIO = 0.005;
    static constexpr double NATURAL_REGEN_INTERVAL_SECONDS = 2.0;
    static constexpr double CRIT_CHANCE_PER_DEXTERITY = 0.02;
    static constexpr double CRIT_CHANCE_PER_LUCK = 0.1;
    static constexpr double CRIT_DAMAGE_PER_STRENGTH = 0.05;
    static constexpr double CRIT_DAMAGE_PER_LUCK = 0.2;
    static constexpr double HIT_CHANCE_PER_DEXTERITY = 0.2;
    static constexpr double DODGE_CHANCE_PER_AGILITY = 0.1;
    static constexpr double ATTACK_SPEED_PER_AGILITY = 0.0025;
    static constexpr std::int64_t CARRY_CAPACITY_PER_STRENGTH = 5;
    // Fixed bases of the fallbacks.
    static constexpr std::int64_t BASE_MAX_HP = 100;
    static constexpr std::int64_t BASE_MAX_MANA = 100;
    static constexpr double BASE_CRIT_DAMAGE = 150.0;
    static constexpr double BASE_HIT_CHANCE = 80.0;
    static constexpr double BASE_ATTACK_SPEED = 1.0;
    static constexpr std::int64_t BASE_CARRY_CAPACITY = 500;
    static constexpr std::int64_t BASE_ACTION_POINTS = 100;
    // Outside input: attribute and derived values are read within this, so no sum overflows.
    static constexpr std::int64_t VALUE_LIMIT = 1'000'000'000;

    // `given`: `level` and the six attributes (integers); `player`: the player record as the
    // server sent it. The map of the seventeen rows, keyed as the statistics view's rows.
    [[nodiscard]] static Value calculate(const Value& given, const Value& player);

    // `value` with `max_precision` decimals, trailing zeros dropped down to `min_precision`.
    [[nodiscard]] static std::string format_decimal(double value, int min_precision, int max_precision);

    // floor(value * numerator / divisor)
    [[nodiscard]] static std::int64_t floor_ratio(std::int64_t value, std::int64_t numerator, std::int64_t divisor);
    [[nodiscard]] static std::int64_t physical_power(std::int64_t s, std::int64_t d, std::int64_t l);
    [[nodiscard]] static std::int64_t magic_power(std::int64_t i, std::int64_t d, std::int64_t l);
    [[nodiscard]] static std::int64_t defense(std::int64_t v, std::int64_t a, std::int64_t percent);
    [[nodiscard]] static std::int64_t magic_defense(std::int64_t i, std::int64_t v, std::int64_t d);
};

}  // namespace game
