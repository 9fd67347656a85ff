/*
 * Computes a character's statistics from its attributes, fills the gaps of a stored record with
 * them, and decides whether a skill may go up a level. A record is first read into bounded
 * attributes, the formulas turn these into a keyed set of values, and only keys the record lacks
 * are written back. Everything works on its arguments alone, with no state kept between calls.
 */
#include "server/game/character_stat_rules.h"

#include <algorithm>
#include <tuple>

namespace lw {

namespace val = engine::val;
using engine::Value;

namespace {

// Upper bound of what is read from a record; it keeps products such as 5 * s far from integer
// overflow.
constexpr std::int64_t LIMIT = 1'000'000;

// Rounds down where C++ division truncates towards zero: -7 / 4 gives -1 with a remainder, and the
// differing signs lower it to -2. b must not be 0.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

}  // namespace

// "level" is not among the keys answered here; it gives 0 like an unknown name.
std::int64_t CharacterAttributes::get(std::string_view key) const {
    if (key == "strength") return strength;
    if (key == "agility") return agility;
    if (key == "vitality") return vitality;
    if (key == "intelligence") return intelligence;
    if (key == "dexterity") return dexterity;
    if (key == "luck") return luck;
    return 0;
}

CharacterAttributes CharacterAttributes::of(const Value& record) {
    CharacterAttributes a;
    const Value& stats = val::get_object(record, "stats");
    const auto read = [&](std::string_view key, std::int64_t fallback) {
        // The record's top wins over `stats` when both hold the key; the fallback applies only to
        // the lookup in `stats`.
        const std::int64_t v = val::has(record, key) ? val::get_int(record, key) : val::get_int(stats, key, fallback);
        return std::clamp<std::int64_t>(v, 0, LIMIT);
    };
    // A stored level of 0 or below is raised to 1, while attributes may go down to 0.
    a.level = std::max<std::int64_t>(1, read("level", 1));
    a.strength = read("strength", START);
    a.agility = read("agility", START);
    a.vitality = read("vitality", START);
    a.intelligence = read("intelligence", START);
    a.dexterity = read("dexterity", START);
    a.luck = read("luck", START);
    return a;
}

// Each quotient is floored on its own before adding, so small remainders do not combine. With
// every attribute at 5, max_hp is 115, attack_power is 2 + 0 + 0 = 2 and hp_regen is (1 + 0.2875)
// / 2 = 0.64375.
Value CharacterStatRules::derived(const CharacterAttributes& c) {
    const std::int64_t s = c.strength, a = c.agility, v = c.vitality, i = c.intelligence, d = c.dexterity, l = c.luck;
    const std::int64_t max_hp = 100 + 3 * v;
    const std::int64_t max_mana = 100 + 3 * i;
    const std::int64_t w = floor_div(v, 4);
    return {
        {"max_hp", max_hp},
        {"max_mana", max_mana},
        {"hp_regen", (1.0 + 0.0025 * static_cast<double>(max_hp)) / 2.0},
        {"mana_regen", (1.0 + 0.005 * static_cast<double>(max_mana)) / 2.0},
        {"attack_power", floor_div(s, 2) + floor_div(d, 10) + floor_div(l, 20)},
        {"magic_power", floor_div(3 * i, 4) + floor_div(d, 10) + floor_div(l, 20)},
        {"defense", w + floor_div(a, 10)},
        {"magic_defense", floor_div(i, 4) + floor_div(v, 8) + floor_div(d, 10)},
        {"crit_chance", 0.02 * static_cast<double>(d) + 0.1 * static_cast<double>(l)},
        {"crit_damage", 150.0 + 0.05 * static_cast<double>(s) + 0.2 * static_cast<double>(l)},
        {"hit_chance", 80.0 + 0.2 * static_cast<double>(d)},
        {"dodge_chance", 0.1 * static_cast<double>(a)},
        {"attack_speed", 1.0 + 0.0025 * static_cast<double>(a)},
        {"carry_capacity", 500 + 5 * s},
        {"cooldown_reduction", 0.0},
    };
}

void CharacterStatRules::complete_stats_record(Value& record) {
    if (!record.is_object()) return;
    // Worked on copies: adding to an ordered record moves its members.
    Value stats = val::get_object(record, "stats");
    Value reals = Value::object();
    const CharacterAttributes attributes = CharacterAttributes::of(record);
    // A key found in either place counts as held, so a value at the top is not repeated in
    // `stats`.
    const auto absent = [&](const std::string& key) { return !val::has(record, key) && !val::has(stats, key); };
    for (std::string_view key : CharacterAttributes::KEYS)
        if (absent(std::string(key))) stats[std::string(key)] = attributes.get(key);
    for (const char* key : {"stat_points", "skill_points", "job_points"})
        if (absent(key)) stats[key] = 0;
    Value values = derived(attributes);
    // Regeneration follows the maximum the record really carries.
    for (const auto& [max, regen, ratio] : {std::tuple{"max_hp", "hp_regen", 0.0025}, std::tuple{"max_mana", "mana_regen", 0.005}})
        if (!absent(max)) {
            // A record holding max_hp 1000 gets hp_regen (1 + 2.5) / 2 = 1.75, whatever its
            // vitality would give. A regeneration value already held still stays, as the loop
            // below skips it.
            const std::int64_t held = val::has(record, max) ? val::get_int(record, max) : val::get_int(stats, max);
            values[regen] = (1.0 + ratio * static_cast<double>(std::clamp<std::int64_t>(held, 0, LIMIT))) / 2.0;
        }
    for (const auto& [key, value] : values.items()) {
        if (!absent(key)) continue;
        // The number's own type picks its place, so a formula changed from real to integer would
        // move its key into `stats`.
        if (value.is_number_integer()) stats[key] = value;
        else reals[key] = value;
    }
    record["stats"] = std::move(stats);
    for (const auto& [key, value] : reals.items()) record[key] = value;
}

std::optional<std::string> CharacterStatRules::refuse_skill_upgrade(std::string_view skill_id, std::int64_t current_level,
                                                                    std::int64_t skill_points, std::int64_t job_points,
                                                                    std::int64_t catalog_max) {
    // 0 marks a skill not found, which works because every novice cap is at least 1.
    std::int64_t cap = 0;
    std::int64_t pool = 0;
    if (skill_id.starts_with("job_")) {
        cap = std::clamp<std::int64_t>(catalog_max, 1, MAX_SKILL_LEVEL);
        pool = job_points;
    } else {
        for (const auto& [id, novice_cap] : NOVICE_SKILL_CAPS)
            if (id == skill_id) cap = novice_cap;
        if (cap == 0) return "UNKNOWN_SKILL";
        pool = skill_points;
    }
    // The cap is tested before the points: a finished skill answers MAX_LEVEL even when no points
    // are left.
    if (current_level >= cap) return "MAX_LEVEL";
    if (pool <= 0) return "NO_POINTS";
    return std::nullopt;
}

}  // namespace lw
