// Reciprocal stair flights and the depth-first route of them: what makes a stair a flight,
// the nearest-first order, and a route that backs out of a dead end.

#include "src/dev/review/stair_flights.h"

#include <gtest/gtest.h>

#include "tests/src/dev/review/floor_fixture.h"

namespace {

using floorfix::ExportFixture;
using game::FloorCell;
using game::FloorWalk;
using game::StairFlights;

// North is towards smaller y, so this move goes one cell north and one floor up.
constexpr FloorCell UP_NORTH{0, -1, 1};

// A stair at (x, 60) on floor z rising north to (x, 59, z + 1), and beside its landing, one
// step `side` away, the stair that leads back by `back`.
void flight(ExportFixture& map, int x, int z, FloorCell side = {0, 1, 0}, FloorCell back = {0, 1, -1}) {
    map.stair({x, 60, z}, UP_NORTH);
    // With the default side the stair back stands at (x, 60, z + 1), right above the rising stair.
    // Its move (0, 1, -1) then ends at (x, 61, z), one cell south of the rising stair, which is
    // where a climber would start.
    map.stair(FloorCell{x, 59, z + 1} + side, back);
}

// Floors 0 to 3 open from x 200 to 230, y 50 to 70, the stair cells taken out.
FloorWalk city(const game::MapExport& map, std::set<FloorCell> extra = {}) {
    // The extra cells come by value, so the caller's set stays as it was after the move.
    std::set<FloorCell> cells = std::move(extra);
    for (int z = 0; z <= 3; ++z) floorfix::add_rect(cells, 200, 50, 230, 70, z);
    // This runs after all floors are added, so triggers inside the extra cells are taken out too.
    // A walk then has to go around a stair instead of across it.
    for (const auto& stair : map.stairs()) cells.erase(stair.trigger);
    return FloorWalk(cells);
}

TEST(StairFlightsTest, AFlightNeedsAStairThatExactlyReversesTheRise) {
    struct Case {
        const char* what;
        FloorCell side, back;
        bool flight;
        FloorCell approach;
    };
    // The approach is the cell where the stair back sets one down. With the stair west of the
    // landing at (209, 59, 1), the move (0, 1, -1) leads to (209, 60, 0). In the refused cases one
    // thing is off: the move goes aside, too far down or up, or the stair stands two cells from
    // the landing.
    const Case cases[] = {
        {"south of the landing, straight back", {0, 1, 0}, {0, 1, -1}, true, {210, 61, 0}},
        {"west of the landing, straight back", {-1, 0, 0}, {0, 1, -1}, true, {209, 60, 0}},
        {"back one floor but a cell aside", {0, 1, 0}, {1, 1, -1}, false, {}},
        {"back two floors", {0, 1, 0}, {0, 1, -2}, false, {}},
        {"back along the same line but a floor up", {0, 1, 0}, {0, 1, 1}, false, {}},
        {"not beside the landing", {0, 2, 0}, {0, 1, -1}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExportFixture fixture;
        flight(fixture, 210, 0, c.side, c.back);
        const game::MapExport map = fixture.read();
        const FloorWalk walk = city(map);
        // The last argument is the client's own test for blocked cells; nullptr means only the
        // server's export and the walk decide.
        const auto flights = StairFlights(map, walk, nullptr).flights_from(0);
        ASSERT_EQ(flights.size(), c.flight ? 1u : 0u);
        if (!c.flight) continue;
        EXPECT_EQ(flights[0].up, (FloorCell{210, 60, 0}));
        EXPECT_EQ(flights[0].landing, (FloorCell{210, 59, 1}));
        EXPECT_EQ(flights[0].approach, c.approach);
        EXPECT_EQ(flights[0].down_move, -flights[0].up_move);
        // A flight belongs to its lower floor only. Seen from floor 1 the stair back leads down,
        // so it gives no flight there.
        EXPECT_TRUE(StairFlights(map, walk, nullptr).flights_from(1).empty());
    }
}

TEST(StairFlightsTest, BlockedStairsUnwalkableEndsAndStairsOutsideTheCityGiveNoFlight) {
    struct Case {
        const char* what;
        int x;
        bool server_blocks_up, server_blocks_down, client_blocks_down, landing_walkable;
    };
    // Each case spoils a single thing in a flight that would otherwise count.
    const Case cases[] = {
        {"server blocks the rising stair", 210, true, false, false, true},
        {"server blocks the stair back", 210, false, true, false, true},
        {"the client blocks the stair back", 210, false, false, true, true},
        {"the landing cannot be stood on", 210, false, false, false, false},
        {"outside the city", 188, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExportFixture fixture;
        flight(fixture, c.x, 0);
        if (c.server_blocks_up) fixture.blocked({c.x, 60, 0});
        if (c.server_blocks_down) fixture.blocked({c.x, 60, 1});
        const game::MapExport map = fixture.read();
        std::set<FloorCell> cells;
        // The floors start at x 180 here so that the stair at x 188 has walkable ends. Only its
        // place outside the city can then refuse it.
        floorfix::add_rect(cells, 180, 50, 230, 70, 0);
        floorfix::add_rect(cells, 180, 50, 230, 70, 1);
        for (const auto& stair : map.stairs()) cells.erase(stair.trigger);
        if (!c.landing_walkable) cells.erase({c.x, 59, 1});
        const FloorWalk walk(cells);
        // The client blocks the trigger of the stair back, a cell which the server's export leaves
        // open in this case, so the client's answer must count by itself.
        const auto client = [&](FloorCell cell) { return c.client_blocks_down && cell == FloorCell{c.x, 60, 1}; };
        EXPECT_TRUE(StairFlights(map, walk, client).flights_from(0).empty());
    }
}

TEST(StairFlightsTest, FlightsComeNearestTheAnchorFirst) {
    ExportFixture fixture;
    // The stairs are added in the order 201, 222, 215, which differs from the expected 222, 215,
    // 201, so returning them as listed would fail.
    flight(fixture, 201, 0);
    flight(fixture, 222, 0);
    flight(fixture, 215, 0, {-1, 0, 0});
    const game::MapExport map = fixture.read();
    const FloorWalk walk = city(map);
    const auto flights = StairFlights(map, walk, nullptr).flights_from(0);
    ASSERT_EQ(flights.size(), 3u);
    EXPECT_EQ(flights[0].up.x, 222);
    EXPECT_EQ(flights[1].up.x, 215);
    EXPECT_EQ(flights[1].approach, (FloorCell{214, 60, 0}));
    EXPECT_EQ(flights[2].up.x, 201);
}

TEST(StairFlightsTest, TheRouteBacksOutOfALandingWithNoWayOn) {
    ExportFixture fixture;
    flight(fixture, 200, 0);
    flight(fixture, 210, 1);
    flight(fixture, 220, 2);
    // Nearer the anchor, a flight onto an island of floor 1 with no stair further up.
    fixture.stair({240, 66, 0}, UP_NORTH);
    // The island has its own stair back, so this is a full flight. Its cells, x 238 to 242, do not
    // touch the city's, which end at x 230, so from its landing no other stair can be reached.
    fixture.stair({240, 66, 1}, {0, 1, -1});
    std::set<FloorCell> island;
    floorfix::add_rect(island, 238, 64, 242, 68, 0);
    floorfix::add_rect(island, 238, 64, 242, 68, 1);
    const game::MapExport map = fixture.read();
    const FloorWalk walk = city(map, island);
    const StairFlights flights(map, walk, nullptr);
    // This makes sure that the dead end is tried first. Otherwise the route could succeed without
    // backing out and the test would prove nothing about it.
    ASSERT_EQ(flights.flights_from(0).front().up, (FloorCell{240, 66, 0}));

    // The route must climb from floor 0 to floor 3, one flight a floor. The start cell (0, 0, 0)
    // is not walkable here, which does no harm because no walk is searched on the ground floor.
    const auto route = flights.route(0, {0, 0, 0});
    ASSERT_TRUE(route.has_value());
    ASSERT_EQ(route->size(), 3u);
    EXPECT_EQ((*route)[0].flight.up, (FloorCell{200, 60, 0}));
    EXPECT_EQ((*route)[0].walk, (FloorWalk::Walk{{200, 61, 0}})) << "on the ground floor the approach alone";
    EXPECT_EQ((*route)[1].flight.up, (FloorCell{210, 60, 1}));
    // Above the ground floor each walk starts on the landing of the flight before and ends at the
    // approach of the next one.
    EXPECT_EQ((*route)[1].walk.front(), (FloorCell{200, 59, 1}));
    EXPECT_EQ((*route)[1].walk.back(), (FloorCell{210, 61, 1}));
    // From (200, 59) to (210, 61) takes 10 + 2 = 12 straight steps, which makes 13 cells with both
    // ends counted.
    EXPECT_EQ((*route)[1].walk.size(), 13u);
    EXPECT_EQ((*route)[2].flight.landing, (FloorCell{220, 59, 3}));
    EXPECT_EQ((*route)[2].walk.front(), (FloorCell{210, 59, 2}));

    const auto top = flights.route(3, {220, 59, 3});
    // An empty route means there is nothing left to climb, while nullopt means there is no way up.
    // Callers have to keep the two apart.
    ASSERT_TRUE(top.has_value());
    EXPECT_TRUE(top->empty()) << "the top floor needs no more flights";
}

TEST(StairFlightsTest, NoRouteWhenAFloorCannotBeWalkedToItsStair) {
    ExportFixture fixture;
    flight(fixture, 200, 0);
    flight(fixture, 210, 1);
    flight(fixture, 220, 2);
    const game::MapExport map = fixture.read();
    std::set<FloorCell> cells;
    for (int z = 0; z <= 3; ++z) floorfix::add_rect(cells, 200, 50, 230, 70, z);
    for (const auto& stair : map.stairs()) cells.erase(stair.trigger);
    // The wall covers the full depth of the floor, y 50 to 70. It parts the first landing at x 200
    // from the next approach at x 210, so every flight is valid by itself and only the walk
    // between them fails.
    for (int y = 50; y <= 70; ++y) cells.erase({205, y, 1});  // a wall across floor 1
    const FloorWalk walk(cells);
    EXPECT_FALSE(StairFlights(map, walk, nullptr).route(0, {0, 0, 0}).has_value());
}

}  // namespace
