// The tops the sun's march reads: where a caster's top reaches on the grid once spread
// along the rays, rounded up past the height picture's own rounding, and the steps of each
// cell's march that can meet it.

#include "src/effects/shadow_reach.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using engine::Rect2;
using engine::Vector2;
using engine::Vector2i;
using game::ShadowReach;

// A 10 × 8 cell picture with one caster 100 high over cell (4, 4), spread along each ray:
// the cells a ray from them crosses it reach it, the others stay at 0.
TEST(ShadowReachTest, ACastersTopReachesTheCellsWhoseRaysCrossItAndNoOthers) {
    constexpr float C = ShadowReach::CELL;
    const struct {
        const char* name;
        Vector2 ray;
        std::vector<Vector2i> reached, untouched;
    } cases[] = {
        // Straight up the screen three cells and 4 px: the cells up to four below it read it,
        // and its neighbours beside it within a read's pixel and a half.
        {"upward", {0, 3 * C + 4}, {{4, 4}, {4, 5}, {4, 7}, {3, 4}, {5, 4}, {4, 3}}, {{4, 2}, {2, 6}, {6, 6}}},
        // Leaning to the right: rays go left, so the cells to its right reach it.
        {"leaning", {2 * C, 0}, {{4, 4}, {5, 4}, {6, 4}, {7, 4}}, {{9, 4}, {4, 6}, {4, 2}, {2, 4}}},
        {"none", {0, 0}, {{4, 4}, {3, 3}, {5, 5}}, {{4, 6}, {6, 4}, {2, 4}}},
    };
    for (const auto& c : cases) {
        ShadowReach reach;
        reach.begin(Vector2i{10 * ShadowReach::CELL, 8 * ShadowReach::CELL});
        ASSERT_EQ(reach.cells(), Vector2i(10, 8));
        reach.raise(Rect2{4 * C, 4 * C, C, C}, 100.0f);  // exactly cell (4, 4)
        reach.spread(c.ray);
        for (Vector2i cell : c.reached)
            EXPECT_GE(reach.top(cell), 100.0f + ShadowReach::SLACK) << c.name << " " << cell.x << "," << cell.y;
        for (Vector2i cell : c.untouched) EXPECT_EQ(reach.top(cell), 0.0f) << c.name << " " << cell.x << "," << cell.y;
    }
}

TEST(ShadowReachTest, TopsRoundUpAndTheHighestWinsBoxesOffThePictureAreDroppedOrClamped) {
    constexpr int C = ShadowReach::CELL;
    static_assert(C > 15, "the first two boxes lie in the first cell");
    ShadowReach reach;
    reach.begin({3 * C + 4, 2 * C + 6});  // 4 × 3 cells, the last ones partly outside
    EXPECT_EQ(reach.cells(), Vector2i(4, 3));
    reach.raise(Rect2{0, 0, 10, 10}, 7.0f);
    reach.raise(Rect2{5, 5, 10, 10}, 3.0f);                     // lower: the cell keeps the higher
    reach.raise(Rect2{-500, -500, 10, 10}, 200.0f);             // wholly off the picture
    reach.raise(Rect2{3 * C - 6, 2 * C - 4, 400, 400}, 50.0f);  // partly off: clamped to the last cell
    reach.raise(Rect2{C + 8, 0, 1, 1}, 0.0f);                   // a caster at ground height changes nothing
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

// Every step a march from any pixel of a cell can take that reads a pixel of a caster standing
// above the step's rise (the caster's top plus the height picture's rounding) lies between
// the cell's first and last step, whatever the ray and wherever the caster; and steps that
// only read open ground are left out on both sides.
TEST(ShadowReachTest, TheStepsLeftOutOfAMarchNeverReadACasterAboveTheirRise) {
    constexpr int STEPS = 40;
    constexpr float RISE = 5.0f;
    const struct {
        const char* name;
        Vector2 ray;
        Rect2 box;
        float top;
    } cases[] = {
        {"up the screen", {0, 120}, {128, 96, 24, 40}, 100.0f},
        {"a low caster", {0, 120}, {128, 96, 24, 40}, 12.0f},
        {"up and left", {-70, 95}, {150, 60, 20, 30}, 97.0f},
        {"down and right, a read's width over a cell's edge", {64, -48}, {95, 127, 2, 2}, 60.0f},
        {"a short ray", {3, 7}, {40, 200, 30, 30}, 200.0f},
        // Step 4 goes back 15.8 px: from a row 16 below a cell's edge a read takes the row
        // just above that edge, two cells up when cells are 16.
        {"a read's half pixel over a cell's edge", {0, 158}, {128, 80, 16, 16}, 100.0f},
        {"past the picture's edge: the reads take its last pixels", {0, -180}, {300, 240, 20, 16}, 80.0f},
        {"along the top edge", {150, 0}, {0, 0, 320, 6}, 33.0f},
        {"higher than the whole march", {-20, 110}, {200, 180, 10, 10}, 900.0f},
    };
    for (const auto& c : cases) {
        ShadowReach reach;
        const Vector2i picture{320, 256};
        reach.begin(picture);
        reach.raise(c.box, c.top);
        reach.spread(c.ray, STEPS, RISE);
        int skipped = 0;
        for (int y = 0; y < picture.y; ++y)
            for (int x = 0; x < picture.x; ++x) {
                const Vector2i cell{x / ShadowReach::CELL, y / ShadowReach::CELL};
                const int first = reach.first_step(cell);
                const int last = reach.last_step(cell);
                ASSERT_GE(first, 1) << c.name;
                ASSERT_LE(last, STEPS) << c.name;
                for (int i = 1; i <= STEPS; ++i) {
                    if (c.top + ShadowReach::SLACK <= static_cast<float>(i) * RISE) continue;
                    // The two pixels a side a filtered read at the step's point takes, from a
                    // pixel's corner and its centre, held to the picture.
                    for (const float from : {0.0f, 0.5f}) {
                        const Vector2 at = Vector2{static_cast<float>(x) + from, static_cast<float>(y) + from} -
                                           c.ray * (static_cast<float>(i) / STEPS);
                        const int rx = static_cast<int>(std::floor(at.x - 0.5f));
                        const int ry = static_cast<int>(std::floor(at.y - 0.5f));
                        bool meets = false;
                        for (int dy = 0; dy < 2; ++dy)
                            for (int dx = 0; dx < 2; ++dx) {
                                const float px = static_cast<float>(std::clamp(rx + dx, 0, picture.x - 1));
                                const float py = static_cast<float>(std::clamp(ry + dy, 0, picture.y - 1));
                                meets = meets || c.box.has_point({px + 0.5f, py + 0.5f});
                            }
                        if (!meets) continue;
                        ASSERT_TRUE(first <= i && i <= last) << c.name << ": pixel " << x << "," << y << " step " << i
                                                             << " reads the caster outside " << first << ".." << last;
                    }
                }
                skipped += (first - 1) + (STEPS - last);
            }
        EXPECT_GT(skipped, 0) << c.name << ": some steps are left out";
    }
}

// Where the rays meet a caster 100 high and how far off it stands tell a cell's steps: a
// cell starts once its rays come within a read of the caster and stops when they have left
// it or risen past its top (20 rises of 5 are past 100 and the rounding); a cell no ray of
// which meets it has none. Rays go 4 px up the screen a step; cells of 16 px.
TEST(ShadowReachTest, ACellsStepsStartWhereItsRaysFirstMeetTheCasterAndEndPastItsTop) {
    static_assert(ShadowReach::CELL == 16, "the steps below are counted for cells of 16 px");
    ShadowReach reach;
    reach.begin({320, 256});
    reach.raise(Rect2{128, 64, 32, 32}, 100.0f);  // exactly cells (8, 4) to (9, 5)
    reach.spread(Vector2{0, 160}, 40, 5.0f);
    const struct {
        Vector2i cell;
        int first, last;
        const char* why;
    } cases[] = {
        {{8, 5}, 1, 8, "after 8 steps its bottom row reads above the caster"},
        {{9, 6}, 1, 12, "just below it: the bottom row leaves it 4 steps later"},
        {{8, 7}, 4, 16, "its top row comes within a read's 2 px after 4 steps"},
        {{8, 10}, 16, 20, "still in reach when the rise passes the top"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reach.first_step(c.cell), c.first) << c.why;
        EXPECT_EQ(reach.last_step(c.cell), c.last) << c.why;
    }
    const Vector2i none[] = {
        {8, 14},  // the caster is past its rise before the ray gets there
        {8, 2},   // its rays go away from the caster
        {14, 5},  // beside it, beyond a read's reach
    };
    for (const Vector2i cell : none)
        EXPECT_GT(reach.first_step(cell), reach.last_step(cell)) << cell.x << "," << cell.y;
}

// Only the cells the march starts from are bounded; the march never reads the others, which
// keep every step (a bound there would be work for nothing).
TEST(ShadowReachTest, OnlyTheCellsTheMarchStartsFromHaveTheirStepsBounded) {
    ShadowReach reach;
    reach.begin({320, 256});
    reach.raise(Rect2{128, 64, 32, 32}, 100.0f);
    reach.spread(Vector2{0, 160}, 40, 5.0f, Rect2{100, 40, 120, 160});  // cells (6, 2) to (13, 12)
    EXPECT_EQ(reach.first_step({8, 7}), 4) << "inside: bounded as without the box";
    EXPECT_EQ(reach.last_step({8, 7}), 16);
    EXPECT_GT(reach.first_step({8, 12}), reach.last_step({8, 12})) << "inside, on its last row: no step";
    for (const Vector2i outside : {Vector2i{8, 13}, Vector2i{5, 7}, Vector2i{14, 2}, Vector2i{8, 1}}) {
        EXPECT_EQ(reach.first_step(outside), 1) << outside.x << "," << outside.y;
        EXPECT_EQ(reach.last_step(outside), 40) << outside.x << "," << outside.y;
    }
}

}  // namespace
