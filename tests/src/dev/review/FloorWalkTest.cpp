// Breadth-first walks on one floor: which of several equally short walks is listed, ends that
// cannot be walked, walls and floors.

#include "src/dev/review/floor_walk.h"

#include <gtest/gtest.h>

#include "tests/src/dev/review/floor_fixture.h"

namespace {

using game::FloorCell;
using game::FloorWalk;
using Walk = FloorWalk::Walk;

FloorWalk open_square(int z = 0) {
    std::set<FloorCell> cells;
    floorfix::add_rect(cells, 0, 0, 2, 2, z);
    return FloorWalk(cells);
}

TEST(FloorWalkTest, OfEquallyShortWalksTheSouthWestEastNorthSearchDecides) {
    const FloorWalk walk = open_square();
    struct Case {
        FloorCell start, target;
        Walk expected;
    };
    const Case cases[] = {
        // south is tried before east: down first, then across
        {{0, 0, 0}, {1, 1, 0}, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}}},
        // west before north
        {{1, 1, 0}, {0, 0, 0}, {{1, 1, 0}, {0, 1, 0}, {0, 0, 0}}},
        // south before north and west before east, two steps each way
        {{2, 0, 0}, {0, 2, 0}, {{2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}, {0, 2, 0}}},
        {{0, 2, 0}, {2, 0, 0}, {{0, 2, 0}, {1, 2, 0}, {2, 2, 0}, {2, 1, 0}, {2, 0, 0}}},
        {{1, 1, 0}, {1, 1, 0}, {{1, 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start.text() + " to " + c.target.text());
        EXPECT_EQ(walk.path(c.start, c.target), c.expected);
    }
}

TEST(FloorWalkTest, WallsAreWalkedAroundAndUnwalkableEndsGiveNoWalk) {
    std::set<FloorCell> cells;
    floorfix::add_rect(cells, 0, 0, 4, 2, 1);
    for (int y = 0; y <= 1; ++y) cells.erase({2, y, 1});  // a wall with a gap at the bottom
    floorfix::add_rect(cells, 10, 0, 11, 0, 1);              // an island
    floorfix::add_rect(cells, 0, 0, 4, 2, 2);
    const FloorWalk walk(cells);
    const auto around = walk.path({0, 0, 1}, {4, 0, 1});
    ASSERT_TRUE(around.has_value());
    EXPECT_EQ(around->size(), 9u);
    EXPECT_EQ(around->front(), (FloorCell{0, 0, 1}));
    EXPECT_EQ(around->back(), (FloorCell{4, 0, 1}));
    for (const FloorCell c : *around) EXPECT_TRUE(walk.walkable(c)) << c.text();
    for (std::size_t i = 1; i < around->size(); ++i) EXPECT_EQ(FloorCell::taxicab((*around)[i - 1], (*around)[i]), 1);

    EXPECT_FALSE(walk.path({0, 0, 1}, {10, 0, 1}).has_value()) << "unreachable island";
    EXPECT_FALSE(walk.path({2, 0, 1}, {0, 0, 1}).has_value()) << "start in the wall";
    EXPECT_FALSE(walk.path({0, 0, 1}, {2, 1, 1}).has_value()) << "target in the wall";
    EXPECT_FALSE(walk.path({0, 0, 1}, {0, 0, 2}).has_value()) << "another floor, though the cell is walkable";

    const auto many = walk.paths({0, 0, 1}, {{4, 0, 1}, {10, 0, 1}, {0, 0, 1}});
    ASSERT_EQ(many.size(), 3u);
    EXPECT_EQ(many[0], around);
    EXPECT_FALSE(many[1].has_value());
    EXPECT_EQ(many[2], (Walk{{0, 0, 1}}));
}

}  // namespace
