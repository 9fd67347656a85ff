// The map-object self-check's own rules: its one optional argument, the names of its
// pictures, where a needle stands in the drawing order, the blocks it cuts from a sheet
// and the fixture definitions it hands to the catalogue.

#include "tools/dev/sprite_object_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/render/Image.h"
#include "src/world/sprite_object_def.h"

namespace {

using engine::Color;
using engine::Image;
using tools::SpriteObjectCapture;

TEST(SpriteObjectCaptureTest, APicturePathThatIsNotAnAbsolutePngPathStopsWithTwoBeforeAnythingIsBuilt) {
    engine::SceneTree tree;
    // Two relative paths, a wrong extension, no extension, and a name that is nothing but the
    // extension.
    for (const char* word : {"layer.png", "relative/layer.png", "/tmp/layer.jpg", "/tmp/layer", "/tmp/.png"}) {
        std::vector<std::string> out, err;
        // The sinks copy each line into a string, because a string_view owns no text and may
        // outlive what it points to.
        tools::ToolRun run{tree, {word}, [&](std::string_view l) { out.emplace_back(l); },
                           [&](std::string_view l) { err.emplace_back(l); }};
        EXPECT_EQ(SpriteObjectCapture().run(run), tools::TOOL_USAGE) << word;
        ASSERT_EQ(err.size(), 1u) << word;
        EXPECT_EQ(err[0].rfind("Usage: sprite_object_capture", 0), 0u) << err[0];
        EXPECT_TRUE(out.empty()) << word;
        // The scene root has no children, so the argument was refused before any node was added.
        EXPECT_EQ(tree.get_root()->get_child_count(), 0) << word;
    }
}

TEST(SpriteObjectCaptureTest, WithoutTheCatalogueTheRunFailsWithOneLine) {
    engine::SceneTree tree;
    std::vector<std::string> err;
    // The path is valid and the second word is not objected to, so the run gets past its arguments
    // and stops at the catalogue, which this bare tree lacks. Hence TOOL_FAILED and not
    // TOOL_USAGE.
    tools::ToolRun run{tree, {"/tmp/layer.png", "ignored"}, [](std::string_view) {},
                       [&](std::string_view l) { err.emplace_back(l); }};
    EXPECT_EQ(SpriteObjectCapture().run(run), tools::TOOL_FAILED);
    EXPECT_EQ(err, (std::vector<std::string>{
                       "SPRITE_OBJECTS FAIL: the map-object catalogue (SpriteObjectDB) is not running"}));
}

TEST(SpriteObjectCaptureTest, PicturesAreNumberedBeforeTheExtension) {
    EXPECT_EQ(SpriteObjectCapture::picture_path("/tmp/layer.png", 1), "/tmp/layer_1.png");
    // Only the dot in the file name counts, not the one in the folder a.b.
    EXPECT_EQ(SpriteObjectCapture::picture_path("/tmp/a.b/layer.png", 4), "/tmp/a.b/layer_4.png");
    // With no extension to put back, the number is followed by a bare dot. run() refuses such a
    // path before it gets this far.
    EXPECT_EQ(SpriteObjectCapture::picture_path("/tmp/layer", 2), "/tmp/layer_2.");
}

TEST(SpriteObjectCaptureTest, ANeedleStandsWhereTheFirstNameHoldingItIs) {
    // The needle may be any part of a name. "obj_900002" is also found inside "obj_9000021_1_1",
    // but that stands at 3 and the first match at 2 wins.
    const std::vector<std::string> order{"obj_900003_10_13", "postać", "obj_900002_11_11", "obj_9000021_1_1"};
    EXPECT_EQ(SpriteObjectCapture::index_of(order, "obj_900002"), 2);
    EXPECT_EQ(SpriteObjectCapture::index_of(order, "postać"), 1);
    EXPECT_EQ(SpriteObjectCapture::index_of(order, "obj_900004"), -1);
    EXPECT_EQ(SpriteObjectCapture::index_of({}, "postać"), -1);
}

TEST(SpriteObjectCaptureTest, ABlockIsTheSixtyFourPixelSquareAtItsPlaceOrTheWholeOfASmallSheet) {
    Image sheet(128, 128);
    // Paints the four blocks in different colours, so a block cut from the wrong place shows:
    // column 0, row 1 is (0, 200, 50).
    for (int by = 0; by < 2; ++by)
        for (int bx = 0; bx < 2; ++bx) sheet.fill_rect({bx * 64, by * 64, 64, 64}, Color::from_rgba8(bx * 200, by * 200, 50));
    // Block (0, 1) covers x 0 to 63 and y 64 to 127. Both opposite corners are read below, so a
    // shifted cut would be noticed.
    const Image lower = SpriteObjectCapture::block_of(sheet, {0, 1});
    ASSERT_EQ(lower.get_size(), (engine::Vector2i{64, 64}));
    EXPECT_EQ(lower.get_pixel(0, 0), Color::from_rgba8(0, 200, 50));
    EXPECT_EQ(lower.get_pixel(63, 63), Color::from_rgba8(0, 200, 50));
    // At 48 pixels wide the sheet cannot hold a 64-pixel block, so it comes back whole although
    // row 1 was asked for.
    const Image narrow(48, 128);
    EXPECT_EQ(SpriteObjectCapture::block_of(narrow, {0, 1}).get_size(), (engine::Vector2i{48, 128}));
}

TEST(SpriteObjectCaptureTest, TheFixturesReadAsTheObjectsTheChecksExpect) {
    const engine::Value defs = SpriteObjectCapture::fixture_definitions();
    ASSERT_EQ(defs.size(), 4u);
    using game::SpriteObjectDef;
    // In the order of the definitions; the checks after the loop pick objects by position, so the
    // order is part of what is tested.
    const std::int32_t ids[] = {SpriteObjectCapture::TREE_ID, SpriteObjectCapture::WALL_ID, SpriteObjectCapture::FIRE_ID,
                                SpriteObjectCapture::FIRE_ANIM_ID};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(defs[i].value("id", 0), ids[i]);
        EXPECT_EQ(SpriteObjectDef::size_cells(defs[i]), (engine::Vector2i{2, 2}));
        EXPECT_EQ(SpriteObjectDef::anchor(defs[i]), (engine::Vector2i{1, 1}));
    }
    EXPECT_TRUE(SpriteObjectDef::fades(defs[0]));
    // The wall blocks only cell (1, 1), its anchor, and not its whole 2 by 2 area.
    EXPECT_EQ(SpriteObjectDef::collision(defs[1]), (std::vector<engine::Vector2i>{{1, 1}}));
    EXPECT_EQ(SpriteObjectDef::stance(defs[2]), "ground");
    const engine::Value& lit = defs[3];
    EXPECT_FALSE(SpriteObjectDef::casts_shadow(lit));
    // Seven frames at 5 per second make a loop of 1.4 seconds.
    EXPECT_EQ(SpriteObjectDef::frame_count(lit), 7);
    EXPECT_DOUBLE_EQ(SpriteObjectDef::fps(lit), 5.0);
    const game::ObjectLight light = SpriteObjectDef::light(lit);
    EXPECT_TRUE(light.exists);
    EXPECT_DOUBLE_EQ(light.energy, 1.2);
    EXPECT_TRUE(light.flicker);
    EXPECT_EQ(light.cell, (engine::Vector2i{0, 0}));
    // Passing false leaves the alpha digits out, so six digits are compared.
    EXPECT_EQ(light.color.to_html(false), "ffb765");
}

}  // namespace
