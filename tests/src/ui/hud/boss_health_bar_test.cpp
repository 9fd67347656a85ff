// The boss bar: which boss it shows (range, floor, life, classification, ties),
// its name and numbers, and its place below the utility buttons or the banner.

#include "src/ui/hud/boss_health_bar.h"

#include "engine/io/Paths.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressBar.h"
#include "src/ui/hud/location_banner.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/src/ui/hud/combat_view_kit.h"
#include "tests/support/fixtures/temp_user_folder.h"

namespace {

using game::BossHealthBar;
using game::Monster;
using hud_test::FakeCombatRoot;

// Holds the fake combat root that both kinds of test draw on: those that call the boss search
// directly and those that put a real bar into the tree.
class BossBar : public engine::testing::UiTest {
protected:
    void SetUp() override {
        engine::Paths::set_data_root(SOURCE_ROOT);
        testfixture::load_packaged_translations().set_locale("en");
        game = add<FakeCombatRoot>();
    }
    void TearDown() override { engine::Paths::set_data_root({}); }
    // Calls the search without a bar. The preferred boss plays the part of the one already shown;
    // null means none is shown yet.
    Monster* nearest(const Monster* preferred = nullptr) const {
        return BossHealthBar::find_nearest_boss(game->local, game->monsters, preferred);
    }
    FakeCombatRoot* game = nullptr;
};

// Distance is measured in a straight line and the edge counts: 6 by 8 gives the square root of
// 100, exactly 10, and is accepted, while 7 by 8 gives about 10.63 and is not. The other rows
// stand one tile away, so only the property they name can rule them out.
TEST_F(BossBar, OnlyALivingBossOnTheFloorWithinTenTilesIsChosen) {
    const struct {
        const char* what;
        double dx, dy, hp;
        const char* classification;
        int z;
        bool dead, chosen;
    } cases[] = {
        {"6 by 8 tiles: 10.0", 6, 8, 50, "boss", 0, false, true},
        {"7 by 8 tiles: 10.6", 7, 8, 50, "boss", 0, false, false},
        {"10.01 tiles", 10.01, 0, 50, "boss", 0, false, false},
        {"another floor", 1, 0, 50, "boss", 1, false, false},
        {"dead", 1, 0, 50, "boss", 0, true, false},
        {"at 0 health, not yet dead", 1, 0, 0, "boss", 0, false, false},
        {"non-finite health", 1, 0, hud_test::NaN, "boss", 0, false, false},
        {"an event monster", 1, 0, 50, "event", 0, false, false},
    };
    for (const auto& c : cases) {
        // Each case has to be the only candidate, otherwise a boss from an earlier row could be
        // the one found.
        game->monsters.clear();
        Monster* boss = game->monster(1, "Alpha", c.dx, c.dy, c.hp, 100, 0, c.classification, c.z);
        if (c.dead) boss->set_dead(true);
        // Comparing with the monster itself covers both outcomes: a refused boss makes the search
        // return something else, here null.
        EXPECT_EQ(nearest() == boss, c.chosen) << c.what;
        // The monster is released and the step carries that out before the next case uses id 1
        // again.
        boss->queue_free();
        step();
    }
}

TEST_F(BossBar, ATieKeepsTheShownBossElseTheLowerId) {
    // Three bosses in range: this one 9 tiles away, the next two both at 3 tiles in different
    // directions, which makes the tie between ids 7 and 4.
    Monster* far = game->monster(9, "Far", 0, 9, 50, 100, 0, "boss");
    Monster* high = game->monster(7, "High", 3, 0, 50, 100, 0, "boss");
    Monster* low = game->monster(4, "Low", 0, -3, 50, 100, 0, "boss");
    EXPECT_EQ(nearest(), low);
    // Without this rule the bar could jump between two bosses at the same distance, as the lower
    // id would win over the one on display.
    EXPECT_EQ(nearest(high), high) << "the shown one stays while another stands as near";
    EXPECT_EQ(nearest(far), low) << "a boss strictly nearer takes over";
    game->place(low, 0, -2);
    // Low now stands at 2 tiles against 3, so being the shown boss no longer protects High.
    EXPECT_EQ(nearest(high), low);
}

TEST_F(BossBar, ItShowsTheClassifiedNameAndTheNumbers) {
    auto* bar = add<BossHealthBar>();
    flush();
    // Level 0 leaves out the level prefix, and 99.5 keeps its fraction. With a maximum of 0 the
    // bar's range is raised to 1 so it is not empty; health 5 is held to that 1, while the text
    // still gives the maximum as 0.
    const struct {
        std::int64_t level;
        double hp, max_hp;
        const char* name;
        const char* value;
        double bar_max;
    } cases[] = {{0, 1250, 1250, "[BOSS] Alpha", "1250 / 1250", 1250},
                 {12, 99.5, 200, "[12] [BOSS] Alpha", "99.5 / 200", 200},
                 {3, 5, 0, "[3] [BOSS] Alpha", "1 / 0", 1}};
    for (const auto& c : cases) {
        game->monsters.clear();
        game->monster(1, "Alpha", 2, 0, c.hp, c.max_hp, c.level, "boss");
        // The bar picks its boss and rewrites its texts during the step, so it has to run after
        // the monster is placed and before anything is read.
        step();
        ASSERT_TRUE(bar->is_visible());
        EXPECT_EQ(bar->name_label()->get_text(), c.name);
        EXPECT_EQ(bar->value_label()->get_text(), c.value);
        EXPECT_EQ(bar->hp_bar()->get_max(), c.bar_max);
    }
    game->monsters.clear();
    step();
    EXPECT_FALSE(bar->is_visible());
    // The bar must drop its pointer as well as hide, so that it does not hold on to a boss that
    // has left the list.
    EXPECT_EQ(bar->tracked_boss(), nullptr);
}

TEST_F(BossBar, ItSitsBelowTheBannerWhileTheBannerShows) {
    auto* hud = add<engine::Control>("Root");
    hud->set_size({1280, 720});
    auto* utilities = hud->add_new<engine::Control>("UtilityContainer");
    // The button inside starts at y 8 and is 40 high, so it ends at 48; with a gap of 8 the bar
    // belongs at 56.
    utilities->set_position({1200, 8});
    auto* hamburger = utilities->add_new<engine::Button>("HamburgerButton");
    hamburger->set_custom_minimum_size({40, 40});
    hamburger->set_size({40, 40});
    auto* banner = hud->add_new<game::LocationBanner>();
    auto* bar = hud->add_new<BossHealthBar>();
    // The bar's place depends on where other controls ended up, so this flush, step, flush
    // sequence is repeated after each change before the offset is read.
    flush();
    step();
    flush();
    EXPECT_FLOAT_EQ(bar->get_offset(engine::SIDE_TOP), 56.0f) << "8 px below the hamburger button";
    banner->show_location({{"name", "Quelmark"}, {"description", ""}});
    flush();
    step();
    flush();
    // The banner's bottom edge is read from its rectangle rather than written as a number, since
    // its height may depend on its text and font.
    const float banner_bottom = banner->get_rect().position.y + banner->get_rect().size.y;
    EXPECT_FLOAT_EQ(bar->get_offset(engine::SIDE_TOP), banner_bottom + 8.0f);
    // An empty location puts the banner away, and the bar has to return to its place under the
    // button instead of keeping the lower one.
    banner->show_location(engine::Value::object());
    flush();
    step();
    flush();
    EXPECT_FLOAT_EQ(bar->get_offset(engine::SIDE_TOP), 56.0f);
}

}  // namespace
