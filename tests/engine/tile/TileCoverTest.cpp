// A tile wholly under an opaque tile of a layer drawn above it is left out of the drawing,
// and the picture stays exactly the same; every kind of upper tile that does not replace the
// texels below (translucent, shaded, offset, below in z, hidden, sorted) keeps it drawn.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/SceneTree.h"
#include "engine/render/CanvasLayer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Viewport.h"
#include "engine/tile/TileMapLayer.h"
#include "engine/tile/TileSetAtlasSource.h"
#include "tests/support/render/RenderTestKit.h"

using namespace engine;

namespace {

constexpr int T = 8;  // tile side, pixels

// One row of 8 x 8 tiles, each its own colour with a gradient so that any texel shows:
//   0 red, 1 green (an animation of 0 and 1), 2 blue with one texel of alpha 254,
//   3 and 4 a wide tile (two cells) in yellow, 5 cyan, 6 magenta (6 and 7 animate, 7 translucent).
Image sheet_image() {
    Image image(8 * T, T);
    const Color colours[8] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1},
                              {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, 1, 0.5f}};
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < 8 * T; ++x) {
            Color c = colours[x / T];
            c.r *= 0.5f + 0.06f * static_cast<float>(y);
            c.g *= 0.5f + 0.06f * static_cast<float>(x % T);
            image.set_pixel(x, y, c);
        }
    image.set_pixel(2 * T + 3, 4, {0, 0, 1, 254.0f / 255.0f});
    return image;
}

// The opaque test a map would give: every texel of every frame at alpha 255.
bool frames_opaque(const TileSetAtlasSource& source, int, Vector2i atlas) {
    const auto* texture = dynamic_cast<const Texture*>(source.get_texture().get());
    if (!texture) return false;
    const int frames = std::max(1, source.get_tile_animation_frames_count(atlas));
    for (int f = 0; f < frames; ++f) {
        const Rect2i r = source.get_tile_texture_region(atlas, f);
        for (int y = r.position.y; y < r.end().y; ++y)
            for (int x = r.position.x; x < r.end().x; ++x)
                if (texture->image().get_pixel(x, y).a < 1.0f) return false;
    }
    return true;
}

// Two layers of one chunk: the ground all cyan, and a layer over it that each case fills.
struct Chunk {
    SceneTree tree;
    std::shared_ptr<TileSet> set = TileSet::create();
    TileSetAtlasSource* source = set->add_atlas_source(0);
    TileMapLayer* below = nullptr;
    TileMapLayer* above = nullptr;
    // A floor above: its own node at the same place, its layer far higher in z, nothing in it
    // until a case paints a roof.
    Node2D* upper = nullptr;
    TileMapLayer* roof = nullptr;

    Chunk() {
        Viewport::of_tree(&tree)->set_size({6 * T, 4 * T});
        Viewport::of_tree(&tree)->set_clear_color({0, 0, 0, 1});
        set->set_tile_size({T, T});
        source->set_texture(Texture::create(sheet_image()));
        source->set_texture_region_size({T, T});
        for (int x : {0, 2, 5, 6}) source->create_tile({x, 0});
        source->create_tile({3, 0}, {2, 1});
        source->set_tile_animation_frames_count({0, 0}, 2);  // red, then green
        source->set_tile_animation_frames_count({6, 0}, 2);  // magenta, then translucent white
        auto* chunk = tree.get_root()->add_new<Node2D>("Chunk");
        below = add_layer(*chunk, "Ground", 0);
        above = add_layer(*chunk, "Overlay", 1);
        upper = tree.get_root()->add_new<Node2D>("Upper");
        roof = add_layer(*upper, "Roof", 100);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) below->set_cell({x, y}, 0, {5, 0});
        link();
    }
    TileMapLayer* add_layer(Node2D& chunk, const std::string& name, int z) {
        auto* layer = chunk.add_new<TileMapLayer>(name);
        layer->set_tile_set(set);
        layer->set_rendering_quadrant_size(4);
        layer->set_texture_filter(TextureFilter::NEAREST);
        layer->set_z_index(z);
        return layer;
    }
    void link() { below->set_covering_layers({above, roof}, frames_opaque); }
    void unlink() { below->set_covering_layers({}, {}); }
    int make_alternative() { return source->create_alternative_tile({5, 0}); }
    TileData& alternative(int id) { return *source->get_tile_data({5, 0}, id); }
};

std::shared_ptr<ShaderMaterial> half_through() {
    return ShaderMaterial::create(Shader::from_source("half", "void fragment() { COLOR.a = 0.5; }"));
}

class TileCover : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(gl.ok()) << gl.error; }
    // Twice: the first frame streams the quadrants, the second draws the kept ones.
    Image frame(Chunk& c) {
        gl.renderer->draw_frame(c.tree);
        return frame_once(c);
    }
    Image frame_once(Chunk& c) {
        gl.renderer->draw_frame(c.tree);
        return gl.renderer->capture_frame();
    }
    // The same moment with every cell drawn.
    Image uncovered_frame(Chunk& c) {
        c.unlink();
        Image image = frame(c);
        EXPECT_EQ(c.below->get_covered_cell_count(), 0u);
        c.link();
        return image;
    }
    static void expect_same(const Image& a, const Image& b, const std::string& what) {
        const testkit::ImageDiff diff = testkit::compare_images(a, b, 0);
        EXPECT_TRUE(diff.same_size) << what;
        EXPECT_EQ(diff.pixels_over, 0) << what << ": " << diff.describe();
    }

    testkit::HeadlessGL gl = testkit::make_headless_gl();
};

}  // namespace

TEST_F(TileCover, OnlyAPlainOpaqueTileAboveLeavesTheTileBelowOutAndThePictureNeverChanges) {
    struct Case {
        const char* name;
        std::function<void(Chunk&)> arrange;
        std::size_t covered;  // cells of the lower layer left out
    };
    const Case cases[] = {
        {"an opaque tile over each of two cells",
         [](Chunk& c) {
             c.above->set_cell({1, 1}, 0, {5, 0});
             c.above->set_cell({4, 2}, 0, {5, 0});
         },
         2},
        {"one texel of the upper tile at alpha 254", [](Chunk& c) { c.above->set_cell({1, 1}, 0, {2, 0}); }, 0},
        {"an animation whose every frame is opaque", [](Chunk& c) { c.above->set_cell({1, 1}, 0, {0, 0}); }, 1},
        {"an animation with a translucent frame", [](Chunk& c) { c.above->set_cell({1, 1}, 0, {6, 0}); }, 0},
        {"the upper tile drawn by a shader that lets half through",
         [](Chunk& c) {
             const int alt = c.make_alternative();
             c.alternative(alt).set_material(half_through());
             c.above->set_cell({1, 1}, 0, {5, 0}, alt);
         },
         0},
        {"the upper tile modulated to half alpha",
         [](Chunk& c) {
             const int alt = c.make_alternative();
             c.alternative(alt).set_modulate({1, 1, 1, 0.5f});
             c.above->set_cell({1, 1}, 0, {5, 0}, alt);
         },
         0},
        {"the upper layer at half alpha",
         [](Chunk& c) {
             c.above->set_cell({1, 1}, 0, {5, 0});
             c.above->set_modulate({1, 1, 1, 0.5f});
         },
         0},
        {"the upper tile shifted by its texture origin (partial cover)",
         [](Chunk& c) {
             const int alt = c.make_alternative();
             c.alternative(alt).set_texture_origin({3, 0});
             c.above->set_cell({1, 1}, 0, {5, 0}, alt);
         },
         0},
        {"a lower tile wider than the upper one",
         [](Chunk& c) {
             c.below->set_cell({1, 1}, 0, {3, 0});
             c.above->set_cell({1, 1}, 0, {5, 0});
         },
         0},
        {"a wide upper tile over a cell's tile",
         [](Chunk& c) {
             // Centred on its cell, it reaches half a cell past either side.
             c.above->set_cell({2, 1}, 0, {3, 0});
             c.below->set_cell({2, 1}, 0, {0, 0});
         },
         1},
        {"the upper tile's z offset putting it under the lower layer",
         [](Chunk& c) {
             const int alt = c.make_alternative();
             c.alternative(alt).set_z_index(-2);
             c.above->set_cell({1, 1}, 0, {5, 0}, alt);
         },
         0},
        {"the upper layer hidden",
         [](Chunk& c) {
             c.above->set_cell({1, 1}, 0, {5, 0});
             c.above->set_visible(false);
         },
         0},
        {"the upper layer y-sorted",
         [](Chunk& c) {
             c.above->set_cell({1, 1}, 0, {5, 0});
             c.above->set_y_sort_enabled(true);
         },
         0},
        {"the upper layer moved by a pixel",
         [](Chunk& c) {
             c.above->set_cell({1, 1}, 0, {5, 0});
             c.above->set_position({1, 0});
         },
         0},
        {"the upper layer left out of a view the lower one is drawn in",
         [](Chunk& c) {
             c.above->set_cell({1, 1}, 0, {5, 0});
             c.below->set_visibility_layer(3);
             c.above->set_visibility_layer(1);
         },
         0},
        {"a roof of the floor above over two cells",
         [](Chunk& c) {
             c.roof->set_cell({1, 1}, 0, {5, 0});
             c.roof->set_cell({2, 1}, 0, {0, 0});
             c.above->set_cell({2, 1}, 0, {2, 0});  // under the roof too, but not a cover itself
         },
         2},
        {"the floor above hidden",
         [](Chunk& c) {
             c.roof->set_cell({1, 1}, 0, {5, 0});
             c.upper->set_visible(false);
         },
         0},
        {"the floor above at half alpha",
         [](Chunk& c) {
             c.roof->set_cell({1, 1}, 0, {5, 0});
             c.upper->set_modulate({1, 1, 1, 0.5f});
         },
         0},
        {"the floor above a cell's width away",
         [](Chunk& c) {
             c.roof->set_cell({1, 1}, 0, {5, 0});
             c.upper->set_position({T, 0});
         },
         0},
        {"the roof drawn in another canvas",
         [](Chunk& c) {
             auto* canvas = c.tree.get_root()->add_new<CanvasLayer>("Below");
             canvas->set_layer(-1);
             auto* layer = c.add_layer(*canvas->add_new<Node2D>("Elsewhere"), "Roof", 100);
             layer->set_cell({1, 1}, 0, {5, 0});
             c.below->set_covering_layers({layer}, frames_opaque);
             c.roof = layer;
         },
         0},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        Chunk c;
        one.arrange(c);
        const Image first = frame(c);
        EXPECT_EQ(c.below->get_covered_cell_count(), one.covered);
        expect_same(first, uncovered_frame(c), one.name);
        // The animations' next frames show nothing new either.
        c.tree.step(1.1);
        const Image next = frame(c);
        EXPECT_EQ(c.below->get_covered_cell_count(), one.covered);
        expect_same(next, uncovered_frame(c), one.name);
    }
}

TEST_F(TileCover, AChangeAboveDrawsTheTileBelowAgainInTheSameFrame) {
    Chunk c;
    c.above->set_cell({1, 1}, 0, {5, 0});
    c.above->set_cell({3, 2}, 0, {5, 0});
    c.roof->set_cell({4, 0}, 0, {5, 0});
    frame(c);
    ASSERT_EQ(c.below->get_covered_cell_count(), 3u);

    c.above->erase_cell({1, 1});
    const Image erased = frame_once(c);
    EXPECT_EQ(c.below->get_covered_cell_count(), 2u);
    expect_same(erased, uncovered_frame(c), "a cell erased above");

    c.above->set_visible(false);
    const Image hidden = frame_once(c);
    EXPECT_EQ(c.below->get_covered_cell_count(), 1u);
    expect_same(hidden, uncovered_frame(c), "the layer above hidden");
    c.above->set_visible(true);
    frame(c);
    EXPECT_EQ(c.below->get_covered_cell_count(), 2u);

    // The floor above hidden (its node, not its layer), as when the player walks indoors.
    c.upper->set_visible(false);
    const Image indoors = frame_once(c);
    EXPECT_EQ(c.below->get_covered_cell_count(), 1u);
    // Only the quadrant under the roof was made again: the next frame keeps it anew.
    frame_once(c);
    EXPECT_EQ(gl.renderer->get_stats().retained_builds, 1u);
    expect_same(indoors, uncovered_frame(c), "the floor above hidden");
    c.upper->set_visible(true);
    frame(c);
    EXPECT_EQ(c.below->get_covered_cell_count(), 2u);

    // The floor above out of the tree, as while it streams in, and back.
    std::unique_ptr<Node> detached = c.tree.get_root()->remove_child(c.upper);
    const Image away = frame_once(c);
    EXPECT_EQ(c.below->get_covered_cell_count(), 1u);
    expect_same(away, uncovered_frame(c), "the floor above out of the tree");
    c.tree.get_root()->add_child(std::move(detached));
    frame_once(c);
    EXPECT_EQ(c.below->get_covered_cell_count(), 2u);

    // A material given later to the tile above (the tileset changes): drawn again below.
    c.alternative(0).set_material(half_through());
    const Image shaded = frame_once(c);
    EXPECT_EQ(c.below->get_covered_cell_count(), 0u);
    expect_same(shaded, uncovered_frame(c), "a material above");
    c.alternative(0).set_material(nullptr);
    frame(c);
    EXPECT_EQ(c.below->get_covered_cell_count(), 2u);

    // The layer above freed.
    c.above->free();
    c.above = nullptr;
    c.tree.step(0.0);
    frame_once(c);
    EXPECT_EQ(c.below->get_covered_cell_count(), 1u);
}
