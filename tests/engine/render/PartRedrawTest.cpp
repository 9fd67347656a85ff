// An off-screen view redrawn only where it changed must hold the very picture a whole redraw
// makes: its own moving items, and a view that marches over another view's picture through the
// reach its material declares.
#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"
#include "engine/render/Node2D.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Sprite2D.h"
#include "engine/render/SubViewport.h"
#include "engine/render/Viewport.h"
#include "engine/render/ViewportTexture.h"
#include "tests/support/render/RenderTestKit.h"
#include "tests/support/render/WindowStandIn.h"

using namespace engine;

namespace {

using Box = testkit::FilledBox;

// "Heights" (64 x 32) holds a still box and a moving one; "March" (32 x 16) keeps, at each of
// its pixels, the brightest of Heights under it and a quarter of Heights above it: a change in
// Heights shows there scaled by a half and swept 4 pixels down. The window shows both.
class PartRedraw : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << gl.error;
        Viewport& root = *Viewport::of_tree(&tree);
        root.set_size({96, 32});
        root.set_clear_color({0, 0, 0, 1});
        heights = tree.get_root()->add_new<SubViewport>("Heights");
        heights->set_size({64, 32});
        heights->set_update_mode(SubViewport::UpdateMode::ALWAYS);
        heights->add_new<Box>("Still", Rect2{40, 4, 8, 8}, Color{0, 0, 1, 1});
        moving = heights->add_new<Box>("Moving", Rect2{0, 0, 6, 6}, Color{1, 0.5f, 0, 1});
        moving->set_position({4, 2});
        march = tree.get_root()->add_new<SubViewport>("March");
        march->set_size({32, 16});
        march->set_update_mode(SubViewport::UpdateMode::ALWAYS);
        marching = ShaderMaterial::create(Shader::from_source(
            "march", "uniform sampler2D src;\n"
                     "void fragment() {\n"
                     "    vec4 best = texture(src, SCREEN_UV);\n"
                     "    for (int i = 1; i <= 4; ++i) best = max(best, 0.8 * texture(src, SCREEN_UV - vec2(0.0, 0.0625 * float(i))));\n"
                     "    COLOR = vec4(best.rgb, 1.0);\n"
                     "}\n"));
        marching->set_shader_parameter("src", std::shared_ptr<const Texture2D>(heights->get_texture()));
        TextureReach reach;
        reach.scale = {0.5f, 0.5f};
        reach.sweep = {0.0f, 4.0f};
        reach.grow = 2.0f;
        marching->set_texture_reach("src", reach);
        auto* cover = march->add_new<Box>("Cover", Rect2{0, 0, 32, 16}, Color{1, 1, 1, 1});
        cover->set_material(marching);
        auto* shown = tree.get_root()->add_new<Sprite2D>("Shown");
        shown->set_texture(march->get_texture());
        shown->set_centered(false);
        shown->set_position({64, 0});
        gl.renderer->set_skip_repeated_frames(true);
    }
    const RenderStats& draw() {
        gl.renderer->draw_frame(tree);
        return gl.renderer->get_stats();
    }

    testkit::HeadlessGL gl = testkit::make_headless_gl();
    SceneTree tree;
    SubViewport* heights = nullptr;
    SubViewport* march = nullptr;
    Box* moving = nullptr;
    std::shared_ptr<ShaderMaterial> marching;
};

}  // namespace

TEST_F(PartRedraw, AViewRedrawnWhereItChangedHoldsThePictureOfAWholeRedraw) {
    draw();
    const Vector2 steps[] = {{1, 0}, {0.5f, 0.25f}, {7, 3}, {0, 9}, {-3, -1}};
    for (const Vector2 step : steps) {
        moving->set_position(moving->get_position() + step);
        const RenderStats& part = draw();
        SCOPED_TRACE(testing::Message() << "box at " << moving->get_position().x << "," << moving->get_position().y);
        EXPECT_EQ(part.partly_redrawn_views, 2u) << "both views draw only a part";
        const Image heights_part = heights->get_texture()->get_image();
        const Image march_part = march->get_texture()->get_image();
        const Image window_part = gl.renderer->capture_frame();

        gl.renderer->set_skip_repeated_frames(true);  // forgets what was shown: all is drawn whole
        const RenderStats& whole = draw();
        EXPECT_EQ(whole.partly_redrawn_views, 0u);
        EXPECT_EQ(heights->get_texture()->get_image().get_data(), heights_part.get_data());
        EXPECT_EQ(march->get_texture()->get_image().get_data(), march_part.get_data());
        EXPECT_EQ(gl.renderer->capture_frame().get_data(), window_part.get_data());
    }
    // Nothing moved: both keep their pictures and the window is not drawn again.
    const RenderStats& still = draw();
    EXPECT_TRUE(still.repeated);
    EXPECT_EQ(still.repeated_views, 2u);
}

TEST_F(PartRedraw, WithoutAReachASampledViewsChangeRedrawsAllTheSamplerCovers) {
    draw();
    marching->clear_texture_reach("src");
    moving->set_position({20, 10});
    const RenderStats& frame = draw();
    EXPECT_EQ(frame.partly_redrawn_views, 1u) << "Heights draws a part, March all of it";
    const Image march_after = march->get_texture()->get_image();
    gl.renderer->set_skip_repeated_frames(true);
    draw();
    EXPECT_EQ(march->get_texture()->get_image().get_data(), march_after.get_data());
}

// A view given a drawn part is cleared and drawn only there, whether frames are compared or not:
// outside it keeps what it held; inside, and all over a part that moved, it holds what a view
// drawn whole of the same items holds.
TEST_F(PartRedraw, AViewDrawnInAPartKeepsWhatItHeldOutsideAndDrawsAllOfAPartThatMoved) {
    auto* whole = tree.get_root()->add_new<SubViewport>("Whole");
    whole->set_size(heights->get_size());
    whole->set_update_mode(SubViewport::UpdateMode::ALWAYS);
    whole->add_new<Box>("Still", Rect2{40, 4, 8, 8}, Color{0, 0, 1, 1});
    auto* follower = whole->add_new<Box>("Moving", Rect2{0, 0, 6, 6}, Color{1, 0.5f, 0, 1});
    const auto differ_in = [](const Image& a, const Image& b, const Rect2i& where, bool inside) {
        int differ = 0;
        for (int y = 0; y < a.get_height(); ++y)
            for (int x = 0; x < a.get_width(); ++x)
                if (where.has_point({x, y}) == inside && a.get_pixel(x, y) != b.get_pixel(x, y)) ++differ;
        return differ;
    };
    struct Step {
        Rect2i part;
        Vector2 box;
    };
    // The box leaves the left half while only the right is drawn; then the part moves left over
    // where the box was (the box still); then the box moves within it, and out of it.
    const Step steps[] = {{{32, 0, 32, 32}, {36, 20}},
                          {{0, 0, 40, 32}, {36, 20}},
                          {{0, 0, 40, 32}, {30, 8}},
                          {{0, 0, 40, 32}, {50, 24}}};
    for (const bool skipping : {true, false}) {
        SCOPED_TRACE(skipping ? "frames compared" : "every frame drawn");
        gl.renderer->set_skip_repeated_frames(skipping);
        heights->set_drawn_part(std::nullopt);
        moving->set_position({4, 2});
        draw();
        for (const Step& step : steps) {
            SCOPED_TRACE(testing::Message() << "part at x " << step.part.position.x << ", box at " << step.box.x);
            const Image before = heights->get_texture()->get_image();
            heights->set_drawn_part(step.part);
            moving->set_position(step.box);
            follower->set_position(step.box);
            draw();
            const Image parted = heights->get_texture()->get_image();
            EXPECT_EQ(differ_in(parted, before, step.part, false), 0) << "outside the part it keeps its picture";
            EXPECT_EQ(differ_in(parted, whole->get_texture()->get_image(), step.part, true), 0)
                << "inside it is the whole view's";
        }
    }
}
