// The capture base: which chunks a build loads, how the roofed and open cells are found,
// and painting fog over a real build of the sample village.

#include "tools/dev/world_capture_base.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "src/core/log.h"
#include "src/map/game_map.h"
#include "src/map/map_atmosphere.h"
#include "src/map/tile_stack.h"
#include "src/stores/collision_service.h"
#include "src/stores/world_clock.h"
#include "src/world/sprite_object_db.h"

namespace {

using engine::Vector2i;
using tools::WorldCaptureBase;

TEST(WorldCaptureBaseTest, ChunksAroundTheFocusRoundTowardMinusInfinity) {
    struct Case {
        Vector2i focus;
        Vector2i chunk;
    };
    for (const Case& c : {Case{{0, 0}, {0, 0}}, Case{{31, 32}, {0, 1}}, Case{{-1, -1}, {-1, -1}},
                          Case{{-32, -33}, {-1, -2}}, Case{{400, 944}, {12, 29}}}) {
        SCOPED_TRACE(std::to_string(c.focus.x) + "," + std::to_string(c.focus.y));
        EXPECT_EQ(WorldCaptureBase::chunk_of(c.focus), c.chunk);
    }
    const auto chunks = WorldCaptureBase::chunks_around({-1, -1});
    // Three columns by three rows by the six floors -1 to 4 make 54. The focus (-1, -1) lies in
    // chunk (-1, -1), so columns and rows run from -2 to 0.
    ASSERT_EQ(chunks.size(), 54u);
    EXPECT_EQ(chunks.front(), (std::array<int, 3>{-2, -2, -1}));
    EXPECT_EQ(chunks[1], (std::array<int, 3>{-1, -2, -1})) << "columns run innermost";
    EXPECT_EQ(chunks[3], (std::array<int, 3>{-2, -1, -1})) << "then rows";
    EXPECT_EQ(chunks[9], (std::array<int, 3>{-2, -2, 0})) << "floors outermost";
    EXPECT_EQ(chunks.back(), (std::array<int, 3>{0, 0, 4}));
    // A set drops duplicates, so an equal size proves that no chunk is listed twice.
    EXPECT_EQ(std::set(chunks.begin(), chunks.end()).size(), 54u);
}

TEST(WorldCaptureBaseTest, TheScanKeepsTheNearestAndTheFirstOnATie) {
    const Vector2i focus{10, 10};
    struct Case {
        const char* what;
        std::set<std::pair<int, int>> kept;
        Vector2i nearest;
        Vector2i first;
    };
    // The scan reaches 20 cells each way from (10, 10), row by row from the top and left to right
    // in a row. So (30, 30) is just inside and (31, 10) just outside. In the first tie both cells
    // are 3 away and row 7 is met before row 10. In "nearer beats earlier" the cell (10, -5) is
    // met first but is 15 away, while (11, 12) is little more than 2, so the two searches give
    // different answers.
    const Case cases[] = {
        {"none: the focus", {}, focus, focus},
        {"one", {{12, 15}}, {12, 15}, {12, 15}},
        {"a tie: the smaller y wins", {{13, 10}, {10, 7}}, {10, 7}, {10, 7}},
        {"a tie on one row: the smaller x wins", {{12, 10}, {8, 10}}, {8, 10}, {8, 10}},
        {"nearer beats earlier", {{10, -5}, {11, 12}}, {11, 12}, {10, -5}},
        {"outside the 41 × 41 is not seen", {{31, 10}, {10, 31}}, focus, focus},
        {"the edge is seen", {{30, 30}}, {30, 30}, {30, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto keep = [&](Vector2i cell) { return c.kept.contains({cell.x, cell.y}); };
        EXPECT_EQ(WorldCaptureBase::nearest_in_scan(focus, keep), c.nearest);
        EXPECT_EQ(WorldCaptureBase::first_in_scan(focus, keep), c.first);
    }
}

// The base with its members in reach, on the sample village's three-floor house.
class VillageCapture : public WorldCaptureBase {
public:
    using WorldCaptureBase::_build_world;
    using WorldCaptureBase::_find_interior;
    using WorldCaptureBase::_find_outside;
    using WorldCaptureBase::_make_viewport;
    using WorldCaptureBase::_map;
    using WorldCaptureBase::_paint_fog;
    using WorldCaptureBase::_run_state;
};

class VillageBuildTest : public ::testing::Test {
protected:
    // The services are added to the tree before any test builds a map. The run state must also be
    // set before _build_world, which prints its line through it.
    void SetUp() override {
        engine::Paths::set_data_root(SOURCE_ROOT);
        tree.add_autoload_new<game::Log>("Log");
        tree.add_autoload_new<game::CollisionService>(std::string(game::CollisionService::NODE_NAME));
        tree.add_autoload_new<game::SpriteObjectDB>(std::string(game::SpriteObjectDB::NODE_NAME));
        tree.add_autoload_new<game::WorldClock>("WorldClock");
        tree.add_autoload_new<game::TileStack>(std::string(game::TileStack::NODE_NAME));
        capture._run_state = &run;
        capture._make_viewport({320, 240});
    }
    void TearDown() override { engine::Paths::set_data_root({}); }

    engine::SceneTree tree;
    std::vector<std::string> out;
    // The error output is empty, so only lines from the normal output can be checked here.
    tools::ToolRun run{tree, {}, [this](std::string_view l) { out.emplace_back(l); }, nullptr};
    // Declared last and so destroyed first, while the tree and the run it points to still exist.
    VillageCapture capture;
};

TEST_F(VillageBuildTest, BuildsFiftyFourEntriesAndPaintsFogOnceOverTheFocusArea) {
    capture._build_world({"radezedore", {40, 20}, 1.0, "village"});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], "ACTUAL_MAP radezedore focus=(40, 20) loaded=54");
    game::GameMap& map = *capture._map.get();
    // All 54 entries around the focus are recorded as loaded, the same number the printed line
    // gives.
    EXPECT_EQ(map.loaded_chunk_scenes.size(), 54u);

    capture._paint_fog();
    std::size_t first = 0;
    // Fog is kept per chunk, so the total has to be summed over the chunks.
    for (const auto& [key, inputs] : map.atmosphere()->chunks()) first += inputs.fog.size();
    // Without this check the comparison below would also pass if no fog were painted at all.
    ASSERT_GT(first, 0u);
    EXPECT_LE(first, 48u * 18u * 3u) << "no more than the 48 × 18 cells";
    capture._paint_fog();
    std::size_t second = 0;
    // If painting added to the cells already there, this sum would be twice the first.
    for (const auto& [key, inputs] : map.atmosphere()->chunks()) second += inputs.fog.size();
    EXPECT_EQ(second, first) << "painting again replaces the cells";
}

TEST_F(VillageBuildTest, TheHouseIsFoundUnderItsRoofAndTheSkyOutsideIt) {
    capture._build_world({"radezedore", {40, 20}, 1.0, "village"});
    game::GameMap& map = *capture._map.get();
    const Vector2i inside = capture._find_interior();
    // Seen from the ground floor, a cell counts as inside when floor 1 or floor 2 covers it.
    // Either will do, as the house has several storeys.
    EXPECT_TRUE(map._floor_covers_cell(inside.x, inside.y, 1) || map._floor_covers_cell(inside.x, inside.y, 2));
    const Vector2i outside = capture._find_outside();
    // Floor 4 is the highest one loaded, so seeing up to it from floor 0 means that nothing covers
    // the cell.
    EXPECT_EQ(map._compute_top_visible_floor(outside, 0), 4);

    // Far out at sea nothing is roofed: the focus itself comes back.
    VillageCapture sea;
    // This second capture needs its own run state and viewport, since the fixture prepares only
    // its own one.
    sea._run_state = &run;
    sea._make_viewport({64, 64});
    sea._build_world({"radezedore", {-500, -500}, 1.0, "sea"});
    EXPECT_EQ(sea._find_interior(), (Vector2i{-500, -500}));
}

}  // namespace
