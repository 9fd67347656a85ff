#pragma once
// Progression: experience that raises levels and grants points, the share of a
// kill's experience each attacker earns, the loss on death, and the statistics a
// character's level and attributes give it.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "server/game/game_rules.h"

namespace lw {

struct Progress {
    std::int64_t level = 1;
    std::int64_t experience = 0;  // the total, from the first level on
    std::int64_t stat_points = 0;
    std::int64_t skill_points = 0;
    std::int64_t job_level = 1;
    std::int64_t job_experience = 0;  // the total, like `experience`
    std::int64_t job_points = 0;
};

struct DerivedStats {
    std::int64_t max_hp = 1;
    std::int64_t max_mana = 0;
    std::int64_t attack = 1;
    std::int64_t defence = 0;
    std::int64_t attack_interval_ms = 1500;
};

// Adds `gained` (negative: none); every level reached grants its points. The levels gained.
std::int64_t gain_experience(const GameRules& rules, Progress& progress, std::int64_t gained);
// The same for job experience: every job level reached grants its job points.
std::int64_t gain_job_experience(const GameRules& rules, Progress& progress, std::int64_t gained);
// The experience left after a death: a share of the current level's span is lost,
// never below the level's own start (no one loses a level by dying).
[[nodiscard]] std::int64_t experience_after_death(const GameRules& rules, std::int64_t level, std::int64_t experience);
// Splits `total` by the damage each attacker did ((id, damage), damage > 0); what the
// rounding leaves goes to the one who did most. The same order as the input.
[[nodiscard]] std::vector<std::pair<std::int64_t, std::int64_t>> share_experience(
    std::int64_t total, const std::vector<std::pair<std::int64_t, std::int64_t>>& damage_by);
[[nodiscard]] DerivedStats derive_stats(const ProfessionRules& profession, const GameRules& rules, std::int64_t level,
                                        const std::vector<std::pair<std::string, std::int64_t>>& attributes);

}  // namespace lw
