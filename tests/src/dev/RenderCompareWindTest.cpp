// The wind material of the draw-order comparison scene on the software renderer: still at
// a moment its sine is zero, the crown moved sideways and the foot in place at a moment
// it is one.

#include <gtest/gtest.h>

#include <numbers>

#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Sprite2D.h"
#include "engine/render/Viewport.h"
#include "src/dev/render_compare_rules.h"
#include "src/dev/render_compare_scene.h"
#include "src/dev/render_compare_sheets.h"
#include "tests/support/render/RenderTestKit.h"

namespace game::render_compare {
namespace {

TEST(RenderCompareWind, TheCrownSwaysAndTheFootStaysPut) {
    engine::Paths::set_data_root(SOURCE_ROOT);
    auto gl = engine::testkit::make_headless_gl();
    // A machine that cannot give a headless GL context skips the test instead of failing it.
    if (!gl.ok()) GTEST_SKIP() << gl.error;
    engine::SceneTree tree;
    engine::Viewport::of_tree(&tree)->set_size({64, 64});
    engine::Viewport::of_tree(&tree)->set_clear_color({0, 0, 0, 1});
    RenderCompareSheets sheets;
    auto* tree_picture = tree.get_root()->add_new<engine::Sprite2D>("Tree");
    // With the origin at the top-left corner, rows of the captured frame are rows of the picture,
    // which the crown and foot regions below depend on.
    tree_picture->set_centered(false);
    tree_picture->set_texture(sheets.block(1, RenderCompareRules::OBJECTS[RenderCompareRules::TREE].block));
    const auto frame = [&](double time) {
        // The shader's time is set by hand, so each frame shows a chosen moment of the sway and
        // not the real clock.
        gl.renderer->set_time(time);
        gl.renderer->draw_frame(tree);
        return gl.renderer->capture_frame();
    };
    // The reference is drawn before a material is set, so it shows the plain picture.
    const engine::Image still = frame(0.0);
    const auto path = engine::Paths::data_path(RenderCompare::WIND_SHADER);
    ASSERT_TRUE(path);
    auto material = engine::ShaderMaterial::create(engine::Shader::load(path->string()));
    // Phase 0 leaves the sine to depend on the time alone.
    material->set_shader_parameter("phase", 0.0f);
    tree_picture->set_material(material);
    const engine::Image calm = frame(0.0);
    EXPECT_EQ(gl.renderer->get_shader_errors(), "");
    EXPECT_LE(engine::testkit::compare_images(calm, still, 2).max_channel_diff, 2) << "sin 0: no sway";
    // The sway runs at 1.6 radians a second, so a quarter turn is reached after 1.5708 / 1.6 =
    // 0.98 seconds.
    const engine::Image gust = frame(std::numbers::pi / 2 / 1.6);  // sin 1: 2.5 px at the top
    const engine::Image crown_now = gust.get_region({0, 0, 64, 24});
    const engine::Image crown_still = still.get_region({0, 0, 64, 24});
    EXPECT_GT(engine::testkit::compare_images(crown_now, crown_still, 8).pixels_over, 20);
    // The last four of the 64 rows hold the foot, where no pixel may differ by more than the
    // tolerance.
    const engine::Image foot_now = gust.get_region({0, 60, 64, 4});
    const engine::Image foot_still = still.get_region({0, 60, 64, 4});
    EXPECT_EQ(engine::testkit::compare_images(foot_now, foot_still, 8).pixels_over, 0);
    // The data root is shared by the whole process, so it is cleared for the tests that run
    // afterwards.
    engine::Paths::set_data_root({});
}

}  // namespace
}  // namespace game::render_compare
