// A window's frame that keeps changing all over is drawn straight into its framebuffer unless a
// shader of the frame reads the screen (that needs the view's own picture); a capture still gets
// the picture.
#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"
#include "engine/render/Node2D.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Viewport.h"
#include "tests/support/render/RenderTestKit.h"
#include "tests/support/render/WindowStandIn.h"

using namespace engine;

namespace {

class Box : public Node2D {
public:
    Box() : Node2D("Box") {}
    void _draw() override { draw_rect({4, 4, 16, 8}, Color{0, 1, 0, 1}); }
};

class WindowPath : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << gl.error;
        window = std::make_unique<testkit::WindowStandIn>(*gl.context, Vector2i{64, 32});
        renderer = Renderer::create_gl(*window);
        ASSERT_TRUE(renderer);
        Viewport::of_tree(&tree)->set_size({64, 32});
        box = tree.get_root()->add_new<Box>();
    }
    void TearDown() override { renderer.reset(); }

    testkit::HeadlessGL gl = testkit::make_headless_gl();
    std::unique_ptr<testkit::WindowStandIn> window;
    std::unique_ptr<Renderer> renderer;
    SceneTree tree;
    Box* box = nullptr;
};

}  // namespace

TEST_F(WindowPath, APlainFrameGoesStraightToTheWindowAndAScreenReadingShaderGetsATarget) {
    // As the client runs it: idle frames are compared and not drawn again.
    // A picture changing all over (its background too) is drawn every frame: into the view's
    // kept picture at first, then, as it keeps changing all over, straight into the window.
    renderer->set_skip_repeated_frames(true);
    for (int i = 0; i < 12; ++i) {
        box->set_position({static_cast<float>(i), 0});
        Viewport::of_tree(&tree)->set_clear_color({0, 0, static_cast<float>(i) / 16.0f, 1});
        renderer->draw_frame(tree);
        EXPECT_EQ(renderer->get_stats().drawn_to_window, i >= Renderer::CHANGED_BEFORE_DIRECT) << "frame " << i;
    }
    EXPECT_EQ(window->presented, 12);

    // A capture draws the same frame into the view's own picture.
    const Image shot = renderer->capture_frame();
    ASSERT_EQ(shot.get_size(), (Vector2i{64, 32}));
    EXPECT_NEAR(shot.get_pixel(20, 6).g, 1.0f, 0.02f);

    box->set_material(ShaderMaterial::create(
        Shader::from_source("reads_screen", "void fragment() { COLOR = texture(SCREEN_TEXTURE, SCREEN_UV); }\n")));
    box->set_position({0, 1});
    renderer->draw_frame(tree);
    EXPECT_FALSE(renderer->get_stats().drawn_to_window);
    EXPECT_EQ(window->presented, 13);
}
