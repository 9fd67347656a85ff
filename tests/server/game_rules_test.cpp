// The rules of the fight and of progression as pure functions, every roll given,
// and the data file they read their numbers from.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "server/game/combat_rules.h"
#include "server/game/experience_rules.h"
#include "server/game/game_rules.h"
#include "server/game/regeneration_rules.h"

namespace {

using engine::Value;

// Parses the file from disk on each call, so the tests run on the numbers in the server's data
// folder. Thresholds and points in the expectations are read back from the rules, so tuning them
// does not break the tests.
lw::GameRules shipped_rules() {
    std::ifstream in(std::filesystem::path(SOURCE_ROOT) / "server" / "data" / "game_rules.json");
    std::stringstream text;
    text << in.rdbuf();
    return lw::GameRules::from(engine::val::parse(text.str()));
}

// One row of the swing table. The fighters are filled in the order level, attack, defence and the
// rolls in the order hit, critical, spread; a hit or critical roll below its chance makes the
// event happen.
struct SwingCase {
    const char* name;
    lw::Fighter attacker, defender;
    lw::SwingRolls rolls;
    std::int64_t amount;
    bool missed, blocked, critical;
};

TEST(CombatRules, ASwingIsDecidedByItsRolls) {
    const lw::CombatTuning t;  // miss 8 %, crit 10 % x1.5, spread 40 %, half the defence off
    // In the middle of the spread the factor is 1, so attack 10 less half of defence 4 gives 8.
    // The critical row expects 12, which is 8 x 1.5; multiplying before the defence came off would
    // give 10 x 1.5 - 2 = 13. The miss and block rows also carry a low critical roll and still
    // expect critical to be false.
    const SwingCase cases[] = {
        {"the middle of the spread", {1, 10, 0}, {1, 0, 4}, {0.5, 0.5, 0.5}, 8, false, false, false},
        {"the low end of the spread", {1, 10, 0}, {1, 0, 4}, {0.5, 0.5, 0.0}, 6, false, false, false},
        {"the high end of the spread", {1, 10, 0}, {1, 0, 4}, {0.5, 0.5, 0.999}, 10, false, false, false},
        {"a low hit roll misses", {1, 10, 0}, {1, 0, 4}, {0.05, 0.0, 0.5}, 0, true, false, false},
        {"a low crit roll strikes hard", {1, 10, 0}, {1, 0, 4}, {0.5, 0.05, 0.5}, 12, false, false, true},
        {"a defence above the swing blocks it", {1, 4, 0}, {1, 0, 20}, {0.5, 0.05, 0.5}, 0, false, true, false},
        {"a defender five levels up dodges more", {1, 10, 0}, {6, 0, 0}, {0.15, 0.5, 0.5}, 0, true, false, false},
        {"the same roll lands on an equal", {1, 10, 0}, {1, 0, 0}, {0.15, 0.5, 0.5}, 10, false, false, false},
    };
    for (const SwingCase& c : cases) {
        // The two level rows share a hit roll of 0.15. It is above the 8 % base, so it lands on an
        // equal, yet it must miss a defender five levels up, which means five levels add more than
        // seven points to the chance.
        const lw::SwingResult r = lw::resolve_swing(t, c.attacker, c.defender, c.rolls);
        EXPECT_EQ(r.amount, c.amount) << c.name;
        EXPECT_EQ(r.missed, c.missed) << c.name;
        EXPECT_EQ(r.blocked, c.blocked) << c.name;
        EXPECT_EQ(r.critical, c.critical) << c.name;
    }
    // A gap of 99 levels either way runs into the limits, so the chance ends exactly on the
    // tuning's maximum or minimum.
    EXPECT_DOUBLE_EQ(lw::miss_chance(t, 1, 100), t.max_miss_chance);
    EXPECT_DOUBLE_EQ(lw::miss_chance(t, 100, 1), t.min_miss_chance);
}

TEST(ExperienceRules, LevelsComeAtTheThresholdWithTheirPoints) {
    const lw::GameRules rules = shipped_rules();
    ASSERT_EQ(rules.max_level(), 100);
    lw::Progress p;
    // Thresholds are running totals, not the cost of one level: a fresh character needs this much
    // in all to be level 2.
    const std::int64_t second = rules.experience_for(2);
    // The return value is the number of levels gained, so a gain that stops one short gives 0, and
    // the single point after it gives 1.
    EXPECT_EQ(lw::gain_experience(rules, p, second - 1), 0) << "one short of the threshold";
    EXPECT_EQ(p.level, 1);
    EXPECT_EQ(lw::gain_experience(rules, p, 1), 1);
    EXPECT_EQ(p.level, 2);
    EXPECT_EQ(p.stat_points, rules.stat_points_per_level);
    EXPECT_EQ(p.skill_points, rules.skill_points_per_level);
    // A big reward passes several thresholds at once; the top level is the end.
    EXPECT_EQ(lw::gain_experience(rules, p, rules.experience_for(5) - p.experience), 3);
    // Going from level 1 to 5 is four rises, one from the earlier gain and three from the big one,
    // and each pays its points even when several come in one call.
    EXPECT_EQ(p.stat_points, 4 * rules.stat_points_per_level);
    lw::gain_experience(rules, p, 1'000'000'000'000);
    EXPECT_EQ(p.level, 100);
    // Experience past the last threshold is dropped, so the total rests on the level 100
    // threshold.
    EXPECT_EQ(p.experience, rules.experience_for(100));
    EXPECT_EQ(lw::gain_experience(rules, p, -50), 0) << "nothing is taken by a negative gain";
}

TEST(ExperienceRules, ADeathCostsAShareOfTheLevelButNeverTheLevel) {
    const lw::GameRules rules = shipped_rules();
    // The loss is a share of the distance between this level's threshold and the next, not of the
    // character's total.
    const std::int64_t floor = rules.experience_for(3), span = rules.experience_for(4) - floor;
    // The cast cuts the fraction off, in the player's favour: a loss of 20.5 would take 20. The
    // expectation has to cut the same way as the rule or it is off by one.
    const auto loss = static_cast<std::int64_t>(static_cast<double>(span) * rules.death_experience_loss);
    EXPECT_EQ(lw::experience_after_death(rules, 3, floor + span - 1), floor + span - 1 - loss);
    // One point into the level there is less to lose than the share asks for, so the result stops
    // at the level's own threshold.
    EXPECT_EQ(lw::experience_after_death(rules, 3, floor + 1), floor);
}

TEST(ExperienceRules, AKillIsSharedByDamage) {
    using Shares = std::vector<std::pair<std::int64_t, std::int64_t>>;
    // A lone fighter gets the whole reward; the 30 damage matters only in proportion to what
    // others dealt.
    EXPECT_EQ(lw::share_experience(100, {{1, 30}}), (Shares{{1, 100}}));
    // 100 x 10 / 30 is cut to 33 and 100 x 20 / 30 to 66, which leaves 1 over. It goes to the one
    // with the most damage, so the shares still add up to 100.
    EXPECT_EQ(lw::share_experience(100, {{1, 10}, {2, 20}}), (Shares{{1, 33}, {2, 67}})) << "the rest to the most";
    // No reward gives an empty list, not an entry of 0 for the fighter.
    EXPECT_EQ(lw::share_experience(0, {{1, 10}}), Shares{});
    EXPECT_EQ(lw::share_experience(10, {}), Shares{});
}

TEST(RegenerationRules, APulseGivesAShareUpToTheMaximum) {
    // The share is taken of the maximum, not of the current value: 2 % of 100 is 2.
    EXPECT_EQ(lw::regenerated(50, 100, 0.02), 52);
    EXPECT_EQ(lw::regenerated(99, 100, 0.05), 100);
    // 2 % of 10 is 0.2, which would round down to nothing and leave small pools stuck, so a pulse
    // gives at least 1.
    EXPECT_EQ(lw::regenerated(3, 10, 0.02), 4) << "at least one point";
    EXPECT_EQ(lw::regenerated(100, 100, 0.02), 100);
}

TEST(GameRules, TheDataFileGivesEveryKindItsNumbers) {
    const lw::GameRules rules = shipped_rules();
    // Starts at 2 because each level is compared with the one below it. Two equal thresholds would
    // fail as well as a falling one.
    for (std::int64_t level = 2; level <= rules.max_level(); ++level)
        ASSERT_GT(rules.experience_for(level), rules.experience_for(level - 1)) << level;
    const lw::MonsterKind* slime = rules.monster("slime");
    const lw::MonsterKind* wolf = rules.monster("wolf");
    // Must stop the test here, since the lines below read through both pointers.
    ASSERT_TRUE(slime && wolf);
    EXPECT_GT(wolf->level, slime->level);
    EXPECT_FALSE(slime->loot.empty());
    EXPECT_GT(slime->respawn_ms, 0);
    // An unknown profession falls back to the novice, so a caller gets usable numbers for any id.
    EXPECT_EQ(rules.profession("unknown").id, "novice");
    const lw::DerivedStats novice = lw::derive_stats(rules.profession("novice"), rules, 1, {});
    const lw::DerivedStats stronger = lw::derive_stats(rules.profession("novice"), rules, 1, {{"strength", 3}, {"vitality", 1}});
    EXPECT_GT(stronger.attack, novice.attack);
    EXPECT_GT(stronger.max_hp, novice.max_hp);
    // A hostile file is clamped, never trusted: no zero hp, no zero interval, no falling table.
    const lw::GameRules odd = lw::GameRules::from(
        {{"experience_for_level", {0, 50, 10}},
         {"monster_kinds", {{{"id", "x"}, {"hp", -5}, {"attack_interval_ms", 0}}}}});
    // The table falls from 50 at level 2 to 10 at level 3, and loading has to lift the later entry
    // above the earlier one.
    EXPECT_GT(odd.experience_for(3), odd.experience_for(2));
    EXPECT_EQ(odd.monster("x")->hp, 1);
    EXPECT_GE(odd.monster("x")->attack_interval_ms, 200);
}

}  // namespace

namespace {

// The client names a condition by the key of its catalog file, found by the effect id the
// world sends: both sides must agree for the stars, the ice and the trail to show.
TEST(ConditionRules, TheShippedSkillsLayConditionsTheClientCatalogKnowsByTheSameKey) {
    const lw::GameRules rules = shipped_rules();
    // A row ties three places together: the skill that lays the condition, the server's rule for
    // that condition and the client's effect file.
    struct Case {
        const char* skill;
        bool on_self;
        const char* condition;
        std::int64_t effect_id;
        std::int64_t duration_ms;
    };
    const Case cases[] = {
        {"shield_bash", false, "stunned", 3, 2000},
        {"frost_nova", false, "frozen", 12, 3000},
        {"swift_foot", true, "swift_foot", 11, 8000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skill);
        const lw::SkillEffect* effect = rules.skill(c.skill);
        ASSERT_NE(effect, nullptr);
        // A skill holds two separate slots, one laid on its target and one on its caster;
        // swift_foot is the row that uses the caster's.
        const lw::ConditionChance& laid = c.on_self ? effect->self_condition : effect->condition;
        EXPECT_EQ(laid.id, c.condition);
        EXPECT_EQ(laid.duration_ms, c.duration_ms);
        const lw::ConditionRules* condition = rules.condition(c.condition);
        ASSERT_NE(condition, nullptr);
        EXPECT_EQ(condition->effect_id, c.effect_id);
        // The condition's key is also the file's name, so renaming it on one side makes this
        // lookup fail.
        std::ifstream in(std::filesystem::path(SOURCE_ROOT) / "data" / "effects" / (std::string(c.condition) + ".json"));
        std::stringstream text;
        text << in.rdbuf();
        const Value def = engine::val::parse(text.str());
        EXPECT_EQ(engine::val::get_int(def, "id"), c.effect_id);
        EXPECT_EQ(engine::val::get_string(def, "key"), c.condition);
    }
    const lw::SkillEffect* field = rules.skill("healing_field");
    ASSERT_NE(field, nullptr);
    // The field needs both a lifetime and a heal: with either at 0 it would heal nobody.
    EXPECT_GT(field->field_ms, 0);
    EXPECT_GT(field->field_heal, 0);
}

}  // namespace
