// Shader files: declared uniforms with types and defaults, blend hints, and
// materials that check what they are given.
#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"
#include "engine/render/Node2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Viewport.h"

using namespace engine;

// Checks shader source parsing first, then the materials that hold values for the parsed uniforms,
// then a renderer that counts work without a GPU. A shader supplies the names, types and defaults;
// a material answers reads from its own values or those defaults and refuses what does not fit.
// Source comes from strings, except for one file loaded from the shaders folder. The last test
// needs no shader, only a plain blend material and a stepped tree.
TEST(Shader, ParsesUniformTypesArraysHintsAndDefaults) {
    auto shader = Shader::from_source("demo", R"(// blend: add
uniform float speed = 1.5;
uniform int count = 3;
uniform bool on = true;
uniform vec2 size = vec2(2.0, 3.0);
uniform vec4 tint : source_color = vec4(1.0, 0.5, 0.25, 1.0);
uniform vec4 lamps[16];
uniform sampler2D noise;
void fragment() { COLOR *= tint; }
)");
    EXPECT_EQ(shader->get_name(), "demo");
    EXPECT_EQ(shader->get_default_blend(), BlendMode::ADD);
    // An array counts once whatever its length, and the sampler counts too.
    ASSERT_EQ(shader->get_uniforms().size(), 7u);
    // The source_color hint is what makes a vec4 a COLOR; lamps has no hint and stays a vec4
    // array.
    EXPECT_EQ(shader->find_uniform("tint")->type, ShaderValueType::COLOR);
    EXPECT_EQ(shader->find_uniform("lamps")->type, ShaderValueType::VEC4_ARRAY);
    EXPECT_EQ(shader->find_uniform("lamps")->array_size, 16);
    EXPECT_EQ(shader->find_uniform("noise")->type, ShaderValueType::SAMPLER);
    // std::get throws when the variant holds another type, so these lines check the type of each
    // default as well as its value.
    EXPECT_EQ(std::get<float>(shader->find_uniform("speed")->default_value), 1.5f);
    EXPECT_EQ(std::get<int>(shader->find_uniform("count")->default_value), 3);
    EXPECT_EQ(std::get<Vector2>(shader->find_uniform("size")->default_value), (Vector2{2, 3}));
    EXPECT_EQ(std::get<Color>(shader->find_uniform("tint")->default_value), (Color{1, 0.5f, 0.25f, 1}));
    // What GLSL sees has no hints or defaults.
    EXPECT_EQ(shader->get_compiled_source().find("source_color"), std::string::npos);
    EXPECT_NE(shader->get_compiled_source().find("uniform vec4 lamps[16];"), std::string::npos);
}

TEST(Shader, LoadsFromTheShadersFolderAndRefusesFilesWithoutFragment) {
    std::string error;
    auto stripes = Shader::load(std::string(SOURCE_ROOT) + "/shaders/reference_stripes.glsl", &error);
    ASSERT_NE(stripes, nullptr) << error;
    // The name is the file name without folder or extension.
    EXPECT_EQ(stripes->get_name(), "reference_stripes");
    EXPECT_TRUE(stripes->has_uniform("stripe_color"));
    EXPECT_EQ(Shader::load("/nonexistent.glsl", &error), nullptr);
    // Unlike a failed load, from_source still returns a shader for text with no fragment function,
    // here with no uniforms.
    EXPECT_EQ(Shader::from_source("x", "void main() {}")->get_uniforms().size(), 0u);
}

TEST(ShaderMaterial, TypedParametersSharedAndPerInstanceValues) {
    auto shader = Shader::from_source("m", "uniform float amount = 0.5;\nuniform vec4 c;\nuniform sampler2D tex;\n"
                                           "uniform vec2 pts[4];\nvoid fragment() {}\n");
    auto shared = ShaderMaterial::create(shader);
    EXPECT_EQ(std::get<float>(shared->get_shader_parameter("amount")), 0.5f);  // the default
    // The int is accepted for a float uniform but stored as given, which is why it is read back
    // below as an int.
    EXPECT_TRUE(shared->set_shader_parameter("amount", 2));                    // ints widen
    EXPECT_TRUE(shared->set_shader_parameter("c", Color{1, 0, 0, 1}));         // colour into vec4
    EXPECT_TRUE(shared->set_shader_parameter("tex", TextureRef(Texture::create(Image(2, 2)))));
    // An array may be given fewer elements than declared: one point for pts[4].
    EXPECT_TRUE(shared->set_shader_parameter("pts", std::vector<Vector2>{{1, 2}}));
    EXPECT_FALSE(shared->set_shader_parameter("amount", Vector2{1, 1}));
    EXPECT_FALSE(shared->set_shader_parameter("nope", 1.0f));
    // Reading an unknown name gives the empty alternative, which a caller can tell apart from a
    // real value of zero.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(shared->get_shader_parameter("nope")));

    auto own = shared->duplicate();
    own->set_shader_parameter("amount", 9.0f);
    // The copy now holds 9, yet the shared material still has its 2.
    EXPECT_EQ(std::get<int>(shared->get_shader_parameter("amount")), 2);
    EXPECT_EQ(own->get_shader(), shared->get_shader());  // same program, own values
    const auto version = own->get_version();
    own->set_shader_parameter("amount", 1.0f);
    // Only growth is checked, not a step of one, so callers should compare versions and not count
    // changes by them.
    EXPECT_GT(own->get_version(), version);
}

TEST(RecordingRenderer, CountsLikeTheGpuOneWithoutGl) {
    class Box : public Node2D {
    public:
        explicit Box(std::string n) : Node2D(std::move(n)) {}
        void _draw() override { draw_rect({0, 0, 4, 4}, Color{}); }
    };
    SceneTree tree;
    auto material = std::make_shared<Material>(BlendMode::ADD);
    // Boxes 0 to 2 stay plain and 3 to 5 share one material. Tree order keeps each group together,
    // so they batch into two draws with one switch between them; alternating them would break up
    // the groups.
    for (int i = 0; i < 6; ++i) {
        auto* box = tree.get_root()->add_new<Box>("b" + std::to_string(i));
        if (i >= 3) box->set_material(material);
    }
    // Declared after the tree, so it is destroyed before the tree it is attached to.
    auto renderer = Renderer::create_recording();
    EXPECT_FALSE(renderer->is_gpu());
    renderer->attach(tree);
    tree.step(1.0 / 60);
    const RenderStats& stats = Viewport::of_tree(&tree)->get_render_stats();
    EXPECT_EQ(stats.draw_calls, 2u);  // plain, then additive
    EXPECT_EQ(stats.objects, 6u);
    // Each rectangle is two triangles: 6 * 2 = 12.
    EXPECT_EQ(stats.primitives, 12u);
    EXPECT_EQ(stats.material_switches, 1u);
    // Nothing is rasterised, so a capture gives an empty image and only the counts can be tested.
    EXPECT_TRUE(renderer->capture_frame().is_empty());
}
