// The window's frame is drawn into a picture of its own that is kept between frames: a change
// redraws only the parts it touches, and the window gets the kept picture. After any run of
// changes that picture must be the one a whole redraw makes.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/SceneTree.h"
#include "engine/render/FrameRecorder.h"
#include "engine/render/Node2D.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Sprite2D.h"
#include "engine/render/SubViewport.h"
#include "engine/render/Viewport.h"
#include "engine/render/ViewportTexture.h"
#include "tests/support/render/BackBufferStandIn.h"
#include "tests/support/render/RenderTestKit.h"
#include "tests/support/render/WindowStandIn.h"

using namespace engine;

namespace {

using Box = testkit::FilledBox;

// A 128 x 64 window: a backdrop, a box that moves, a lamp in the far corner that changes colour,
// and an off-screen view ("Inner", 16 x 8, its own box moving) shown twice as large through a
// material that says so for its own picture.
class WindowKeptPicture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << gl.error;
        if (keeps_back_buffer) {
            auto keeping = std::make_unique<testkit::BackBufferStandIn>(*gl.context, Vector2i{128, 64});
            back = keeping.get();
            window = std::move(keeping);
        } else {
            window = std::make_unique<testkit::WindowStandIn>(*gl.context, Vector2i{128, 64});
        }
        renderer = Renderer::create_gl(*window);
        ASSERT_TRUE(renderer);
        Viewport& root = *Viewport::of_tree(&tree);
        root.set_size({128, 64});
        root.set_clear_color({0, 0, 0, 1});
        tree.get_root()->add_new<Box>("Backdrop", Rect2{0, 0, 128, 64}, Color{0.2f, 0.3f, 0.1f, 1});
        mover = tree.get_root()->add_new<Box>("Mover", Rect2{0, 0, 6, 6}, Color{1, 0.5f, 0, 0.75f});
        mover->set_position({10, 10});
        lamp = tree.get_root()->add_new<Box>("Lamp", Rect2{118, 54, 6, 6}, Color{1, 1, 0, 1});
        inner = tree.get_root()->add_new<SubViewport>("Inner");
        inner->set_size({16, 8});
        inner->set_update_mode(SubViewport::UpdateMode::ALWAYS);
        inner->set_clear_color({0, 0, 1, 1});
        inner_box = inner->add_new<Box>("InnerBox", Rect2{0, 0, 3, 3}, Color{1, 1, 1, 1});
        auto shown_look = ShaderMaterial::create(Shader::from_source("shown", "void fragment() {}\n"));
        shown_look->set_texture_reach(FrameRecorder::OWN_PICTURE, TextureReach{.scale = {2, 2}, .offset = {64, 8}, .grow = 2.0f});
        shown = tree.get_root()->add_new<Sprite2D>("Shown");
        shown->set_texture(inner->get_texture());
        shown->set_centered(false);
        shown->set_scale({2, 2});
        shown->set_position({64, 8});
        shown->set_material(shown_look);
        renderer->set_skip_repeated_frames(true);
    }
    void TearDown() override { renderer.reset(); }
    const RenderStats& draw() {
        renderer->draw_frame(tree);
        return renderer->get_stats();
    }
    struct Step {
        const char* what;
        std::function<void()> change;
        std::uint64_t parts;  // 0: drawn whole
    };
    [[nodiscard]] std::vector<Step> steps() {
        return {
            {"the box moves a pixel", [&] { mover->set_position({11, 10}); }, 1},
            {"the box moves a part of a pixel and the lamp changes colour, far apart",
             [&] {
                 mover->set_position({11.5f, 10.25f});
                 lamp->paint({0, 1, 1, 1});
             },
             2},
            {"the box jumps across the window", [&] { mover->set_position({40, 40}); }, 1},
            {"the inner view's box moves: only where it shows, twice as large",
             [&] { inner_box->set_position({5, 2}); }, 1},
            {"the inner box and the window's box both move",
             [&] {
                 inner_box->set_position({12, 4});
                 mover->set_position({2, 50});
             },
             2},
            {"an item more: drawn whole",
             [&] { tree.get_root()->add_new<Box>("New", Rect2{30, 2, 4, 4}, Color{1, 0, 1, 1}); }, 0},
            {"the backdrop changes colour: drawn whole",
             [&] { tree.get_root()->get_node_as<Box>("Backdrop")->paint({0.4f, 0.1f, 0.1f, 1}); }, 0},
        };
    }

    bool keeps_back_buffer = false;  // the window stand-in keeps its back buffer
    testkit::BackBufferStandIn* back = nullptr;

    testkit::HeadlessGL gl = testkit::make_headless_gl();
    std::unique_ptr<testkit::WindowStandIn> window;
    std::unique_ptr<Renderer> renderer;
    SceneTree tree;
    Box* mover = nullptr;
    Box* lamp = nullptr;
    SubViewport* inner = nullptr;
    Box* inner_box = nullptr;
    Sprite2D* shown = nullptr;
};

}  // namespace

TEST_F(WindowKeptPicture, AWindowRedrawnInPartsHoldsThePictureOfAWholeRedraw) {
    draw();
    for (const Step& step : steps()) {
        SCOPED_TRACE(step.what);
        step.change();
        const RenderStats& part = draw();
        EXPECT_FALSE(part.repeated);
        EXPECT_FALSE(part.drawn_to_window);
        EXPECT_EQ(part.window_parts, step.parts);
        const Image kept = renderer->capture_frame();

        renderer->set_skip_repeated_frames(true);  // forgets what was shown: all is drawn whole
        EXPECT_EQ(draw().window_parts, 0u);
        EXPECT_EQ(renderer->capture_frame().get_data(), kept.get_data());
    }
}

TEST_F(WindowKeptPicture, AnUnchangedFrameIsNotPresentedAndTheKeptPictureIsGivenAgainNowAndThen) {
    draw();
    const int after_first = window->presented;
    const Image first = renderer->capture_frame();
    for (int i = 0; i < Renderer::MAX_REPEATED_FRAMES; ++i) EXPECT_TRUE(draw().repeated);
    EXPECT_EQ(window->presented, after_first);
    // The window may have lost what it showed: it is given the kept picture, not a new drawing.
    const RenderStats& again = draw();
    EXPECT_FALSE(again.repeated);
    EXPECT_EQ(window->presented, after_first + 1);
    EXPECT_EQ(renderer->capture_frame().get_data(), first.get_data());
    // A change after the rest still draws only its part.
    mover->set_position({20, 20});
    EXPECT_EQ(draw().window_parts, 1u);
    EXPECT_EQ(window->presented, after_first + 2);
    // Changes outside the window draw nothing, and the window is still given its picture now and then.
    auto* outside = tree.get_root()->add_new<Box>("Outside", Rect2{0, 0, 4, 4}, Color{1, 1, 1, 1});
    outside->set_position({300, 10});
    draw();
    const int before_outside = window->presented;
    const Image shown = renderer->capture_frame();
    for (int i = 0; i < Renderer::MAX_REPEATED_FRAMES; ++i) {
        outside->set_position({301.0f + static_cast<float>(i), 10});
        EXPECT_TRUE(draw().repeated);
    }
    EXPECT_EQ(window->presented, before_outside);
    outside->set_position({400, 10});
    EXPECT_FALSE(draw().repeated);
    EXPECT_EQ(window->presented, before_outside + 1);
    EXPECT_EQ(renderer->capture_frame().get_data(), shown.get_data());
}

// Attached to its tree, the renderer gives shaders the tree's stepped time: a look that reads TIME
// moves with each step, redrawing only its own part, and a stopped clock draws the same picture.
TEST_F(WindowKeptPicture, ATimeReadingLookMovesWithTheStepsInItsOwnPartAndStandsStillWhenTheClockStops) {
    const Rect2i glow_area{96, 40, 8, 8};
    auto* glow = tree.get_root()->add_new<Box>("Glow", Rect2{96, 40, 8, 8}, Color{1, 1, 1, 1});
    glow->set_material(ShaderMaterial::create(
        Shader::from_source("glow", "void fragment() { COLOR = vec4(fract(TIME), 0.25, 0.0, 1.0); }\n")));
    renderer->attach(tree);
    tree.step(1.0 / 60);
    Image last = renderer->capture_frame();
    const auto outside_equal = [&](const Image& a, const Image& b) {
        for (int y = 0; y < a.get_height(); ++y)
            for (int x = 0; x < a.get_width(); ++x)
                if (!glow_area.has_point({x, y}) && a.get_pixel(x, y) != b.get_pixel(x, y)) return false;
        return true;
    };
    const struct {
        double delta;
        bool moves;
    } steps[] = {{1.0 / 60, true}, {1.0 / 60, true}, {0.0, false}, {0.0, false}, {0.25, true}, {0.0, false}};
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << "step of " << s.delta << " s");
        tree.step(s.delta);
        const RenderStats& stats = renderer->get_stats();
        const Image now = renderer->capture_frame();
        EXPECT_EQ(stats.repeated, !s.moves);
        EXPECT_EQ(stats.window_parts, s.moves ? 1u : 0u) << "only the look's own part is drawn";
        EXPECT_EQ(now.get_pixel(100, 44) != last.get_pixel(100, 44), s.moves);
        EXPECT_TRUE(outside_equal(now, last));
        last = now;
    }
    renderer->detach();
}

namespace {

// The same window, given a back buffer it keeps: the window's picture lives there, a change is
// drawn straight into it and only the changed parts are shown; it is never swapped.
class WindowKeptBackBuffer : public WindowKeptPicture {
protected:
    WindowKeptBackBuffer() { keeps_back_buffer = true; }
    [[nodiscard]] static std::vector<Rect2i> whole() { return {Rect2i{{0, 0}, {128, 64}}}; }
};

}  // namespace

TEST_F(WindowKeptBackBuffer, AChangeIsDrawnIntoTheBackBufferWhichHoldsAWholeRedrawAndOnlyItsPartsAreShown) {
    const RenderStats& first = draw();
    EXPECT_TRUE(first.drawn_to_window);
    ASSERT_EQ(back->shown.size(), 1u);
    EXPECT_EQ(back->shown.back(), whole());
    EXPECT_EQ(back->back_buffer().get_data(), renderer->capture_frame().get_data());
    for (const Step& step : steps()) {
        SCOPED_TRACE(step.what);
        step.change();
        const std::size_t shown_before = back->shown.size();
        const RenderStats& part = draw();
        EXPECT_FALSE(part.repeated);
        EXPECT_TRUE(part.drawn_to_window);
        EXPECT_EQ(part.window_parts, step.parts);
        ASSERT_EQ(back->shown.size(), shown_before + 1);
        const std::vector<Rect2i>& shown = back->shown.back();
        if (step.parts == 0) {
            EXPECT_EQ(shown, whole());
        } else {
            EXPECT_EQ(shown.size(), step.parts);
            for (const Rect2i& r : shown) {
                EXPECT_TRUE(r.has_area() && r.position.x >= 0 && r.position.y >= 0 && r.position.x + r.size.x <= 128 &&
                            r.position.y + r.size.y <= 64);
                EXPECT_LT(r.size.x * r.size.y, 128 * 64 / 2) << "a part, not the window";
            }
        }
        // capture_frame draws the frame again, whole, into the view's own picture.
        EXPECT_EQ(back->back_buffer().get_data(), renderer->capture_frame().get_data());
    }
    EXPECT_EQ(window->presented, 0) << "never swapped: the back buffer is the kept picture";
}

TEST_F(WindowKeptBackBuffer, AnUnchangedFrameShowsNothingAndTheWholeBackBufferIsShownAgainNowAndThen) {
    draw();
    const Image first = back->back_buffer();
    const std::size_t shown = back->shown.size();
    for (int i = 0; i < Renderer::MAX_REPEATED_FRAMES; ++i) EXPECT_TRUE(draw().repeated);
    EXPECT_EQ(back->shown.size(), shown);
    EXPECT_FALSE(draw().repeated);
    ASSERT_EQ(back->shown.size(), shown + 1);
    EXPECT_EQ(back->shown.back(), whole());
    EXPECT_EQ(back->back_buffer().get_data(), first.get_data());
    EXPECT_EQ(window->presented, 0);
}

// A look that copies the screen, or a drawable of another size, needs the view's own picture: those
// frames go through it and are copied to the back buffer, and the first frame after them is drawn
// whole into the window again.
TEST_F(WindowKeptBackBuffer, FramesThatReadTheScreenGoThroughTheViewsPictureAndTheBackBufferStillHoldsEachFrame) {
    draw();
    auto* copy = tree.get_root()->add_new<Box>("Copy", Rect2{100, 4, 8, 8}, Color{1, 1, 1, 1});
    copy->set_material(ShaderMaterial::create(Shader::from_source(
        "copy", "void fragment() { COLOR = vec4(texture(SCREEN_TEXTURE, SCREEN_UV).bgr, 1.0); }\n")));
    copy->set_visible(false);
    draw();
    const struct {
        const char* what;
        std::function<void()> change;
        bool into_window;
    } cases[] = {
        // A drawable that is not the view's size stretches the view's picture over it.
        {"the drawable is wider than the view and the box moves",
         [&] {
             back->drawable = {130, 64};
             mover->set_position({30, 20});
         },
         false},
        {"it is the view's size again and the box moves",
         [&] {
             back->drawable = {128, 64};
             mover->set_position({31, 21});
         },
         true},
        {"the box moves again", [&] { mover->set_position({32, 21}); }, true},
        {"the copying look comes", [&] { copy->set_visible(true); }, false},
        {"the box moves under it", [&] { mover->set_position({100, 6}); }, false},
        {"the copying look goes", [&] { copy->set_visible(false); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        const RenderStats& stats = draw();
        EXPECT_EQ(stats.drawn_to_window, c.into_window);
        if (back->drawable == Vector2i{128, 64}) {
            EXPECT_EQ(back->back_buffer().get_data(), renderer->capture_frame().get_data());
        }
    }
    EXPECT_EQ(window->presented, 0);
}
