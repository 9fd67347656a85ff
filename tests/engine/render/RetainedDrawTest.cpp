// Items whose triangles are kept on the GPU draw exactly the pixels of the streamed path,
// through camera moves and tint changes that need no rebuild, and after a change of their own.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/SceneTree.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/CanvasModulate.h"
#include "engine/render/Node2D.h"
#include "engine/render/Viewport.h"
#include "tests/support/render/RenderTestKit.h"
#include "tests/support/render/PaintedNode.h"

using namespace engine;

namespace {

using Drawer = engine::testkit::PaintedNode;

std::shared_ptr<Texture> checker() {
    Image image(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.set_pixel(x, y, Color{x / 7.0f, y / 7.0f, (x + y) % 2 ? 1.0f : 0.2f, 1});
    return Texture::create(std::move(image));
}

class RetainedDraw : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << gl.error;
        view().set_size({96, 64});
        view().set_clear_color({0.1f, 0.1f, 0.1f, 1});
        view().set_snap_2d_vertices_to_pixel(true);
        // A camera with a half-pixel origin and a zoom of two: the snapping is done where drawn.
        view().set_canvas_transform({{2, 0}, {0, 2}, {3.5f, 2.25f}});
        tint = tree.get_root()->add_new<CanvasModulate>("Tint");
        tint->set_color({0.9f, 0.8f, 1.0f, 1});
        auto texture = checker();
        tiles = tree.get_root()->add_new<Drawer>("Tiles", [texture](CanvasItem& c) {
            c.draw_texture_rect_region(texture, {0, 0, 16, 16}, {0, 0, 8, 8});
            c.draw_texture_rect_region(texture, {16, 0, 8, 8}, {2, 2, 4, 4});
        });
        tiles->set_texture_filter(TextureFilter::NEAREST);
        tiles->set_position({1, 1});
        // A streamed item between two kept ones, on the same texture: the order holds.
        auto* moving = tree.get_root()->add_new<Drawer>("Moving", [texture](CanvasItem& c) {
            c.draw_texture_rect_region(texture, {8, 8, 12, 12}, {4, 0, 4, 4});
        });
        moving->set_texture_filter(TextureFilter::NEAREST);
        auto* faded = tree.get_root()->add_new<Node2D>("Faded");
        faded->set_modulate({1, 0.5f, 0.5f, 0.75f});
        shapes = faded->add_new<Drawer>("Shapes", [this](CanvasItem& c) {
            c.draw_circle({30, 16}, 6.5f, shape_colour, true, HAIRLINE_WIDTH, true);
            c.draw_line({2, 28}, {40, 22}, Color{1, 1, 0, 1}, 1.5f, true);
            c.draw_set_transform({4, 0}, 0.0f, {2, 1});
            c.draw_rect({0, 18, 6, 4}, Color{0, 1, 1, 1});
        });
        shapes->set_position({2, 3});
        set_kept(true);
    }
    Viewport& view() { return *Viewport::of_tree(&tree); }
    void set_kept(bool kept) {
        tiles->set_draw_retained(kept);
        shapes->set_draw_retained(kept);
    }
    Image frame() {
        gl.renderer->draw_frame(tree);
        return gl.renderer->capture_frame();
    }
    // The same scene with every item streamed.
    Image streamed() {
        set_kept(false);
        Image image = frame();
        set_kept(true);
        return image;
    }
    static void expect_same(const Image& kept, const Image& streamed) {
        const testkit::ImageDiff diff = testkit::compare_images(kept, streamed, 0);
        EXPECT_TRUE(diff.same_size);
        EXPECT_EQ(diff.pixels_over, 0) << diff.describe();
    }

    testkit::HeadlessGL gl = testkit::make_headless_gl();
    SceneTree tree;
    CanvasModulate* tint = nullptr;
    Drawer* tiles = nullptr;
    Drawer* shapes = nullptr;
    Color shape_colour{0, 1, 0, 1};
};

}  // namespace

TEST_F(RetainedDraw, KeptItemsDrawTheStreamedPixelsAndAMoveOrATintRebuildsNothing) {
    const Image reference = streamed();
    frame();  // first sight of the drawing: streamed
    const Image built = frame();
    EXPECT_EQ(gl.renderer->get_stats().retained_builds, 2u);
    EXPECT_EQ(gl.renderer->get_stats().retained_items, 2u);
    expect_same(built, reference);
    const Image kept = frame();
    EXPECT_EQ(gl.renderer->get_stats().retained_builds, 0u);
    EXPECT_EQ(gl.renderer->get_stats().retained_items, 2u);
    expect_same(kept, reference);
    // The counts of a kept frame are those of a streamed one.
    const RenderStats kept_stats = gl.renderer->get_stats();
    streamed();
    EXPECT_EQ(kept_stats.primitives, gl.renderer->get_stats().primitives);
    EXPECT_EQ(kept_stats.objects, gl.renderer->get_stats().objects);
    EXPECT_EQ(kept_stats.commands, gl.renderer->get_stats().commands);

    // The camera walks and the day darkens: the kept triangles are drawn where they now are.
    view().set_canvas_transform({{2, 0}, {0, 2}, {-5.5f, 7.75f}});
    tint->set_color({0.5f, 0.6f, 0.9f, 1});
    const Image moved = frame();
    EXPECT_EQ(gl.renderer->get_stats().retained_builds, 0u);
    EXPECT_EQ(gl.renderer->get_stats().retained_items, 2u);
    expect_same(moved, streamed());
}

TEST_F(RetainedDraw, AChangedItemStreamsOnceThenIsTheOnlyOneRebuilt) {
    frame();
    frame();
    frame();
    shape_colour = Color{1, 0, 1, 1};
    shapes->queue_redraw();
    const Image changed = frame();
    EXPECT_EQ(gl.renderer->get_stats().retained_items, 1u);  // the changed one streams
    EXPECT_EQ(gl.renderer->get_stats().retained_builds, 0u);
    const Image rebuilt = frame();
    EXPECT_EQ(gl.renderer->get_stats().retained_builds, 1u);
    EXPECT_EQ(gl.renderer->get_stats().retained_items, 2u);
    const Image reference = streamed();
    expect_same(changed, reference);
    expect_same(rebuilt, reference);
    // The new colour is drawn (the circle's centre: canvas 2 x (32, 19) + origin): magenta
    // through the parent's and the canvas's tints, not the green it was.
    const Color centre = rebuilt.get_pixel(67, 40);
    EXPECT_GT(centre.b, 0.3f);
    EXPECT_LT(centre.g, 0.1f);
}

TEST_F(RetainedDraw, KeptTrianglesPastTheBuffersFirstSizeGrowItAmidAFrameAndStreamedOnesAfterStayRight) {
    // A streamed item still waiting in the batcher, more kept vertices than the buffer first
    // holds, then a streamed item drawn after them.
    tree.get_root()->add_new<Drawer>("Sent", [](CanvasItem& c) { c.draw_rect({40, 2, 10, 20}, Color{1, 0.5f, 0, 1}); });
    auto texture = checker();
    tree.get_root()->add_new<Drawer>("Waiting", [texture](CanvasItem& c) {
        c.draw_texture_rect_region(texture, {30, 20, 16, 8}, {0, 0, 8, 4});
    });
    auto* many = tree.get_root()->add_new<Drawer>("Many", [](CanvasItem& c) {
        for (int i = 0; i < 18000; ++i) {
            const float x = static_cast<float>(i % 48), y = static_cast<float>(i / 48 % 32);
            c.draw_rect({x, y, 1, 1}, Color{x / 48.0f, y / 32.0f, static_cast<float>(i % 3) / 2.0f, 1});
        }
    });
    many->set_draw_retained(true);
    tree.get_root()->add_new<Drawer>("After", [](CanvasItem& c) { c.draw_rect({10, 10, 12, 6}, Color{1, 1, 1, 1}); });
    frame();
    const Image grown = frame();
    EXPECT_EQ(gl.renderer->get_stats().retained_builds, 3u);
    many->set_draw_retained(false);
    const Image reference = streamed();
    expect_same(grown, reference);
    many->set_draw_retained(true);
    expect_same(frame(), reference);
}

namespace {

// The view rows and figures are drawn in: a zooming camera with a half-pixel origin, snapping.
void set_up_rows_view(Viewport& view) {
    view.set_size({96, 80});
    view.set_clear_color({0.1f, 0.1f, 0.1f, 1});
    view.set_snap_2d_vertices_to_pixel(true);
    view.set_canvas_transform({{2, 0}, {0, 2}, {3.5f, 2.25f}});
}

// The rows kept or streamed, drawn until kept ones are kept (once drawn the same twice): the
// picture and the frame's counts.
std::pair<Image, RenderStats> draw_rows(testkit::HeadlessGL& gl, SceneTree& tree, const std::vector<Drawer*>& rows,
                                        bool kept) {
    for (Drawer* row : rows) row->set_draw_retained(kept);
    for (int i = 0; i < 3; ++i) gl.renderer->draw_frame(tree);
    return {gl.renderer->capture_frame(), gl.renderer->get_stats()};
}

// Rows of kept props with a streamed figure after each, as characters stand among map
// objects in depth order: where a figure and the next row do not touch, the rows go out in
// one draw and the figures in another; where they overlap nothing moves. Either way the
// picture is the all-streamed one, under a zooming camera with snapping.
TEST(RetainedOrder, KeptRowsAndStreamedFiguresPassEachOtherOnlyWhereTheyDoNotTouch) {
    testkit::HeadlessGL gl = testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    SceneTree tree;
    set_up_rows_view(*Viewport::of_tree(&tree));
    const auto props = checker(), figures = checker();
    float figure_x = 30;
    std::vector<Drawer*> rows;
    for (int r = 0; r < 4; ++r) {
        const float y = static_cast<float>(r) * 8;
        rows.push_back(tree.get_root()->add_new<Drawer>("Row", [props, y](CanvasItem& c) {
            c.draw_texture_rect_region(props, {0, y, 20, 7}, {0, 0, 8, 3});
        }));
        tree.get_root()->add_new<Drawer>("Figure", [figures, y, &figure_x](CanvasItem& c) {
            c.draw_texture_rect_region(figures, {figure_x, y + 2, 6, 9}, {2, 2, 4, 6}, Color{1, 0.8f, 0.8f, 0.8f});
        });
    }
    const auto draw = [&](bool kept) { return draw_rows(gl, tree, rows, kept); };
    struct Case {
        const char* name;
        float figure_x;
        std::uint64_t draws;
    };
    for (const Case& c : {Case{"beside the rows", 30, 2}, Case{"over the next row", 14, 8}}) {
        figure_x = c.figure_x;
        for (const auto& child : tree.get_root()->children()) static_cast<CanvasItem*>(child.get())->queue_redraw();
        const auto [streamed, streamed_stats] = draw(false);
        const auto [kept, kept_stats] = draw(true);
        EXPECT_EQ(kept_stats.retained_items, 4u) << c.name;
        EXPECT_EQ(kept_stats.draw_calls, c.draws) << c.name;
        const testkit::ImageDiff diff = testkit::compare_images(kept, streamed, 0);
        EXPECT_EQ(diff.pixels_over, 0) << c.name << ": " << diff.describe();
    }
}


// The same rows and figures with the figures' frames copied onto the props' page (a region's
// drawn copy): a row that only a streamed batch of its page could take is streamed with it, so
// figures standing over the next row no longer split the rows and the figures into a draw each
// turn. Figures beside the rows leave the rows kept. Every way, the picture is the one drawn
// with the figures from their own sheet and nothing kept.
TEST(RetainedOrder, RowsAmongFiguresDrawnFromTheRowsPageGoOutWithThemAndDrawTheSamePicture) {
    testkit::HeadlessGL gl = testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    SceneTree tree;
    set_up_rows_view(*Viewport::of_tree(&tree));
    const auto sheet = checker();
    Image page_pixels(32, 16);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) page_pixels.set_pixel(x, y, Color{1 - x / 15.0f, 0.5f, y / 7.0f, 1});
    page_pixels.blit_rect(sheet->image(), {2, 2, 4, 6}, {20, 2});
    const auto page = Texture::create(std::move(page_pixels));
    const auto prop = AtlasTexture::create(page, {0, 0, 8, 3});
    const auto frame = AtlasTexture::create(sheet, {2, 2, 4, 6});
    const auto copy = AtlasTexture::create(page, {20, 2, 4, 6});
    float figure_x = 30;
    std::vector<Drawer*> rows;
    for (int r = 0; r < 4; ++r) {
        const float y = static_cast<float>(r) * 8;
        rows.push_back(tree.get_root()->add_new<Drawer>("Row", [prop, y](CanvasItem& c) {
            c.draw_texture_rect(prop, {0, y, 20, 7});
        }));
        rows.back()->set_texture_filter(TextureFilter::NEAREST);
        auto* figure = tree.get_root()->add_new<Drawer>("Figure", [frame, y, &figure_x](CanvasItem& c) {
            c.draw_texture_rect(frame, {figure_x, y + 2, 6, 9}, false, Color{1, 0.8f, 0.8f, 0.8f});
        });
        figure->set_texture_filter(TextureFilter::NEAREST);
    }
    const auto draw = [&](bool kept) { return draw_rows(gl, tree, rows, kept); };
    struct Case {
        const char* name;
        float figure_x;
        bool copied;
        std::uint64_t draws, kept_rows;
    };
    const Case cases[] = {
        {"over the next row, from their sheet", 14, false, 8, 4},
        {"over the next row, from the rows' page", 14, true, 2, 1},
        {"beside the rows, from the rows' page", 30, true, 2, 4},
    };
    for (const Case& c : cases) {
        figure_x = c.figure_x;
        for (const auto& child : tree.get_root()->children()) static_cast<CanvasItem*>(child.get())->queue_redraw();
        frame->set_drawn_copy(nullptr);
        const auto [reference, reference_stats] = draw(false);
        if (c.copied) frame->set_drawn_copy(copy);
        const auto [kept, kept_stats] = draw(true);
        EXPECT_EQ(kept_stats.draw_calls, c.draws) << c.name;
        EXPECT_EQ(kept_stats.retained_items, c.kept_rows) << c.name;
        const testkit::ImageDiff diff = testkit::compare_images(kept, reference, 0);
        EXPECT_EQ(diff.pixels_over, 0) << c.name << ": " << diff.describe();
    }
}

}  // namespace
