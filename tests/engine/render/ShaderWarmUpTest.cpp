// The renderer's warm-up: programs drawn out of sight before a scene needs them. The scene's
// first frame then builds none of them, and its picture is the one drawn without a warm-up.
#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"
#include "engine/render/CanvasModulate.h"
#include "engine/render/Node2D.h"
#include "engine/render/PointLight2D.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/ShaderWarmUp.h"
#include "engine/render/Sprite2D.h"
#include "engine/render/Viewport.h"
#include "tests/support/render/RenderTestKit.h"

using namespace engine;

namespace {

constexpr const char* TINT = "uniform sampler2D mask;\n"
                             "uniform vec4 tint : source_color = vec4(1.0);\n"
                             "void fragment() { COLOR = vec4(tint.rgb * texture(mask, UV).a, 1.0) * COLOR; }\n";

class Painted : public Node2D {
public:
    Painted() : Node2D("Painted") {}
    void _draw() override { draw_rect({2, 2, 12, 12}, Color{1, 1, 1, 1}); }
};

std::shared_ptr<Texture> picture(int w, int h, Color c) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.set_pixel(x, y, c);
    return Texture::create(std::move(image));
}

// A scene of a shaded rectangle (its own copy of the shader, as a game loads it) and a sprite.
void build_scene(SceneTree& tree) {
    Viewport* view = Viewport::of_tree(&tree);
    view->set_size({48, 24});
    view->set_clear_color({0, 0, 0, 1});
    auto material = ShaderMaterial::create(Shader::from_source("tint", TINT));
    material->set_shader_parameter("tint", Color{0, 0.5f, 1, 1});
    material->set_shader_parameter("mask", std::shared_ptr<const Texture2D>(picture(4, 4, {1, 1, 1, 1})));
    tree.get_root()->add_new<Painted>()->set_material(material);
    auto* sprite = tree.get_root()->add_new<Sprite2D>("Sprite");
    sprite->set_texture(picture(8, 8, {1, 0, 0, 1}));
    sprite->set_position({32, 12});
}

// The scene drawn by a renderer that warmed nothing, and the programs that frame built.
struct Unwarmed {
    Image frame;
    std::uint64_t programs_built = 0;
};

Unwarmed draw_unwarmed(void (*build)(SceneTree&)) {
    testkit::HeadlessGL gl = testkit::make_headless_gl();
    EXPECT_TRUE(gl.ok()) << gl.error;
    if (!gl.ok()) return {};
    SceneTree tree;
    build(tree);
    gl.renderer->draw_frame(tree);
    return {gl.renderer->capture_frame(), gl.renderer->programs_built()};
}

// The same scene drawn after the warm-up: no program built, and byte for byte the same frame.
void expect_as_unwarmed(testkit::HeadlessGL& gl, void (*build)(SceneTree&), const Image& without) {
    const std::uint64_t built = gl.renderer->programs_built();
    SceneTree tree;
    build(tree);
    gl.renderer->draw_frame(tree);
    EXPECT_EQ(gl.renderer->programs_built(), built);
    const Image with = gl.renderer->capture_frame();
    ASSERT_EQ(with.get_size(), without.get_size());
    EXPECT_EQ(with.get_data(), without.get_data());
}

TEST(ShaderWarmUp, AWarmedSceneBuildsNoProgramAndLooksAsItWouldWithout) {
    const Unwarmed unwarmed = draw_unwarmed(build_scene);
    const Image& without = unwarmed.frame;
    ASSERT_FALSE(without.is_empty());
    const Color shaded = without.get_pixel(8, 8);
    EXPECT_NEAR(shaded.g, 0.5f, 0.02f);
    EXPECT_NEAR(shaded.b, 1.0f, 0.02f);
    EXPECT_EQ(unwarmed.programs_built, 3u);  // the default program, its look over several pages, the tint
    testkit::HeadlessGL gl = testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    std::vector<WarmUpLook> looks(2);
    looks[0].texture = {Image::Format::RGBA8, {8, 8}};
    looks[1].shader = Shader::from_source("tint", TINT);  // another copy of the same text
    looks[1].textured = false;
    looks[1].samplers = {{"mask", {Image::Format::RGBA8, {4, 4}}}};
    gl.renderer->warm_up(looks);
    SceneTree idle;  // a screen that needs none of them
    Viewport::of_tree(&idle)->set_size({48, 24});
    EXPECT_EQ(gl.renderer->warm_up_left(), 2u);
    gl.renderer->draw_frame(idle);
    EXPECT_EQ(gl.renderer->warm_up_left(), 1u);  // one look a frame
    EXPECT_EQ(Viewport::of_tree(&idle)->get_render_info().warm_up_left, 1u);
    gl.renderer->draw_frame(idle);
    EXPECT_EQ(gl.renderer->warm_up_left(), 0u);
    const std::uint64_t built = gl.renderer->programs_built();
    EXPECT_EQ(built, 3u);

    expect_as_unwarmed(gl, build_scene, without);
    EXPECT_EQ(gl.renderer->get_shader_errors(), "");
}

// A night scene lit by two lamps that blend in different ways, one picture of each kind of side.
void build_lit_scene(SceneTree& tree) {
    Viewport* view = Viewport::of_tree(&tree);
    view->set_size({48, 24});
    view->set_clear_color({0, 0, 0, 1});
    tree.get_root()->add_new<CanvasModulate>("Night")->set_color({0.2f, 0.2f, 0.2f, 1});
    tree.get_root()->add_new<Painted>();
    const struct {
        Vector2 at;
        int side;
        PointLight2D::BlendMode blend;
    } lamps[] = {{{8, 8}, 4, PointLight2D::BlendMode::ADD}, {{14, 14}, 3, PointLight2D::BlendMode::MIX}};
    for (const auto& lamp : lamps) {
        auto* light = tree.get_root()->add_new<PointLight2D>("Lamp");
        light->set_texture(picture(lamp.side, lamp.side, {1, 1, 1, 1}));
        light->set_texture_scale(4.0f);
        light->set_position(lamp.at);
        light->set_color({1.0f, 0.5f, 0.25f, 1});
        light->set_blend_mode(lamp.blend);
    }
}

TEST(ShaderWarmUp, LooksWarmedIntoALightMapLeaveTheLitSceneAsItWouldBeWithout) {
    const Image without = draw_unwarmed(build_lit_scene).frame;
    ASSERT_FALSE(without.is_empty());
    EXPECT_GT(without.get_pixel(8, 8).r, 0.5f);   // lit
    EXPECT_LT(without.get_pixel(40, 4).r, 0.05f);  // the cleared night
    testkit::HeadlessGL gl = testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    std::vector<WarmUpLook> looks;
    for (const BlendMode blend : {BlendMode::ADD, BlendMode::MIX, BlendMode::SUB})
        for (const int side : {2, 3}) {
            WarmUpLook look;
            look.texture = {Image::Format::RGBA8, {side, side}};
            look.blend = blend;
            look.into_light_map = true;
            looks.push_back(look);
        }
    looks.push_back({});  // and a lit item after them, in the same light-map target
    looks.back().lit = true;
    gl.renderer->warm_up(looks);
    SceneTree idle;
    Viewport::of_tree(&idle)->set_size({48, 24});
    while (gl.renderer->warm_up_left() > 0) gl.renderer->draw_frame(idle);
    expect_as_unwarmed(gl, build_lit_scene, without);
}

}  // namespace
