#pragma once
// The numbers of the fight and of progression, read once from server/data/game_rules.json:
// experience per level, the professions' base statistics and growth, the monster kinds
// with their loot, and the tuning of swings, regeneration and death. Values out of
// range are clamped on reading, so a bad data file cannot make a rule divide by zero
// or loop.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Value.h"

namespace lw {

struct ProfessionRules {
    std::string id = "novice";
    std::int64_t max_hp = 100, hp_per_level = 10;
    std::int64_t max_mana = 50, mana_per_level = 5;
    std::int64_t attack = 8, attack_per_level = 2;
    std::int64_t defence = 2, defence_per_level = 1;
    std::int64_t attack_interval_ms = 1500;
    // The attributes a character of this profession starts with.
    std::vector<std::pair<std::string, std::int64_t>> attributes;
};

struct LootEntry {
    std::string item;
    double chance = 0.0;
    std::int64_t min_count = 1, max_count = 1;
};

struct ConditionChance {
    std::string id;
    double chance = 0.0;
    std::int64_t duration_ms = 0;
    std::int64_t value = 0;
};

struct MonsterKind {
    std::string id;
    std::int64_t level = 1, hp = 30, attack = 5, defence = 1;
    std::int64_t attack_interval_ms = 2000;
    std::int64_t experience = 10;
    std::int64_t gold_min = 0, gold_max = 0;
    std::int64_t respawn_ms = 15000;
    std::vector<LootEntry> loot;
    std::vector<ConditionChance> conditions;
};

// A condition kind: the client's icon number, how often it wounds (0: never), how it slows steps.
struct ConditionRules {
    std::string id;
    std::int64_t effect_id = 0;
    std::int64_t tick_ms = 0;
    double speed_factor = 1.0;  // below 1: steps take longer
};

// What a skill does when it lands: flat damage plus a share of the attack, a heal, a condition.
struct SkillEffect {
    std::string id;
    std::int64_t damage = 0;
    double power = 0.0;
    std::int64_t heal = 0;
    ConditionChance condition;  // chance 1 when given
    int hit_count = 1;          // a multi-hit strike lands this many blows, shown one by one
    int chain_targets = 0;      // a chain jumps on through up to this many monsters...
    int chain_radius = 0;       // ...each within this many cells of the one before
    ConditionChance self_condition;  // laid on the user itself
    std::int64_t field_ms = 0;       // a healing field laid on the target tile lasts this long...
    std::int64_t field_heal = 0;     // ...and heals whoever steps on it first by this much
};

struct CombatTuning {
    double base_miss_chance = 0.08;
    double miss_per_level = 0.02;  // added per level the defender stands above the attacker
    double min_miss_chance = 0.02, max_miss_chance = 0.5;
    double crit_chance = 0.1, crit_multiplier = 1.5;
    double spread = 0.4;          // a swing lands between (1 - spread/2) and (1 + spread/2) of the attack
    double defence_factor = 0.5;  // the share of the defence taken off a landed swing
    std::int64_t in_combat_ms = 5000;
};

struct RegenerationTuning {
    std::int64_t pulse_ms = 1000;
    double hp_percent = 0.02, mana_percent = 0.04;  // of the maximum, per pulse
};

class GameRules {
public:
    static constexpr std::int64_t MAX_LEVEL = 100;

    GameRules();  // the built-in numbers (one level table entry per level, the novice)
    [[nodiscard]] static GameRules from(const engine::Value& data);

    // The total experience at which `level` begins (level 1 begins at 0).
    [[nodiscard]] std::int64_t experience_for(std::int64_t level) const;
    [[nodiscard]] std::int64_t max_level() const { return static_cast<std::int64_t>(_levels.size()); }
    // The same for job levels, earned by the work of the jobs (timing minigames, combining).
    [[nodiscard]] std::int64_t job_experience_for(std::int64_t level) const;
    [[nodiscard]] std::int64_t max_job_level() const { return static_cast<std::int64_t>(_job_levels.size()); }
    // The profession's rules; an unknown one plays as the first listed (the novice).
    [[nodiscard]] const ProfessionRules& profession(std::string_view id) const;
    [[nodiscard]] const MonsterKind* monster(std::string_view id) const;
    [[nodiscard]] const ConditionRules* condition(std::string_view id) const;
    [[nodiscard]] const SkillEffect* skill(std::string_view id) const;
    // Places of the map where no one is hurt.
    [[nodiscard]] bool safe_zone(std::string_view zone) const;
    // How much one attribute point adds to a derived value ("attack", "max_hp", ...): pairs of (derived, amount).
    [[nodiscard]] const std::vector<std::pair<std::string, std::int64_t>>* attribute(std::string_view name) const;

    CombatTuning combat;
    RegenerationTuning regeneration;
    double death_experience_loss = 0.1;  // of the current level's span
    std::int64_t stat_points_per_level = 3;
    std::int64_t skill_points_per_level = 1;
    std::int64_t job_points_per_level = 1;
    // Job experience for a timing round struck in time and for items combined.
    std::int64_t job_experience_minigame = 0;
    std::int64_t job_experience_combine = 0;

private:
    std::vector<std::int64_t> _levels;  // _levels[i]: the experience at which level i + 1 begins
    std::vector<std::int64_t> _job_levels;
    std::vector<ProfessionRules> _professions;
    std::vector<MonsterKind> _monsters;
    std::vector<ConditionRules> _conditions;
    std::vector<SkillEffect> _skills;
    std::vector<std::string> _safe_zones;
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::int64_t>>>> _attributes;
};

}  // namespace lw
