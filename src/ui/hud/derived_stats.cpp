/*
 * Turns a set of attributes and the player record into the figures shown for a character.
 * calculate() reads both inputs through helpers that bound each number, works out health and mana
 * before the regeneration that depends on them, and then fills the map of rows. Statistics with
 * rounded terms are previewed by running the formula twice and taking the difference, the linear
 * ones by multiplying the attribute change by a coefficient. Nothing is kept between calls, so the
 * order of calls does not matter.
 */
#include "src/ui/hud/derived_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "src/entities/movement_speed.h"

namespace game {

namespace val = engine::val;

namespace {

std::int64_t bounded(std::int64_t v) { return std::clamp(v, -DerivedStats::VALUE_LIMIT, DerivedStats::VALUE_LIMIT); }

// NaN and infinity become 0 rather than the limit. std::clamp would let NaN through, and it would
// then reach integer casts and the printed text.
double bounded(double v) {
    if (!std::isfinite(v)) return 0.0;
    return std::clamp(v, -static_cast<double>(DerivedStats::VALUE_LIMIT), static_cast<double>(DerivedStats::VALUE_LIMIT));
}

// The server's value of a key, when it sent one; nested `stats` counts as well.
const engine::Value* server_value(const engine::Value& player, std::string_view key) {
    // A key at the top level wins over the same key in `stats`, even when its value is not a
    // number; the nested one is then not looked at.
    if (val::has(player, key)) return &val::get(player, key);
    const engine::Value& nested = val::get_object(player, "stats");
    if (val::has(nested, key)) return &val::get(nested, key);
    return nullptr;
}

// No value is returned both for a missing key and for one that is not a number, so a level sent as
// text is treated like one not sent at all.
std::optional<std::int64_t> server_int(const engine::Value& player, std::string_view key) {
    const engine::Value* v = server_value(player, key);
    if (!v || !v->is_number()) return std::nullopt;
    // The bound is applied before the cast, since converting a double outside the integer's range
    // is undefined. The cast drops the fraction: 12.9 becomes 12.
    if (v->is_number_float()) return bounded(static_cast<std::int64_t>(bounded(v->get<double>())));
    // The minimum is taken while the number is still unsigned. A huge value read as signed first
    // could turn negative and end up at the lower limit.
    if (v->is_number_unsigned()) return bounded(static_cast<std::int64_t>(std::min<std::uint64_t>(v->get<std::uint64_t>(), DerivedStats::VALUE_LIMIT)));
    return bounded(v->get<std::int64_t>());
}

std::optional<double> server_real(const engine::Value& player, std::string_view key) {
    const engine::Value* v = server_value(player, key);
    if (!v || !v->is_number()) return std::nullopt;
    return bounded(v->get<double>());
}

// A key missing from `given` counts as 1, not 0.
std::int64_t given_int(const engine::Value& given, std::string_view key) { return bounded(val::get_int(given, key, 1)); }

}  // namespace

// C++ division rounds toward zero, so the quotient is lowered by one when there is a remainder and
// the signs differ: -3 * 1 / 2 gives -1, then -2. A zero divisor gives 0. The product is formed
// first and must fit 64 bits, which VALUE_LIMIT ensures for the inputs of calculate().
std::int64_t DerivedStats::floor_ratio(std::int64_t value, std::int64_t numerator, std::int64_t divisor) {
    if (divisor == 0) return 0;
    const std::int64_t n = value * numerator;
    std::int64_t q = n / divisor;
    if ((n % divisor != 0) && ((n < 0) != (divisor < 0))) --q;
    return q;
}

// Each term is rounded down on its own, so the sum can be lower than one rounding at the end: 15,
// 15, 15 gives 7 + 1 + 0 = 8, while 9.75 rounded once would be 9.
std::int64_t DerivedStats::physical_power(std::int64_t s, std::int64_t d, std::int64_t l) {
    return floor_ratio(s, 1, 2) + floor_ratio(d, 1, 10) + floor_ratio(l, 1, 20);
}

std::int64_t DerivedStats::magic_power(std::int64_t i, std::int64_t d, std::int64_t l) {
    return floor_ratio(i, 3, 4) + floor_ratio(d, 1, 10) + floor_ratio(l, 1, 20);
}

// The percentage raises only the vitality part, after that part was rounded. For v = 50, a = 25
// and 30 percent: w = 12, the bonus is 3, agility adds 2, so the result is 17.
std::int64_t DerivedStats::defense(std::int64_t v, std::int64_t a, std::int64_t percent) {
    const std::int64_t w = floor_ratio(v, 1, 4);
    return w + floor_ratio(w, percent, 100) + floor_ratio(a, 1, 10);
}

std::int64_t DerivedStats::magic_defense(std::int64_t i, std::int64_t v, std::int64_t d) {
    return floor_ratio(i, 1, 4) + floor_ratio(v, 1, 8) + floor_ratio(d, 1, 10);
}

// Out of range precisions are clamped, the minimum last so that it can't exceed the maximum. With
// the value bounded and at most 12 decimals the text fits the buffer.
std::string DerivedStats::format_decimal(double value, int min_precision, int max_precision) {
    max_precision = std::clamp(max_precision, 0, 12);
    min_precision = std::clamp(min_precision, 0, max_precision);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", max_precision, bounded(value));
    std::string text = buffer;
    int decimals = max_precision;
    // Counting decimals stops the loop at the point, so zeros of the whole part stay: 100 with no
    // decimals remains "100". With precisions 2 and 4, 2.0 goes from "2.0000" to "2.00".
    while (decimals > min_precision && !text.empty() && text.back() == '0') {
        text.pop_back();
        --decimals;
    }
    // A minimum of 0 can leave a bare point, as in "3.", which is removed here.
    if (decimals == 0 && !text.empty() && text.back() == '.') text.pop_back();
    return text;
}

// Lower-case names hold the given attributes, upper-case ones the server's. A second letter s
// marks the value with its skill bonus added, and a leading d the given value minus the server's.
DerivedStats::Value DerivedStats::calculate(const Value& given, const Value& player) {
    const std::int64_t n = std::max<std::int64_t>(1, given_int(given, "level"));
    const std::int64_t s = given_int(given, "strength"), a = given_int(given, "agility"),
                       v = given_int(given, "vitality"), i = given_int(given, "intelligence"),
                       d = given_int(given, "dexterity"), l = given_int(given, "luck");
    // A key the server lacks takes the given value: no difference.
    const std::int64_t S = server_int(player, "strength").value_or(s), A = server_int(player, "agility").value_or(a),
                       V = server_int(player, "vitality").value_or(v), I = server_int(player, "intelligence").value_or(i),
                       D = server_int(player, "dexterity").value_or(d), L = server_int(player, "luck").value_or(l);
    const std::int64_t bS = server_int(player, "skill_strength_bonus").value_or(0);
    const std::int64_t bA = server_int(player, "skill_agility_bonus").value_or(0);
    const std::int64_t bI = server_int(player, "skill_intelligence_bonus").value_or(0);
    const std::int64_t bD = server_int(player, "skill_dexterity_bonus").value_or(0);
    const std::int64_t p = server_int(player, "skill_vital_defense_percent").value_or(0);
    // The same bonus goes on both sides, yet it can't be left out of the rounded formulas.
    // Strength going from 10 to 11 adds 0 to the halved term, but with a bonus of 1 it goes from
    // 11 to 12 and adds 1.
    const std::int64_t Ss = S + bS, As = A + bA, Is = I + bI, Ds = D + bD;
    const std::int64_t ss = s + bS, as = a + bA, is = i + bI, ds = d + bD;
    const std::int64_t dS = s - S, dA = a - A, dV = v - V, dI = i - I, dD = d - D, dL = l - L;

    Value out = Value::object();
    // With a sent max_hp of 250 and vitality drafted from 20 to 22, hp is 250 + 3 * 2 = 256. If
    // max_hp is missing, the base is 100 + 3 * 20 = 160 and hp is 166.
    const std::int64_t hp_server = server_int(player, "max_hp").value_or(BASE_MAX_HP + HP_PER_VITALITY * V);
    const std::int64_t hp = hp_server + HP_PER_VITALITY * dV;
    const std::int64_t mana_server = server_int(player, "max_mana").value_or(BASE_MAX_MANA + MANA_PER_INTELLIGENCE * Is);
    const std::int64_t mana = mana_server + MANA_PER_INTELLIGENCE * dI;
    // The substitute uses hp_server, not the drafted hp, because the drafted part is added
    // separately below and would otherwise count twice. For 400 health it is (1 + 1) / 2 = 1 per
    // second.
    const double hp_regen_server = server_real(player, "hp_regen")
                                       .value_or((BASE_HP_REGEN + HP_REGEN_MAX_RATIO * static_cast<double>(hp_server)) /
                                                 NATURAL_REGEN_INTERVAL_SECONDS);
    const double mana_regen_server =
        server_real(player, "mana_regen")
            .value_or((BASE_MANA_REGEN + MANA_REGEN_MAX_RATIO * static_cast<double>(mana_server)) /
                      NATURAL_REGEN_INTERVAL_SECONDS);
    // Only the added health changes the rate: 6 more points give 6 * 0.0025 / 2 = 0.0075, which is
    // why up to four decimals are shown.
    const double hp_regen = hp_regen_server + static_cast<double>(hp - hp_server) * HP_REGEN_MAX_RATIO /
                                                  NATURAL_REGEN_INTERVAL_SECONDS;
    const double mana_regen = mana_regen_server + static_cast<double>(mana - mana_server) * MANA_REGEN_MAX_RATIO /
                                                      NATURAL_REGEN_INTERVAL_SECONDS;
    const std::optional<std::int64_t> attack = server_int(player, "attack_power");
    const std::int64_t attack_power =
        attack ? *attack + physical_power(ss, ds, l) - physical_power(Ss, Ds, L) : physical_power(ss, ds, l);
    // When the server sent nothing, the substitute and the subtracted term are equal and cancel,
    // leaving the formula for the given attributes.
    const std::int64_t magic = server_int(player, "magic_power").value_or(magic_power(Is, Ds, L)) +
                               magic_power(is, ds, l) - magic_power(Is, Ds, L);
    const std::int64_t def = server_int(player, "defense").value_or(defense(V, As, p)) + defense(v, as, p) - defense(V, As, p);
    const std::int64_t mdef = server_int(player, "magic_defense").value_or(magic_defense(Is, V, Ds)) +
                              magic_defense(is, v, ds) - magic_defense(Is, V, Ds);
    // The formula is linear, so the bonuses drop out of the difference and dD and dL are enough.
    // Five more dexterity and two more luck add 0.1 + 0.2 = 0.3.
    const double crit_chance = server_real(player, "crit_chance")
                                   .value_or(CRIT_CHANCE_PER_DEXTERITY * static_cast<double>(Ds) +
                                             CRIT_CHANCE_PER_LUCK * static_cast<double>(L)) +
                               CRIT_CHANCE_PER_DEXTERITY * static_cast<double>(dD) + CRIT_CHANCE_PER_LUCK * static_cast<double>(dL);
    const double crit_damage = server_real(player, "crit_damage")
                                   .value_or(BASE_CRIT_DAMAGE + CRIT_DAMAGE_PER_STRENGTH * static_cast<double>(Ss) +
                                             CRIT_DAMAGE_PER_LUCK * static_cast<double>(L)) +
                               CRIT_DAMAGE_PER_STRENGTH * static_cast<double>(dS) + CRIT_DAMAGE_PER_LUCK * static_cast<double>(dL);
    const double hit = server_real(player, "hit_chance").value_or(BASE_HIT_CHANCE + HIT_CHANCE_PER_DEXTERITY * static_cast<double>(Ds)) +
                       HIT_CHANCE_PER_DEXTERITY * static_cast<double>(dD);
    const double dodge = server_real(player, "dodge_chance").value_or(DODGE_CHANCE_PER_AGILITY * static_cast<double>(As)) +
                         DODGE_CHANCE_PER_AGILITY * static_cast<double>(dA);
    const double speed = server_real(player, "attack_speed").value_or(BASE_ATTACK_SPEED + ATTACK_SPEED_PER_AGILITY * static_cast<double>(As)) +
                         ATTACK_SPEED_PER_AGILITY * static_cast<double>(dA);
    // The drafted attributes don't enter movement. The level matters only if no speed was sent,
    // and the step time is derived from these points only if no duration was sent.
    const double move_points = server_real(player, "movement_speed").value_or(MovementSpeed::speed_points_for_level(n));
    const std::int64_t step_ms =
        server_int(player, "move_duration_ms").value_or(MovementSpeed::step_duration_ms_for_points(move_points, false));
    const double weight = server_real(player, "current_weight").value_or(0.0);
    const std::int64_t capacity =
        server_int(player, "carry_capacity").value_or(BASE_CARRY_CAPACITY + CARRY_CAPACITY_PER_STRENGTH * Ss) +
        CARRY_CAPACITY_PER_STRENGTH * dS;
    const double cooldown = server_real(player, "cooldown_reduction").value_or(0.0);

    char text[96];
    // Health, mana, magic power and both defenses are stored as numbers, the other rows as text,
    // so a reader of the map has to accept both.
    out["Max HP"] = hp;
    out["Max Mana"] = mana;
    out["HP Regen"] = format_decimal(hp_regen, 2, 4) + "/s";
    out["Mana Regen"] = format_decimal(mana_regen, 2, 4) + "/s";
    out["Attack Power"] = std::to_string(attack_power);
    out["Magic Power"] = magic;
    out["Defense"] = def;
    out["Magic Def"] = mdef;
    out["Crit Chance"] = format_decimal(crit_chance, 1, 2) + "%";
    out["Crit Damage"] = format_decimal(crit_damage, 1, 2) + "%";
    out["Hit Chance"] = format_decimal(hit, 1, 2) + "%";
    out["Dodge Chance"] = format_decimal(dodge, 1, 2) + "%";
    out["Attack Speed"] = format_decimal(speed, 2, 4);
    std::snprintf(text, sizeof text, "%lld (%lld ms)", static_cast<long long>(std::llround(move_points)),
                  static_cast<long long>(step_ms));
    out["Movement Speed"] = std::string(text);
    // Worked out from the given agility alone, without the skill bonus or a value from the record:
    // 15 gives 100 + 7 = 107.
    out["Action Points"] = std::to_string(BASE_ACTION_POINTS + floor_ratio(a, 1, 2));
    std::snprintf(text, sizeof text, "%.0f / %lld", weight, static_cast<long long>(capacity));
    out["Udźwig"] = std::string(text);
    std::snprintf(text, sizeof text, "%.1f%%", cooldown);
    out["Cooldown Reduction"] = std::string(text);
    return out;
}

}  // namespace game
