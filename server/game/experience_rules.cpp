/*
 * Turns experience, kills, deaths and attributes into numbers, with the level tables and amounts
 * read from GameRules. The functions keep no state: the two gain functions change the Progress
 * they are handed, the others return a fresh result. Experience is a running total, so a level is
 * reached by comparing that total with the table, and nothing is subtracted on the way up.
 */
#include "server/game/experience_rules.h"

#include <algorithm>
#include <cmath>

namespace lw {

std::int64_t gain_experience(const GameRules& rules, Progress& p, std::int64_t gained) {
    // The total stops at the start of the top level. With a one-entry table that is 0, so nothing
    // gathers.
    const std::int64_t top = rules.experience_for(rules.max_level());
    p.experience = std::clamp<std::int64_t>(p.experience + std::max<std::int64_t>(0, gained), 0, top);
    std::int64_t levels = 0;
    // One gain can cross several levels. With levels starting at 0, 100 and 300, a level 1
    // character at 90 who gains 250 is cut to 300, reaches level 3 and gets two lots of points.
    while (p.level < rules.max_level() && p.experience >= rules.experience_for(p.level + 1)) {
        ++p.level;
        ++levels;
        p.stat_points += rules.stat_points_per_level;
        p.skill_points += rules.skill_points_per_level;
    }
    return levels;
}

std::int64_t gain_job_experience(const GameRules& rules, Progress& p, std::int64_t gained) {
    const std::int64_t top = rules.job_experience_for(rules.max_job_level());
    p.job_experience = std::clamp<std::int64_t>(p.job_experience + std::max<std::int64_t>(0, gained), 0, top);
    std::int64_t levels = 0;
    while (p.job_level < rules.max_job_level() && p.job_experience >= rules.job_experience_for(p.job_level + 1)) {
        ++p.job_level;
        ++levels;
        p.job_points += rules.job_points_per_level;
    }
    return levels;
}

std::int64_t experience_after_death(const GameRules& rules, std::int64_t level, std::int64_t experience) {
    const std::int64_t floor = rules.experience_for(level);
    // The top level has no next one, so its span is 0 and a death there costs nothing.
    const std::int64_t span = level < rules.max_level() ? rules.experience_for(level + 1) - floor : 0;
    const auto loss = static_cast<std::int64_t>(std::floor(static_cast<double>(span) * rules.death_experience_loss));
    // With a level running from 100 to 300 and a loss of 0.1, 20 is taken: 250 becomes 230, but
    // 110 stops at 100.
    return std::max(floor, experience - loss);
}

std::vector<std::pair<std::int64_t, std::int64_t>> share_experience(
    std::int64_t total, const std::vector<std::pair<std::int64_t, std::int64_t>>& damage_by) {
    std::vector<std::pair<std::int64_t, std::int64_t>> shares;
    std::int64_t sum = 0;
    for (const auto& [id, damage] : damage_by) sum += std::max<std::int64_t>(0, damage);
    if (sum <= 0 || total <= 0) return shares;
    std::int64_t given = 0;
    std::size_t most = 0;
    for (const auto& [id, damage] : damage_by) {
        const std::int64_t d = std::max<std::int64_t>(0, damage);
        // Must run before the push, while shares.size() is still this entry's index. The strict
        // comparison leaves a tie with the earlier attacker.
        if (d > std::max<std::int64_t>(0, damage_by[most].second)) most = shares.size();
        // The product is taken in long double because total times damage could pass 64 bits. The
        // cast rounds down.
        const auto share = static_cast<std::int64_t>(static_cast<long double>(total) * d / sum);
        shares.emplace_back(id, share);
        given += share;
    }
    // Splitting 100 over three equal hits gives 33 each, and the 1 left makes the first 34, so the
    // shares add up to the total.
    shares[most].second += total - given;
    return shares;
}

DerivedStats derive_stats(const ProfessionRules& p, const GameRules& rules, std::int64_t level,
                          const std::vector<std::pair<std::string, std::int64_t>>& attributes) {
    // Growth counts from level 2 on: at level 5 a base of 100 with 10 per level gives 140.
    const std::int64_t above = std::max<std::int64_t>(0, level - 1);
    DerivedStats s{p.max_hp + p.hp_per_level * above, p.max_mana + p.mana_per_level * above,
                   p.attack + p.attack_per_level * above, p.defence + p.defence_per_level * above, p.attack_interval_ms};
    for (const auto& [name, points] : attributes) {
        const auto* adds = rules.attribute(name);
        // Attributes the rules don't know add nothing, and neither do derived names outside the
        // four below. The attack interval depends on the profession alone.
        if (!adds) continue;
        for (const auto& [derived, amount] : *adds) {
            const std::int64_t plus = amount * std::max<std::int64_t>(0, points);
            if (derived == "max_hp") s.max_hp += plus;
            else if (derived == "max_mana") s.max_mana += plus;
            else if (derived == "attack") s.attack += plus;
            else if (derived == "defence") s.defence += plus;
        }
    }
    return s;
}

}  // namespace lw
