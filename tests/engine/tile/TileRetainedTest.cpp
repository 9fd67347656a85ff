// Tile quadrants are kept on the GPU: a kept frame draws what the streamed one did, under
// a light and a moving camera, and painting a cell rebuilds only its quadrant.
#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"
#include "engine/render/CanvasModulate.h"
#include "engine/render/PointLight2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "engine/tile/TileMapLayer.h"
#include "engine/tile/TileSetAtlasSource.h"
#include "tests/support/render/RenderTestKit.h"

using namespace engine;

namespace {

// Four 8 x 8 tiles of distinct colours side by side.
std::shared_ptr<Texture> sheet() {
    const Color colours[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    Image image(32, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 32; ++x) image.set_pixel(x, y, colours[x / 8] * (0.6f + 0.05f * static_cast<float>(y)));
    return Texture::create(std::move(image));
}

class TileRetained : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << gl.error;
        view().set_size({64, 32});
        view().set_clear_color({0, 0, 0, 1});
        auto set = TileSet::create();
        set->set_tile_size({8, 8});
        TileSetAtlasSource* source = set->add_atlas_source(0);
        source->set_texture(sheet());
        source->set_texture_region_size({8, 8});
        source->set_use_texture_padding(false);
        for (int x = 0; x < 4; ++x) source->create_tile({x, 0});
        tree.get_root()->add_new<CanvasModulate>("Night")->set_color({0.5f, 0.5f, 0.6f, 1});
        layer = tree.get_root()->add_new<TileMapLayer>("Ground");
        layer->set_tile_set(set);
        layer->set_rendering_quadrant_size(4);  // two quadrants across, one down
        layer->set_texture_filter(TextureFilter::NEAREST);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) layer->set_cell({x, y}, 0, {(x + y) % 4, 0});
        auto* lamp = tree.get_root()->add_new<PointLight2D>("Lamp");
        Image light(8, 8);
        light.fill({1, 1, 1, 1});
        lamp->set_texture(Texture::create(std::move(light)));
        lamp->set_texture_scale(3.0f);
        lamp->set_position({20, 12});
        lamp->set_energy(0.4f);
    }
    Viewport& view() { return *Viewport::of_tree(&tree); }
    Image frame() {
        gl.renderer->draw_frame(tree);
        return gl.renderer->capture_frame();
    }
    // The frame with every quadrant streamed.
    Image streamed_frame() {
        auto keep = [this](bool kept) {
            for (const auto& child : layer->children())
                if (auto* quadrant = dynamic_cast<CanvasItem*>(child.get())) quadrant->set_draw_retained(kept);
        };
        keep(false);
        Image image = frame();
        keep(true);
        return image;
    }
    [[nodiscard]] const RenderStats& stats() const { return gl.renderer->get_stats(); }
    static void expect_same(const Image& a, const Image& b) {
        const testkit::ImageDiff diff = testkit::compare_images(a, b, 0);
        EXPECT_TRUE(diff.same_size);
        EXPECT_EQ(diff.pixels_over, 0) << diff.describe();
    }

    testkit::HeadlessGL gl = testkit::make_headless_gl();
    SceneTree tree;
    TileMapLayer* layer = nullptr;
};

}  // namespace

TEST_F(TileRetained, KeptQuadrantsDrawAsStreamedOnesAndAPaintedCellRebuildsOnlyItsQuadrant) {
    const Image streamed = frame();
    EXPECT_EQ(stats().retained_items, 0u);
    EXPECT_GT(stats().light_maps, 0u);
    const Image built = frame();
    EXPECT_EQ(stats().retained_builds, 2u);
    const std::uint64_t draw_calls = stats().draw_calls;
    const Image kept = frame();
    EXPECT_EQ(stats().retained_builds, 0u);
    EXPECT_EQ(stats().retained_items, 2u);
    EXPECT_EQ(stats().draw_calls, draw_calls);
    expect_same(built, streamed);
    expect_same(kept, streamed);

    // A camera step: nothing is rebuilt, and the picture is the streamed one of the new place.
    view().set_canvas_transform(Transform2D::translation({-3, 2}));
    const Image moved = frame();
    EXPECT_EQ(stats().retained_builds, 0u);
    expect_same(moved, streamed_frame());
    view().set_canvas_transform({});
    expect_same(frame(), streamed);

    // Paint the cell at (1, 1): the left quadrant streams once, then it alone is rebuilt.
    layer->set_cell({1, 1}, 0, {3, 0});
    const Image painted = frame();
    EXPECT_EQ(stats().retained_items, 1u);
    const Image rebuilt = frame();
    EXPECT_EQ(stats().retained_builds, 1u);
    EXPECT_EQ(stats().retained_items, 2u);
    expect_same(rebuilt, painted);
    const testkit::ImageDiff change = testkit::compare_images(painted, streamed, 0);
    EXPECT_GT(change.pixels_over, 0);
    EXPECT_LE(change.pixels_over, 64);  // only that cell's 8 x 8 pixels
}
