// The location banner and the top placement: one fade per new location as the
// map's zones announce it, a restart on a new place, an instant hide on leaving,
// the lines fitted to the room, and where a top overlay starts with and without
// the utility buttons.

#include "src/ui/hud/location_banner.h"

#include "engine/io/Paths.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "src/map/location_zones.h"
#include "src/ui/hud/top_hud_layout.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/support/fixtures/temp_user_folder.h"

namespace {

using engine::Value;
using game::LocationBanner;
namespace layout = game::top_hud_layout;

// Each test gets a 1280 x 720 root and the English catalog. The data root is process-wide state,
// so TearDown clears it and no later test inherits it.
class Banner : public engine::testing::UiTest {
protected:
    void SetUp() override {
        engine::Paths::set_data_root(SOURCE_ROOT);
        testfixture::load_packaged_translations().set_locale("en");
        root = add<engine::Control>("Root");
        root->set_size({1280, 720});
    }
    void TearDown() override { engine::Paths::set_data_root({}); }
    // With the default of 0 seconds the layout settles while a fade does not advance.
    void settle(double seconds = 0.0) {
        flush();
        step(seconds);
        flush();
    }
    // The hamburger button ends at y 8 + 40 = 48 on the root. The menu ends at 8 + 44 + 300 = 352,
    // but it starts hidden and counts only once a test shows it.
    engine::Control* utilities(bool with_buttons) {
        auto* box = root->add_new<engine::Control>("UtilityContainer");
        box->set_position({1180, 8});
        box->set_size({80, 40});
        if (with_buttons) {
            auto* hamburger = box->add_new<engine::Control>("HamburgerButton");
            hamburger->set_size({40, 40});
            auto* menu = box->add_new<engine::Control>("MenuWrapper");
            menu->set_position({0, 44});
            menu->set_size({80, 300});
            menu->hide();
        }
        return box;
    }
    engine::Control* root = nullptr;
};

TEST_F(Banner, TheZonesAnnounceEachNewPlaceOnceAndLeavingHidesAtOnce) {
    auto* banner = root->add_new<LocationBanner>();
    settle();
    game::LocationZones zones;
    zones.location_changed.connect([banner](const Value& location) { banner->show_location(location); });
    const Value cells = Value::array({{{"name", "LOCATION_QUELMARK"}, {"description", "LOCATION_QUELMARK_DESC"}, {"x", 1}, {"y", 1}},
                                      {{"name", "LOCATION_QUELMARK"}, {"description", "LOCATION_QUELMARK_DESC"}, {"x", 2}, {"y", 1}},
                                      {{"name", "[b]Fort[/b] %s"}, {"description", ""}, {"x", 3}, {"y", 1}}});
    // The chunk starts at cell (0, 0), so the cells' x and y are the same numbers that
    // update_position takes below.
    zones.set_chunk("0,0,0", cells, {0, 0}, 0);
    zones.update_position({1, 1}, 0);
    zones.update_position({2, 1}, 0);  // the same place, one cell on
    EXPECT_EQ(banner->fades_started(), 1);
    EXPECT_EQ(banner->name_label()->get_text(), "Quelmark") << "a catalog key is translated";
    EXPECT_TRUE(banner->description_label()->is_visible());
    settle(0.1);
    settle(0.2);
    EXPECT_FLOAT_EQ(banner->get_modulate().a, 1.0f);

    zones.update_position({3, 1}, 0);
    EXPECT_EQ(banner->fades_started(), 2);
    // No frame has run since the move, so the alpha of 0 comes from show_location itself, not from
    // a first fade step.
    EXPECT_FLOAT_EQ(banner->get_modulate().a, 0.0f) << "a new place fades in from the start";
    // The brackets and the percent sign would come out changed if the name were read as markup or
    // as a format string.
    EXPECT_EQ(banner->name_label()->get_text(), "[b]Fort[/b] %s") << "shown literally";
    EXPECT_FALSE(banner->description_label()->is_visible());

    settle(0.1);
    zones.update_position({9, 9}, 0);  // no named place
    EXPECT_FALSE(banner->is_visible()) << "hidden at once, mid-fade";
    // Five seconds outlast a whole fade, so an interrupted fade that still ran on would have had
    // time to show the banner again.
    settle(5.0);
    EXPECT_FALSE(banner->is_visible());
}

TEST_F(Banner, TheFadeHoldsAndEndsHidden) {
    auto* banner = root->add_new<LocationBanner>();
    settle();
    banner->show_location({{"name", "Quelmark"}, {"description", "By the river"}});
    // The two loops bracket the end of the fade: still visible after 20 x 0.2 = 4 s, gone after 25
    // x 0.2 = 5 s.
    for (int i = 0; i < 20; ++i) settle(0.2);  // 4 s
    EXPECT_TRUE(banner->is_visible());
    for (int i = 0; i < 5; ++i) settle(0.2);
    EXPECT_FALSE(banner->is_visible());
}

TEST_F(Banner, TopOverlaysStartBelowTheUtilityButtons) {
    auto* overlay = root->add_new<engine::Control>("Overlay");
    // The container is looked up on each call: the same overlay gets the fallback now and a
    // measured top once the box joins the root.
    EXPECT_FLOAT_EQ(layout::below_utilities(overlay), layout::FALLBACK_TOP) << "no utility container";
    engine::Control* box = utilities(true);
    EXPECT_FLOAT_EQ(layout::below_utilities(overlay), 8.0f + 40.0f + 8.0f) << "below the hamburger button";
    box->get_node_as<engine::Control>("MenuWrapper")->show();
    EXPECT_FLOAT_EQ(layout::below_utilities(overlay), 8.0f + 44.0f + 300.0f + 8.0f) << "below the open menu";
    box->hide();
    EXPECT_FLOAT_EQ(layout::below_utilities(overlay), layout::SIDE_MARGIN);
}

TEST_F(Banner, AContainerWithoutButtonsCountsItself) {
    auto* overlay = root->add_new<engine::Control>("Overlay");
    engine::Control* box = utilities(false);
    // With no button or menu inside, the box's own rectangle is measured: top 8, height 40 and a
    // gap of 8 make 56.
    EXPECT_FLOAT_EQ(layout::below_utilities(overlay), 8.0f + 40.0f + 8.0f);
    box->hide();
    EXPECT_FLOAT_EQ(layout::below_utilities(overlay), 16.0f);
}

TEST_F(Banner, OpeningTheMenuMovesTheBannerDown) {
    engine::Control* box = utilities(true);
    auto* banner = root->add_new<LocationBanner>();
    settle();
    EXPECT_FLOAT_EQ(banner->get_offset(engine::SIDE_TOP), 56.0f);
    // No location is announced here, so the banner has to follow the menu on its own, from 56 to 8
    // + 44 + 300 + 8 = 360.
    box->get_node_as<engine::Control>("MenuWrapper")->show();
    settle();
    EXPECT_FLOAT_EQ(banner->get_offset(engine::SIDE_TOP), 360.0f);
}

TEST_F(Banner, WidthAndLinesFollowTheRoom) {
    auto* banner = root->add_new<LocationBanner>();
    banner->show_location({{"name", "A very long name of a place"}, {"description", "and a long description"}});
    settle();
    EXPECT_FLOAT_EQ(banner->get_offset(engine::SIDE_RIGHT) - banner->get_offset(engine::SIDE_LEFT), 440.0f);
    EXPECT_EQ(banner->name_label()->get_max_lines_visible(), 2);
    EXPECT_EQ(banner->description_label()->get_max_lines_visible(), 3);
    // A margin of 16 on both sides leaves 300 - 32 = 268, less than the 440 of the wide root. The
    // text is not set again, so the resize alone refits the lines.
    root->set_size({300, 230});
    settle();
    EXPECT_FLOAT_EQ(banner->get_offset(engine::SIDE_RIGHT) - banner->get_offset(engine::SIDE_LEFT), 268.0f);
    EXPECT_EQ(banner->name_label()->get_max_lines_visible(), 1) << "a low screen: one line each";
    EXPECT_EQ(banner->description_label()->get_max_lines_visible(), 1);
}

}  // namespace
