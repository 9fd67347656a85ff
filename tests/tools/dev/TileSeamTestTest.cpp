// The tile seam check's own rules: arguments, the block it cuts from a sheet, the compared
// window and its seam rule, and where it finds the moving sprite's edge.

#include "tools/dev/tile_seam_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/render/Image.h"

namespace {

using engine::Color;
using engine::Image;
using tools::TileSeamTest;

// No argument, a relative path and two arguments are refused alike: the run returns TOOL_USAGE and
// the usage is the one line written. The list is rebuilt for each case, so a second line from one
// run cannot hide behind another's.
TEST(TileSeamTestTest, WrongArgumentsPrintTheUsageAndStopWithTwo) {
    engine::SceneTree tree;
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"relative/out"}, {"/tmp/a", "/tmp/b"}}) {
        std::vector<std::string> err;
        tools::ToolRun run{tree, args, [](std::string_view) {}, [&](std::string_view l) { err.emplace_back(l); }};
        EXPECT_EQ(TileSeamTest().run(run), tools::TOOL_USAGE) << args.size();
        EXPECT_EQ(err, (std::vector<std::string>{"Usage: test_tile_seams -- <absolute-output-directory>"}));
    }
}

TEST(TileSeamTestTest, TheBlockRepeatsOneTileOrSpreadsOverSixteen) {
    // Six by four tiles, each filled with a colour that encodes its column in red and its row in
    // green. Tile (5, 2) is (200, 120, 7), so one pixel is enough to tell which tile was copied.
    Image sheet(6 * 32, 4 * 32);
    for (int ty = 0; ty < 4; ++ty)
        for (int tx = 0; tx < 6; ++tx) sheet.fill_rect({tx * 32, ty * 32, 32, 32}, Color::from_rgba8(tx * 40, ty * 60, 7));
    const auto repeated = TileSeamTest::monolithic_of(sheet, {2, 2}, true);
    ASSERT_TRUE(repeated);
    ASSERT_EQ(repeated->get_size(), (engine::Vector2i{128, 128}));
    // Pixel (100, 5) lies in the block's tile (3, 0). With repetition it must still show sheet
    // tile (2, 2).
    EXPECT_EQ(repeated->get_pixel(100, 5), sheet.get_pixel(2 * 32, 2 * 32));
    const auto spread = TileSeamTest::monolithic_of(sheet, {2, 0}, false);
    ASSERT_TRUE(spread);
    // Without repetition the block's tile offset is added to the start: (2, 0) + (3, 2) gives
    // sheet tile (5, 2), the last column that exists.
    EXPECT_EQ(spread->get_pixel(3 * 32 + 1, 2 * 32 + 1), sheet.get_pixel(5 * 32, 2 * 32));
    EXPECT_FALSE(TileSeamTest::monolithic_of(sheet, {3, 0}, false)) << "columns 3..6 of a 6-tile sheet";
    // A 64-pixel picture holds tiles 0 and 1 in each direction, so tile (2, 2) starts just outside
    // it. Even the repeated form, which needs a single tile, gives no block.
    EXPECT_FALSE(TileSeamTest::monolithic_of(Image(64, 64), {2, 2}, true));
}

// A picture of the background, and a copy with one pixel changed at a chosen place.
Image background() {
    Image picture(TileSeamTest::VIEW_SIZE, TileSeamTest::VIEW_SIZE);
    picture.fill(Color::from_rgba8(38, 60, 36));
    return picture;
}

TEST(TileSeamTestTest, OnlyPixelsInsideTheWindowCountAndTileEdgesAreSeams) {
    const Image reference = background();
    {
        SCOPED_TRACE("equal pictures");
        const auto m = TileSeamTest::compare(reference, reference, {1.5, 0.5});
        EXPECT_EQ(m.changed_pixels, 0);
        EXPECT_EQ(m.max_rgb_mae_255, 0.0);
    }
    // Case (2.25, 0): the block's corner at (60, 60), 288 pixels, margin 5.
    struct Where {
        const char* what;
        int x, y;
        bool counted, seam;
    };
    // At a scale of 2.25 a tile is 32 * 2.25 = 72 pixels wide, so the first inner edge is 72 past
    // the corner. Two world pixels are 4.5 screen pixels, rounded up to the margin of 5: column 4
    // is left out and column 5 is compared.
    const Where places[] = {
        {"inside a tile", 60 + 36, 60 + 36, true, false},
        {"on the edge between the first two tiles", 60 + 72, 60 + 36, true, true},
        {"in the left-out margin", 60 + 4, 60 + 36, false, false},
        {"the first compared column, two world pixels in", 60 + 5, 60 + 36, true, false},
        {"past the block", 60 + 290, 60 + 36, false, false},
    };
    // A counted pixel must raise exactly one of the two averages, seam or interior. One outside
    // the window must raise neither.
    for (const Where& w : places) {
        SCOPED_TRACE(w.what);
        Image tiled = reference;
        tiled.set_pixel(w.x, w.y, {1, 1, 1, 1});
        const auto m = TileSeamTest::compare(reference, tiled, {2.25, 0.0});
        EXPECT_EQ(m.changed_pixels, w.counted ? 1 : 0);
        EXPECT_EQ(m.seam_mae_255 > 0.0, w.counted && w.seam);
        EXPECT_EQ(m.interior_mae_255 > 0.0, w.counted && !w.seam);
    }
    {
        SCOPED_TRACE("alpha is not compared, and half a step is no change");
        Image tiled = reference;
        const Color c = reference.get_pixel(100, 100);
        tiled.set_pixel(100, 100, {c.r, c.g, c.b, 0.0f});
        // One step in one channel, averaged over three, is 1/3 of a step. That stays under the
        // half step that marks a pixel as changed, but the maximum still reports it.
        tiled.set_pixel(101, 100, {c.r + 1.0f / 255, c.g, c.b, 1.0f});  // error 1/3
        const auto m = TileSeamTest::compare(reference, tiled, {2.25, 0.0});
        EXPECT_EQ(m.changed_pixels, 0);
        EXPECT_NEAR(m.max_rgb_mae_255, 1.0 / 3, 1e-3);
    }
}

TEST(TileSeamTestTest, TheSpriteEdgeIsItsLeftmostColumnInTheWindowOr520) {
    Image picture = background();
    // With no sprite colour in the window the answer is the fixed value 520, not an error.
    EXPECT_EQ(TileSeamTest::sprite_edge(picture), 520);
    picture.fill_rect({34, 32, 32, 32}, {1.0f, 0.1f, 0.8f, 1.0f});
    EXPECT_EQ(TileSeamTest::sprite_edge(picture), 34);
    // Columns 20 to 23 have the full sprite colour and would win as leftmost if the search began
    // at the picture's edge.
    picture.fill_rect({20, 32, 4, 32}, {1.0f, 0.1f, 0.8f, 1.0f});  // left of the window
    EXPECT_EQ(TileSeamTest::sprite_edge(picture), 34);
    picture.fill_rect({33, 32, 1, 32}, {0.6f, 0.1f, 0.5f, 1.0f});  // a smeared edge is not the colour
    EXPECT_EQ(TileSeamTest::sprite_edge(picture), 34);
}

}  // namespace
