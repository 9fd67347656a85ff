// The derived-statistics preview, row by row on two worked characters (one with no
// server values, one whose server values and skill bonuses must win), and the
// decimal texts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/i18n/TextFormat.h"
#include "src/ui/hud/derived_stats.h"

namespace {

using engine::Value;
using game::DerivedStats;

// Compares the rows of the derived-statistics preview, as text, with worked numbers. calculate
// takes the attributes to preview and the player as received: equal attributes give the present
// values, raised ones add the difference. attributes() fixes the level at 10 and takes strength,
// agility, vitality, intelligence, dexterity and luck in that order. The later tests cover missing
// and huge input, and the number helpers by themselves.
Value attributes(int s, int a, int v, int i, int d, int l) {
    return {{"level", 10}, {"strength", s}, {"agility", a}, {"vitality", v}, {"intelligence", i}, {"dexterity", d},
            {"luck", l}};
}

// Some rows are integers and some are finished strings; as text both fit one table.
std::string text(const Value& row) { return engine::TextFormat::to_text(row); }

struct Row {
    const char* key;
    const char* now;
    const char* after;
};

TEST(DerivedStats, FallbacksOnlyCharacterWithDraft) {
    const Value server = attributes(20, 12, 16, 8, 14, 6);
    Value player = server;
    player.erase("level");
    player["level"] = 10;
    // Both arguments hold the same attributes, so no draft change comes in, and without sent
    // values such as max_hp the rows come from the formulas.
    const Value now = DerivedStats::calculate(server, player);
    // +2 strength, +2 vitality, +1 agility.
    const Value after = DerivedStats::calculate(attributes(22, 13, 18, 8, 14, 6), player);
    // By hand: two more vitality raise Max HP by 6, one more agility takes Dodge Chance from 1.2%
    // to 1.3%, and two more strength take Udźwig from 600 to 610. The milliseconds beside the
    // speed fit 100000 / speed, rounded: 100000 / 240 = 416.7, shown as 417.
    const std::vector<Row> rows = {
        {"Max HP", "148", "154"},
        {"Max Mana", "124", "124"},
        {"HP Regen", "0.685/s", "0.6925/s"},
        {"Mana Regen", "0.81/s", "0.81/s"},
        {"Attack Power", "11", "12"},
        {"Magic Power", "7", "7"},
        {"Defense", "5", "5"},
        {"Magic Def", "5", "5"},
        {"Crit Chance", "0.88%", "0.88%"},
        {"Crit Damage", "152.2%", "152.3%"},
        {"Hit Chance", "82.8%", "82.8%"},
        {"Dodge Chance", "1.2%", "1.3%"},
        {"Attack Speed", "1.03", "1.0325"},
        {"Movement Speed", "240 (417 ms)", "240 (417 ms)"},
        {"Action Points", "106", "106"},
        {"Udźwig", "0 / 600", "0 / 610"},
        {"Cooldown Reduction", "0.0%", "0.0%"},
    };
    EXPECT_EQ(now.size(), rows.size());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(text(now[row.key]), row.now);
        EXPECT_EQ(text(after[row.key]), row.after);
    }
    EXPECT_TRUE(now["Max HP"].is_number_integer()) << "the five integer rows stay numbers";
    EXPECT_TRUE(now["Defense"].is_number_integer());
}

TEST(DerivedStats, ServerValuesWinAndOnlyTheDraftsChangeIsAdded) {
    Value player = attributes(20, 12, 16, 8, 14, 6);
    const Value sent = {{"max_hp", 400},
                                          {"hp_regen", 1.5},
                                          {"attack_power", 40},
                                          {"defense", 30},
                                          {"crit_damage", 155.5},
                                          {"skill_strength_bonus", 1},
                        {"skill_vital_defense_percent", 50}};
    for (const auto& [key, value] : sent.items()) player[key] = value;
    const Value now = DerivedStats::calculate(attributes(20, 12, 16, 8, 14, 6), player);
    // The draft is one more strength and four more vitality. Max HP becomes 400 + 4 * 3 = 412, HP
    // Regen 1.5 + 4 * 0.00375 = 1.515 and Crit Damage 155.5 + 0.05 = 155.55. Udźwig has no sent
    // value: the bonus strength already puts it 5 above the 600 of the first test, and the draft
    // adds 5 more.
    const Value after = DerivedStats::calculate(attributes(21, 12, 20, 8, 14, 6), player);
    const std::vector<Row> rows = {
        {"Max HP", "400", "412"},          {"HP Regen", "1.50/s", "1.515/s"}, {"Attack Power", "40", "41"},
        {"Defense", "30", "31"},           {"Crit Damage", "155.5%", "155.55%"}, {"Udźwig", "0 / 605", "0 / 610"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(text(now[row.key]), row.now);
        EXPECT_EQ(text(after[row.key]), row.after);
    }
}

TEST(DerivedStats, AttributeMissingFromServerCountsAsGivenAndAddsNothing) {
    // Neither argument names an attribute, so there is no difference to add and max_hp stays at
    // 90.
    const Value player = {{"level", 3}, {"max_hp", 90}};
    const Value now = DerivedStats::calculate({{"level", 3}}, player);
    EXPECT_EQ(text(now["Max HP"]), "90");
    EXPECT_EQ(text(now["Action Points"]), "100");
    EXPECT_EQ(text(now["Movement Speed"]), "226 (442 ms)");
}

TEST(DerivedStats, HugeServerValuesStayBounded) {
    // 9e18 is close to the top of a signed 64-bit integer, about 9.22e18, and 5 minus a strength
    // of -9e18 is as large again, so an unbounded sum would overflow. Twice VALUE_LIMIT leaves
    // room for a value and a change of one limit each.
    const Value player = {{"max_hp", 9'000'000'000'000'000'000.0}, {"strength", -9'000'000'000'000'000'000LL}};
    const Value now = DerivedStats::calculate(attributes(5, 5, 5, 5, 5, 5), player);
    EXPECT_LE(now["Max HP"].get<std::int64_t>(), 2 * DerivedStats::VALUE_LIMIT);
}

TEST(DerivedStats, FormatDecimal) {
    struct Case {
        double value;
        int min, max;
        const char* expected;
    };
    // Zeros pad up to min digits, and further digits appear as needed up to max: 1.5 with 2 to 4
    // gives 1.50, while 0.685 keeps three. With min 0 a whole number has no decimal point.
    for (const Case& c : std::vector<Case>{{1.5, 2, 4, "1.50"},
                                           {0.685, 2, 4, "0.685"},
                                           {1.0325, 2, 4, "1.0325"},
                                           {5, 1, 2, "5.0"},
                                           {152.2, 1, 2, "152.2"},
                                           {3, 0, 2, "3"}}) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(DerivedStats::format_decimal(c.value, c.min, c.max), c.expected);
    }
}

TEST(DerivedStats, FloorsEachTermOnItsOwn) {
    // -3 * 1 / 2 is -1.5 and its floor is -2; plain integer division in C++ would cut it to -1.
    EXPECT_EQ(DerivedStats::floor_ratio(-3, 1, 2), -2);
    // The same numbers as the first character above, whose Defense row is also 5. The line after
    // it uses the second character's 20, 12 and 50 percent, as they stand with the draft.
    EXPECT_EQ(DerivedStats::defense(16, 12, 0), 5);
    EXPECT_EQ(DerivedStats::defense(20, 12, 50), 8);
    EXPECT_EQ(DerivedStats::magic_defense(8, 16, 14), 5);
}

}  // namespace
