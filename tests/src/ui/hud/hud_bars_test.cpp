// Action points, health and mana, the experience bars and the level-up buttons.

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressBar.h"
#include "src/entities/local_player.h"
#include "src/ui/handlers/experience_tooltip.h"
#include "tests/src/ui/hud/hud_test_kit.h"

namespace {

using engine::Value;
using hud_test::HudFixture;

// Feeds statistics and single values into the HUD and checks the pools, labels, tooltips, buttons
// and notices that come out. Most tests go through the statistics handler, which takes partial
// records, so many steps show what a missing field does. Values depend on what the same HUD was
// given before: warnings, level announcements and the action pool all remember earlier calls, so
// the order of calls inside a test matters. Notices are collected by the fixture and counted by
// their name.
TEST_F(HudFixture, ActionPointsStartAtTwentyFiveAndFollowAgility) {
    EXPECT_TRUE(hud->can_afford_ap(25));
    EXPECT_FALSE(hud->can_afford_ap(26));
    step(0.1, 20);
    EXPECT_EQ(hud->action_points, 25) << "the maximum is 25 until the first statistics";

    hud->_on_player_stats_updated({{"agility", 15}});
    // The values fit 100 plus half the agility, rounded down: 15 gives 107 and, further down, 2
    // gives 101.
    EXPECT_EQ(hud->max_action_points, 107);
    step(0.1, 10);
    // A higher maximum does not fill the pool: it goes on from 25 and gains 10 in one second.
    EXPECT_EQ(hud->action_points, 35) << "ten points a second";
    step(0.1, 100);
    // Ten more seconds would bring 35 to 135, but the pool stops at its maximum.
    EXPECT_EQ(hud->action_points, 107);

    hud->_on_player_stats_updated({{"agility", 2}});
    EXPECT_EQ(hud->action_points, 101) << "a lower maximum cuts the pool at once";

    hud->action_points = 3;
    hud->consume_ap(5);
    // A cost above the pool empties it: 3 less 5 gives 0, not -2.
    EXPECT_EQ(hud->action_points, 0);
    hud->action_points = 4;
    // Costs of zero or less are ignored; subtracting -3 would otherwise raise the pool from 4 to
    // 7.
    for (int cost : {0, -3}) hud->consume_ap(cost);
    EXPECT_EQ(hud->action_points, 4);
}

TEST_F(HudFixture, LowHealthWarnsOncePerDipAndHealthZeroIsSilent) {
    struct Row {
        double hp;
        int cards;  // low_health cards so far
    };
    // The rows run in order on one HUD, so the counts add up. 24 warns, and 20 and 30 stay quiet
    // because the warning is already out. After 36 it can warn again, which 10 does. Zero adds no
    // card, not even when it follows 40.
    const Row rows[] = {{24, 1}, {20, 1}, {30, 1}, {36, 1}, {10, 2}, {0, 2}, {40, 2}, {0, 2}};
    for (const Row& row : rows) {
        hud->update_hp(row.hp, 100);
        EXPECT_EQ(count("low_health"), row.cards) << "health " << row.hp;
    }
    hud->update_hp(5, 0);  // no maximum: no test at all
    EXPECT_EQ(count("low_health"), 2);
    auto* bar = node<engine::ProgressBar>("Control/PlayerStatsContainer/HPContainer/HPBg/PlayerHP");
    // Labels cut fractions instead of rounding: 62.7 reads 62, and the mana maximum of 80.9 reads
    // 80.
    hud->update_hp(62.7, 120);
    EXPECT_EQ(bar->get_max(), 120);
    EXPECT_EQ(node<engine::Label>("Control/PlayerStatsContainer/HPContainer/HPBg/HPLabel")->get_text(), "62 / 120");
    hud->update_mana(35, 80.9);
    EXPECT_EQ(node<engine::Label>("Control/PlayerStatsContainer/ManaContainer/ManaBg/ManaLabel")->get_text(), "35 / 80");
}

TEST_F(HudFixture, TheStatisticsFeedTheBarsWithTheirDefaults) {
    // An empty record is valid input: health gets a maximum of 100, the level is 1 with 0 of 100
    // experience, and the action maximum is 100.
    hud->_on_player_stats_updated(Value::object());
    EXPECT_EQ(node<engine::ProgressBar>("Control/PlayerStatsContainer/HPContainer/HPBg/PlayerHP")->get_max(), 100);
    // The bar node carries its experience numbers as metadata, and the record is compared as a
    // whole, so a new field must be added here too.
    const Value& record = node("Control/ExpBarsContainer/LevelBar")->get_meta(game::HUD::EXPERIENCE_META);
    EXPECT_EQ(record, (Value{{"label_key", "HUD_BASE_EXP_SHORT"}, {"level", 1}, {"experience", 0.0}, {"maximum", 100.0},
                             {"is_max", false}}));
    EXPECT_EQ(hud->max_action_points, 100);
}

TEST_F(HudFixture, OnlyALevelAboveOneSeenBeforeIsAnnounced) {
    hud->_on_player_stats_updated({{"level", 4}, {"job_level", 2}});
    EXPECT_TRUE(notices.empty()) << "the first levels after entering are set silently";
    hud->_on_player_stats_updated({{"level", 5}, {"job_level", 2}});
    // The base level falls from 5 to 3 and stays silent, while the job level rises from 2 to 3 and
    // is announced, both from one record.
    hud->_on_player_stats_updated({{"level", 3}, {"job_level", 3}});
    ASSERT_EQ(count("level_up"), 1);
    EXPECT_EQ(notices.front().second, Value::array({5}));
    EXPECT_EQ(count("job_level_up"), 1);
}

TEST_F(HudFixture, ExperienceBarsRowsAndPlainTooltips) {
    auto* bar = node<engine::ProgressBar>("Control/ExpBarsContainer/LevelBar/LevelBg/LevelProgress");
    auto* value = node<engine::Label>("Control/ExpBarsContainer/ExperienceReadouts/BaseReadout/Content/LevelLabel");
    hud->update_level(7, 234.5, 1000);
    EXPECT_EQ(bar->get_max(), 1000);
    // The bar keeps the fraction, while the tooltip below shows 235 points. Its remainder of 765
    // fits that rounded number, so the two add up to 1 000.
    EXPECT_EQ(bar->get_value(), 234.5);
    EXPECT_EQ(value->get_text(), "7");
    EXPECT_EQ(node("Control/ExpBarsContainer/LevelBar")->get_tooltip_text(),
              "Base EXP\n235 / 1 000 points\n765 to the next level");

    // The last argument marks the highest level. The maximum of 0 is then replaced by a range of 1
    // with the value 1, so the bar looks full.
    hud->update_level(99, 5, 0, true);
    EXPECT_EQ(bar->get_max(), 1);
    EXPECT_EQ(bar->get_value(), 1) << "a capped bar is full";
    EXPECT_EQ(value->get_text(), "MAX");
    EXPECT_EQ(node("Control/ExpBarsContainer/LevelBar")->get_tooltip_text(), "Base: the highest level is reached");

    hud->update_job_level(2, 50, 0);
    auto* job = node<engine::ProgressBar>("Control/ExpBarsContainer/JobLevelBar/JobLevelBg/JobLevelProgress");
    EXPECT_EQ(job->get_max(), 1) << "a maximum of 0 gives an empty bar of range 1";
    EXPECT_EQ(node<engine::Label>("Control/ExpBarsContainer/ExperienceReadouts/ClassReadout/Content/NameLabel")->get_text(),
              "Class");
}

TEST_F(HudFixture, LevelUpButtonsShowTheirPointsAndHideOnPress) {
    engine::Button* base = hud->base_level_up_btn;
    engine::Button* job = hud->job_level_up_btn;
    ASSERT_TRUE(base && job);
    EXPECT_EQ(base->get_name(), "BaseLevelUpBtn");
    EXPECT_FALSE(base->is_visible());
    EXPECT_EQ(base->get_offset(engine::SIDE_LEFT), -371);
    EXPECT_EQ(job->get_offset(engine::SIDE_LEFT), 275);
    EXPECT_EQ(base->get_offset(engine::SIDE_TOP), -74);
    EXPECT_EQ(base->get_offset(engine::SIDE_BOTTOM), -36);

    // The record has no skill points, which counts as none, so the job button stays hidden.
    hud->_on_player_stats_updated({{"stat_points", 3}});
    EXPECT_TRUE(base->is_visible());
    EXPECT_FALSE(job->is_visible());
    EXPECT_EQ(base->get_node_as<engine::Label>("PointsLabel")->get_text(), "+3");
    base->pressed.emit();
    EXPECT_FALSE(base->is_visible());
    // The press only hides the button and does not spend the points, so the next record with the
    // same 3 points brings it back.
    hud->_on_player_stats_updated({{"stat_points", 3}});
    EXPECT_TRUE(base->is_visible()) << "points still waiting show the button again";
    hud->_on_player_stats_updated({{"stat_points", 0}, {"skill_points", 2}});
    EXPECT_FALSE(base->is_visible());
    EXPECT_TRUE(job->is_visible());
}

TEST_F(HudFixture, OverweightWarnsWithHysteresis) {
    auto weigh = [this](double free_capacity) {
        // Turns free capacity into a weight against a fixed capacity of 500: 120 free means a
        // weight of 380, and -30 means 530.
        hud->_on_player_stats_updated({{"carry_capacity", 500.0}, {"current_weight", 500.0 - free_capacity}});
    };
    // 120 is enough room, 90 warns, 140 is not enough to arm the warning again, and so 80 stays
    // silent.
    for (double free_capacity : {120.0, 90.0, 140.0, 80.0}) weigh(free_capacity);
    EXPECT_EQ(count("overweight"), 1);
    weigh(149.9);
    weigh(80.0);
    EXPECT_EQ(count("overweight"), 1) << "149.9 does not re-arm";
    // Exactly 150 free arms the warning again, and the next value below 100 raises it. The notice
    // cuts 99.5 to "99".
    weigh(150.0);
    weigh(99.5);
    ASSERT_EQ(count("overweight"), 2);
    EXPECT_EQ(notices.back().second, Value::array({"99"}));
    weigh(200.0);
    weigh(100.0);
    EXPECT_EQ(count("overweight"), 2) << "100 free does not warn";
    weigh(-30.0);
    EXPECT_EQ(notices.back().second, Value::array({"0"})) << "over capacity reads 0";
    EXPECT_TRUE(hud->_overweight_announced);
    // Without a capacity the free room cannot be worked out, so even a weight of 0 does not clear
    // the flag.
    hud->_on_player_stats_updated({{"current_weight", 0}});
    EXPECT_TRUE(hud->_overweight_announced) << "statistics without a capacity keep the flag";
}

}  // namespace

namespace {

using hud_test::HudFixture;

TEST_F(HudFixture, TheIdentityIsRetriedUntilTheOwnCharacterExists) {
    auto* line = node<engine::Label>("Control/PlayerStatusPanel/Margin/Content/Row/Stats/IdentityRow/NameLabel");
    auto* profession = node<engine::Label>("Control/PlayerStatusPanel/Margin/Content/Row/Stats/IdentityRow/ProfessionLabel");
    // For one second there is no character to read from, and the line simply stays empty.
    step(0.2, 5);
    EXPECT_EQ(line->get_text(), "");
    auto local = std::make_unique<game::LocalPlayer>();
    local->player_data = {{"name", "Ann [b]x[/b]"}, {"profession", "mage"}};
    // The group is joined before the node enters the tree, so a lookup by group finds the
    // character as soon as it is there. After the move below, the tree owns it.
    local->add_to_group("local_player");
    tree->get_root()->add_child(std::move(local));
    step(0.2, 2);
    EXPECT_EQ(line->get_text(), "Ann [b]x[/b]") << "the name shown literally";
    EXPECT_EQ(profession->get_text(), "Mage");
    // Names in later statistics replace what was read from the character.
    hud->_on_player_stats_updated({{"name", "Bo"}, {"profession", "knight"}});
    EXPECT_EQ(line->get_text(), "Bo");
    EXPECT_EQ(profession->get_text(), "Knight");
}

}  // namespace
