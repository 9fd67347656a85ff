// The tops the sun's march reads: where a caster's top reaches on the grid once spread
// along the rays, rounded up past the height picture's own rounding.

#include <gtest/gtest.h>

#include "src/effects/shadow_reach.h"

namespace {

using engine::Rect2;
using engine::Vector2;
using engine::Vector2i;
using game::ShadowReach;

// A 10 × 8 cell picture (320 × 256) with one caster 100 high over cell (4, 4), spread
// along each ray: the cells a ray from them crosses it reach it, the others stay at 0.
TEST(ShadowReachTest, ACastersTopReachesTheCellsWhoseRaysCrossItAndNoOthers) {
    const struct {
        const char* name;
        Vector2 ray;
        std::vector<Vector2i> reached, untouched;
    } cases[] = {
        // Straight up the screen 100 px: the cells up to four below it read it, and its
        // neighbours beside it within a read's pixel and a half.
        {"upward", {0, 100}, {{4, 4}, {4, 5}, {4, 7}, {3, 4}, {5, 4}, {4, 3}}, {{4, 2}, {2, 6}, {6, 6}}},
        // Leaning to the right: rays go left, so the cells to its right reach it.
        {"leaning", {64, 0}, {{4, 4}, {5, 4}, {6, 4}, {7, 4}}, {{9, 4}, {4, 6}, {4, 2}, {2, 4}}},
        {"none", {0, 0}, {{4, 4}, {3, 3}, {5, 5}}, {{4, 6}, {6, 4}, {2, 4}}},
    };
    for (const auto& c : cases) {
        ShadowReach reach;
        reach.begin({320, 256});
        ASSERT_EQ(reach.cells(), Vector2i(10, 8));
        reach.raise(Rect2{128, 128, 32, 32}, 100.0f);  // exactly cell (4, 4)
        reach.spread(c.ray);
        for (Vector2i cell : c.reached) EXPECT_GE(reach.top(cell), 100.0f + ShadowReach::SLACK) << c.name << " " << cell.x << "," << cell.y;
        for (Vector2i cell : c.untouched) EXPECT_EQ(reach.top(cell), 0.0f) << c.name << " " << cell.x << "," << cell.y;
    }
}

TEST(ShadowReachTest, TopsRoundUpAndTheHighestWinsBoxesOffThePictureAreDroppedOrClamped) {
    ShadowReach reach;
    reach.begin({100, 70});  // 4 × 3 cells, the last ones partly outside
    EXPECT_EQ(reach.cells(), Vector2i(4, 3));
    reach.raise(Rect2{0, 0, 10, 10}, 7.0f);
    reach.raise(Rect2{5, 5, 10, 10}, 3.0f);          // lower: the cell keeps the higher
    reach.raise(Rect2{-500, -500, 10, 10}, 200.0f);  // wholly off the picture
    reach.raise(Rect2{90, 60, 400, 400}, 50.0f);     // partly off: clamped to the last cell
    reach.raise(Rect2{40, 0, 1, 1}, 0.0f);           // a caster at ground height changes nothing
    EXPECT_EQ(reach.top({0, 0}), 12.0f) << "7 + slack, rounded up to a whole 4";
    EXPECT_EQ(reach.top({3, 2}), 52.0f);
    EXPECT_EQ(reach.top({1, 0}), 0.0f);
    EXPECT_EQ(reach.top({0, 2}), 0.0f) << "the box off the picture raised nothing";
    reach.raise_all(20.0f);
    EXPECT_EQ(reach.top({1, 0}), 24.0f);
    EXPECT_EQ(reach.top({3, 2}), 52.0f);
    reach.raise(Rect2{0, 0, 1, 1}, 5000.0f);
    EXPECT_EQ(reach.top({0, 0}), 255.0f * ShadowReach::UNIT) << "the highest level, above any height the picture holds";
    const engine::Image picture = reach.picture();
    EXPECT_EQ(picture.get_width(), 4);
    EXPECT_EQ(picture.get_data()[0], 255);
    EXPECT_EQ(picture.get_data()[4], 6) << "level 6 = 24";
}

}  // namespace
