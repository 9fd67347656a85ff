// The covered hall on the top floor: a cell with one cell it cannot step to is never the
// hall however near it lies; nor is a cell open to the sky, uncovered or out of reach.

#include "src/dev/review/hall_search.h"

#include <gtest/gtest.h>

#include "tests/src/dev/review/floor_fixture.h"

namespace {

using game::FloorCell;
using game::FloorWalk;
using game::HallSearch;

struct Hall {
    std::set<FloorCell> cells;
    std::set<FloorCell> roofed;   // culled: the game draws floor 3 on top
    std::set<FloorCell> covered;  // floor 4 lies over it
};

Hall open_hall() {
    Hall hall;
    floorfix::add_rect(hall.cells, 215, 10, 231, 20, 3);
    floorfix::add_rect(hall.roofed, 215, 10, 231, 20, 3);
    floorfix::add_rect(hall.covered, 215, 10, 231, 20, 3);
    return hall;
}

std::optional<HallSearch::Hall> search(const Hall& hall, FloorCell landing) {
    const FloorWalk walk(hall.cells);
    const HallSearch search(
        walk, [&](FloorCell c) { return hall.roofed.contains(c) ? 3 : 4; },
        [&](int x, int y, int z) { return z == 4 && hall.covered.contains({x, y, 3}); });
    return search.find(landing);
}

TEST(HallSearchTest, TheTargetCellItselfWinsWhenItQualifies) {
    const auto found = search(open_hall(), {215, 20, 3});
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->cell, HallSearch::TARGET);
    EXPECT_EQ(found->walk.front(), (FloorCell{215, 20, 3}));
    EXPECT_EQ(found->walk.back(), HallSearch::TARGET);
    EXPECT_EQ(found->walk.size(), 14u);
}

TEST(HallSearchTest, ACellWithOneNeighbourThatCannotBeWalkedIsNeverTheHall) {
    for (const FloorCell gap : {FloorCell{223, 16, 3}, FloorCell{222, 15, 3}, FloorCell{224, 15, 3}, FloorCell{223, 14, 3}}) {
        SCOPED_TRACE(gap.text());
        Hall hall = open_hall();
        hall.cells.erase(gap);
        const FloorWalk walk(hall.cells);
        const HallSearch hs(walk, [](FloorCell) { return 3; }, [](int, int, int) { return true; });
        for (const FloorCell c : hs.candidates()) EXPECT_NE(c, HallSearch::TARGET);
        const auto found = search(hall, {215, 20, 3});
        ASSERT_TRUE(found.has_value());
        EXPECT_NE(found->cell, HallSearch::TARGET);
        EXPECT_NE(found->cell, gap);
        EXPECT_EQ(FloorCell::taxicab(found->cell, HallSearch::TARGET), 1) << "the next nearest";
    }
}

TEST(HallSearchTest, OpenSkyUncoveredAndUnreachableCellsAreSkipped) {
    Hall hall = open_hall();
    hall.roofed.erase(HallSearch::TARGET);          // the sky shows over it
    hall.covered.erase({223, 16, 3});               // nothing above it
    for (const FloorCell c : {FloorCell{222, 15, 3}, FloorCell{224, 15, 3}, FloorCell{223, 14, 3}})
        hall.covered.erase(c);
    const auto found = search(hall, {215, 20, 3});
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(FloorCell::taxicab(found->cell, HallSearch::TARGET), 2);
    EXPECT_TRUE(hall.covered.contains(found->cell));

    // A covered room whose only way in is walled off from the landing.
    Hall walled;
    floorfix::add_rect(walled.cells, 220, 12, 226, 18, 3);
    floorfix::add_rect(walled.roofed, 220, 12, 226, 18, 3);
    floorfix::add_rect(walled.covered, 220, 12, 226, 18, 3);
    floorfix::add_rect(walled.cells, 200, 12, 210, 18, 3);
    EXPECT_FALSE(search(walled, {205, 15, 3}).has_value());
    EXPECT_TRUE(search(walled, {221, 13, 3}).has_value());
}

}  // namespace
