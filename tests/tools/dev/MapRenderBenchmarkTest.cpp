// The map render benchmark's arguments, statistics, walking route and flight, without a run.

#include <gtest/gtest.h>

#include <set>

#include "tools/dev/map_render_benchmark_options.h"
#include "tools/dev/map_render_benchmark_plan.h"

namespace {

using engine::Vector2i;
using tools::MapRenderBenchmarkOptions;
using tools::MapRenderBenchmarkPlan;

const std::string MAPS = std::string(SOURCE_ROOT) + "/data/maps";
// A renderer name the parser accepts, used wherever the renderer is not what a case is about;
// "recording" and an empty name are refused below.
constexpr const char* GL = "llvmpipe (LLVM 15.0.6, 256 bits)";

// Parses words against the packaged maps folder. An empty result means the run was refused, and
// the reason goes to why when the caller passes one.
std::optional<MapRenderBenchmarkOptions> read(std::vector<std::string> words, std::string_view renderer = GL,
                                              std::string* why = nullptr) {
    return tools::read_map_render_benchmark_options(words, renderer, MAPS, why);
}

TEST(MapRenderBenchmarkArguments, SplitAtTheFirstEqualsOverTheDefaults) {
    const auto values = tools::map_render_benchmark_arguments(
        {"out=/tmp/a=b", "standalone", "mode=walk", "mode=fly", "=empty-key", "tiles="});
    EXPECT_EQ(values.at("out"), "/tmp/a=b") << "the value keeps every later '='";
    EXPECT_EQ(values.at("mode"), "fly") << "a later word wins";
    EXPECT_FALSE(values.contains("standalone")) << "a word without '=' changes nothing";
    EXPECT_EQ(values.at(""), "empty-key");
    EXPECT_EQ(values.at("tiles"), "");
    EXPECT_EQ(values.at("at"), "342,71,0");
    EXPECT_EQ(values.at("time"), "day");
    EXPECT_EQ(values.at("minimap"), "on");
    EXPECT_EQ(values.at("dir"), "right");
    EXPECT_EQ(values.at("distance"), "180");
}

TEST(MapRenderBenchmarkArguments, DefaultsGiveTheMainMapAtFifteenTiles) {
    const auto options = read({"out=/tmp/bench"});
    ASSERT_TRUE(options);
    EXPECT_EQ(options->map, "quelmark-world");
    EXPECT_EQ(options->mode, "stand");
    EXPECT_EQ(options->hour, 12.0);
    EXPECT_TRUE(options->minimap);
    // The default 15 tiles share a height of 1080 pixels: 1080 / 15 = 72 pixels a tile, and 72 /
    // 32 = 2.25 for tiles drawn 32 pixels wide at zoom 1.
    EXPECT_DOUBLE_EQ(options->zoom(), 2.25) << "72 pixels a tile";
    ASSERT_EQ(options->at.size(), 1u);
    EXPECT_EQ(options->at[0], (std::array<int, 3>{342, 71, 0}));
    EXPECT_EQ(options->settle_frames, MapRenderBenchmarkOptions::SETTLE_FRAMES);
    EXPECT_EQ(options->stand_frames, MapRenderBenchmarkOptions::STAND_FRAMES);
}

TEST(MapRenderBenchmarkArguments, ReadValues) {
    // Semicolons part the cells of at= and commas the three numbers within a cell, which may be
    // negative. A trailing semicolon is refused further down, as it leaves an empty cell.
    const auto options = read({"out=/tmp/bench", "at=1,2,3;-4,5,-1", "time=night", "minimap=off", "tiles=1080",
                               "dir=right,down", "distance=1", "map=olimp"});
    ASSERT_TRUE(options);
    EXPECT_EQ(options->at.size(), 2u);
    EXPECT_EQ(options->at[1], (std::array<int, 3>{-4, 5, -1}));
    EXPECT_EQ(options->hour, 22.0);
    EXPECT_FALSE(options->minimap);
    // 1080 tiles is the upper limit and leaves one pixel a tile, hence 1 / 32.
    EXPECT_DOUBLE_EQ(options->zoom(), 1.0 / 32.0);
    EXPECT_EQ(options->legs, (std::vector<Vector2i>{{1, 0}, {0, 1}}));
    EXPECT_EQ(options->map, "olimp");
}

TEST(MapRenderBenchmarkArguments, RefusedRuns) {
    struct Case {
        std::vector<std::string> words;
        std::string renderer;
        std::string reason;
    };
    // Several different mistakes share this one usage message, while the numeric and list
    // arguments have messages of their own.
    const std::string usage = "Expected a real renderer";
    const Case cases[] = {
        {{"out=/tmp/bench"}, "recording", usage},
        {{"out=/tmp/bench"}, "", usage},
        {{}, GL, usage},
        {{"out=relative/dir"}, GL, usage},
        {{"out=/tmp/../etc"}, GL, usage},
        {{"out=/tmp/bench", "time=dusk"}, GL, usage},
        {{"out=/tmp/bench", "mode=run"}, GL, usage},
        {{"out=/tmp/bench", "dir=right,sideways"}, GL, usage},
        {{"out=/tmp/bench", "dir="}, GL, usage},
        {{"out=/tmp/bench", "tiles=0"}, GL, "Expected tiles=1..1080"},
        {{"out=/tmp/bench", "tiles=1081"}, GL, "Expected tiles=1..1080"},
        {{"out=/tmp/bench", "tiles=15.5"}, GL, "Expected tiles=1..1080"},
        {{"out=/tmp/bench", "distance=0"}, GL, "Expected distance"},
        {{"out=/tmp/bench", "at=1,2"}, GL, "Expected at="},
        {{"out=/tmp/bench", "at=1,2,x"}, GL, "Expected at="},
        {{"out=/tmp/bench", "at=1,2,3;"}, GL, "Expected at="},
        {{"out=/tmp/bench", "at=1,2,3,4"}, GL, "Expected at="},
        {{"out=/tmp/bench", "map=../maps/olimp"}, GL, "Expected map="},
        {{"out=/tmp/bench", "map=exported_maps"}, GL, "Expected map="},
        {{"out=/tmp/bench", "settle=0"}, GL, "Expected settle"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(read(c.words, c.renderer, &why)) << testing::PrintToString(c.words);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: the rest of the message may change freely.
        EXPECT_EQ(why.rfind(c.reason, 0), 0u) << why;
    }
}

TEST(MapRenderBenchmarkStatistics, IndicesAndTheSlowFrameLines) {
    std::vector<double> ramp;
    // The values go in from 299 down to 0, so the percentiles come out right only if the samples
    // are sorted before they are indexed.
    for (int i = 299; i >= 0; --i) ramp.push_back(i);
    const auto stats = MapRenderBenchmarkPlan::statistics(ramp, false);
    EXPECT_EQ(stats["count"], 300);
    EXPECT_DOUBLE_EQ(stats["mean"].get<double>(), 149.5);
    // A percentile is a sample picked by index, not a blend of two neighbours: with 300 sorted
    // samples, 0.5 * 300 = 150, 0.95 * 300 = 285 and 0.99 * 300 = 297, and each value equals its
    // index.
    EXPECT_EQ(stats["p50"], 150.0);
    EXPECT_EQ(stats["p95"], 285.0);
    EXPECT_EQ(stats["p99"], 297.0);
    EXPECT_EQ(stats["max"], 299.0);
    EXPECT_FALSE(stats.contains("over_ms"));

    // Each limit counts only frames strictly above it. Over 33 are 33.1, 50.0 and 50.1, but not
    // 33.0; over 50 is 50.1 alone. The key "16.7" is a rounded label: 16.668 already counts.
    const auto frames = MapRenderBenchmarkPlan::statistics({16.667, 16.668, 33.0, 33.1, 50.0, 50.1, 5.0}, true);
    EXPECT_EQ(frames["over_ms"]["16.7"], 5) << "a frame of exactly 16.667 ms is not over";
    EXPECT_EQ(frames["over_ms"]["33"], 3);
    EXPECT_EQ(frames["over_ms"]["50"], 1);
}

TEST(MapRenderBenchmarkRoute, OutToTheFarthestCellAndBackTheSameWay) {
    // A corridor along y = 0 from x = -5 to 300: the search stops at 90 steps.
    const auto corridor = [](Vector2i c) { return c.y == 0 && c.x >= -5 && c.x <= 300; };
    // Only 5 steps are possible to the left, so the farthest cell within reach is 90 steps to the
    // right. The turning point sits at index 90 and is listed once, which gives 90 + 1 + 90 cells.
    const auto route = MapRenderBenchmarkPlan::route({0, 0}, 90, corridor);
    ASSERT_EQ(route.size(), 181u) << "a target 90 steps away gives 2d + 1 cells";
    EXPECT_EQ(route.front(), (Vector2i{0, 0}));
    EXPECT_EQ(route[90], (Vector2i{90, 0}));
    EXPECT_EQ(route.back(), (Vector2i{0, 0}));
    for (std::size_t i = 0; i < route.size(); ++i) {
        EXPECT_EQ(route[i], route[route.size() - 1 - i]) << "the way back retraces the way out";
        if (i > 0) {
            // Neighbouring cells differ by one step along one axis: no diagonals, no jumps, and no
            // cell repeated at the turn.
            EXPECT_EQ(std::abs(route[i].x - route[i - 1].x) + std::abs(route[i].y - route[i - 1].y), 1);
        }
    }
}

TEST(MapRenderBenchmarkRoute, TiesGoToTheFirstFoundAndWallsAreWalkedAround) {
    const auto open = [](Vector2i) { return true; };
    // On open ground many cells lie exactly 90 steps away, so the order in which directions are
    // tried decides the target. Changing that order would change the walked route and make results
    // hard to compare.
    const auto route = MapRenderBenchmarkPlan::route({10, 10}, 90, open);
    EXPECT_EQ(route[90], (Vector2i{100, 10})) << "right is tried first";
    // A wall at x = 3 with one gap at y = 7, in a box 0..20 × 0..20: the route goes through the gap.
    const auto walled = [](Vector2i c) {
        if (c.x < 0 || c.y < 0 || c.x > 20 || c.y > 20) return false;
        return c.x != 3 || c.y == 7;
    };
    const auto through = MapRenderBenchmarkPlan::route({0, 0}, 90, walled);
    // The far corner is 40 steps away: 3 + 7 to the gap, then 17 + 13 beyond it. No other cell in
    // the box is farther, so it is the middle of the route.
    EXPECT_EQ(through[through.size() / 2], (Vector2i{20, 20}));
    // A set, because the route passes the gap twice, once on the way out and once on the way back.
    std::set<std::pair<int, int>> wall_cells;
    for (const Vector2i c : through)
        if (c.x == 3) wall_cells.insert({c.x, c.y});
    EXPECT_EQ(wall_cells, (std::set<std::pair<int, int>>{{3, 7}}));
    // Even with no walkable cell at all the route holds the start, so it is never empty here.
    EXPECT_EQ(MapRenderBenchmarkPlan::route({0, 0}, 90, [](Vector2i) { return false; }).size(), 1u);
}

TEST(MapRenderBenchmarkFlight, LegsInTurnOneCellAJump) {
    const auto options = read({"out=/tmp/bench", "dir=right,down", "distance=180"});
    ASSERT_TRUE(options);
    // The start itself is not listed. Each leg adds 180 cells and goes on where the last one
    // ended: x runs from 343 to 522 in cells 0 to 179, then y from 72 to 251 in cells 180 to 359.
    const auto cells = MapRenderBenchmarkPlan::flight({342, 71}, options->legs, options->distance);
    ASSERT_EQ(cells.size(), 360u);
    EXPECT_EQ(cells.front(), (Vector2i{343, 71}));
    EXPECT_EQ(cells[179], (Vector2i{522, 71}));
    EXPECT_EQ(cells[180], (Vector2i{522, 72}));
    EXPECT_EQ(cells.back(), (Vector2i{522, 251}));
}

}  // namespace
