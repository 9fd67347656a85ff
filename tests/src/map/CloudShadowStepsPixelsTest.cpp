// The cloud shadows' steps on the GL renderer: the darkness they reckon with is the one the shader
// draws, and while a move would show nowhere the frames repeat, so nothing under the shadows (nor
// over them) is drawn again; a move draws the frame.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/render/Node2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Texture.h"
#include "engine/render/Viewport.h"
#include "engine/ui/ColorRect.h"
#include "src/map/atmosphere_noise.h"
#include "src/map/atmosphere_region.h"
#include "src/map/cloud_shadow_steps.h"
#include "src/map/map_atmosphere.h"
#include "tests/support/render/RenderTestKit.h"

namespace {

using engine::Image;
using engine::Vector2;
using game::CloudShadowSteps;

// Holds a GL context and an empty tree with a 256 x 160 view cleared to white; each test adds its
// own nodes, steps the tree, then draws and captures or reads the frame's stats. The white matters
// to the darkness test, which reads the shadow back from the red channel. The tree is declared
// after the context, so it is destroyed first, while the context still exists.
class CloudShadowStepsPixels : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << gl.error;
        engine::Paths::set_data_root(SOURCE_ROOT);
        engine::Viewport::of_tree(&tree)->set_size({256, 160});
        engine::Viewport::of_tree(&tree)->set_clear_color({1, 1, 1, 1});
    }
    void TearDown() override { engine::Paths::set_data_root({}); }

    engine::testkit::HeadlessGL gl = engine::testkit::make_headless_gl();
    engine::SceneTree tree;
};

TEST_F(CloudShadowStepsPixels, TheDarknessTheStepsReckonWithIsTheOneTheShaderDraws) {
    const auto noise = game::AtmosphereNoise::images();
    const auto path = engine::Paths::data_path(game::MapAtmosphere::CLOUD_SHADER);
    // Checked at once because the path is dereferenced for each case below.
    ASSERT_TRUE(path);
    const struct {
        float zoom;
        Vector2 drift;
    } cases[] = {{0.25f, {531, 247.5f}}, {0.5f, {1800, 90}}, {2.0f, {64, 32}}, {1.0f, {0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom);
        auto* world = tree.get_root()->add_new<engine::Node2D>("World");
        world->set_scale({c.zoom, c.zoom});
        const Vector2 seen{1200, 900};  // the world position at the view's corner, about
        // Puts world position `seen` plus {7, 5} / zoom at the view's corner: {1228, 920} at zoom
        // 0.25.
        world->set_position(Vector2{-7, -5} - seen * c.zoom);
        world->set_texture_filter(engine::TextureFilter::LINEAR);
        auto* region = world->add_new<game::AtmosphereRegion>("Clouds");
        region->set_position(seen - Vector2{32, 32});
        // The view is 256 / zoom units wide. Starting 32 units before `seen` and with 96 added,
        // the region reaches past it on all sides: at zoom 0.25 it spans x 1168 to 2288 and the
        // view 1228 to 2252.
        region->set_size({256 / c.zoom + 96, 160 / c.zoom + 96});
        auto material = engine::ShaderMaterial::create(engine::Shader::load(path->string()));
        material->set_shader_parameter("noise_texture", std::shared_ptr<const engine::Texture2D>(engine::Texture::create(noise->coverage)));
        material->set_shader_parameter("coverage_enabled", false);
        material->set_shader_parameter("region_origin", region->get_position());
        material->set_shader_parameter("region_size", region->get_size());
        material->set_shader_parameter("shadow_strength", 1.0f);  // all of it, so a difference would show
        material->set_shader_parameter("drift", c.drift);
        region->set_material(std::move(material));
        tree.step(0.0);
        gl.renderer->draw_frame(tree);
        // Textures may take several frames to upload, and a picture captured earlier could lack
        // the noise. Ten more frames is the limit, so a stuck upload cannot keep the loop going
        // for ever.
        for (int more = 0; more < 10 && gl.renderer->uploads_pending() > 0; ++more) gl.renderer->draw_frame(tree);
        const Image picture = gl.renderer->capture_frame();
        // A view pixel's world position, as the steps reckon it: the region's origin plus the pixel.
        engine::Transform2D to_world = region->get_global_transform_with_canvas().affine_inverse();
        // The inverse alone gives a position within the region; adding the region's own position
        // makes it one in `World`, which the drift is then added to.
        to_world.origin += region->get_position();
        double worst = 0.0;
        int shaded = 0, clear = 0;
        for (int y = 2; y < picture.get_height(); y += 4)
            for (int x = 2; x < picture.get_width(); x += 4) {
                // Half a pixel is added because the shader runs at pixel centres. Every fourth
                // pixel from 2 makes 64 x 40 = 2560 samples.
                const Vector2 world_at = to_world.xform({x + 0.5f, y + 0.5f});
                const double reckoned = CloudShadowSteps::darkness(noise->coverage, world_at + c.drift, 1.0f);
                // Over white, red is 1 - darkness * (1 - 0.05): the shadow's colour is (0.05, 0.07, 0.12).
                const double drawn = (1.0 - picture.get_pixel(x, y).r) / 0.95;
                // Kept in 8-bit levels: a darkness off by 0.02 counts as 5.1.
                worst = std::max(worst, std::abs(drawn - reckoned) * 255.0);
                shaded += reckoned > 0.2 ? 1 : 0;
                clear += reckoned == 0.0 ? 1 : 0;
            }
        // The shader filters the noise with 8-bit weights: at full strength some levels apart, at the
        // game's sixth of it about one.
        EXPECT_LE(worst, 8.0) << "levels apart at full strength";
        // A view without shadow would match trivially, so some must be there.
        EXPECT_GT(shaded, 50) << "the view holds shadow";
        world->queue_free();
        tree.step(0.0);
    }
}

TEST_F(CloudShadowStepsPixels, WhileAMoveWouldShowNowhereFramesRepeatAndAMoveDrawsTheFrame) {
    gl.renderer->set_skip_repeated_frames(true);
    auto* ground = tree.get_root()->add_new<engine::ColorRect>("Ground");
    ground->set_size({256, 160});
    ground->set_color({0.55f, 0.5f, 0.35f, 1});
    auto* atmosphere = tree.get_root()->add_new<game::MapAtmosphere>();
    atmosphere->set_scale({2, 2});  // the game's zoom
    atmosphere->set_position({-512, -512});  // the world's (256, 256) at the corner: an edge of a cloud
    std::vector<game::MapAtmosphere::Cell> cells;
    // The cells reach from 192 to 480 units across and 192 to 416 down, while the view sees 256 to
    // 384 and 256 to 336, so the cover's edges stay out of sight.
    for (int y = 6; y < 13; ++y)
        for (int x = 6; x < 15; ++x) cells.push_back({x, y});
    atmosphere->set_chunk("0,0,0", 0, {0, 0}, {}, cells, cells);
    atmosphere->_rebuild();
    game::AtmosphereRegion* cloud = atmosphere->floors().at(0).cloud.get();
    ASSERT_NE(cloud, nullptr);
    const auto drift = [&] {
        auto* m = dynamic_cast<engine::ShaderMaterial*>(cloud->get_material().get());
        return std::get<Vector2>(m->get_shader_parameter("drift"));
    };
    // One frame is drawn before the loop, so the first pass has a frame to repeat and a drift to
    // compare with.
    tree.step(1.0 / 60.0);
    gl.renderer->draw_frame(tree);
    Vector2 last = drift();
    int moves = 0, repeats = 0, in_a_row = 0, fixed_steps = 0;
    const double fixed_step = game::MapAtmosphere::cloud_step_pixels(2.0);
    for (int frame = 0; frame < 6 * 60; ++frame) {
        tree.step(1.0 / 60.0);
        gl.renderer->draw_frame(tree);
        const bool repeated = gl.renderer->get_stats().repeated;
        if (drift() != last) {
            ++moves;
            EXPECT_FALSE(repeated) << "a move is drawn";
            in_a_row = 0;
        } else if (in_a_row < engine::Renderer::MAX_REPEATED_FRAMES) {
            // The renderer may draw after MAX_REPEATED_FRAMES repeats running even if nothing
            // moved, so a repeat is demanded only while the streak is shorter.
            EXPECT_TRUE(repeated) << "frame " << frame << ": nothing moved that shows";
            in_a_row = repeated ? in_a_row + 1 : 0;
        } else {
            in_a_row = 0;  // the window is given its picture again now and then
        }
        repeats += repeated ? 1 : 0;
        const double screen_x = game::MapAtmosphere::CLOUD_DRIFT.x * 2.0;
        // Counts the frames in which steps of a fixed length would have moved the clouds: those
        // that take the drift past a multiple of `fixed_step`. With a step of 5, going from 4.9 to
        // 5.1 pixels counts and 5.1 to 5.3 does not.
        fixed_steps += std::floor(screen_x * tree.get_time() / fixed_step) !=
                               std::floor(screen_x * (tree.get_time() - 1.0 / 60.0) / fixed_step)
                           ? 1
                           : 0;
        last = drift();
    }
    EXPECT_GT(moves, 0);
    EXPECT_LT(moves * 2, fixed_steps) << "fewer than half the redraws of fixed steps of five screen pixels";
    EXPECT_GT(repeats, 6 * 60 / 2) << "most frames repeat";
}

TEST_F(CloudShadowStepsPixels, CloudShadowsLeftOutOfCellsTheyCannotDarkenOrCannotBeSeenLookAsTheWholeCover) {
    auto* ground = tree.get_root()->add_new<engine::ColorRect>("Ground");
    ground->set_size({256, 160});
    ground->set_color({0.55f, 0.5f, 0.35f, 1});
    auto* atmosphere = tree.get_root()->add_new<game::MapAtmosphere>();
    const struct {
        float zoom;
        Vector2 corner;  // the world position at the view's corner
    } cases[] = {{2.0f, {256, 256}}, {1.0f, {256, 0}}, {0.5f, {200, 40}}};
    std::vector<game::MapAtmosphere::Cell> cells;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) cells.push_back({x, y});
    atmosphere->set_chunk("0,0,0", 0, {0, 0}, {}, cells, cells);
    atmosphere->_rebuild();
    game::AtmosphereRegion* cloud = atmosphere->floors().at(0).cloud.get();
    ASSERT_NE(cloud, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom);
        atmosphere->set_scale({c.zoom, c.zoom});
        // At zoom 0.5 the corner {200, 40} gives position {-100, -20}.
        atmosphere->set_position(-c.corner * c.zoom);
        tree.step(1.0 / 60.0);  // the atmosphere picks the cells to draw
        gl.renderer->draw_frame(tree);
        const Image part = gl.renderer->capture_frame();
        std::size_t drawn = 0, covered = 0;
        for (const auto& r : cloud->drawn_rects()) drawn += static_cast<std::size_t>(r.size.x) * r.size.y;
        for (const auto& r : cloud->cover_rects()) covered += static_cast<std::size_t>(r.size.x) * r.size.y;
        // If nothing were left out, both pictures would come from the same rectangles and the
        // match below would prove nothing.
        EXPECT_LT(drawn, covered) << "cells were left out";
        // The tree is not stepped again before the second picture: a step would pick the cells
        // anew and could move the drift.
        cloud->show_all();
        gl.renderer->draw_frame(tree);
        const Image whole = gl.renderer->capture_frame();
        const engine::testkit::ImageDiff diff = engine::testkit::compare_images(part, whole, 0);
        EXPECT_EQ(diff.pixels_over, 0) << diff.describe();
        // The shadows did fall in view: without them the picture differs.
        cloud->set_visible(false);
        gl.renderer->draw_frame(tree);
        EXPECT_GT(engine::testkit::compare_images(whole, gl.renderer->capture_frame(), 2).pixels_over, 100);
        // The atmosphere is shared by all cases, so the cloud must be visible again before the
        // next one.
        cloud->set_visible(true);
    }
}

}  // namespace
