// The picture to look at: a 64 x 64-tile layer of the master tileset (meadow,
// a stone road, a river, a magma pool and a crystal) at night, with a few
// lamps, drawn on the headless GL renderer and saved as a PNG (path printed;
// TILE_CAPTURE_PATH chooses it). The checks keep the look honest: lamps
// brighten the ground around them, the night tint darkens the rest, and the
// unshaded magma glows at full strength.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/SceneTree.h"
#include "engine/render/CanvasModulate.h"
#include "engine/render/PointLight2D.h"
#include "engine/render/Viewport.h"
#include "engine/tile/TileMapLayer.h"
#include "engine/tile/TileSetAtlasSource.h"
#include "engine/tile/TileSetDescription.h"
#include "tests/support/render/RenderTestKit.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

float luminance(const Image& image, int cx, int cy, int radius) {
    double sum = 0;
    int n = 0;
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x) {
            const Color c = image.get_pixel(x, y);
            sum += 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
            ++n;
        }
    return static_cast<float>(sum / n);
}

std::uint32_t hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    return x;
}

}  // namespace

TEST(NightCapture, TileLayerWithLampsAtNight) {
    testkit::HeadlessGL gl = testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    auto tiles = TileSetDescription::load(fs::path(SOURCE_ROOT) / "tilesets/global.json", nullptr,
                                          [](const std::string& path) {
                                              return Texture::load((fs::path(SOURCE_ROOT) / path).string());
                                          });
    ASSERT_NE(tiles, nullptr);
    auto emitter = std::make_shared<Material>();
    emitter->set_light_mode(LightMode::UNSHADED);
    TileSetAtlasSource* terrain = tiles->get_atlas_source(0);
    terrain->get_tile_data({0, 5}, 0)->set_material(emitter);  // magma shows its own light
    terrain->get_tile_data({3, 7}, 0)->set_material(emitter);  // so does the crystal

    SceneTree tree;
    Viewport* view = Viewport::of_tree(&tree);
    view->set_size({1024, 1024});
    view->set_clear_color({0, 0, 0, 1});
    view->set_canvas_transform(Transform2D({0.5f, 0}, {0, 0.5f}, {0, 0}));  // the whole 2048-pixel layer
    view->set_default_texture_filter(TextureFilter::NEAREST);
    auto* ground = tree.get_root()->add_new<TileMapLayer>("Ground");
    ground->set_tile_set(tiles);
    ground->set_rendering_quadrant_size(8);
    ground->set_z_index(-5);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            Vector2i tile{static_cast<int>(hash(x * 131 + y * 977) % 4), 0};  // meadow
            const int river = 40 + static_cast<int>(std::lround(4 * std::sin(y / 6.0)));
            if (x >= river && x < river + 4) tile = (x == river || x == river + 3) ? Vector2i{0, 4} : Vector2i{4, 4};
            else if (y == 20 || y == 21) tile = {4, 3};                       // the road
            else if ((x - 14) * (x - 14) + (y - 46) * (y - 46) < 20) tile = {0, 5};  // magma pool
            else if (x == 28 && y == 10) tile = {3, 7};                        // a crystal
            ground->set_cell({x, y}, 0, tile);
        }
    tree.get_root()->add_new<CanvasModulate>("Night")->set_color({0.13f, 0.14f, 0.26f, 1});

    const PointLight2D::GradientStop stops[] = {{0, 1}, {0.3f, 0.6f}, {0.6f, 0.2f}, {0.85f, 0.05f}, {1, 0}};
    auto radial = Texture::create(PointLight2D::make_radial_image(256, stops));
    struct Lamp {
        Vector2 at;
        Color color;
        float reach;  // tiles
    };
    const Lamp lamps[] = {{{10 * 32, 20 * 32}, {1, 0.72f, 0.38f}, 4},
                          {{26 * 32, 21 * 32}, {1, 0.86f, 0.62f}, 4},
                          {{48 * 32, 30 * 32}, {0.6f, 0.8f, 1}, 5},
                          {{14 * 32, 46 * 32}, {1, 0.54f, 0.24f}, 6},
                          {{28.5f * 32, 10.5f * 32}, {0.7f, 0.6f, 1}, 3}};
    for (const Lamp& lamp : lamps) {
        auto* light = tree.get_root()->add_new<PointLight2D>("Lamp");
        light->set_texture(radial);
        light->set_texture_scale(lamp.reach * 32 * 1.25f / 128);
        light->set_position(lamp.at);
        light->set_color(Color{1, 1, 1, 1}.lerp(lamp.color, 0.4f));  // night shows 40 % of a lamp's colour
        light->set_energy(0.8347f);
        light->set_blend_mode(PointLight2D::BlendMode::MIX);
        light->set_z_range_min(-5);
        light->set_z_range_max(94);
    }

    gl.renderer->draw_frame(tree);
    const Image picture = gl.renderer->capture_frame();
    ASSERT_EQ(picture.get_size(), (Vector2i{1024, 1024}));
    const char* wanted = std::getenv("TILE_CAPTURE_PATH");
    const fs::path out = wanted && *wanted ? fs::path(wanted) : fs::path(testing::TempDir()) / "tile_lights_night.png";
    ASSERT_TRUE(picture.save_png(out.string()));
    std::printf("night capture: %s\n", out.string().c_str());

    // Lamp-lit ground is much brighter than the unlit meadow far from every lamp.
    const float lit = luminance(picture, 10 * 16, 20 * 16 - 20, 4);
    const float dark = luminance(picture, 60 * 16, 4 * 16, 4);
    EXPECT_GT(lit, dark * 3) << lit << " vs " << dark;
    EXPECT_LT(dark, 0.2f);
    // The unshaded magma keeps its full colour under the night tint.
    const Color magma = picture.get_pixel(14 * 16 + 8, 46 * 16 + 8);
    EXPECT_GT(magma.r, 0.5f);
    EXPECT_EQ(gl.renderer->get_stats().lights, 5u);
}
