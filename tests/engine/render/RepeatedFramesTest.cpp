// A window frame whose picture did not change is neither drawn nor presented; off-screen views
// whose picture did not change keep the one in their texture. These check that what changes is
// still seen: a moved item, a shader parameter, the time a shader reads, a view's new picture.
#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"
#include "engine/core/Timer.h"
#include "engine/render/Node2D.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Sprite2D.h"
#include "engine/render/SubViewport.h"
#include "engine/render/Viewport.h"
#include "tests/support/render/RenderTestKit.h"

using namespace engine;

namespace {

class Painter : public Node2D {
public:
    Color color{1, 0, 0, 1};
    Rect2 rect{0, 0, 8, 8};
    explicit Painter(std::string name) : Node2D(std::move(name)) {}
    void _draw() override { draw_rect(rect, color); }
    void paint(Color c) {
        color = c;
        queue_redraw();
    }
};

class RepeatedFrames : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << gl.error;
        root().set_size({64, 32});
        root().set_clear_color({0, 0, 0, 1});
        gl.renderer->set_skip_repeated_frames(true);
    }
    Viewport& root() { return *Viewport::of_tree(&tree); }
    const RenderStats& draw() {
        gl.renderer->draw_frame(tree);
        return gl.renderer->get_stats();
    }
    static void expect_pixel(const Image& image, int x, int y, Color want) {
        const Color got = image.get_pixel(x, y);
        EXPECT_NEAR(got.r, want.r, 0.02f) << "at " << x << "," << y;
        EXPECT_NEAR(got.g, want.g, 0.02f) << "at " << x << "," << y;
        EXPECT_NEAR(got.b, want.b, 0.02f) << "at " << x << "," << y;
    }
    // An off-screen view holding one painter, shown by a sprite at x 32 of the window.
    SubViewport* shown_view(Painter*& inside) {
        auto* sub = tree.get_root()->add_new<SubViewport>("Off");
        sub->set_size({8, 8});
        sub->set_update_mode(SubViewport::UpdateMode::ALWAYS);
        inside = sub->add_new<Painter>("Inside");
        auto* sprite = tree.get_root()->add_new<Sprite2D>("Shown");
        sprite->set_texture(sub->get_texture());
        sprite->set_centered(false);
        sprite->set_position({32, 0});
        return sub;
    }

    testkit::HeadlessGL gl = testkit::make_headless_gl();
    SceneTree tree;
};

}  // namespace

TEST_F(RepeatedFrames, AnUnchangedOffScreenViewKeepsItsPictureAndANewOneReachesTheWindow) {
    Painter* inside = nullptr;
    shown_view(inside);
    EXPECT_FALSE(draw().repeated);
    EXPECT_EQ(gl.renderer->get_stats().repeated_views, 0u);
    const RenderStats& still = draw();
    EXPECT_TRUE(still.repeated);
    EXPECT_EQ(still.repeated_views, 1u);
    // After frames that drew nothing, the capture still holds the view's picture.
    expect_pixel(gl.renderer->capture_frame(), 33, 1, {1, 0, 0, 1});

    inside->paint({0, 1, 0, 1});
    const RenderStats& changed = draw();
    EXPECT_FALSE(changed.repeated) << "the window shows the view's new picture";
    EXPECT_EQ(changed.repeated_views, 0u);
    expect_pixel(gl.renderer->capture_frame(), 33, 1, {0, 1, 0, 1});
    EXPECT_TRUE(draw().repeated);
    // An uncovered window has lost its picture: the next frame draws it, the view's texture still holds.
    gl.renderer->forget_shown();
    const RenderStats& exposed = draw();
    EXPECT_FALSE(exposed.repeated);
    EXPECT_EQ(exposed.repeated_views, 1u);
    EXPECT_TRUE(draw().repeated);
}

TEST_F(RepeatedFrames, AShaderIsRedrawnWhenAParameterOrTheTimeItReadsChanges) {
    auto* still = tree.get_root()->add_new<Painter>("Still");
    auto tint = ShaderMaterial::create(Shader::from_source(
        "tint", "uniform vec4 tint : source_color = vec4(1.0);\nvoid fragment() { COLOR = tint; }\n"));
    still->set_material(tint);
    auto* pulse = tree.get_root()->add_new<Painter>("Pulse");
    pulse->set_position({16, 0});
    auto timed = ShaderMaterial::create(Shader::from_source(
        "timed", "void fragment() { COLOR = vec4(fract(TIME), 0.0, 0.0, 1.0); }\n"));

    EXPECT_FALSE(draw().repeated);
    EXPECT_TRUE(draw().repeated) << "a shader that reads no time repeats like plain drawing";
    tint->set_shader_parameter("tint", Color{0, 0, 1, 1});
    EXPECT_FALSE(draw().repeated);
    expect_pixel(gl.renderer->capture_frame(), 2, 2, {0, 0, 1, 1});
    tint->set_shader_parameter("tint", Color{0, 0, 1, 1});  // the same value again
    EXPECT_TRUE(draw().repeated);

    pulse->set_material(timed);
    gl.renderer->set_time(0.25);
    EXPECT_FALSE(draw().repeated);
    EXPECT_TRUE(draw().repeated) << "the same time draws the same picture";
    gl.renderer->set_time(0.5);
    EXPECT_FALSE(draw().repeated);
    expect_pixel(gl.renderer->capture_frame(), 18, 2, {0.5f, 0, 0, 1});
}

TEST_F(RepeatedFrames, TheSceneKeepsRunningWhileFramesAreSkipped) {
    auto* box = tree.get_root()->add_new<Painter>("Box");
    auto* timer = tree.get_root()->add_new<Timer>("Tick");
    timer->set_wait_time(0.5);
    int timeouts = 0;
    timer->timeout.connect([&] { ++timeouts; });
    timer->start();
    gl.renderer->attach(tree);
    int skipped = 0;
    for (int i = 0; i < 70; ++i) {
        tree.step(1.0 / 60);
        if (gl.renderer->get_stats().repeated) ++skipped;
    }
    EXPECT_GE(skipped, 65);
    EXPECT_EQ(timeouts, 2) << "70 steps of 1/60 s, frames drawn or not";
    EXPECT_EQ(gl.renderer->get_stats().frame, 70u);
    // The first step after the skipped ones draws what moved.
    box->set_position({40, 16});
    tree.step(1.0 / 60);
    EXPECT_FALSE(gl.renderer->get_stats().repeated);
    const Image picture = gl.renderer->capture_frame();
    expect_pixel(picture, 42, 18, {1, 0, 0, 1});
    expect_pixel(picture, 2, 2, {0, 0, 0, 1});
    gl.renderer->detach();
}
