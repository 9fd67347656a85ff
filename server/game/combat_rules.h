#pragma once
// One swing of a fighter at another, decided by three rolls the caller draws from
// the world's seeded source (tests give them outright): whether it misses, whether
// it is a critical strike, and where in the spread its strength falls.

#include <cstdint>

#include "server/game/game_rules.h"

namespace lw {

struct Fighter {
    std::int64_t level = 1;
    std::int64_t attack = 0;
    std::int64_t defence = 0;
};

// Each in [0, 1).
struct SwingRolls {
    double hit = 0.5;
    double crit = 0.5;
    double spread = 0.5;
};

struct SwingResult {
    std::int64_t amount = 0;
    bool missed = false;
    bool blocked = false;  // it landed but the defence took it all
    bool critical = false;
};

// The chance to miss: more against a defender of a higher level, within the tuning's bounds.
[[nodiscard]] double miss_chance(const CombatTuning& tuning, std::int64_t attacker_level, std::int64_t defender_level);
[[nodiscard]] SwingResult resolve_swing(const CombatTuning& tuning, const Fighter& attacker, const Fighter& defender,
                                        const SwingRolls& rolls);

}  // namespace lw
