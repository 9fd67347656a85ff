// The renderer's warm-up: programs drawn out of sight before a scene needs them. The scene's
// first frame then builds none of them, and its picture is the one drawn without a warm-up.
#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"
#include "engine/render/CanvasModulate.h"
#include "engine/render/GLBackend.h"
#include "engine/render/Node2D.h"
#include "engine/render/PointLight2D.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/ShaderWarmUp.h"
#include "engine/render/SplitUploads.h"
#include "engine/render/Sprite2D.h"
#include "engine/render/Viewport.h"
#include "tests/support/render/BackBufferStandIn.h"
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

namespace {

// One item in a frame: a sprite, or a rectangle shaded by the tint with its mask (none: unset).
struct LookCase {
    const char* what;
    bool tinted;
    Vector2i side;  // the sprite's picture, or the mask
    TextureFilter filter;
    std::size_t new_looks;
};

void draw_look(testkit::HeadlessGL& gl, const LookCase& look) {
    SceneTree tree;
    Viewport::of_tree(&tree)->set_size({48, 24});
    if (look.tinted) {
        auto material = ShaderMaterial::create(Shader::from_source("tint", TINT));
        if (look.side.x > 0)
            material->set_shader_parameter("mask",
                                           std::shared_ptr<const Texture2D>(picture(look.side.x, look.side.y, {1, 1, 1, 1})));
        tree.get_root()->add_new<Painted>()->set_material(material);
    } else {
        auto* sprite = tree.get_root()->add_new<Sprite2D>("Sprite");
        sprite->set_texture(picture(look.side.x, look.side.y, {1, 0, 0, 1}));
        sprite->set_texture_filter(look.filter);
        sprite->set_position({24, 12});
    }
    gl.renderer->draw_frame(tree);
}

}  // namespace

TEST(ShaderWarmUp, ALookIsCountedOnceAndAnotherKindOfPictureOnAUnitTheProgramReadsIsAnother) {
    testkit::HeadlessGL gl = testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    const LookCase cases[] = {
        {"a picture with power-of-two sides", false, {8, 8}, TextureFilter::LINEAR, 1},
        {"another of the same kind", false, {16, 4}, TextureFilter::LINEAR, 0},
        {"sides that are not powers of two", false, {9, 5}, TextureFilter::LINEAR, 1},
        {"one of them not", false, {8, 5}, TextureFilter::LINEAR, 1},
        {"the same sampled nearest", false, {8, 5}, TextureFilter::NEAREST, 1},
        {"a material's program with its mask", true, {4, 4}, TextureFilter::LINEAR, 1},
        {"its mask of another kind", true, {48, 33}, TextureFilter::LINEAR, 1},
        {"its mask unset: the white texture", true, {0, 0}, TextureFilter::LINEAR, 1},
        {"its first mask again", true, {2, 2}, TextureFilter::LINEAR, 0},
    };
    for (const LookCase& look : cases) {
        const std::size_t before = gl.renderer->looks_drawn();
        draw_look(gl, look);
        EXPECT_EQ(gl.renderer->looks_drawn() - before, look.new_looks) << look.what;
    }
}

TEST(ShaderWarmUp, AMaterialWarmedWithEachOfItsPicturesDrawsInNoNewLookLater) {
    // Warmed with its mask unset, the mask of a drawn item is a look the warm-up missed.
    for (const bool with_mask : {false, true}) {
        testkit::HeadlessGL gl = testkit::make_headless_gl();
        ASSERT_TRUE(gl.ok()) << gl.error;
        std::vector<WarmUpLook> looks(1);
        looks[0].shader = Shader::from_source("tint", TINT);
        looks[0].textured = false;
        if (with_mask) looks[0].samplers = {{"mask", {Image::Format::RGBA8, {3, 3}}}};
        gl.renderer->warm_up(looks);
        SceneTree idle;
        Viewport::of_tree(&idle)->set_size({48, 24});
        while (gl.renderer->warm_up_left() > 0) gl.renderer->draw_frame(idle);
        const std::size_t warmed = gl.renderer->looks_drawn();
        draw_look(gl, {"the mask of a view's size", true, {48, 33}, TextureFilter::LINEAR, 0});
        EXPECT_EQ(gl.renderer->looks_drawn() - warmed, with_mask ? 0u : 1u) << "with the mask: " << with_mask;
    }
}

TEST(ShaderWarmUp, WithAWindowTheLooksOfItsViewAreDrawnIntoItTooAfterAllTheOthers) {
    // The window's framebuffer has a format of its own; light maps and views' own pictures never
    // go there.
    std::vector<WarmUpLook> looks(4);
    looks[1].into_light_map = true;
    looks[2].in_window = false;
    looks[3].lit = true;
    EXPECT_EQ(ShaderWarmUp(looks).left(), 4u);
    EXPECT_EQ(ShaderWarmUp(looks, true).left(), 6u);
    testkit::HeadlessGL gl = testkit::make_headless_gl();  // no window: each look once
    ASSERT_TRUE(gl.ok()) << gl.error;
    gl.renderer->warm_up(looks);
    EXPECT_EQ(gl.renderer->warm_up_left(), 4u);
}

TEST(ShaderWarmUp, AFrameGoesOnPastLooksMetBeforeAndStopsAfterTheFirstNewOne) {
    // Lit, a program draws with its twin that reads the light map: a look of its own.
    std::vector<WarmUpLook> looks(5);
    looks[0].texture = {Image::Format::RGBA8, {2, 2}};
    looks[0].filter = TextureFilter::NEAREST;
    looks[1] = looks[0];
    looks[2].texture = {Image::Format::RGBA8, {3, 3}};
    looks[3] = looks[2];
    looks[4] = looks[0];
    looks[4].lit = true;
    testkit::HeadlessGL gl = testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    gl.renderer->warm_up(looks);
    SceneTree idle;
    Viewport::of_tree(&idle)->set_size({48, 24});
    struct Frame {
        std::size_t left;
        std::size_t new_looks;
    };
    const Frame frames[] = {{4, 1}, {2, 1}, {0, 1}, {0, 0}};
    for (const Frame& expected : frames) {
        const std::size_t before = gl.renderer->looks_drawn();
        gl.renderer->draw_frame(idle);
        EXPECT_EQ(gl.renderer->warm_up_left(), expected.left);
        // The idle frame itself draws nothing.
        EXPECT_EQ(gl.renderer->looks_drawn() - before, expected.new_looks) << "left " << expected.left;
    }
}

TEST(ShaderWarmUp, TheWindowsLooksAreDrawnIntoTheFramebufferTheWindowsFramesGoTo) {
    // The window's frames may go to a framebuffer other than 0 (one that keeps its back buffer);
    // with a headless context, framebuffer 0 is no framebuffer at all and a draw there fails.
    testkit::HeadlessGL gl = testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    testkit::BackBufferStandIn window(*gl.context, {48, 24});
    std::unique_ptr<Renderer> renderer = Renderer::create_gl(window);
    ASSERT_TRUE(renderer);
    std::vector<WarmUpLook> looks(2);
    looks[1].shader = Shader::from_source("tint", TINT);
    looks[1].textured = false;
    renderer->warm_up(looks);
    ASSERT_EQ(renderer->warm_up_left(), 4u) << "each look, then each again into the window";
    SceneTree idle;
    Viewport::of_tree(&idle)->set_size({48, 24});
    (void)testkit::BackBufferStandIn::take_gl_error();
    for (int frame = 0; frame < 4; ++frame) {
        renderer->draw_frame(idle);
        EXPECT_EQ(testkit::BackBufferStandIn::take_gl_error(), 0u) << "warm-up frame " << frame;
    }
    EXPECT_EQ(renderer->warm_up_left(), 0u);
}

TEST(ShaderWarmUp, AWarmUpDrawWhosePictureIsStillGoingUpSaysSoAndDrawsOnceItIsThere) {
    testkit::HeadlessGL gl = testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    auto backend = std::make_shared<GLBackend>();
    std::string error;
    ASSERT_TRUE(backend->init(&error)) << error;
    // Larger than a picture that always goes whole, so it goes up over two frames.
    backend->set_upload_frame_bytes(SplitUploads::WHOLE_BYTES);
    const std::shared_ptr<Texture> big = Texture::create(Image(512, 1024));
    BatchState look;
    look.texture = big.get();
    const std::size_t before = backend->looks_drawn();
    EXPECT_FALSE(backend->warm_up(look)) << "half of its rows are there";
    EXPECT_EQ(backend->looks_drawn(), before) << "a look not drawn in is not counted";
    backend->end_frame();
    EXPECT_TRUE(backend->warm_up(look)) << "the rest came in the next frame";
    EXPECT_EQ(backend->looks_drawn(), before + 1);
}
