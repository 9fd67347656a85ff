// A shader material's version is new on every change and never one another material had: the GL
// renderer knows the material it last sent by its address and version, and a material made where a
// freed one lived, changed as often, must still have its own uniforms sent.

#include <gtest/gtest.h>

#include <set>

#include "engine/core/SceneTree.h"
#include "engine/render/CanvasItem.h"
#include "engine/render/Node2D.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Viewport.h"
#include "tests/support/render/RenderTestKit.h"

namespace {

using namespace engine;

std::shared_ptr<Shader> tint_shader() {
    return Shader::from_source("tint", "uniform vec4 tint : source_color = vec4(1.0);\n"
                                       "void fragment() { COLOR = vec4(tint.rgb, 1.0); }\n");
}

TEST(ShaderMaterialVersion, EveryChangeOfEveryMaterialAndCopyGivesAVersionNoneHadBefore) {
    const auto shader = tint_shader();
    std::set<std::uint64_t> seen;
    for (int i = 0; i < 3; ++i) {
        auto material = ShaderMaterial::create(shader);
        EXPECT_TRUE(seen.insert(material->get_version()).second);
        EXPECT_TRUE(material->set_shader_parameter("tint", Color{0, 0, 1, 1}));
        EXPECT_TRUE(seen.insert(material->get_version()).second);
        const std::uint64_t before = material->get_version();
        EXPECT_FALSE(material->set_shader_parameter("missing", 1.0f));
        EXPECT_EQ(material->get_version(), before) << "a refused value changes nothing";
        EXPECT_TRUE(seen.insert(material->duplicate()->get_version()).second);
    }
}

class Painter : public Node2D {
public:
    Painter() : Node2D("Painter") {}
    void _draw() override { draw_rect({0, 0, 8, 8}, Color{1, 1, 1, 1}); }
};

TEST(ShaderMaterialVersion, AMaterialMadeWhereAFreedOneLivedDrawsItsOwnValues) {
    testkit::HeadlessGL gl = testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    SceneTree tree;
    Viewport::of_tree(&tree)->set_size({16, 16});
    auto* painter = tree.get_root()->add_new<Painter>();
    const auto shader = tint_shader();
    const auto draw_with = [&](const std::shared_ptr<ShaderMaterial>& material) {
        painter->set_material(material);
        gl.renderer->draw_frame(tree);
        return gl.renderer->capture_frame().get_pixel(4, 4);
    };
    auto first = ShaderMaterial::create(shader);
    ASSERT_TRUE(first->set_shader_parameter("tint", Color{1, 0, 0, 1}));
    EXPECT_NEAR(draw_with(first).r, 1.0f, 0.02f);
    const void* freed = first.get();
    painter->set_material(nullptr);
    first.reset();
    // Made and changed as the freed one was, until one takes its address.
    std::vector<std::shared_ptr<ShaderMaterial>> others;
    std::shared_ptr<ShaderMaterial> second;
    for (int i = 0; i < 64 && !second; ++i) {
        auto made = ShaderMaterial::create(shader);
        EXPECT_TRUE(made->set_shader_parameter("tint", Color{0, 1, 0, 1}));
        if (made.get() == freed) second = made;
        else others.push_back(made);
    }
    if (!second) GTEST_SKIP() << "no new material took the freed one's address";
    const Color got = draw_with(second);
    EXPECT_NEAR(got.r, 0.0f, 0.02f);
    EXPECT_NEAR(got.g, 1.0f, 0.02f);
}

}  // namespace
