// The smoothing pass follows the pixel-perfect setting: hidden and unhooked while
// it is on, and while off it sends the world's pixel scale (window stretch times
// camera, made positive) only when that scale changes.

#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Viewport.h"
#include "src/core/global.h"
#include "src/game/world_smoothing.h"
#include "tests/support/fixtures/temp_user_folder.h"

namespace {

using engine::Transform2D;
using engine::Vector2;
using game::WorldSmoothing;

// The tree belongs to the fixture and so is new for every test. The smoothing node is left for
// each test to create with start(), since a setting saved before the node exists and one saved
// after it are different cases.
class WorldSmoothingTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testfixture::open_user_folder("world_smoothing");
        global = tree.add_autoload_new<game::Global>("Global");
        view = engine::Viewport::of_tree(&tree);
    }
    void TearDown() override { testfixture::close_user_folder(dir); }

    WorldSmoothing* start() { return tree.get_root()->add_new<WorldSmoothing>(); }
    // Emits the pre-draw signal by hand, so a test decides when a frame happens and needs no real
    // rendering.
    void draw_frame() { view->frame_pre_draw.emit(); }

    std::filesystem::path dir;
    engine::SceneTree tree;
    game::Global* global = nullptr;
    engine::Viewport* view = nullptr;
};

TEST_F(WorldSmoothingTest, PixelPerfectHidesTheLayerAndComputesNothing) {
    WorldSmoothing* smoothing = start();
    EXPECT_EQ(smoothing->get_layer(), 1);
    EXPECT_NE(smoothing->find_child(WorldSmoothing::SURFACE_NAME, false), nullptr);
    EXPECT_FALSE(smoothing->is_visible());
    EXPECT_FALSE(smoothing->is_hooked());
    draw_frame();
    EXPECT_EQ(smoothing->scale_writes(), 0);
    EXPECT_EQ(smoothing->last_pixel_scale(), Vector2());
}

TEST_F(WorldSmoothingTest, SwitchingPixelPerfectOffDuringPlaySendsTheScaleAtOnceAndOnAgainStops) {
    WorldSmoothing* smoothing = start();
    // Both transforms are in place before the switch and no frame is drawn before the checks, so
    // the one write of 2 x 1.25 = 2.5 has to come from the setting change itself.
    view->set_final_transform(Transform2D::scaling({2, 2}));
    view->set_canvas_transform(Transform2D::scaling({1.25f, 1.25f}));
    global->save_graphics_setting("pixel_perfect", false);
    EXPECT_TRUE(smoothing->is_visible());
    EXPECT_TRUE(smoothing->is_hooked());
    EXPECT_EQ(smoothing->material()->get_shader_parameter("world_pixel_scale"), engine::ShaderValue(Vector2(2.5f, 2.5f)));
    EXPECT_EQ(smoothing->scale_writes(), 1);

    // Other settings leave it alone; switching off twice hooks once.
    global->save_graphics_setting("vsync", false);
    global->save_graphics_setting("pixel_perfect", false);
    EXPECT_TRUE(smoothing->is_visible());
    draw_frame();
    draw_frame();
    EXPECT_EQ(smoothing->scale_writes(), 1) << "an unchanged scale is not sent again";

    global->save_graphics_setting("pixel_perfect", true);
    EXPECT_FALSE(smoothing->is_visible());
    EXPECT_FALSE(smoothing->is_hooked());
    // With the stretch still 2 this makes the scale 6, a value not sent before, so a pass that was
    // still hooked would raise the count to 2 on the next frame.
    view->set_canvas_transform(Transform2D::scaling({3, 3}));
    draw_frame();
    EXPECT_EQ(smoothing->scale_writes(), 1);
}

TEST_F(WorldSmoothingTest, TheScaleFollowsTheCameraAndStaysPositiveWhenMirrored) {
    global->save_graphics_setting("pixel_perfect", false);
    WorldSmoothing* smoothing = start();
    // Each row's scale differs from the one before, so each drawn frame must add exactly one
    // write. In the second row -1.5 becomes 1.5; in the third y is -2 x 1.5 = -3, made 3, and the
    // camera's offset (7, 3) has no part in the scale.
    const struct {
        Transform2D stretch, camera;
        Vector2 scale;
    } cases[] = {
        {Transform2D::scaling({2, 2}), Transform2D::scaling({1.25f, 1.25f}), {2.5f, 2.5f}},
        {Transform2D{}, Transform2D::scaling({-1.5f, 1.5f}), {1.5f, 1.5f}},
        {Transform2D::scaling({1, -2}), Transform2D({1.5f, 0}, {0, 1.5f}, {7, 3}), {1.5f, 3.0f}},
    };
    // Read after start(), so that anything the node sent on entering the tree is not counted
    // against the rows.
    int writes = smoothing->scale_writes();
    for (const auto& c : cases) {
        view->set_final_transform(c.stretch);
        view->set_canvas_transform(c.camera);
        draw_frame();
        EXPECT_EQ(smoothing->last_pixel_scale(), c.scale) << c.scale.x << "," << c.scale.y;
        EXPECT_EQ(smoothing->scale_writes(), ++writes);
    }
}

}  // namespace
