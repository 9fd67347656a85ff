/*
 * Reads the rule data into a GameRules and answers lookups on it. GameRules::from starts from the
 * built-in numbers and lays the data over them, passing numbers through clamping helpers so that
 * later code can rely on their ranges. The level tables and the profession list are replaced only
 * by non-empty ones, which is why the lookups can index them or take the front without a check.
 * Lookups by id scan in order, so the first of two equal ids wins.
 */
#include "server/game/game_rules.h"

#include <algorithm>

namespace lw {

using engine::Value;
namespace val = engine::val;

namespace {

constexpr std::int64_t BIG = 1'000'000'000;
// Caps the entries kept of each kind list; those past it are dropped without an error.
constexpr std::size_t MAX_KINDS = 256;
constexpr std::size_t MAX_LOOT = 16;

// Callers pass the field's present value as the fallback, so the defaults live in the structs of
// the header. lo must not exceed hi, as std::clamp requires.
std::int64_t clamped(const Value& v, const char* key, std::int64_t fallback, std::int64_t lo, std::int64_t hi) {
    return std::clamp(val::get_int(v, key, fallback), lo, hi);
}

// Despite the default bounds of 0 to 1, callers widen them for multipliers, such as 1 to 10 for a
// critical hit.
double fraction(const Value& v, const char* key, double fallback, double lo = 0.0, double hi = 1.0) {
    return std::clamp(val::get_float(v, key, fallback), lo, hi);
}

std::pair<std::int64_t, std::int64_t> range_of(const Value& v, const char* key) {
    const Value& r = val::get_array(v, key);
    // Anything but exactly two integers counts as no range and gives 0 to 0.
    if (r.size() != 2 || !r[0].is_number_integer() || !r[1].is_number_integer()) return {0, 0};
    const std::int64_t lo = std::clamp<std::int64_t>(r[0].get<std::int64_t>(), 0, BIG);
    // The lower end bounds the upper, so the pair is never reversed: [5, 2] is read as 5 to 5, and
    // [-3, 4] as 0 to 4.
    return {lo, std::clamp<std::int64_t>(r[1].get<std::int64_t>(), lo, BIG)};
}

// The experience at which each level begins, from the second entry on; empty when the data has none.
std::vector<std::int64_t> level_table(const Value& data, const char* key) {
    std::vector<std::int64_t> levels;
    for (const Value& total : val::get_array(data, key)) {
        // A bad entry ends the table instead of being skipped. Skipping it would shift the later
        // totals down by one level, since the index stands for the level.
        if (levels.size() >= static_cast<std::size_t>(GameRules::MAX_LEVEL) || !total.is_number_integer()) break;
        // Never falling: a table that dips would give a level back for experience gained.
        const std::int64_t at = std::clamp<std::int64_t>(total.get<std::int64_t>(), 0, BIG * 100);
        // The first entry is 0 whatever the data says, and each later one is at least one above
        // its predecessor: 50, 100, 90 becomes 0, 100, 101. No two levels can then begin at the
        // same total.
        levels.push_back(levels.empty() ? 0 : std::max(levels.back() + 1, at));
    }
    return levels;
}

// A field that is absent keeps the default of ProfessionRules. Health and attack stay at 1 or
// more, and the interval at 200 ms or more.
ProfessionRules profession_from(const Value& p) {
    ProfessionRules r;
    r.id = val::get_string(p, "id", "novice");
    r.max_hp = clamped(p, "max_hp", r.max_hp, 1, BIG);
    r.hp_per_level = clamped(p, "hp_per_level", r.hp_per_level, 0, BIG);
    r.max_mana = clamped(p, "max_mana", r.max_mana, 0, BIG);
    r.mana_per_level = clamped(p, "mana_per_level", r.mana_per_level, 0, BIG);
    r.attack = clamped(p, "attack", r.attack, 1, BIG);
    r.attack_per_level = clamped(p, "attack_per_level", r.attack_per_level, 0, BIG);
    r.defence = clamped(p, "defence", r.defence, 0, BIG);
    r.defence_per_level = clamped(p, "defence_per_level", r.defence_per_level, 0, BIG);
    r.attack_interval_ms = clamped(p, "attack_interval_ms", r.attack_interval_ms, 200, 60000);
    // All six attributes are entered, with 0 where the data gives none, so the list has the same
    // names in the same order for each profession read here.
    for (const char* name : {"strength", "agility", "vitality", "intelligence", "dexterity", "luck"})
        r.attributes.emplace_back(name, clamped(p, name, 0, 0, BIG));
    return r;
}

MonsterKind monster_from(const Value& m) {
    MonsterKind k;
    k.id = val::get_string(m, "id");
    k.level = clamped(m, "level", k.level, 1, GameRules::MAX_LEVEL);
    k.hp = clamped(m, "hp", k.hp, 1, BIG);
    k.attack = clamped(m, "attack", k.attack, 0, BIG);
    k.defence = clamped(m, "defence", k.defence, 0, BIG);
    k.attack_interval_ms = clamped(m, "attack_interval_ms", k.attack_interval_ms, 200, 60000);
    k.experience = clamped(m, "experience", k.experience, 0, BIG);
    // Gold may be 0 to 0, which is also what a missing or malformed range becomes; loot counts
    // below are raised to 1 instead.
    std::tie(k.gold_min, k.gold_max) = range_of(m, "gold");
    k.respawn_ms = clamped(m, "respawn_ms", k.respawn_ms, 0, 3'600'000);
    for (const Value& l : val::get_array(m, "loot")) {
        if (k.loot.size() >= MAX_LOOT) break;
        const auto [lo, hi] = range_of(l, "count");
        // An entry that drops gives at least one item: a missing count is read as 0 to 0 and
        // becomes 1 to 1, while [0, 3] becomes 1 to 3. The chance defaults to 0, so an entry must
        // state one to drop.
        k.loot.push_back({val::get_string(l, "item"), fraction(l, "chance", 0.0), std::max<std::int64_t>(1, lo),
                          std::max<std::int64_t>(1, hi)});
    }
    for (const Value& c : val::get_array(m, "conditions")) {
        // The loot cap limits the conditions as well.
        if (k.conditions.size() >= MAX_LOOT) break;
        k.conditions.push_back({val::get_string(c, "id"), fraction(c, "chance", 0.0),
                                clamped(c, "duration_ms", 0, 0, 600'000), clamped(c, "value", 0, 0, BIG)});
    }
    return k;
}

}  // namespace

// The braces give each table a single entry of 0, which makes the top level 1 until data brings a
// longer table. Together with the one default profession this keeps the three lists from being
// empty.
GameRules::GameRules() : _levels{0}, _job_levels{0}, _professions{ProfessionRules{}} {}

GameRules GameRules::from(const Value& data) {
    GameRules rules;
    // An empty result means the data has no usable table, and the built-in one stays.
    if (std::vector<std::int64_t> levels = level_table(data, "experience_for_level"); !levels.empty())
        rules._levels = std::move(levels);
    if (std::vector<std::int64_t> levels = level_table(data, "job_experience_for_level"); !levels.empty())
        rules._job_levels = std::move(levels);
    const Value& points = val::get_object(data, "points_per_level");
    rules.stat_points_per_level = clamped(points, "stat_points", rules.stat_points_per_level, 0, 100);
    rules.skill_points_per_level = clamped(points, "skill_points", rules.skill_points_per_level, 0, 100);
    rules.job_points_per_level = clamped(points, "job_points", rules.job_points_per_level, 0, 100);
    const Value& job = val::get_object(data, "job_experience");
    rules.job_experience_minigame = clamped(job, "minigame_success", rules.job_experience_minigame, 0, BIG);
    rules.job_experience_combine = clamped(job, "combine", rules.job_experience_combine, 0, BIG);
    rules.death_experience_loss = fraction(data, "death_experience_loss", rules.death_experience_loss);
    const Value& c = val::get_object(data, "combat");
    CombatTuning& t = rules.combat;
    t.base_miss_chance = fraction(c, "base_miss_chance", t.base_miss_chance);
    t.miss_per_level = fraction(c, "miss_per_level", t.miss_per_level);
    t.min_miss_chance = fraction(c, "min_miss_chance", t.min_miss_chance);
    // Needs min_miss_chance to be read already, because that is its lower bound. With a minimum of
    // 0.6 and no maximum given, the default 0.5 is raised to 0.6, so the two never cross.
    t.max_miss_chance = fraction(c, "max_miss_chance", t.max_miss_chance, t.min_miss_chance, 1.0);
    t.crit_chance = fraction(c, "crit_chance", t.crit_chance);
    t.crit_multiplier = fraction(c, "crit_multiplier", t.crit_multiplier, 1.0, 10.0);
    t.spread = fraction(c, "spread", t.spread, 0.0, 1.0);
    t.defence_factor = fraction(c, "defence_factor", t.defence_factor, 0.0, 1.0);
    t.in_combat_ms = clamped(c, "in_combat_ms", t.in_combat_ms, 0, 60000);
    const Value& r = val::get_object(data, "regeneration");
    rules.regeneration.pulse_ms = clamped(r, "pulse_ms", rules.regeneration.pulse_ms, 100, 60000);
    rules.regeneration.hp_percent = fraction(r, "hp_percent", rules.regeneration.hp_percent);
    rules.regeneration.mana_percent = fraction(r, "mana_percent", rules.regeneration.mana_percent);
    // Gathered apart from the rules so that the built-in profession is replaced as a whole and not
    // kept beside those of the data. The first one listed becomes the fallback of profession().
    std::vector<ProfessionRules> professions;
    for (const Value& p : val::get_array(data, "professions"))
        if (professions.size() < MAX_KINDS) professions.push_back(profession_from(p));
    if (!professions.empty()) rules._professions = std::move(professions);
    for (const Value& m : val::get_array(data, "monster_kinds"))
        if (rules._monsters.size() < MAX_KINDS) rules._monsters.push_back(monster_from(m));
    for (const Value& zone : val::get_array(data, "safe_zones"))
        if (zone.is_string() && rules._safe_zones.size() < MAX_KINDS) rules._safe_zones.push_back(zone.get<std::string>());
    for (const Value& c : val::get_array(data, "conditions")) {
        if (rules._conditions.size() >= MAX_KINDS) break;
        // The speed factor stays between 0.1 and 1, so a condition can slow steps but neither stop
        // nor hasten them.
        rules._conditions.push_back({val::get_string(c, "id"), clamped(c, "effect_id", 0, 0, 1'000'000),
                                     clamped(c, "tick_ms", 0, 0, 60'000), fraction(c, "speed_factor", 1.0, 0.1, 1.0)});
    }
    for (const Value& k : val::get_array(data, "skill_effects")) {
        if (rules._skills.size() >= MAX_KINDS) break;
        SkillEffect e;
        e.id = val::get_string(k, "id");
        e.damage = clamped(k, "damage", 0, 0, BIG);
        // A multiple of the attack, not a chance, hence the upper bound of 100.
        e.power = fraction(k, "power", 0.0, 0.0, 100.0);
        e.heal = clamped(k, "heal", 0, 0, BIG);
        e.hit_count = static_cast<int>(clamped(k, "hit_count", 1, 1, 32));
        e.chain_targets = static_cast<int>(clamped(k, "chain_targets", 0, 0, 8));
        e.chain_radius = static_cast<int>(clamped(k, "chain_radius", 0, 0, 8));
        // The chance is fixed at 1 here, and any chance in the data is not read. Without a
        // condition object the default stays, with an empty id and a chance of 0.
        if (const Value& c = val::get_object(k, "condition"); !c.empty())
            e.condition = {val::get_string(c, "id"), 1.0, clamped(c, "duration_ms", 0, 0, 600'000), clamped(c, "value", 0, 0, BIG)};
        if (const Value& c = val::get_object(k, "self_condition"); !c.empty())
            e.self_condition = {val::get_string(c, "id"), 1.0, clamped(c, "duration_ms", 0, 0, 600'000),
                                clamped(c, "value", 0, 0, BIG)};
        e.field_ms = clamped(k, "field_ms", 0, 0, 600'000);
        e.field_heal = clamped(k, "field_heal", 0, 0, BIG);
        rules._skills.push_back(std::move(e));
    }
    for (const auto& [name, gives] : val::get_object(data, "attributes").items()) {
        // An attribute whose value is no object is still entered, with an empty list, so
        // attribute() finds it but it adds nothing. Amounts that aren't integers are skipped one
        // by one.
        std::vector<std::pair<std::string, std::int64_t>> adds;
        if (gives.is_object())
            for (const auto& [derived, amount] : gives.items())
                if (amount.is_number_integer()) adds.emplace_back(derived, std::clamp<std::int64_t>(amount.get<std::int64_t>(), 0, 1000));
        rules._attributes.emplace_back(name, std::move(adds));
    }
    return rules;
}

std::int64_t GameRules::job_experience_for(std::int64_t level) const {
    if (level <= 1) return 0;
    // Levels above the top are answered with the top level's start: with three levels, asking for
    // 9 reads index 2. Callers that need a span must check for the top level themselves.
    const std::size_t i = static_cast<std::size_t>(std::min(level, max_job_level()) - 1);
    return _job_levels[i];
}

// Works on its own table, which may have another length than the one for jobs.
std::int64_t GameRules::experience_for(std::int64_t level) const {
    if (level <= 1) return 0;
    const std::size_t i = static_cast<std::size_t>(std::min(level, max_level()) - 1);
    return _levels[i];
}

const ProfessionRules& GameRules::profession(std::string_view id) const {
    for (const ProfessionRules& p : _professions)
        if (p.id == id) return p;
    // There is at least one profession, so the front exists and the reference is valid for as long
    // as these rules are.
    return _professions.front();
}

// The pointer leads into this object's own list, so it must not outlive the rules. An unknown id
// gives null, unlike profession(), and the caller has to check it.
const MonsterKind* GameRules::monster(std::string_view id) const {
    for (const MonsterKind& m : _monsters)
        if (m.id == id) return &m;
    return nullptr;
}

const ConditionRules* GameRules::condition(std::string_view id) const {
    for (const ConditionRules& c : _conditions)
        if (c.id == id) return &c;
    return nullptr;
}

bool GameRules::safe_zone(std::string_view zone) const {
    // An empty name means no zone and is never safe, even if the data lists an empty string.
    return !zone.empty() && std::find(_safe_zones.begin(), _safe_zones.end(), zone) != _safe_zones.end();
}

const SkillEffect* GameRules::skill(std::string_view id) const {
    for (const SkillEffect& s : _skills)
        if (s.id == id) return &s;
    return nullptr;
}

// Null means the attribute is unknown; a known one without effects gives an empty list.
const std::vector<std::pair<std::string, std::int64_t>>* GameRules::attribute(std::string_view name) const {
    for (const auto& [n, adds] : _attributes)
        if (n == name) return &adds;
    return nullptr;
}

}  // namespace lw
