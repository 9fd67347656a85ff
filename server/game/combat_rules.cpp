/*
 * Settles a swing in a fixed order: miss, then block, then damage with a possible critical. It
 * draws no rolls and keeps no state, so equal inputs give equal results.
 */
#include "server/game/combat_rules.h"

#include <algorithm>
#include <cmath>

namespace lw {

double miss_chance(const CombatTuning& t, std::int64_t attacker_level, std::int64_t defender_level) {
    const double above = static_cast<double>(defender_level - attacker_level);
    return std::clamp(t.base_miss_chance + t.miss_per_level * above, t.min_miss_chance, t.max_miss_chance);
}

SwingResult resolve_swing(const CombatTuning& t, const Fighter& attacker, const Fighter& defender, const SwingRolls& rolls) {
    SwingResult out;
    if (rolls.hit < miss_chance(t, attacker.level, defender.level)) {
        out.missed = true;
        return out;
    }
    // The roll spreads strength evenly around the attack: 100 with a spread of 0.2 runs from 90 to
    // just under 110.
    const double strength = static_cast<double>(attacker.attack) * (1.0 - t.spread / 2.0 + t.spread * rolls.spread);
    const double landed = strength - static_cast<double>(defender.defence) * t.defence_factor;
    // Tested before the critical roll, so a critical cannot break a block.
    if (landed < 1.0) {
        out.blocked = true;
        return out;
    }
    out.critical = rolls.crit < t.crit_chance;
    out.amount = std::max<std::int64_t>(1, std::llround(out.critical ? landed * t.crit_multiplier : landed));
    return out;
}

}  // namespace lw
