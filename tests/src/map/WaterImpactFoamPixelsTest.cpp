// Foam over a shore that shows the ground is fainter through the tile's own alpha, so open
// water and shore foam share one material: drawn so, in one draw, it looks as foam that made
// shore cells fainter by a flag of a material of their own did.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Texture.h"
#include "engine/render/Viewport.h"
#include "src/map/water_impact_foam.h"
#include "src/map/water_impact_patch.h"
#include "tests/support/render/PictureView.h"
#include "tests/support/render/RenderTestKit.h"

namespace {

using engine::Color;
using engine::Image;
using engine::Rect2;

std::shared_ptr<engine::Shader> foam_shader() {
    return engine::Shader::load(std::string(SOURCE_ROOT) + "/" + std::string(game::WaterImpactFoam::FOAM_PATH));
}

// The foam shader with the shore's lower alpha as a flag of the material.
std::shared_ptr<engine::Shader> flagged_foam_shader() {
    std::string source = foam_shader()->get_source();
    const std::string colour = "    COLOR = vec4(foam_color.rgb, a);";
    const std::size_t at = source.find(colour);
    if (at == std::string::npos) return nullptr;
    source.insert(at, "    if (shore_reveal_ground) a *= 0.85;\n");
    source.insert(0, "uniform bool shore_reveal_ground = false;\n");
    return engine::Shader::from_source("water_impact_foam", source);
}

Image pattern(int width, int height, int salt) {
    Image picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.set_pixel(x, y, Color::from_rgba8((x * 37 + y * 11 + salt) % 256, (x * 5 + y * 23 + salt) % 256,
                                                      (x * y + salt) % 256, 130 + (x + y * 3) % 126));
    return picture;
}

TEST(WaterImpactFoamPixels, ShoreFoamFaintedByItsTilesAlphaLooksAsShoreFoamOfAMaterialOfItsOwn) {
    engine::testkit::HeadlessGL gl = engine::testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    ASSERT_TRUE(foam_shader());
    const auto flagged = flagged_foam_shader();
    ASSERT_TRUE(flagged);
    const engine::TextureRef water = engine::Texture::create(pattern(32, 32, 3));
    const engine::TextureRef noise = engine::Texture::create(pattern(16, 16, 90));
    const engine::TextureRef mask = engine::Texture::create(pattern(40, 20, 7));
    const Rect2 impact{0, 0, 160, 64};
    auto material = [&](const std::shared_ptr<engine::Shader>& shader, bool shore) {
        auto foam = engine::ShaderMaterial::create(shader);
        foam->set_shader_parameter("flow_noise", noise);
        foam->set_shader_parameter("foam_color", Color(0.69f, 0.86f, 0.85f, 1));
        foam->set_shader_parameter("animation_time", 1.25f);
        foam->set_shader_parameter("impact_texture", mask);
        foam->set_shader_parameter("impact_rect", engine::Vector4f{impact.position.x, impact.position.y, impact.size.x,
                                                                   impact.size.y});
        if (shore) foam->set_shader_parameter("shore_reveal_ground", true);
        return foam;
    };
    // Open water cells and shore cells along a row; `flag`: the shore cells' own material says so.
    auto draw = [&](bool flag) {
        engine::SceneTree tree;
        engine::testkit::picture_view(tree, {160, 64}, {0.2f, 0.3f, 0.1f, 1});
        const auto shared = material(foam_shader(), false);
        auto* open = tree.get_root()->add_new<game::WaterImpactPatch>(water, flag ? material(flagged, false) : shared, impact);
        auto* shore = flag ? tree.get_root()->add_new<game::WaterImpactPatch>(water, material(flagged, true), impact)
                           : open;
        for (int i = 0; i < 5; ++i) {
            const bool on_shore = i % 2 == 1;
            game::TileDraw cell;
            cell.rect = {static_cast<float>(i) * 32.0f, 16.0f, 32.0f, 32.0f};
            cell.bounds = cell.rect;
            cell.color = {1, 1, 1, 0.9f};
            if (on_shore && !flag) cell.color.a *= game::WaterImpactFoam::SHORE_FOAM_ALPHA;
            (on_shore ? shore : open)->add_draw(cell, Rect2{0, 0, 32, 32});
        }
        tree.step(1.0 / 60.0);
        gl.renderer->draw_frame(tree);
        EXPECT_EQ(gl.renderer->get_shader_errors(), "");
        return std::pair{gl.renderer->capture_frame(), gl.renderer->get_stats().draw_calls};
    };
    const auto [flagged_picture, flagged_calls] = draw(true);
    const auto [shared_picture, shared_calls] = draw(false);
    EXPECT_EQ(flagged_calls, 2u);
    EXPECT_EQ(shared_calls, 1u);
    // Multiplying the alpha before or after the clamp rounds alike but for the last bit.
    const engine::testkit::ImageDiff diff = engine::testkit::compare_images(shared_picture, flagged_picture, 1);
    EXPECT_TRUE(diff.same_size);
    EXPECT_EQ(diff.pixels_over, 0) << diff.describe();
}

}  // namespace
