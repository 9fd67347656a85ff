// The tile light as drawn on the GL renderer at night: it brightens its own floor's
// band toward its pale colour, leaves the floor above at the night tint, never
// touches a picture drawn with the emitter material, and by day draws nothing.

#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"
#include "engine/render/CanvasModulate.h"
#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "src/map/tile_light.h"
#include "tests/support/render/RenderTestKit.h"

namespace {

using engine::Color;
using engine::Rect2;
using game::TileLight;

class Box : public engine::Node2D {
public:
    Box(Rect2 rect, int z) : engine::Node2D("Box"), _rect(rect) { set_z_index(z); }
    void _draw() override { draw_rect(_rect, Color{1, 1, 1, 1}); }

private:
    Rect2 _rect;
};

class TileLightPixels : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << gl.error;
        engine::Viewport::of_tree(&tree)->set_size({96, 32});
        engine::Viewport::of_tree(&tree)->set_clear_color({0, 0, 0, 1});
        tint = tree.get_root()->add_new<engine::CanvasModulate>("CanvasModulate");
        tint->set_color(NIGHT);
        tree.get_root()->add_new<Box>(Rect2{0, 0, 32, 32}, 0);         // floor 0's ground
        tree.get_root()->add_new<Box>(Rect2{32, 0, 32, 32}, 100);      // floor 1's ground
        auto* glass = tree.get_root()->add_new<Box>(Rect2{64, 0, 32, 32}, 0);
        glass->set_material(TileLight::emitter_material());              // a lamp's own picture
        lamp = tree.get_root()->add_new<TileLight>();
        lamp->set_position({48, 16});
        lamp->set_floor(0);
        lamp->configure({1.0f, 0.6f, 0.2f}, 1.0, TileLight::scale_for_radius(3), false);
    }
    engine::Image frame() {
        gl.renderer->draw_frame(tree);
        return gl.renderer->capture_frame();
    }
    static void expect_rgb(const engine::Image& image, int x, int y, Color want, float tolerance = 0.02f) {
        const Color got = image.get_pixel(x, y);
        EXPECT_NEAR(got.r, want.r, tolerance) << "at " << x << "," << y;
        EXPECT_NEAR(got.g, want.g, tolerance) << "at " << x << "," << y;
        EXPECT_NEAR(got.b, want.b, tolerance) << "at " << x << "," << y;
    }

    static constexpr Color NIGHT{0.12f, 0.16f, 0.25f};
    engine::testkit::HeadlessGL gl = engine::testkit::make_headless_gl();
    engine::SceneTree tree;
    engine::CanvasModulate* tint = nullptr;
    TileLight* lamp = nullptr;
};

TEST_F(TileLightPixels, AtNightTheLampLightsItsFloorOnlyAndLeavesLampPicturesAlone) {
    lamp->update_light_energy(1.5);
    const engine::Image night = frame();
    const Color lit = night.get_pixel(28, 16);  // floor 0, 20 px from the lamp
    EXPECT_GT(lit.r, 0.4f) << "brightened well above the night";
    EXPECT_GT(lit.r, lit.b) << "toward the lamp's warm colour";
    expect_rgb(night, 36, 16, NIGHT);  // floor 1 under the same lamp: the tint alone
    expect_rgb(night, 80, 16, {1, 1, 1});  // the lamp's own picture: neither tinted nor lit

    // By day the lamp is off and the tint is white: every box shows as drawn.
    lamp->update_light_energy(1.0);
    tint->set_color({1, 1, 1, 1});
    const engine::Image day = frame();
    expect_rgb(day, 28, 16, {1, 1, 1});
    expect_rgb(day, 36, 16, {1, 1, 1});
}

}  // namespace
