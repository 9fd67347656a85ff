// The quads a frame drew, as the floor of a frame benchmark draws them again: one rectangle per
// two triangles, in view pixels, covering what they covered, for streamed and kept items alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/render/DrawnQuads.h"
#include "engine/render/Node2D.h"
#include "engine/render/Texture.h"
#include "engine/render/Viewport.h"
#include "tests/support/render/RenderTestKit.h"
#include "tests/support/render/PaintedNode.h"

using namespace engine;

namespace {

void expect_rect(const Rect2& got, const Rect2& want, const char* what) {
    EXPECT_NEAR(got.position.x, want.position.x, 1e-3f) << what;
    EXPECT_NEAR(got.position.y, want.position.y, 1e-3f) << what;
    EXPECT_NEAR(got.size.x, want.size.x, 1e-3f) << what;
    EXPECT_NEAR(got.size.y, want.size.y, 1e-3f) << what;
}

std::vector<CanvasVertex> at(std::initializer_list<Vector2> points) {
    std::vector<CanvasVertex> vertices;
    for (const Vector2& p : points) vertices.push_back(CanvasVertex{.x = p.x, .y = p.y});
    return vertices;
}

}  // namespace

TEST(DrawnQuads, EachTwoTrianglesBecomeABoxOfTheirAreaAboutTheirCentre) {
    const float half_side = 7.0710678f;  // of a square of area 50
    struct Case {
        const char* what;
        std::vector<CanvasVertex> vertices;
        std::vector<std::uint32_t> indices;
        std::vector<DrawnQuads::Quad> quads;
    } cases[] = {
        {"an upright quad is its own box", at({{10, 20}, {40, 20}, {40, 30}, {10, 30}}), {0, 1, 2, 0, 2, 3},
         {{{10, 20, 30, 10}}}},
        {"a turned quad keeps its area about its centre", at({{50, 40}, {60, 50}, {50, 60}, {40, 50}}),
         {0, 1, 2, 0, 2, 3}, {{{50 - 7.0710678f, 50 - 7.0710678f, 14.142136f, 14.142136f}}}},
        {"a lone triangle is half a quad", at({{0, 0}, {8, 0}, {0, 8}}), {0, 1, 2},
         {{{4 - 2.8284271f, 4 - 2.8284271f, 5.6568542f, 5.6568542f}, true}}},
        {"two quads stay two, in order", at({{0, 0}, {4, 0}, {4, 2}, {0, 2}, {10, 10}, {16, 10}, {16, 13}, {10, 13}}),
         {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}, {{{0, 0, 4, 2}}, {{10, 10, 6, 3}}}},
        {"a fan pairs its triangles and covers the whole square",
         at({{5, 5}, {0, 0}, {10, 0}, {10, 10}, {0, 10}}), {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1},
         {{{5 - half_side / 2, 5 - half_side / 2, half_side, half_side}},
          {{5 - half_side / 2, 5 - half_side / 2, half_side, half_side}}}},
    };
    for (const Case& c : cases) {
        std::vector<DrawnQuads::Quad> quads;
        DrawnQuads::append_quads(c.vertices, c.indices, quads);
        ASSERT_EQ(quads.size(), c.quads.size()) << c.what;
        for (std::size_t i = 0; i < quads.size(); ++i) {
            expect_rect(quads[i].rect, c.quads[i].rect, c.what);
            EXPECT_EQ(quads[i].half, c.quads[i].half) << c.what;
        }
    }
}

TEST(DrawnQuads, LoneTrianglesDrawnApartReadAsOneQuadOfBothAreas) {
    DrawnQuads drawn;
    const std::vector<std::uint32_t> one{0, 1, 2};
    drawn.add(at({{0, 0}, {8, 0}, {0, 8}}), one);  // 32 px
    drawn.add(at({{20, 0}, {30, 0}, {30, 10}, {20, 10}}), std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3});
    drawn.add(at({{50, 50}, {56, 50}, {50, 56}}), one);  // 18 px
    const std::vector<Rect2> rects = drawn.rects();
    ASSERT_EQ(rects.size(), 2u);  // four triangles
    expect_rect(rects[0], {20, 0, 10, 10}, "the quad");
    const float side = 7.0710678f;  // 50 px about the first one's centre
    expect_rect(rects[1], {4 - side / 2, 4 - side / 2, side, side}, "the two halves");
}

namespace {

using Drawer = engine::testkit::PaintedNode;

class DrawnQuadsFrame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << gl.error;
        Viewport::of_tree(&tree)->set_size({200, 120});
        // A camera at a zoom of one and a half.
        Viewport::of_tree(&tree)->set_canvas_transform({{1.5f, 0}, {0, 1.5f}, {10, 4}});
        Image image(8, 8);
        image.fill(Color{1, 1, 1, 1});
        auto texture = Texture::create(std::move(image));
        tree.get_root()->add_new<Drawer>("Moving", [texture](CanvasItem& c) {
            c.draw_texture_rect_region(texture, {8, 8, 12, 12}, {0, 0, 8, 8});
        });
        // The tiles' own picture: a small kept item of the streamed one's would be streamed with it.
        Image tile_image(8, 8);
        tile_image.fill(Color{0.5f, 1, 1, 1});
        auto tile = Texture::create(std::move(tile_image));
        tiles = tree.get_root()->add_new<Drawer>("Tiles", [tile](CanvasItem& c) {
            c.draw_texture_rect_region(tile, {0, 0, 16, 16}, {0, 0, 8, 8});
            c.draw_texture_rect_region(tile, {16, 0, 8, 8}, {2, 2, 4, 4});
        });
        tiles->set_position({1, 1});
        tiles->set_draw_retained(true);
    }
    // The frame's quads, in a fixed order (streamed and kept ones come apart).
    std::vector<Rect2> quads() const {
        std::vector<Rect2> all = gl.renderer->get_drawn_quads();
        std::sort(all.begin(), all.end(), [](const Rect2& a, const Rect2& b) {
            return a.position.x != b.position.x ? a.position.x < b.position.x : a.position.y < b.position.y;
        });
        return all;
    }
    // The quads the scene draws with the camera's origin at `origin`, sorted as quads() are.
    static std::vector<Rect2> expected(Vector2 origin) {
        return {{origin.x + 1.5f, origin.y + 1.5f, 24, 24},
                {origin.x + 12, origin.y + 12, 18, 18},
                {origin.x + 25.5f, origin.y + 1.5f, 12, 12}};
    }
    void expect_quads(const std::vector<Rect2>& got, const std::vector<Rect2>& want, const char* what) const {
        ASSERT_EQ(got.size(), want.size()) << what;
        EXPECT_EQ(got.size(), gl.renderer->get_stats().primitives / 2) << what;
        for (std::size_t i = 0; i < got.size(); ++i) expect_rect(got[i], want[i], what);
    }

    testkit::HeadlessGL gl = testkit::make_headless_gl();
    SceneTree tree;
    Drawer* tiles = nullptr;
};

}  // namespace

TEST_F(DrawnQuadsFrame, KeptAndStreamedQuadsAreWhereTheFrameDrewThem) {
    gl.renderer->draw_frame(tree);
    EXPECT_TRUE(gl.renderer->get_drawn_quads().empty()) << "not kept unless asked";
    gl.renderer->set_keep_drawn_quads(true);
    for (int i = 0; i < 3; ++i) gl.renderer->draw_frame(tree);  // the tiles are kept from the second on
    ASSERT_EQ(gl.renderer->get_stats().retained_items, 1u);
    expect_quads(quads(), expected({10, 4}), "kept");
    // The camera walks: the kept quads are read where this frame placed them, with nothing rebuilt.
    Viewport::of_tree(&tree)->set_canvas_transform({{1.5f, 0}, {0, 1.5f}, {-20, 30}});
    gl.renderer->draw_frame(tree);
    EXPECT_EQ(gl.renderer->get_stats().retained_builds, 0u);
    expect_quads(quads(), expected({-20, 30}), "moved");
    // A frame of nothing (a run's closing one) leaves the quads of the last frame that drew.
    for (Node* drawer : {static_cast<Node*>(tiles), tree.get_root()->find_child("Moving", false)})
        dynamic_cast<CanvasItem*>(drawer)->set_visible(false);
    gl.renderer->draw_frame(tree);
    ASSERT_EQ(gl.renderer->get_stats().primitives, 0u);
    EXPECT_EQ(quads().size(), expected({-20, 30}).size()) << "an empty frame";
    gl.renderer->set_keep_drawn_quads(false);
    gl.renderer->draw_frame(tree);
    EXPECT_TRUE(gl.renderer->get_drawn_quads().empty());
}

TEST_F(DrawnQuadsFrame, ItemsKeptBeforeTheQuadsWereAskedForStillCount) {
    for (int i = 0; i < 3; ++i) gl.renderer->draw_frame(tree);
    ASSERT_EQ(gl.renderer->get_stats().retained_items, 1u);
    gl.renderer->set_keep_drawn_quads(true);
    for (int i = 0; i < 2; ++i) gl.renderer->draw_frame(tree);  // built again, with their quads
    EXPECT_EQ(gl.renderer->get_stats().retained_items, 1u);
    expect_quads(quads(), expected({10, 4}), "kept before");
}
