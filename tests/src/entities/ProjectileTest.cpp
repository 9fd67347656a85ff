// A missile's sheet cell follows its direction of flight, it flies from tile centre
// to tile centre and says so once, and ids that name no packaged sheet (missing,
// or unsafe as a file name) fly nothing and warn once each.

#include <gtest/gtest.h>

#include "engine/core/Messages.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "src/entities/projectile.h"
#include "src/map/game_map.h"
#include "src/core/log.h"

namespace {

using game::Projectile;

class ProjectileTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Paths::set_data_root(SOURCE_ROOT);
        tree.add_autoload_new<game::Log>("Log");
        shot = tree.get_root()->add_new<Projectile>();
    }
    [[nodiscard]] int warned(const std::string& part) const {
        int n = 0;
        for (const auto& m : capture.messages()) n += m.text.find("asset_missing") != std::string::npos &&
                                                      m.text.find(part) != std::string::npos;
        return n;
    }
    engine::MessageCapture capture;
    engine::SceneTree tree;
    Projectile* shot = nullptr;
};

TEST_F(ProjectileTest, TheSheetCellPointsAlongTheFlight) {
    struct Case {
        engine::Vector2i from, to;
        int frame;
    };
    const Case cases[] = {
        {{3, 4}, {3, 1}, 1}, {{3, 4}, {6, 4}, 5}, {{3, 4}, {1, 6}, 6}, {{3, 4}, {3, 4}, 1}, {{3, 4}, {5, 2}, 2},
        {{3, 4}, {5, 6}, 8}, {{3, 4}, {3, 9}, 7}, {{3, 4}, {0, 4}, 3}, {{3, 4}, {1, 2}, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(shot->launch("arrow", c.from, c.to, 0, 300));
        EXPECT_EQ(shot->get_frame(), c.frame) << c.to.x << "," << c.to.y;
    }
}

TEST_F(ProjectileTest, AFlightGoesCentreToCentreOnItsFloorsBandAndEndsOnce) {
    int finished = 0;
    shot->flight_finished.connect([&](Projectile* p) {
        EXPECT_EQ(p, shot);
        ++finished;
    });
    ASSERT_TRUE(shot->launch("arrow", {3, 4}, {6, 4}, 2, 300));
    EXPECT_EQ(shot->get_position(), (engine::Vector2{112, 144}));
    EXPECT_EQ(shot->get_z_index(), 2 * game::GameMap::FLOOR_Z_BAND + 1);
    EXPECT_TRUE(shot->is_visible());
    tree.step(0.15);
    EXPECT_NEAR(shot->get_position().x, 160.0f, 1.0f);
    for (int i = 0; i < 20; ++i) tree.step(0.05);
    EXPECT_EQ(shot->get_position(), (engine::Vector2{208, 144}));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(shot->in_flight());

    // Equal tiles stay put for their time; no time flies nothing; a cancel ends without a word.
    ASSERT_TRUE(shot->launch("arrow", {3, 4}, {3, 4}, 0, 200));
    tree.step(0.1);
    EXPECT_EQ(shot->get_position(), (engine::Vector2{112, 144}));
    for (int i = 0; i < 4; ++i) tree.step(0.05);
    EXPECT_EQ(finished, 2);
    EXPECT_FALSE(shot->launch("arrow", {3, 4}, {6, 4}, 0, 0));
    ASSERT_TRUE(shot->launch("arrow", {3, 4}, {6, 4}, 0, 200));
    shot->cancel_flight();
    for (int i = 0; i < 10; ++i) tree.step(0.05);
    EXPECT_EQ(finished, 2);  // the cancelled flight said nothing
}

TEST_F(ProjectileTest, IdsWithoutASafePackagedSheetFlyNothingAndWarnOnceEach) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(shot->launch("no_such_missile", {1, 1}, {4, 1}, 0, 300));
        EXPECT_FALSE(shot->launch("../projectiles/arrow", {1, 1}, {4, 1}, 0, 300));
        EXPECT_FALSE(shot->launch("arrow/../../arrow", {1, 1}, {4, 1}, 0, 300));
    }
    EXPECT_EQ(warned("no_such_missile"), 1);
    EXPECT_EQ(warned("../projectiles/arrow"), 1);
    EXPECT_EQ(Projectile::picture_for("../images/skills/cleave"), nullptr);
    EXPECT_NE(Projectile::picture_for("arrow"), nullptr);
    EXPECT_EQ(Projectile::picture_for("arrow"), Projectile::picture_for("arrow"));  // loaded once
}

}  // namespace
