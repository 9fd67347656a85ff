// The debug grid's drawing plan: major lines on tenths also below zero, the chunk
// label kept on screen inside its chunk, the far zoom-out cap, and no drawing
// until a camera exists.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/SceneTree.h"
#include "engine/render/Camera2D.h"
#include "engine/render/Viewport.h"
#include "src/world/debug_grid.h"
#include "src/world/grid_overlay.h"

namespace {

using game::DebugGrid;

// Exact comparison works because the lines lie on whole multiples of 32, which a float holds
// exactly. The width test leaves out chunk lines, which share places such as x = 0 with tile
// lines. The result points into the plan and is valid only while the plan lives.
const DebugGrid::Line* vertical_at(const DebugGrid::Plan& plan, float x) {
    for (const DebugGrid::Line& line : plan.lines)
        if (line.from.x == x && line.to.x == x && line.width < 2.0f) return &line;
    return nullptr;
}

TEST(DebugGridPlan, TenthLinesAreMajorOnBothSidesOfZeroAndLabelledWhereTheyCross) {
    const DebugGrid::Plan plan = DebugGrid::plan({-400.0f, -400.0f, 800.0f, 800.0f});
    // Toward zero minus one: -400/32 = -12.5 -> -12 -> first column -13; 400/32 -> 12 + 2: up to 13.
    for (const auto& [tile, major] : {std::pair{0, true}, std::pair{-10, true}, std::pair{10, true}, std::pair{-13, false},
                                      std::pair{-1, false}, std::pair{12, false}}) {
        const DebugGrid::Line* line = vertical_at(plan, static_cast<float>(tile * 32));
        ASSERT_NE(line, nullptr) << tile;
        EXPECT_EQ(line->width, major ? 1.0f : 0.5f) << tile;
        EXPECT_EQ(line->color, major ? DebugGrid::GRID_COLOR_MAJOR : DebugGrid::GRID_COLOR) << tile;
    }
    // Columns -13 to 13 are drawn, so 14 on either side is the first one that must be missing.
    EXPECT_EQ(vertical_at(plan, -14 * 32.0f), nullptr);
    EXPECT_EQ(vertical_at(plan, 14 * 32.0f), nullptr);
    const auto label = std::find_if(plan.labels.begin(), plan.labels.end(), [](const auto& l) { return l.text == "-10,0"; });
    ASSERT_NE(label, plan.labels.end());
    // The label is set off from its crossing by (2, 12): tile -10 starts at -320, which gives
    // -318, and row 0 gives 12.
    EXPECT_EQ(label->at, (engine::Vector2{-318.0f, 12.0f}));
    EXPECT_EQ(label->size, 8);
}

TEST(DebugGridPlan, TheChunkLabelSitsAtTheViewsCornerWithinItsChunk) {
    struct Case {
        engine::Vector2 view_at;
        const char* chunk;
        engine::Vector2 label;
    };
    // A chunk is 1024 px: the label follows the view's top-left, clamped to [+6, -90] and [+18, -6].
    for (const Case& c : {Case{{100.0f, 100.0f}, "chunk 0,0", {106.0f, 118.0f}}, Case{{-50.0f, -50.0f}, "chunk 0,0", {6.0f, 18.0f}},
                          Case{{-50.0f, -50.0f}, "chunk -1,-1", {-90.0f, -32.0f}},
                          Case{{1000.0f, 1020.0f}, "chunk 0,0", {934.0f, 1018.0f}}}) {
        // From (1000, 1020) the label would sit at (1006, 1038), but the chunk's limits pull it
        // back to 1024 - 90 = 934 and 1024 - 6 = 1018. The view at (-50, -50) reaches into several
        // chunks, so labels are looked up by name and not by position in the list.
        const DebugGrid::Plan plan = DebugGrid::plan({c.view_at, {100.0f, 100.0f}});
        const auto chunk = std::find_if(plan.labels.begin(), plan.labels.end(), [&](const auto& l) { return l.text == c.chunk; });
        ASSERT_NE(chunk, plan.labels.end()) << c.chunk;
        EXPECT_EQ(chunk->at, c.label) << c.chunk << " from " << c.view_at.x;
        EXPECT_EQ(chunk->size, 12);
    }
    // This view lies wholly below zero, from -10 to -5. Rounding toward zero would name chunk 0,0
    // here. Size 12 picks out chunk labels, since tile labels have size 8.
    const DebugGrid::Plan below = DebugGrid::plan({{-10.0f, -10.0f}, {5.0f, 5.0f}});
    const auto named = std::find_if(below.labels.begin(), below.labels.end(), [](const auto& l) { return l.size == 12; });
    ASSERT_NE(named, below.labels.end());
    EXPECT_EQ(named->text, "chunk -1,-1");
}

TEST(DebugGridPlan, FarOutOnlyChunksAreDrawn) {
    const DebugGrid::Plan plan = DebugGrid::plan({0.0f, 0.0f, 20000.0f, 20000.0f});
    EXPECT_TRUE(std::all_of(plan.lines.begin(), plan.lines.end(), [](const auto& l) { return l.width == 2.0f; }));
    // Needed beside the check above, which would also hold for an empty list.
    EXPECT_FALSE(plan.lines.empty());
}

TEST(DebugGridNode, DrawsNothingWithoutACameraAndPicksOneUpLater) {
    engine::SceneTree tree;
    engine::Viewport::of_tree(&tree)->set_size({640, 360});
    auto* grid = tree.get_root()->add_new<DebugGrid>();
    tree.step(0.016);
    grid->update_draw();
    // This first draw finds no camera. The grid must look again later and not settle for the miss.
    EXPECT_EQ(grid->counts().tile + grid->counts().strong + grid->counts().chunk, 0);
    auto* camera = tree.get_root()->add_new<engine::Camera2D>("Camera");
    camera->set_position({320.0f, 180.0f});
    camera->set_zoom({2.0f, 2.0f});
    camera->make_current();
    tree.step(0.016);
    grid->update_draw();
    EXPECT_GT(grid->counts().tile, 0);
    // Zoom 2 halves the 640 by 360 viewport to 320 by 180. Centred on (320, 180), the view starts
    // at (160, 90).
    EXPECT_EQ(grid->view(), (engine::Rect2{160.0f, 90.0f, 320.0f, 180.0f}));
}

TEST(GridOverlayPlan, NoTileGridAtAFarZoomAndChunksEitherWay) {
    game::GridOverlay overlay;
    // Only the chunk grid is switched on here; the tile lines expected below come with the
    // overlay's defaults.
    overlay.show_chunk_grid = true;
    const game::GridOverlay::Plan near = overlay.plan({0.0f, 0.0f}, 1.0f, {640.0f, 360.0f});
    EXPECT_GT(near.tile_lines, 0);
    EXPECT_GT(near.chunk_lines, 0);
    const game::GridOverlay::Plan far = overlay.plan({0.0f, 0.0f}, 0.15f, {640.0f, 360.0f});
    EXPECT_EQ(far.tile_lines, 0);
    EXPECT_GT(far.chunk_lines, 0);
    ASSERT_FALSE(far.labels.empty());
    const auto origin = std::find_if(far.labels.begin(), far.labels.end(), [](const auto& l) { return l.second == "Chunk: 0, 0"; });
    ASSERT_NE(origin, far.labels.end());
    // The offset is 10 pixels on screen, so in world units it is divided by the zoom: 10 / 0.15 is
    // about 66.67.
    EXPECT_NEAR(origin->first.x, 10.0f / 0.15f, 1e-3);
}

}  // namespace
