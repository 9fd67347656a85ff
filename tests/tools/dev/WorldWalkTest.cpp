// The walking benchmark's route and pace, and the order statistics both measuring tools
// report: the route search, the back-and-forth walk with its culling hooks, the level-1 pace
// on terrain, the percentile rules, the place filter and the software-renderer naming.

#include "tools/dev/world_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tools/dev/atmosphere_performance.h"
#include "tools/dev/measuring_setup.h"
#include "tools/dev/quelmark_world_performance.h"

namespace {

using engine::Vector2i;
using tools::WorldWalk;

using Cells = std::set<std::pair<int, int>>;

// The search goes outward one step at a time, tries left, right, up and down in that order, and
// ends at eight steps. The route leads to the first cell found at the greatest distance. In the
// open field the first cell at every distance is the left neighbour of the one before, which gives
// a straight line to (-8, 0).
TEST(WorldWalkTest, TheRouteLeadsToTheFirstFarthestCellFoundLeftRightUpDown) {
    // Open cells; the start (0, 0) need not be among them.
    const auto open_field = [](Vector2i c) { return std::abs(c.x) <= 20 && std::abs(c.y) <= 20; };
    // Each case gives the rule for open cells and the full route, with the start as its first
    // entry. With nothing open the route is the start alone, so it is never empty.
    struct Case {
        const char* what;
        std::function<bool(Vector2i)> safe;
        std::vector<Vector2i> route;
    };
    const Cells corridor{{1, 0}, {2, 0}, {2, 1}, {2, 2}};
    const Cells pair{{0, 1}};
    // Twelve cells in a row, more than the eight steps allowed, so the limit and not the end of
    // the line stops the route.
    const Cells long_line = [] {
        Cells cells;
        for (int x = 1; x <= 12; ++x) cells.insert({x, 0});
        return cells;
    }();
    // Both arms end two steps away, so only the order of the directions can choose between them.
    const Cells fork{{0, -1}, {0, -2}, {0, 1}, {0, 2}};
    const auto in = [](const Cells& cells) {
        // The set is copied into the returned function, which therefore does not depend on how
        // long the original lives.
        return [cells](Vector2i c) { return cells.contains({c.x, c.y}); };
    };
    const Case cases[] = {
        {"an open field: eight steps left", open_field,
         {{0, 0}, {-1, 0}, {-2, 0}, {-3, 0}, {-4, 0}, {-5, 0}, {-6, 0}, {-7, 0}, {-8, 0}}},
        {"a corridor with a bend", in(corridor), {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}},
        {"a line longer than eight steps stops at eight", in(long_line),
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}}},
        {"two arms as long: up is tried before down", in(fork), {{0, 0}, {0, -1}, {0, -2}}},
        {"one neighbour: a two-cell route", in(pair), {{0, 0}, {0, 1}}},
        {"nothing open: the start alone", [](Vector2i) { return false; }, {{0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WorldWalk::plan_route({0, 0}, c.safe), c.route);
    }
}

TEST(WorldWalkTest, ALevelOneStepTakesItsTerrainPaceAndFacesWhereItGoes) {
    EXPECT_EQ(WorldWalk::level_one_step_usec({0, 0}), 450000u) << "ordinary ground";
    EXPECT_GT(WorldWalk::level_one_step_usec({0, -50}), 450000u) << "a slowing terrain lengthens the step";
    struct Case {
        Vector2i to;
        const char* facing;
    };
    // Rows grow downwards, so a step to y = 1 faces "down" and one to y = -1 faces "up".
    for (const Case& c : {Case{{1, 0}, "right"}, Case{{-1, 0}, "left"}, Case{{0, 1}, "down"}, Case{{0, -1}, "up"}}) {
        SCOPED_TRACE(c.facing);
        EXPECT_EQ(WorldWalk::facing({0, 0}, c.to), c.facing);
    }
}

TEST(WorldWalkTest, ATwoCellRouteIsWalkedBackAndForthWithAHookAtEveryStepStartAndEnd) {
    std::vector<Vector2i> hooks;
    // Every step is given 1000 microseconds, so the times passed below can be read as steps: 500
    // is half a step and 3000 the end of the third.
    WorldWalk walk({{5, 5}, {6, 5}}, [](Vector2i) { return 1000u; }, [&](Vector2i cell) { hooks.push_back(cell); });
    walk.stand();
    EXPECT_EQ(hooks, (std::vector<Vector2i>{{5, 5}})) << "one hook where the character stands";
    EXPECT_EQ(walk.animation(), "idle_down");
    hooks.clear();

    // The hook is called with the cell being walked to as soon as the step begins, before the
    // character has moved.
    walk.begin_step(0);
    EXPECT_EQ(walk.animation(), "walk_right");
    walk.advance(500);
    // The centre of cell 5 is at 5 * 32 + 16 = 176 and that of cell 6 at 208, so half way is 192.
    EXPECT_FLOAT_EQ(walk.position().x, 5 * 32 + 16 + 16.0f) << "half way between the two centres";
    EXPECT_EQ(hooks, (std::vector<Vector2i>{{6, 5}})) << "only the start hook so far";
    // The time is counted from a common zero and is not the time since the last call. Reaching
    // 1000 ends the first step, which calls the hook for (6, 5), and at once starts the way back,
    // which calls it for (5, 5).
    walk.advance(1000);  // arrives, turns and starts back
    EXPECT_EQ(walk.animation(), "walk_left");
    walk.advance(2000);
    walk.advance(3000);
    // Seven calls: the start of the first step, then an end and a new start at each of 1000, 2000
    // and 3000. A cell appears twice in a row where one step ends there, or twice more as the walk
    // turns round and comes back.
    EXPECT_EQ(hooks, (std::vector<Vector2i>{{6, 5}, {6, 5}, {5, 5}, {5, 5}, {6, 5}, {6, 5}, {5, 5}}));
    EXPECT_EQ(walk.from(), (Vector2i{6, 5}));
    EXPECT_EQ(walk.to(), (Vector2i{5, 5}));
}

TEST(WorldWalkTest, AStepOfZeroDurationStillTakesAMicrosecond) {
    // The pace is zero and there is no hook. The step is still given one microsecond, so it always
    // takes some time, and standing and stepping must both work without a hook.
    WorldWalk walk({{0, 0}, {0, 1}}, [](Vector2i) { return 0u; }, nullptr);
    walk.stand();
    walk.begin_step(10);
    EXPECT_EQ(walk.step_usec(), 1u);
    EXPECT_EQ(walk.animation(), "walk_down");
}

// Gives the numbers 0 to n - 1 in mixed order. Once sorted, each value equals its index, so an
// expected figure below names the position that was picked. The seed is fixed, so every run gets
// the same order.
std::vector<double> shuffled_count(int n) {
    std::vector<double> values(static_cast<std::size_t>(n));
    std::iota(values.begin(), values.end(), 0.0);
    std::shuffle(values.begin(), values.end(), std::mt19937(7));
    return values;
}

TEST(WorldWalkTest, TheWalkingStatisticsTakeTheMedianByFloorAndTheP95ByCeilingMinusOne) {
    struct Case {
        int n;
        double median, p95, max;
    };
    // For 240 values the median is at 240 / 2 = 120 and the 95th percentile at ceil(228) - 1 =
    // 227. Twenty values show why the rule matters: ceil(19) - 1 = 18, where rounding down alone
    // would pick 19, the maximum. A single value is all three figures at once.
    for (const Case& c : {Case{240, 120, 227, 239}, Case{300, 150, 284, 299}, Case{1, 0, 0, 0}, Case{2, 1, 1, 1},
                          Case{20, 10, 18, 19}}) {
        SCOPED_TRACE(c.n);
        const engine::Value stats = tools::QuelmarkWorldPerformance::statistics(shuffled_count(c.n));
        EXPECT_EQ(stats["median"], c.median);
        EXPECT_EQ(stats["p95"], c.p95);
        EXPECT_EQ(stats["max"], c.max);
        EXPECT_EQ(stats.begin().key(), "median") << "median, p95, max in that order";
    }
    EXPECT_EQ(tools::QuelmarkWorldPerformance::statistics({}), engine::Value::object()) << "no values: {}";
}

TEST(WorldWalkTest, TheAtmosphereCaseTakesTheThirtyFirstAndFiftyEighthOfSixtyFrames) {
    const auto frames = shuffled_count(60);
    // One of the sixty counts is 1 and the others are 7. A mean would give 6.9 and the first frame
    // would give 1, so neither can pass for the expected 7.
    std::vector<double> draws(60, 7.0);
    draws[0] = 1.0;
    const engine::Value record = tools::AtmospherePerformance::case_of("spawn", 12.0, "all", frames, draws, 3, 54);
    EXPECT_EQ(record["median_ms"], 30.0);
    // Rounding down 0.95 * 60 gives index 57, the 58th value. The walking benchmark's rule would
    // give ceil(57) - 1 = 56, so the two must not be merged into one helper without changing a
    // figure.
    EXPECT_EQ(record["p95_ms"], 57.0);
    EXPECT_EQ(record["draw_calls"], 7.0);
    std::vector<std::string> keys;
    for (auto it = record.begin(); it != record.end(); ++it) keys.push_back(it.key());
    // The fields must come out in the order they were put in, not sorted by name.
    EXPECT_EQ(keys, (std::vector<std::string>{"scene", "hour", "mode", "median_ms", "p95_ms", "draw_calls", "lights", "chunks"}));
}

TEST(WorldWalkTest, APlaceFilterIsMatchedLowerCasedWithinTheLabel) {
    struct Case {
        const char* filter;
        std::vector<std::string> kept;
    };
    // The filter is put into lower case, so "SEL" finds "selven", and it may match anywhere: "ar"
    // is in four of the six labels. An empty filter is contained in every label and so keeps them
    // all. Kept places stay in the order of the list.
    const Case cases[] = {
        {"SEL", {"selven"}},
        {"ar", {"hedinar", "durnovar", "morenar", "skardor"}},
        {"", {"hedinar", "selven", "durnovar", "morenar", "waterfall", "skardor"}},
        {"nowhere", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        std::vector<std::string> kept;
        for (const auto& place : tools::QuelmarkWorldPerformance::LOCATIONS)
            if (tools::place_filter_keeps(place.label, c.filter)) kept.emplace_back(place.label);
        EXPECT_EQ(kept, c.kept);
    }
}

TEST(WorldWalkTest, ASoftwareRasteriserIsToldFromAGraphicsCard) {
    struct Case {
        const char* renderer;
        bool software;
    };
    // "Software Rasterizer" is matched despite its capitals. Two names of real cards are included
    // to show that neither "Mesa" nor a driver name in brackets is enough to count as software.
    for (const Case& c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
                          Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false}, Case{"AMD Radeon RX 6600 (radeonsi)", false},
                          Case{"Software Rasterizer", true}}) {
        SCOPED_TRACE(c.renderer);
        EXPECT_EQ(tools::RendererFacts::is_software(c.renderer), c.software);
    }
}

}  // namespace
