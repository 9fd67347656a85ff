// Tessellation of commands into triangles, without GL: shapes, widths,
// antialiasing fringes, degenerate input and batching by state.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/core/SceneTree.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/Batcher.h"
#include "engine/render/CanvasGeometry.h"
#include "engine/render/Node2D.h"
#include "engine/render/RecordingCanvas.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Texture.h"
#include "engine/render/Triangulate.h"
#include "engine/render/Viewport.h"

using namespace engine;

namespace {

struct Collect : GeometrySink {
    std::vector<BatchState> states;
    std::vector<CanvasVertex> vertices;
    std::size_t triangles = 0;
    void set_state(const BatchState& s) override { states.push_back(s); }
    void add_triangles(std::span<const CanvasVertex> v, std::span<const std::uint32_t> i) override {
        vertices.insert(vertices.end(), v.begin(), v.end());
        triangles += i.size() / 3;
    }
    [[nodiscard]] Rect2 bounds() const {
        Rect2 r{vertices.at(0).x, vertices.at(0).y, 0, 0};
        for (const auto& v : vertices) r = r.merge({v.x, v.y, 0, 0});
        return r;
    }
};

class Painter : public Node2D {
public:
    std::function<void(CanvasItem&)> paint;
    explicit Painter(std::function<void(CanvasItem&)> p) : Node2D("P"), paint(std::move(p)) {}
    void _draw() override { paint(*this); }
};

Collect tessellate(std::function<void(CanvasItem&)> paint, float view_scale = 1.0f, bool snap = false) {
    SceneTree tree;
    tree.get_root()->add_new<Painter>(std::move(paint));
    Viewport* view = Viewport::of_tree(&tree);
    view->set_canvas_transform(Transform2D::scaling({view_scale, view_scale}));
    CanvasDrawList list;
    list.build(*view);
    Collect sink;
    CanvasGeometry geometry(sink);
    geometry.set_snap_vertices(snap);
    for (const auto& item : list.items()) geometry.draw_item(item);
    return sink;
}

}  // namespace

TEST(Geometry, LineWidthsFromHairlineToEightPixels) {
    for (float width : {0.85f, 1.0f, 2.5f, 8.0f}) {
        const Collect c = tessellate([width](CanvasItem& i) { i.draw_line({10, 10}, {30, 10}, Color{}, width); });
        EXPECT_EQ(c.triangles, 2u) << width;
        EXPECT_NEAR(c.bounds().size.y, width, 1e-4) << width;
    }
    const Collect hair = tessellate([](CanvasItem& i) { i.draw_line({0, 0}, {10, 0}, Color{}); });
    EXPECT_NEAR(hair.bounds().size.y, 1.0f, 1e-4);
}

TEST(Geometry, AntialiasedLinesGetATransparentFringe) {
    const Collect c = tessellate([](CanvasItem& i) { i.draw_line({0, 0}, {10, 0}, Color{1, 1, 1, 1}, 4.0f, true); });
    EXPECT_EQ(c.triangles, 6u);  // core plus a fringe on each side
    int clear = 0;
    for (const auto& v : c.vertices) clear += v.a == 0.0f;
    EXPECT_EQ(clear, 4);
    EXPECT_NEAR(c.bounds().size.y, 5.0f, 1e-4);  // width plus one pixel of fade
}

TEST(Geometry, ClosedPolylinesJoinAtTheStartWithMiters) {
    const std::vector<Vector2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    const Collect c = tessellate([&](CanvasItem& i) { i.draw_polyline(square, Color{}, 2.0f); });
    EXPECT_EQ(c.triangles, 8u);  // four segments, the closing one included
    const Rect2 b = c.bounds();  // square corners: the miters reach the outer corner
    EXPECT_NEAR(b.position.x, -1, 1e-4);
    EXPECT_NEAR(b.position.y, -1, 1e-4);
    EXPECT_NEAR(b.size.x, 12, 1e-4);
}

TEST(Geometry, ArcsUseTheirPointCountCirclesTheirFixedOne) {
    const Collect arc = tessellate([](CanvasItem& i) { i.draw_arc({0, 0}, 10, 0, std::numbers::pi_v<float>, 8, Color{}, 1); });
    EXPECT_EQ(arc.triangles, 7u * 2);
    const Collect disc = tessellate([](CanvasItem& i) { i.draw_circle({0, 0}, 10, Color{}); });
    EXPECT_EQ(disc.triangles, std::size_t(CanvasGeometry::CIRCLE_POINTS));
}

TEST(Geometry, TexturedRegionsMapIntoTheirAtlasAndHonourMargins) {
    auto sheet = Texture::create(Image(100, 50));
    auto region = AtlasTexture::create(sheet, {50, 10, 20, 20}, {5, 5, 0, 0});  // 25x25 with a margin
    const Collect c = tessellate([&](CanvasItem& i) { i.draw_texture(region, {0, 0}); });
    ASSERT_EQ(c.vertices.size(), 4u);
    EXPECT_EQ(c.states.at(0).texture, sheet.get());
    EXPECT_EQ(c.bounds(), (Rect2{5, 5, 20, 20}));  // the margin stays empty
    EXPECT_FLOAT_EQ(c.vertices[0].u, 0.5f);
    EXPECT_FLOAT_EQ(c.vertices[0].v, 0.2f);
    EXPECT_FLOAT_EQ(c.vertices[2].u, 0.7f);
}

TEST(Geometry, TiledRectsAndNineSlicesCoverExactlyTheirRect) {
    auto tile = Texture::create(Image(8, 8));
    const Collect tiled = tessellate([&](CanvasItem& i) { i.draw_texture_rect(tile, {0, 0, 20, 8}, true); });
    EXPECT_EQ(tiled.triangles, 3u * 2);  // 8 + 8 + 4
    EXPECT_EQ(tiled.bounds(), (Rect2{0, 0, 20, 8}));
    CmdNinePatch patch;
    patch.texture = tile;
    patch.rect = {0, 0, 40, 30};
    patch.margin_left = patch.margin_right = patch.margin_top = patch.margin_bottom = 2;
    patch.draw_center = false;
    const Collect frame = tessellate([&](CanvasItem& i) { i.draw_nine_patch(patch); });
    EXPECT_EQ(frame.triangles, 8u * 2);
    EXPECT_EQ(frame.bounds(), (Rect2{0, 0, 40, 30}));
}

TEST(Geometry, TilingHasACap) {
    auto tile = Texture::create(Image(1, 1));
    const Collect c = tessellate([&](CanvasItem& i) { i.draw_texture_rect(tile, {0, 0, 100000, 100000}, true); });
    EXPECT_EQ(c.triangles, 0u);
}

TEST(Triangulate, ConvexConcaveAndDegenerateOutlines) {
    struct Case {
        const char* name;
        std::vector<Vector2> points;
        std::size_t triangles;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"triangle", {{0, 0}, {4, 0}, {0, 4}}, 1},
        {"square clockwise", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 2},
        {"square counter-clockwise", {{0, 4}, {4, 4}, {4, 0}, {0, 0}}, 2},
        {"U shape", {{0, 0}, {1, 0}, {1, 2}, {2, 2}, {2, 0}, {3, 0}, {3, 3}, {0, 3}}, 6},
        {"repeated points", {{0, 0}, {0, 0}, {4, 0}, {4, 4}, {4, 4}, {0, 4}, {0, 0}}, 2},
        {"collinear point on an edge", {{0, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}}, 3},
        {"empty", {}, 0},
        {"two points", {{0, 0}, {1, 1}}, 0},
        {"all collinear", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, 0},
        {"one point repeated", {{1, 1}, {1, 1}, {1, 1}}, 0},
        {"not finite", {{0, 0}, {nan, 0}, {0, 4}}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(triangulate_polygon(c.points).size() / 3, c.triangles) << c.name;
    // A bow tie crosses itself: some triangles or none, never a hang or a bad index.
    const std::vector<Vector2> bow{{0, 0}, {4, 4}, {4, 0}, {0, 4}};
    for (std::uint32_t i : triangulate_polygon(bow)) EXPECT_LT(i, bow.size());
}

TEST(Batcher, FlushesOnlyWhenTheStateChanges) {
    std::vector<std::size_t> submitted;
    Batcher batcher([&](const BatchState&, std::span<const CanvasVertex>, std::span<const std::uint32_t> i) {
        submitted.push_back(i.size());
    });
    const CanvasVertex quad[4];
    const std::uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    auto t1 = Texture::create(Image(1, 1)), t2 = Texture::create(Image(1, 1));
    BatchState a{t1.get()}, b{t2.get()};
    BatchState add = a;
    add.blend = BlendMode::ADD;
    for (const BatchState& s : {a, a, a, b, b, add, a}) {
        batcher.set_state(s);
        batcher.add_triangles(quad, idx);
    }
    batcher.flush();
    EXPECT_EQ(submitted, (std::vector<std::size_t>{18, 12, 6, 6}));
    EXPECT_EQ(batcher.draw_calls(), 4u);
    EXPECT_EQ(batcher.texture_changes(), 2u);
}

TEST(Geometry, VertexSnappingPutsEveryCornerOnAWholeViewPixel) {
    // A 32 px tile at a cell edge, scaled by fractions: without snapping its corners fall
    // between pixels and neighbouring tiles can leave a seam; with it they meet on a pixel.
    for (const float scale : {1.5f, 2.25f, 3.4375f}) {
        for (const bool snap : {false, true}) {
            const Collect c = tessellate([](CanvasItem& i) { i.draw_rect({{32.3f, 32.3f}, {32, 32}}, Color{}); }, scale, snap);
            ASSERT_FALSE(c.vertices.empty());
            bool whole = true;
            for (const auto& v : c.vertices) whole = whole && v.x == std::floor(v.x) && v.y == std::floor(v.y);
            EXPECT_EQ(whole, snap) << scale;
            EXPECT_NEAR(c.bounds().position.x, 32.3f * scale, snap ? 0.5f : 1e-3f) << scale;
        }
    }
}

// A region with a drawn copy (the same pixels on another page) is drawn from the copy only by a
// plain nearest-sampled draw of the whole region: a linear one would sample other neighbours,
// a material's shader may read beside the region, and a copy of another size is not the same.
TEST(Geometry, ARegionsDrawnCopyIsTakenOnlyByPlainNearestDrawsOfTheWholeRegion) {
    const auto sheet = Texture::create(Image(48, 40));
    const auto page = Texture::create(Image(256, 64));
    const Rect2 margin{{1, 2}, {3, 0}};
    const auto frame = AtlasTexture::create(sheet, {24, 0, 20, 38}, margin);
    struct Case {
        const char* name;
        TextureFilter filter;
        bool material;
        Rect2 copy_region;
        bool from_copy;
    };
    const Case cases[] = {
        {"plain nearest", TextureFilter::NEAREST, false, {100, 16, 20, 38}, true},
        {"linear", TextureFilter::LINEAR, false, {100, 16, 20, 38}, false},
        {"through a material", TextureFilter::NEAREST, true, {100, 16, 20, 38}, false},
        {"a copy of another size", TextureFilter::NEAREST, false, {100, 16, 20, 37}, false},
    };
    for (const Case& c : cases) {
        const auto copy = AtlasTexture::create(page, c.copy_region, margin);  // its maker holds it
        frame->set_drawn_copy(copy);
        SceneTree tree;
        auto* painter = tree.get_root()->add_new<Painter>([&](CanvasItem& item) {
            item.draw_texture_rect(frame, {10, 10, 24, 40});
            item.draw_texture_rect_region(frame, {40, 10, 24, 40}, {0, 0, 24, 40});  // a region of it keeps it
        });
        painter->set_texture_filter(c.filter);
        if (c.material) painter->set_material(ShaderMaterial::create(nullptr));
        CanvasDrawList list;
        list.build(*Viewport::of_tree(&tree));
        Collect sink;
        CanvasGeometry geometry(sink);
        for (const auto& item : list.items()) geometry.draw_item(item);
        ASSERT_EQ(sink.states.size(), 2u) << c.name;
        EXPECT_EQ(sink.states[0].texture, c.from_copy ? page.get() : sheet.get()) << c.name;
        EXPECT_EQ(sink.states[1].texture, sheet.get()) << c.name;
        ASSERT_EQ(sink.vertices.size(), 8u) << c.name;
        // Either way the same place and the same texels: the region's first texel lies under the
        // quad's corner, its margins left out (nearest sampling nudges by 1/128 of a texel).
        const Texture& drawn = *sink.states[0].texture;
        const Vector2 origin = c.from_copy ? c.copy_region.position : Vector2{24, 0};
        EXPECT_EQ(sink.vertices[0].x, 11.0f) << c.name;
        EXPECT_EQ(sink.vertices[0].y, 12.0f) << c.name;
        constexpr float NUDGE = 0.01f;
        EXPECT_NEAR(sink.vertices[0].u * drawn.get_size().x, origin.x, NUDGE) << c.name;
        EXPECT_NEAR(sink.vertices[0].v * drawn.get_size().y, origin.y, NUDGE) << c.name;
        EXPECT_NEAR(sink.vertices[2].u * drawn.get_size().x, origin.x + 20, NUDGE) << c.name;
    }
}

// A draw through a material takes a region's drawn copy only when the material reads nothing but
// half the texture's width to the right of what it draws and the copy keeps that half beside it;
// and a copy its maker has let go is taken by no draw.
TEST(Geometry, AMaterialsDrawTakesADrawnCopyOnlyWhenTheCopyKeepsWhatTheMaterialReadsBesideIt) {
    const auto sheet = Texture::create(Image(96, 40));
    const auto page = Texture::create(Image(256, 64));
    const auto frame = AtlasTexture::create(sheet, {4, 0, 20, 38});
    struct Case {
        const char* name;
        bool right_half_reader;
        bool copy_keeps_it;
        bool copy_held;
        bool from_copy;
    };
    const Case cases[] = {
        {"a right-half reader, the copy keeping it", true, true, true, true},
        {"a right-half reader, the copy without it", true, false, true, false},
        {"another material, the copy keeping it", false, true, true, false},
        {"a right-half reader, the copy let go", true, true, false, false},
    };
    for (const Case& c : cases) {
        auto copy = AtlasTexture::create(page, {100, 16, 20, 38});
        frame->set_drawn_copy(copy, c.copy_keeps_it);
        if (!c.copy_held) copy.reset();
        SceneTree tree;
        auto* painter = tree.get_root()->add_new<Painter>([&](CanvasItem& item) { item.draw_texture_rect(frame, {10, 10, 20, 38}); });
        painter->set_texture_filter(TextureFilter::NEAREST);
        auto material = ShaderMaterial::create(nullptr);
        material->set_reads_right_half(c.right_half_reader);
        painter->set_material(material);
        CanvasDrawList list;
        list.build(*Viewport::of_tree(&tree));
        Collect sink;
        CanvasGeometry geometry(sink);
        for (const auto& item : list.items()) geometry.draw_item(item);
        ASSERT_EQ(sink.states.size(), 1u) << c.name;
        EXPECT_EQ(sink.states[0].texture, c.from_copy ? page.get() : sheet.get()) << c.name;
    }
}
