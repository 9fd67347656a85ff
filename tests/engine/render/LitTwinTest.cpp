// Lit items draw with a twin of their program that reads the light map; unlit ones with a program
// that reads none. Items of one material, lit and unlit in turn within a frame, each draw with the
// material's present values, and a change of them reaches both.

#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"
#include "engine/render/CanvasModulate.h"
#include "engine/render/GpuPageTexture.h"
#include "engine/render/Node2D.h"
#include "engine/render/PointLight2D.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Texture.h"
#include "engine/render/Viewport.h"
#include "tests/support/render/RenderTestKit.h"

using namespace engine;

namespace {

class Square : public Node2D {
public:
    explicit Square(Vector2 at) : Node2D("Square") { set_position(at); }
    void _draw() override { draw_rect({0, 0, 8, 8}, Color{1, 1, 1, 1}); }
};

TEST(LitTwin, LitAndUnlitItemsOfOneMaterialDrawInTurnWithItsPresentValues) {
    testkit::HeadlessGL gl = testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    SceneTree tree;
    Viewport* view = Viewport::of_tree(&tree);
    view->set_size({64, 16});
    view->set_clear_color({0, 0, 0, 1});
    tree.get_root()->add_new<CanvasModulate>("Night")->set_color({0.25f, 0.25f, 0.25f, 1});
    auto material = ShaderMaterial::create(Shader::from_source(
        "tint", "uniform vec4 tint : source_color = vec4(1.0);\nvoid fragment() { COLOR = vec4(tint.rgb, 1.0) * COLOR; }\n"));
    ASSERT_TRUE(material->set_shader_parameter("tint", Color{1, 0, 0, 1}));
    // Unlit, lit, unlit: the draw goes from one program to its twin and back.
    const Vector2 places[] = {{40, 4}, {4, 4}, {52, 4}};
    for (const Vector2 at : places) tree.get_root()->add_new<Square>(at)->set_material(material);
    Image white(4, 4);
    white.fill({1, 1, 1, 1});
    auto* lamp = tree.get_root()->add_new<PointLight2D>("Lamp");
    lamp->set_texture(Texture::create(std::move(white)));
    lamp->set_texture_scale(5.0f);
    lamp->set_position({8, 8});
    lamp->set_color({1, 1, 1, 1});

    const struct {
        Color tint;
    } steps[] = {{{1, 0, 0, 1}}, {{0, 1, 0, 1}}, {{0, 0, 1, 1}}};
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "tint " << step.tint.r << "," << step.tint.g << "," << step.tint.b);
        ASSERT_TRUE(material->set_shader_parameter("tint", step.tint));
        gl.renderer->draw_frame(tree);
        const Image frame = gl.renderer->capture_frame();
        EXPECT_EQ(gl.renderer->get_shader_errors(), "");
        for (const int x : {44, 56}) {  // under the night's tint only
            const Color got = frame.get_pixel(x, 8);
            EXPECT_NEAR(got.r, step.tint.r * 0.25f, 0.02f) << "at " << x;
            EXPECT_NEAR(got.g, step.tint.g * 0.25f, 0.02f) << "at " << x;
            EXPECT_NEAR(got.b, step.tint.b * 0.25f, 0.02f) << "at " << x;
        }
        // In the lamp's light: its colour, brighter than the night's.
        const Color lit = frame.get_pixel(8, 8);
        const float lit_part = step.tint.r * lit.r + step.tint.g * lit.g + step.tint.b * lit.b;
        const float other = (1 - step.tint.r) * lit.r + (1 - step.tint.g) * lit.g + (1 - step.tint.b) * lit.b;
        EXPECT_GT(lit_part, 0.5f);
        EXPECT_LT(other, 0.02f);
    }
}

class Pictures : public Node2D {
public:
    std::shared_ptr<Texture> first, second;
    Pictures() : Node2D("Pictures") {}
    void _draw() override {
        // Pages taking turns: one draw over both when they are atlas pages.
        for (int k = 0; k < 4; ++k)
            draw_texture_rect_region(k % 2 ? second : first, {4.0f + 14.0f * static_cast<float>(k), 2, 12, 12}, {0, 0, 4, 4});
    }
};

Image solid(Color colour) {
    Image image(4, 4);
    image.fill(colour);
    return image;
}

// Lit pictures over two atlas pages go out in one draw with its lit twin; the second page must
// still be bound for it, the pixels the same as of the pictures drawn one by one.
TEST(LitTwin, LitPicturesOverSeveralPagesLookAsDrawnOneByOne) {
    testkit::HeadlessGL gl = testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    Image frames[2];
    for (int paged = 0; paged < 2; ++paged) {
        SceneTree tree;
        Viewport* view = Viewport::of_tree(&tree);
        view->set_size({64, 16});
        view->set_clear_color({0, 0, 0, 1});
        tree.get_root()->add_new<CanvasModulate>("Night")->set_color({0.25f, 0.25f, 0.25f, 1});
        auto* pictures = tree.get_root()->add_new<Pictures>();
        pictures->first = paged ? GpuPageTexture::create(solid({1, 0.5f, 0, 1})) : Texture::create(solid({1, 0.5f, 0, 1}));
        pictures->second = paged ? GpuPageTexture::create(solid({0, 0.5f, 1, 1})) : Texture::create(solid({0, 0.5f, 1, 1}));
        auto* lamp = tree.get_root()->add_new<PointLight2D>("Lamp");
        lamp->set_texture(Texture::create(solid({1, 1, 1, 1})));
        lamp->set_texture_scale(6.0f);
        lamp->set_position({24, 8});
        lamp->set_color({1, 1, 1, 1});
        gl.renderer->draw_frame(tree);
        frames[paged] = gl.renderer->capture_frame();
        EXPECT_EQ(gl.renderer->get_shader_errors(), "");
    }
    ASSERT_EQ(frames[0].get_size(), frames[1].get_size());
    EXPECT_EQ(frames[0].get_data(), frames[1].get_data());
    // The second picture in the lamp's light shows its own colour, not the first page's.
    const Color second = frames[1].get_pixel(24, 8);
    EXPECT_GT(second.b, second.r + 0.3f);
}

}  // namespace
