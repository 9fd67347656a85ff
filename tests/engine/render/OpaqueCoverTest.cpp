// Under a layer that hides the whole view the world is drawn unseen: the frame looks the same,
// the views outside the cover keep their pictures unwritten, a view inside it still draws, and
// the frame after the cover goes shows the world as a whole redraw does, also in a window that
// keeps its back buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/render/CanvasLayer.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite2D.h"
#include "engine/render/Texture.h"
#include "engine/render/SubViewport.h"
#include "engine/render/Viewport.h"
#include "engine/render/ViewportTexture.h"
#include "engine/render/Renderer.h"
#include "tests/support/render/BackBufferStandIn.h"
#include "tests/support/render/RenderTestKit.h"
#include "tests/support/render/WindowStandIn.h"

using namespace engine;

namespace {

using Box = testkit::FilledBox;

const Color COVER_GREY{0.5f, 0.5f, 0.5f, 1.0f};

bool near(const Color& a, const Color& b) {
    const float tolerance = 1.5f / 255.0f;
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

// The window (96 x 32): the world's own box, and "Heights" (an off-screen view drawn every
// frame, 32 x 32) shown at its left. The cover, when added, is an opaque grey over all of it
// with "Badge" (a view of its own, 8 x 8) shown inside it, and a box on a layer above it.
class OpaqueCover : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << gl.error;
        Viewport& root = *Viewport::of_tree(&tree);
        root.set_size({96, 32});
        root.set_clear_color({0, 0, 0, 1});
        heights = tree.get_root()->add_new<SubViewport>("Heights");
        heights->set_size({32, 32});
        heights->set_update_mode(SubViewport::UpdateMode::ALWAYS);
        heights->set_clear_color({0, 0, 0.2f, 1});
        in_heights = heights->add_new<Box>("Moving", Rect2{0, 0, 6, 6}, Color{1, 0.5f, 0, 1});
        in_heights->set_position({4, 4});
        auto* shown = tree.get_root()->add_new<Sprite2D>("Shown");
        shown->set_texture(heights->get_texture());
        shown->set_centered(false);
        in_world = tree.get_root()->add_new<Box>("World", Rect2{0, 0, 10, 10}, Color{0, 1, 0, 1});
        in_world->set_position({50, 10});
        gl.renderer->set_skip_repeated_frames(true);
    }

    void add_cover() {
        cover = tree.get_root()->add_new<CanvasLayer>("Cover");
        cover->set_layer(10);
        cover->add_new<Box>("Grey", Rect2{0, 0, 96, 32}, COVER_GREY);
        badge = cover->add_new<SubViewport>("Badge");
        badge->set_size({8, 8});
        badge->set_update_mode(SubViewport::UpdateMode::ALWAYS);
        badge->set_clear_color({0, 0, 0, 1});
        in_badge = badge->add_new<Box>("Dot", Rect2{0, 0, 2, 2}, Color{1, 0, 0, 1});
        auto* shown = cover->add_new<Sprite2D>("BadgeShown");
        shown->set_texture(badge->get_texture());
        shown->set_centered(false);
        shown->set_position({80, 20});
        auto* above = tree.get_root()->add_new<CanvasLayer>("Above");
        above->set_layer(20);
        above->add_new<Box>("Mark", Rect2{88, 2, 4, 4}, Color{1, 1, 1, 1});
    }

    Image draw() {
        gl.renderer->draw_frame(tree);
        return gl.renderer->capture_frame();
    }

    testkit::HeadlessGL gl = testkit::make_headless_gl();
    SceneTree tree;
    SubViewport* heights = nullptr;
    SubViewport* badge = nullptr;
    CanvasLayer* cover = nullptr;
    Box* in_heights = nullptr;
    Box* in_world = nullptr;
    Box* in_badge = nullptr;
};

}  // namespace

TEST_F(OpaqueCover, UnderItTheFrameIsTheSameAndOnlyTheViewsOutsideItKeepTheirPicturesUnwritten) {
    draw();
    add_cover();
    draw();
    const std::uint64_t bytes_before = gl.renderer->get_stats().texture_bytes;
    const Image heights_before = heights->get_texture()->get_image();

    Viewport::of_tree(&tree)->set_opaque_cover(cover);
    in_heights->set_position({14, 14});
    in_badge->set_position({5, 5});
    // A new picture in the world under the cover is sent all the same.
    auto* arrived = tree.get_root()->add_new<Sprite2D>("Arrived");
    arrived->set_texture(Texture::create(Image(16, 16, Image::Format::RGBA8)));
    arrived->set_position({60, 16});
    const Image unseen = draw();
    EXPECT_EQ(gl.renderer->get_stats().texture_bytes, bytes_before + 16 * 16 * 4) << "unseen draws are still sent";
    EXPECT_EQ(heights->get_texture()->get_image().get_data(), heights_before.get_data())
        << "a view outside the cover was written";
    // The badge inside the cover drew its moved dot; the mark above the cover shows.
    EXPECT_TRUE(near(unseen.get_pixel(85, 25), Color(1, 0, 0, 1)));
    EXPECT_TRUE(near(unseen.get_pixel(89, 3), Color(1, 1, 1, 1)));
    EXPECT_TRUE(near(unseen.get_pixel(20, 20), COVER_GREY));

    // The same frame drawn seen, by a renderer that forgot what it showed.
    Viewport::of_tree(&tree)->set_opaque_cover(nullptr);
    gl.renderer->set_skip_repeated_frames(true);
    EXPECT_EQ(draw().get_data(), unseen.get_data());
    EXPECT_NE(heights->get_texture()->get_image().get_data(), heights_before.get_data());
}

TEST_F(OpaqueCover, TheFrameAfterItGoesShowsTheWorldAsAWholeRedrawDoes) {
    struct Case {
        const char* name;
        Vector2 world_move, heights_move;
        int covered_frames;
    };
    const std::vector<Case> cases = {
        {"nothing moved under it", {0, 0}, {0, 0}, 3},
        {"the world's box moved", {-20, 4}, {0, 0}, 2},
        {"the view's box moved", {0, 0}, {9, 12}, 2},
        {"both moved, one covered frame", {5, -6}, {-3, 7}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        draw();
        add_cover();
        Viewport::of_tree(&tree)->set_opaque_cover(cover);
        for (int frame = 0; frame < c.covered_frames; ++frame) {
            in_world->set_position(in_world->get_position() + c.world_move);
            in_heights->set_position(in_heights->get_position() + c.heights_move);
            draw();
        }
        tree.get_root()->remove_child(cover).reset();
        tree.get_root()->remove_child(tree.get_root()->find_child("Above", false)).reset();
        EXPECT_EQ(Viewport::of_tree(&tree)->get_opaque_cover(), nullptr);
        const Image first = draw();
        EXPECT_FALSE(near(first.get_pixel(20, 20), COVER_GREY));
        gl.renderer->set_skip_repeated_frames(true);
        EXPECT_EQ(first.get_data(), draw().get_data());
        // The next frame, unchanged, repeats the window's picture.
        gl.renderer->draw_frame(tree);
        EXPECT_TRUE(gl.renderer->get_stats().repeated);
    }
}

TEST(OpaqueCoverInAWindow, AWindowThatKeepsItsBackBufferHoldsEachFrameUnderTheCoverAndTheWorldAfterIt) {
    testkit::HeadlessGL gl = testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    testkit::BackBufferStandIn window(*gl.context, Vector2i{96, 32});
    std::unique_ptr<Renderer> renderer = Renderer::create_gl(window);
    ASSERT_TRUE(renderer);
    renderer->set_skip_repeated_frames(true);
    SceneTree tree;
    Viewport& root = *Viewport::of_tree(&tree);
    root.set_size({96, 32});
    root.set_clear_color({0, 0, 0, 1});
    auto* mover = tree.get_root()->add_new<Box>("Mover", Rect2{0, 0, 6, 6}, Color{1, 0.5f, 0, 1});
    const auto frame = [&] {
        renderer->draw_frame(tree);
        return window.back_buffer();
    };
    frame();
    auto* cover = tree.get_root()->add_new<CanvasLayer>("Cover");
    cover->set_layer(10);
    auto* grey = cover->add_new<Box>("Grey", Rect2{0, 0, 96, 32}, COVER_GREY);
    root.set_opaque_cover(cover);
    for (const Vector2 to : {Vector2{10, 4}, Vector2{30, 20}}) {
        mover->set_position(to);
        grey->paint(to.x > 20 ? Color{0.4f, 0.4f, 0.4f, 1} : COVER_GREY);
        const Image covered = frame();
        EXPECT_EQ(covered.get_data(), renderer->capture_frame().get_data());
        EXPECT_FALSE(near(covered.get_pixel(32, 22), Color(1, 0.5f, 0, 1)));
    }
    tree.get_root()->remove_child(cover).reset();
    const Image after = frame();
    EXPECT_TRUE(near(after.get_pixel(32, 22), Color(1, 0.5f, 0, 1)));
    EXPECT_TRUE(near(after.get_pixel(60, 10), Color(0, 0, 0, 1)));
    EXPECT_EQ(after.get_data(), renderer->capture_frame().get_data());
    renderer->detach();
}

TEST(OpaqueCoverLargeViews, TheirTargetsAreMadeOverFramesUnderItAndTheyShowAsAWholeRedrawDoes) {
    testkit::HeadlessGL gl = testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    constexpr std::size_t SHARE = 256 * 1024;
    gl.renderer->set_upload_frame_bytes(SHARE);
    // Two views of 1.25 MiB each (past the size that always goes), each shown small in the window.
    const auto build = [](SceneTree& tree) {
        Viewport& root = *Viewport::of_tree(&tree);
        root.set_size({96, 32});
        root.set_clear_color({0, 0, 0, 1});
        root.set_spread_new_pictures(true);
        const Color colours[] = {{1, 0.5f, 0, 1}, {0, 0.5f, 1, 1}};
        for (int i = 0; i < 2; ++i) {
            auto* view = tree.get_root()->add_new<SubViewport>("Large" + std::to_string(i));
            view->set_size({640, 512});
            view->set_update_mode(SubViewport::UpdateMode::ALWAYS);
            view->set_clear_color({0, 0, 0.2f, 1});
            view->add_new<Box>("Box", Rect2{100, 100, 300, 200}, colours[i]);
            auto* shown = tree.get_root()->add_new<Sprite2D>();
            shown->set_texture(view->get_texture());
            shown->set_centered(false);
            shown->set_scale({32.0f / 640, 32.0f / 512});
            shown->set_position({40.0f * i, 0});
            // A look of its own: what reads the waiting view draws no look of the other's.
            if (i == 1) shown->set_material(std::make_shared<Material>(BlendMode::ADD));
        }
    };
    SceneTree covered;
    build(covered);
    auto* cover = covered.get_root()->add_new<CanvasLayer>("Cover");
    cover->set_layer(10);
    cover->add_new<Box>("Grey", Rect2{0, 0, 96, 32}, COVER_GREY);
    Viewport::of_tree(&covered)->set_opaque_cover(cover);
    // The first view's target is the frame's first; the second's waits, and the cover goes first.
    gl.renderer->draw_frame(covered);
    EXPECT_EQ(gl.renderer->uploads_pending(), 1u);
    EXPECT_TRUE(near(gl.renderer->capture_frame().get_pixel(52, 12), COVER_GREY));
    const std::size_t looks = gl.renderer->looks_drawn();
    covered.get_root()->remove_child(cover).reset();
    gl.renderer->draw_frame(covered);
    EXPECT_EQ(gl.renderer->uploads_pending(), 0u);
    EXPECT_EQ(gl.renderer->looks_drawn(), looks) << "a look the frame under the cover did not draw";
    const Image shown = gl.renderer->capture_frame();

    // The same views drawn seen from their first frame.
    SceneTree whole;
    build(whole);
    gl.renderer->draw_frame(whole);
    const Image expected = gl.renderer->capture_frame();
    ASSERT_TRUE(near(expected.get_pixel(12, 12), Color(1, 0.5f, 0, 1)));
    ASSERT_TRUE(near(expected.get_pixel(52, 12), Color(0, 0.5f, 1, 1)));
    EXPECT_EQ(shown.get_data(), expected.get_data());
}
