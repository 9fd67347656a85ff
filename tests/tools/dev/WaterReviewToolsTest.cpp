// The water review tools: their argument rules, which materials they collect and freeze,
// the frame-time figures, the pixels the droplets change and the cascade check.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/render/Node2D.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Sprite2D.h"
#include "src/map/shore_tile_layer.h"
#include "src/map/water_effects.h"
#include "tests/src/map/water_fixture.h"
#include "tools/dev/water_map_capture.h"
#include "tools/dev/water_motion_capture.h"
#include "tools/dev/water_splash_capture.h"

namespace {

using tools::WaterMotionCapture;

// Each tool wants an absolute directory first. Only the motion tool takes a second word, and it
// must be exactly "frames": "frame" is refused, and so is anything after it. The splash tool
// refuses even "frames".
TEST(WaterReviewToolsTest, WrongArgumentsEndWithStatusTwoBeforeAnyWork) {
    engine::SceneTree tree;
    // This list is shared by all the cases and never cleared, so its front is the line from the
    // very first one, the map tool without arguments.
    std::vector<std::string> err;
    const struct {
        const char* tool;
        std::vector<std::string> args;
    } cases[] = {
        {"map", {}},           {"map", {"relative/out"}},          {"motion", {}},
        {"motion", {"out"}},   {"motion", {"/tmp/x", "frame"}},    {"motion", {"/tmp/x", "frames", "more"}},
        {"splash", {}},        {"splash", {"/tmp/x", "frames"}},   {"splash", {"rel"}},
    };
    for (const auto& c : cases) {
        tools::ToolRun run{tree, c.args, [](std::string_view) {}, [&](std::string_view l) { err.emplace_back(l); }};
        std::unique_ptr<tools::DevTool> tool;
        // The name is turned into a string first, because comparing two char pointers would
        // compare addresses and not text.
        if (std::string(c.tool) == "map") tool = std::make_unique<tools::WaterMapCapture>();
        else if (std::string(c.tool) == "motion") tool = std::make_unique<WaterMotionCapture>();
        else tool = std::make_unique<tools::WaterSplashCapture>();
        EXPECT_EQ(tool->run(run), tools::TOOL_USAGE) << c.tool << " " << c.args.size();
    }
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.front(), "Pass an output directory after --.");
}

TEST(WaterReviewToolsTest, FrameFiguresDropTheFirstThirtyAndPickIndices65And123) {
    std::vector<double> times;
    // If these were kept they would be the largest of 160 values, and the 95th percentile would
    // land among them and read 1000.
    for (int i = 0; i < 30; ++i) times.push_back(1000.0);  // the settling frames
    // The values 0 to 129 come in falling order, so the figures are right only after sorting.
    // Sorted, each value equals its index: 130 / 2 gives 65, and 0.95 * 130 = 123.5 gives 123.
    for (int i = 129; i >= 0; --i) times.push_back(i);    // 130 measured, out of order
    const auto [median, p95] = WaterMotionCapture::frame_figures(times);
    EXPECT_DOUBLE_EQ(median, 65.0);
    EXPECT_DOUBLE_EQ(p95, 123.0);
    // Three times are fewer than the thirty that are dropped, so no frame is left to measure and
    // both figures are zero.
    EXPECT_EQ(WaterMotionCapture::frame_figures({1, 2, 3}), (std::pair{0.0, 0.0}));
}

TEST(WaterReviewToolsTest, MaterialsAreCollectedOnceNodeFirstAndTheWaterTimeReachesOnlyTimedOnes) {
    engine::SceneTree tree;
    auto tiles = waterfix::make_tileset();
    waterfix::add_source(*tiles, 0, waterfix::row_picture(2, {0.1f, 0.3f, 0.5f, 1.0f}), {1, 1});
    game::WaterEffects::prime_source(*tiles, 0);
    auto* root = tree.get_root()->add_new<engine::Node2D>("View");
    auto* shore = root->add_new<game::ShoreTileLayer>("GroundOverlay");
    shore->set_tile_set(tiles);
    // The cells alternate between tiles 0 and 1, so each tile's material is met twice and must be
    // listed once.
    for (int x = 0; x < 4; ++x) shore->set_cell({x, 0}, 0, {x % 2, 0});  // two tiles, many cells
    const auto surface = std::static_pointer_cast<engine::ShaderMaterial>(waterfix::tile(*tiles, 0, 0)->get_material());
    shore->set_material(surface);  // the same material on the node as well
    // Marking a ground cell makes the layer build a shore variant, a separate material that no
    // tile holds. The collector has to find it in the layer's own list.
    shore->set_shore_ground_cells({{0, 0}});
    auto plain = engine::ShaderMaterial::create(engine::Shader::from_source("plain", "void fragment() {}"));
    root->add_new<engine::Sprite2D>()->set_material(plain);

    const auto materials = WaterMotionCapture::water_materials(root);
    // The order is fixed: the node's own material, then those of its tiles, then the shore
    // variants, then the next node. The shared material therefore comes first and is not repeated
    // when its tile is reached.
    ASSERT_EQ(materials.size(), 4u);  // the shared one, the second tile's, the shore variant, the plain one
    EXPECT_EQ(materials[0], surface);
    EXPECT_EQ(materials[2], shore->_shore_materials.begin()->second.material);
    EXPECT_EQ(materials[3], plain);
    WaterMotionCapture::set_water_time(materials, 64.0);
    EXPECT_FLOAT_EQ(std::get<float>(materials[2]->get_shader_parameter("animation_time")), 64.0f);
    // The plain shader has no animation_time, and setting the water time must not add the
    // parameter to it.
    EXPECT_TRUE(plain->get_parameters().empty());
}

TEST(WaterReviewToolsTest, ChangedPixelsCountTheUnionOfRectanglesOnceAboveTheThreshold) {
    engine::Image off(20, 10);
    off.fill({0.5f, 0.5f, 0.5f, 1.0f});
    engine::Image on = off;
    on.fill_rect({0, 0, 10, 10}, {0.6f, 0.5f, 0.5f, 1.0f});  // a change of 0.1
    on.fill_rect({10, 0, 10, 10}, {0.52f, 0.52f, 0.5f, 1.0f});  // 0.04: below the threshold
    // The rectangles cover columns 0 to 5 and 4 to 9. Together that is 10 columns of 10 rows, or
    // 100 pixels; adding their areas would count columns 4 and 5 twice and give 120.
    EXPECT_EQ(tools::WaterSplashCapture::changed_pixels(on, off, {{0, 0, 6, 10}, {4, 0, 6, 10}}), 100);
    // Of columns 8 to 19 only 8 and 9 changed enough, which makes 20 pixels. The second rectangle
    // lies wholly outside the picture and must be cut away before any pixel is read.
    EXPECT_EQ(tools::WaterSplashCapture::changed_pixels(on, off, {{8, 0, 12, 10}, {-5, -5, 3, 3}}), 20);
}

TEST(WaterReviewToolsTest, TheCascadeIsFoundOnlyWhereALayerUsesItsSource) {
    engine::SceneTree tree;
    auto* root = tree.get_root()->add_new<engine::Node2D>("Map");
    auto* chunk = root->add_new<engine::Node2D>("Chunk");
    auto* layer = chunk->add_new<engine::TileMapLayer>("GroundOverlay3");
    // Another source on a ground overlay is not a cascade. The layer and its name stay the same
    // below and only one cell is added, so the source id alone decides. The layer sits two levels
    // under the root, so the search has to go down through the children.
    layer->set_cell({0, 0}, 2, {0, 0});
    EXPECT_FALSE(tools::WaterMapCapture::has_cascade(root));
    layer->set_cell({3, 1}, tools::WaterMapCapture::CASCADE_SOURCE, {1, 0});
    EXPECT_TRUE(tools::WaterMapCapture::has_cascade(root));
}

}  // namespace
