// A waterfall's droplets are plain squares: among pictures of a page that keeps a white
// block (the props' pages) they go out in the pictures' draw, and look as the droplets of
// a 2 by 2 white picture did.

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/GpuPageTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite2D.h"
#include "engine/render/Texture.h"
#include "engine/render/Viewport.h"
#include "src/map/water_impact_droplets.h"
#include "tests/support/render/PictureView.h"
#include "tests/support/render/RenderTestKit.h"

namespace {

using engine::Color;
using engine::Vector2;

TEST(WaterImpactDroplets, AmongAPagesPicturesTheyShareTheirDrawAndLookAsSquaresOfAWhitePicture) {
    engine::testkit::HeadlessGL gl = engine::testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    auto page = engine::GpuPageTexture::create_blank({64, 64}, engine::Image::Format::RGBA8, Color(0, 0, 0, 0));
    page->set_white_spot({2, 2});
    engine::Image rock(24, 20);
    rock.fill(Color::from_rgba8(90, 70, 40, 255));
    rock.fill_rect({4, 4, 8, 6}, Color::from_rgba8(30, 140, 60, 200));
    page->put(rock, {16, 16});
    const engine::TextureRef prop = engine::AtlasTexture::create(page, engine::Rect2(16, 16, 24, 20));
    engine::Image white(2, 2);
    white.fill(Color(1, 1, 1, 1));
    const engine::TextureRef square = engine::Texture::create(std::move(white));

    // A prop, the droplets over it, another prop over them; `old_look`: droplets of a 2 by 2
    // white picture at the scale that drew them.
    auto draw = [&](bool old_look, double seconds) {
        engine::SceneTree tree;
        engine::testkit::picture_view(tree, {128, 96}, {0.1f, 0.2f, 0.4f, 1});
        auto* world = tree.get_root()->add_new<engine::Node2D>("World");
        world->set_scale({2, 2});
        for (const Vector2 at : {Vector2{8, 20}, Vector2{30, 26}}) {
            auto* sprite = world->add_new<engine::Sprite2D>("Prop");
            sprite->set_texture(prop);
            sprite->set_centered(false);
            sprite->set_position(at);
            if (at.x > 10) {
                const std::vector<Vector2> points{{20, 34}, {24, 34}, {28, 35}, {32, 35}, {36, 36}, {40, 36}};
                auto drops = std::make_unique<game::WaterImpactDroplets>(points, Vector2{0, -1},
                                                                         Color::from_rgba8(176, 220, 217, 255));
                if (old_look) {
                    drops->set_texture(square);
                    drops->set_scale_amount(0.55f, 1.0f);
                }
                world->add_child(std::move(drops));
                world->move_child(sprite, world->get_child_count() - 1);
            }
        }
        for (double t = 0; t < seconds; t += 1.0 / 60.0) tree.step(1.0 / 60.0);
        gl.renderer->draw_frame(tree);
        return std::pair{gl.renderer->capture_frame(), gl.renderer->get_stats().draw_calls};
    };
    for (const double seconds : {0.05, 0.3, 0.7}) {
        const auto [before, before_calls] = draw(true, seconds);
        const auto [now, now_calls] = draw(false, seconds);
        EXPECT_GT(before_calls, 1u) << seconds;
        EXPECT_EQ(now_calls, 1u) << seconds;
        EXPECT_EQ(now, before) << seconds << " s";
    }
}

}  // namespace
