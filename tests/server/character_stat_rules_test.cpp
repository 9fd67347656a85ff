// What attributes give on the server's side (the worked novice of the client's preview,
// row by row), how a statistics record is completed without overriding the world's own
// values, and which skill level a point may buy.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "server/game/character_stat_rules.h"

namespace {

using engine::Value;
using lw::CharacterAttributes;
using lw::CharacterStatRules;

TEST(CharacterStatRules, DerivedValuesOfAWorkedCharacter) {
    CharacterAttributes c;
    c.level = 10;
    c.strength = 20;
    c.agility = 12;
    c.vitality = 16;
    c.intelligence = 8;
    c.dexterity = 14;
    c.luck = 6;
    const Value d = CharacterStatRules::derived(c);
    const std::vector<std::pair<const char*, double>> rows = {
        {"max_hp", 148},        {"max_mana", 124},      {"hp_regen", 0.685},   {"mana_regen", 0.81},
        {"attack_power", 11},   {"magic_power", 7},     {"defense", 5},        {"magic_defense", 5},
        {"crit_chance", 0.88},  {"crit_damage", 152.2}, {"hit_chance", 82.8},  {"dodge_chance", 1.2},
        {"attack_speed", 1.03}, {"carry_capacity", 600}, {"cooldown_reduction", 0.0},
    };
    // Equal sizes mean that a newly derived value fails here until it gets a row of its own.
    EXPECT_EQ(d.size(), rows.size());
    for (const auto& [key, expected] : rows) {
        SCOPED_TRACE(key);
        EXPECT_NEAR(d[key].get<double>(), expected, 1e-9);
    }
    // Whole values must be stored as integers and the others as reals; the comparison by double
    // above wouldn't notice a 5.0 in place of a 5.
    EXPECT_TRUE(d["defense"].is_number_integer());
    EXPECT_TRUE(d["hp_regen"].is_number_float());
}

TEST(CharacterStatRules, CompletingARecordKeepsTheWorldsValues) {
    // Strength, vitality and the derived values are left out, so the completion has to supply them
    // around the three that are given.
    Value record = {{"hp", 100}, {"stats", {{"max_hp", 100}, {"agility", 10}, {"stat_points", 2}}}};
    CharacterStatRules::complete_stats_record(record);
    const Value& stats = record["stats"];
    EXPECT_EQ(stats["max_hp"], 100) << "the world's own value stays";
    EXPECT_EQ(stats["agility"], 10);
    EXPECT_EQ(stats["strength"], CharacterAttributes::START);
    EXPECT_EQ(stats["stat_points"], 2);
    EXPECT_EQ(stats["job_points"], 0);
    // The record has no vitality, so the start value filled in for it is what counts here.
    EXPECT_EQ(stats["defense"], 1 + 1) << "from agility 10 and vitality 5";
    EXPECT_TRUE(record.contains("dodge_chance")) << "reals at the record's top";
    // 1.0 + 0.0025 * 100 is 1.25, and half of it is 0.625. The 100 is the record's own max_hp, not
    // one derived from the attributes.
    EXPECT_DOUBLE_EQ(record["hp_regen"].get<double>(), (1.0 + 0.0025 * 100) / 2.0) << "from the maximum it carries";
    EXPECT_FALSE(stats.contains("dodge_chance"));
    Value not_a_record = Value::array();
    // An array isn't a record and must come back as it was, without fields added.
    CharacterStatRules::complete_stats_record(not_a_record);
    EXPECT_TRUE(not_a_record.empty());
}

TEST(CharacterStatRules, AttributesAreReadWithinBounds) {
    // One attribute stands at the top and one inside "stats", and both are found. Values are
    // clamped to the range from 0 to 1'000'000, and a missing level reads as 1.
    const CharacterAttributes a = CharacterAttributes::of({{"strength", -4}, {"stats", {{"luck", 1'000'000'000'000}}}});
    EXPECT_EQ(a.strength, 0);
    EXPECT_EQ(a.luck, 1'000'000);
    EXPECT_EQ(a.level, 1);
}

TEST(CharacterStatRules, SkillUpgradeRefusals) {
    struct Case {
        const char* skill;
        std::int64_t level, skill_points, job_points, catalog_max;
        // nullopt means that the upgrade is allowed.
        std::optional<std::string> refusal;
    };
    // Skills named with "job_" are paid with job points and the others with skill points; having
    // plenty of the wrong kind gives NO_POINTS. first_aid may go from 9 to 10 but no further, with
    // a catalog maximum of 0. A job skill takes its limit from the catalog: 0 there still allows
    // one level, and a huge value still stops at level 100. slash is refused as unknown although
    // it has points and a catalog maximum.
    const std::vector<Case> cases = {
        {"first_aid", 9, 1, 0, 0, std::nullopt},
        {"first_aid", 10, 1, 0, 0, "MAX_LEVEL"},
        {"lunge", 1, 5, 0, 0, "MAX_LEVEL"},
        {"roll", 0, 0, 3, 0, "NO_POINTS"},
        {"slash", 0, 5, 5, 5, "UNKNOWN_SKILL"},
        {"job_trading_stall", 0, 0, 1, 1, std::nullopt},
        {"job_trading_stall", 1, 0, 1, 1, "MAX_LEVEL"},
        {"job_mining_gather", 0, 5, 0, 3, "NO_POINTS"},
        {"job_unknown", 0, 0, 2, 0, std::nullopt},
        {"job_unknown", 1, 0, 2, 0, "MAX_LEVEL"},
        {"job_huge", 100, 0, 2, 1'000'000, "MAX_LEVEL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.skill) + " at " + std::to_string(c.level));
        EXPECT_EQ(CharacterStatRules::refuse_skill_upgrade(c.skill, c.level, c.skill_points, c.job_points, c.catalog_max),
                  c.refusal);
    }
}

}  // namespace
