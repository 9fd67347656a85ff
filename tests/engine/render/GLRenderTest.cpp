// Pixels drawn by the GL renderer on a headless (EGL surfaceless) context.
#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/BatchedShaderMaterial.h"
#include "engine/render/CanvasLayer.h"
#include "engine/render/Node2D.h"
#include "engine/render/Polygon2D.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Sprite2D.h"
#include "engine/render/SubViewport.h"
#include "engine/render/Viewport.h"
#include "tests/support/render/RenderTestKit.h"
#include "tests/support/render/PaintedNode.h"

using namespace engine;

namespace {

using Drawer = engine::testkit::PaintedNode;

// The cell at the top left is blue, and cells whose column and row add up to an odd number are
// red.
std::shared_ptr<Texture> checker(int cells, int cell_size) {
    Image image(cells * cell_size, cells * cell_size);
    for (int y = 0; y < image.get_height(); ++y)
        for (int x = 0; x < image.get_width(); ++x)
            image.set_pixel(x, y, ((x / cell_size + y / cell_size) % 2) ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1});
    return Texture::create(std::move(image));
}

// Each test gets its own context, renderer and tree, because gtest builds a new fixture object per
// test. Tests add nodes to the tree, call frame() and compare single pixels of the captured image.
class GLRender : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so tests may use gl.renderer
        // without checking it.
        ASSERT_TRUE(gl.ok()) << gl.error;
        view().set_size({64, 32});
        view().set_clear_color({0, 0, 0, 1});
    }
    Viewport& view() { return *Viewport::of_tree(&tree); }
    // Draws before it captures, so each call counts as a new frame in the renderer's stats and
    // repeat detection. Tests that care about the frame sequence call draw_frame and capture_frame
    // themselves.
    Image frame() {
        gl.renderer->draw_frame(tree);
        return gl.renderer->capture_frame();
    }
    // The tree owns the node and the returned pointer is just for further setup. The paint
    // function is kept and runs at draw time, so locals it captures by reference must still be
    // alive when a frame is drawn.
    Drawer* add(std::function<void(CanvasItem&)> paint) {
        return tree.get_root()->add_new<Drawer>(std::move(paint));
    }
    // The default tolerance is about five steps of an 8-bit channel, enough for rounding in blends
    // but far too small to hide a wrong colour.
    static void expect_pixel(const Image& image, int x, int y, Color want, float tolerance = 0.02f) {
        const Color got = image.get_pixel(x, y);
        EXPECT_NEAR(got.r, want.r, tolerance) << "at " << x << "," << y;
        EXPECT_NEAR(got.g, want.g, tolerance) << "at " << x << "," << y;
        EXPECT_NEAR(got.b, want.b, tolerance) << "at " << x << "," << y;
        EXPECT_NEAR(got.a, want.a, tolerance) << "at " << x << "," << y;
    }

    // Declared before the tree, so the tree and its nodes are destroyed first, while the renderer
    // and its context still exist.
    testkit::HeadlessGL gl = testkit::make_headless_gl();
    SceneTree tree;
};

}  // namespace

TEST_F(GLRender, ReportsItsRendererAndDrawsRectanglesWhereTheyBelongTopRowFirst) {
    EXPECT_TRUE(gl.renderer->is_gpu());
    EXPECT_FALSE(gl.renderer->get_info().renderer_name.empty());
    // Covers x 4..11 and y 2..5. The probes take pixels inside, including the last one at (11, 5),
    // and the first ones beyond the right, lower and upper edges. An image read back bottom row
    // first would show the rectangle near row 28 instead.
    add([](CanvasItem& c) { c.draw_rect({4, 2, 8, 4}, Color{0, 1, 0, 1}); });
    const Image image = frame();
    ASSERT_EQ(image.get_size(), (Vector2i{64, 32}));
    expect_pixel(image, 5, 3, {0, 1, 0, 1});
    expect_pixel(image, 11, 5, {0, 1, 0, 1});
    expect_pixel(image, 12, 3, {0, 0, 0, 1});
    expect_pixel(image, 5, 6, {0, 0, 0, 1});
    expect_pixel(image, 5, 1, {0, 0, 0, 1});
}

TEST_F(GLRender, NearestFilteredSpriteKeepsHardTexelsAndFlipsMirror) {
    auto* sprite = tree.get_root()->add_new<Sprite2D>("S");
    sprite->set_texture(checker(2, 1));  // 2x2: blue red / red blue
    // Puts the sprite's top left corner at the origin, so the 2x2 picture at scale 8 fills pixels
    // 0..15 with the texel edge at 8.
    sprite->set_centered(false);
    sprite->set_scale({8, 8});
    sprite->set_texture_filter(TextureFilter::NEAREST);
    Image image = frame();
    expect_pixel(image, 1, 1, {0, 0, 1, 1});
    expect_pixel(image, 9, 1, {1, 0, 0, 1});
    expect_pixel(image, 7, 1, {0, 0, 1, 1});  // no blending across the texel edge
    // Mirrors within the same rectangle: the two columns swap and the sprite does not move.
    sprite->set_flip_h(true);
    image = frame();
    expect_pixel(image, 1, 1, {1, 0, 0, 1});
    expect_pixel(image, 9, 1, {0, 0, 1, 1});
}

TEST_F(GLRender, PartialTextureUpdatesReachTheScreen) {
    auto texture = Texture::create(Image(4, 4));
    Image fill(4, 4);
    fill.fill({1, 1, 1, 1});
    texture->update(fill);
    auto* sprite = tree.get_root()->add_new<Sprite2D>("S");
    sprite->set_texture(texture);
    sprite->set_centered(false);
    sprite->set_scale({4, 4});
    sprite->set_texture_filter(TextureFilter::NEAREST);
    // This frame also uploads the whole texture; without it the dirty rectangle checked below
    // would still include the first fill.
    expect_pixel(frame(), 14, 14, {1, 1, 1, 1});
    Image patch(2, 2);
    patch.fill({0, 1, 0, 1});
    // At scale 4, pixel 14 shows texel 3, inside the patch at 2..3, and pixel 2 shows texel 0,
    // which must keep its white.
    texture->update_region(patch, {2, 2});
    EXPECT_EQ(texture->get_dirty_rect(), (Rect2i{2, 2, 2, 2}));
    const Image image = frame();
    expect_pixel(image, 14, 14, {0, 1, 0, 1});
    expect_pixel(image, 2, 2, {1, 1, 1, 1});
    // Drawing the texture clears what was waiting for upload, so the next frame has nothing left
    // to send.
    EXPECT_FALSE(texture->get_dirty_rect().has_area());
}

// Pictures outlive renderers (the glyph pages do): the next renderer uploads them again instead of
// drawing whatever its own context keeps under the id the earlier renderer had given them.
TEST_F(GLRender, ATextureDrawnByAnEarlierRendererIsUploadedAgainByTheNext) {
    const auto kept = checker(2, 1);  // blue red / red blue
    auto* sprite = tree.get_root()->add_new<Sprite2D>("S");
    sprite->set_texture(kept);
    sprite->set_centered(false);
    sprite->set_scale({8, 8});
    sprite->set_texture_filter(TextureFilter::NEAREST);
    expect_pixel(frame(), 2, 2, {0, 0, 1, 1});
    // The renderer goes before the context, since its GL objects belong to that context and can be
    // released only while it exists.
    gl.renderer.reset();
    gl.context.reset();
    gl = testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    Image green(2, 2);
    green.fill({0, 1, 0, 1});
    sprite->set_texture(Texture::create(std::move(green)));  // takes the new context's first ids
    expect_pixel(frame(), 2, 2, {0, 1, 0, 1});
    // If the renderer trusted the id from the first context, this would show the green picture or
    // something else of the new context instead of the checker.
    sprite->set_texture(kept);
    const Image image = frame();
    expect_pixel(image, 2, 2, {0, 0, 1, 1});
    expect_pixel(image, 10, 2, {1, 0, 0, 1});
}

TEST_F(GLRender, SpritesOfOneAtlasGoOutInOneDrawCallWhateverTheirCount) {
    auto atlas = checker(4, 8);
    auto other = checker(2, 8);
    auto count_calls = [&](int sprites, bool alternate) {
        // queue_free only marks the nodes. The step below removes them, so sprites of an earlier
        // count are not drawn again.
        for (const auto& child : tree.get_root()->children()) child->queue_free();
        tree.step(0.0);
        for (int i = 0; i < sprites; ++i) {
            auto* s = tree.get_root()->add_new<Sprite2D>("s" + std::to_string(i));
            // Odd sprites take the other texture when alternating; the rest take one of the four
            // top cells of the atlas. Both branches are wrapped in TextureRef to give the
            // conditional one type.
            s->set_texture(alternate && i % 2 ? TextureRef(other)
                                              : TextureRef(AtlasTexture::create(atlas, {float(i % 4) * 8, 0, 8, 8})));
            s->set_position({float(i % 60), float(i % 30)});
        }
        gl.renderer->draw_frame(tree);
        return gl.renderer->get_stats().draw_calls;
    };
    EXPECT_EQ(count_calls(10, false), 1u);
    EXPECT_EQ(count_calls(2000, false), 1u);
    EXPECT_EQ(gl.renderer->get_stats().objects, 2000u);
    // Two triangles per sprite, so 2000 sprites make 4000.
    EXPECT_EQ(gl.renderer->get_stats().primitives, 4000u);
    EXPECT_EQ(count_calls(10, true), 10u);  // every texture change is a new batch
}

// Frames whose batches stream more than the whole stream buffer: each batch lands in
// its own place in the ring, none overwrites geometry still to be drawn, and the buffer
// keeps its size from frame to frame.
TEST_F(GLRender, BatchesStreamedPastTheBufferEachFrameKeepTheirOwnGeometry) {
    // Each call makes a separate texture, so white_a and white_b look the same but cannot share a
    // batch.
    auto white = [] {
        Image image(1, 1);
        image.set_pixel(0, 0, {1, 1, 1, 1});
        return Texture::create(std::move(image));
    };
    const auto white_a = white(), white_b = white();
    const Color palette[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    // 8 columns of 6000 quads are 48000 quads a frame, in 8 batches.
    constexpr int COLUMNS = 8, QUADS = 6000;  // about one lap of the ring a frame
    int frame_number = 0;
    // Neighbouring columns differ and each column changes colour from one frame to the next:
    // column 1 is green in frame 0 and blue in frame 1. Geometry left from the previous frame or
    // taken from the batch beside it therefore shows as a wrong colour.
    auto colour = [&](int f, int column) { return palette[(f + column) % 4]; };
    Drawer* drawer = add([&](CanvasItem& c) {
        for (int column = 0; column < COLUMNS; ++column) {
            // Neighbouring columns use other textures: a batch each.
            const auto& texture = column % 2 ? white_b : white_a;
            for (int q = 0; q < QUADS; ++q)
                c.draw_texture_rect(texture, {float(column * 8), 0, 8, 32}, false, colour(frame_number, column));
        }
    });
    std::uint64_t buffer_bytes = 0;
    // Counts with the outer variable, since the paint function reads it by reference.
    for (frame_number = 0; frame_number < 6; ++frame_number) {
        // Has the node paint again, so that the new colours are recorded and streamed.
        drawer->queue_redraw();
        const Image image = frame();
        EXPECT_EQ(gl.renderer->get_stats().draw_calls, static_cast<std::uint64_t>(COLUMNS));
        for (int column = 0; column < COLUMNS; ++column)
            for (const int y : {0, 16, 31}) expect_pixel(image, column * 8 + 4, y, colour(frame_number, column));
        // The first frame sets the size to hold, and the check below then applies to all six
        // frames.
        if (frame_number == 0) buffer_bytes = gl.renderer->get_stats().buffer_bytes;
        EXPECT_EQ(gl.renderer->get_stats().buffer_bytes, buffer_bytes) << "frame " << frame_number;
    }
}

// One frame's batch larger than the stream buffer grows it; later frames of small batches draw
// right through the lap that shrinks it again, and it ends at the size it started with.
TEST_F(GLRender, AStreamBufferGrownForOneLargeBatchFallsBackAndLaterFramesStillDrawRight) {
    const auto white = Texture::create([] {
        Image image(1, 1);
        image.set_pixel(0, 0, {1, 1, 1, 1});
        return image;
    }());
    const Color palette[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    constexpr int COLUMNS = 8;
    // Both are captured by reference, so changing quads between frames changes the next frame's
    // batch size.
    int quads = 50, frame_number = 0;
    auto colour = [&](int f, int column) { return palette[(f + column) % 4]; };
    Drawer* drawer = add([&](CanvasItem& c) {
        for (int column = 0; column < COLUMNS; ++column)
            for (int q = 0; q < quads; ++q)
                c.draw_texture_rect(white, {float(column * 8), 0, 8, 32}, false, colour(frame_number, column));
    });
    // Draws and checks one frame and returns the buffer size after it. The frame number moves on
    // only after the pixels are checked, because the expected colours depend on it.
    auto draw = [&] {
        drawer->queue_redraw();  // a new colour each frame: streamed, never kept
        const Image image = frame();
        for (int column = 0; column < COLUMNS; ++column)
            for (const int y : {0, 16, 31}) expect_pixel(image, column * 8 + 4, y, colour(frame_number, column));
        ++frame_number;
        return gl.renderer->get_stats().buffer_bytes;
    };
    // The small frame's size is the baseline the buffer has to come back to.
    const std::uint64_t first = draw();
    quads = 6000;  // one batch (one texture) of about ten megabytes
    const std::uint64_t grown = draw();
    EXPECT_GT(grown, first);
    quads = 280;  // about half a megabyte a frame: a lap of the grown buffer in some tens of frames
    std::uint64_t last = grown;
    // Ends as soon as the size is back, or after 150 frames if it never is. Since draw() checks
    // pixels every time, the frame in which the buffer shrinks is checked too.
    for (int f = 0; f < 150 && last != first; ++f) last = draw();
    EXPECT_EQ(last, first);
}

TEST_F(GLRender, ShaderMaterialsGetTheirUniformsAndBlendModesApply) {
    auto shader = Shader::from_source("tint", "uniform vec4 tint : source_color = vec4(1.0);\n"
                                              "uniform float strength = 1.0;\n"
                                              "void fragment() { COLOR = vec4(tint.rgb * strength, 1.0); }\n");
    auto material = ShaderMaterial::create(shader);
    EXPECT_TRUE(material->set_shader_parameter("tint", Color{0, 0.5f, 1, 1}));
    // A rejected value must leave the earlier one in place: the pixel check below still expects
    // the tint set first.
    EXPECT_FALSE(material->set_shader_parameter("tint", 3.0f));    // wrong type
    EXPECT_FALSE(material->set_shader_parameter("missing", 1.0f));  // no such uniform
    auto* shaded = add([](CanvasItem& c) { c.draw_rect({0, 0, 8, 8}, Color{1, 1, 1, 1}); });
    shaded->set_material(material);
    auto* additive = add([](CanvasItem& c) { c.draw_rect({20, 0, 8, 8}, Color{0.5f, 0.25f, 0, 1}); });
    additive->set_material(std::make_shared<Material>(BlendMode::ADD));
    // Added last but drawn first because of its z index, so the additive rectangle lands on it:
    // 0.5 + 0.5 gives red 1 and 0.25 + 0.25 gives green 0.5.
    add([](CanvasItem& c) { c.draw_rect({20, 0, 8, 8}, Color{0.5f, 0.25f, 0, 1}); })->set_z_index(-1);

    const Image image = frame();
    // Checked because a shader that fails to compile falls back to plain drawing, and this tells
    // that apart from a wrong uniform.
    EXPECT_EQ(gl.renderer->get_shader_errors(), "");
    expect_pixel(image, 4, 4, {0, 0.5f, 1, 1});
    expect_pixel(image, 24, 4, {1, 0.5f, 0, 1});
}

// A shader marked `// blend: replace` writes its colour as it is, alpha and all; a blended
// draw over it afterwards blends again.
TEST_F(GLRender, ReplacingShaderWritesItsColourUnblendedAndDrawsAfterItBlendAgain) {
    auto replacing = ShaderMaterial::create(
        Shader::from_source("replacing", "// blend: replace\nvoid fragment() { COLOR = VERTEX_COLOR; }\n"));
    ASSERT_EQ(replacing->get_blend_mode(), BlendMode::REPLACE);
    // Red covers x 0..31, the replacing draw 0..15 and the half-transparent blue 8..23, so the
    // four probes each meet a different stack of draws.
    add([](CanvasItem& c) { c.draw_rect({0, 0, 32, 8}, Color{1, 0, 0, 1}); });
    add([](CanvasItem& c) { c.draw_rect({0, 0, 16, 8}, Color{0.2f, 0.4f, 0.6f, 0.5f}); })->set_material(replacing);
    add([](CanvasItem& c) { c.draw_rect({8, 0, 16, 8}, Color{0, 0, 1, 0.5f}); });
    const Image image = frame();
    EXPECT_EQ(gl.renderer->get_shader_errors(), "");
    struct Probe {
        int x;
        Color want;
    };
    // At x 12 the blue at alpha 0.5 meets {0.2, 0.4, 0.6, 0.5}: the colour becomes {0.1, 0.2, 0.5
    // + 0.3} and alpha 0.5 + 0.5 * 0.5 = 0.75. At x 20 the same blue over opaque red gives {0.5,
    // 0, 0.5} with alpha 1.
    const Probe probes[] = {
        {4, {0.2f, 0.4f, 0.6f, 0.5f}},   // replaced: the red under it is gone
        {12, {0.1f, 0.2f, 0.8f, 0.75f}},  // blended over the replaced pixel
        {20, {0.5f, 0, 0.5f, 1}},         // blended over the red
        {28, {1, 0, 0, 1}},
    };
    for (const Probe& p : probes) expect_pixel(image, p.x, 4, p.want);
}

// Materials of one shader that differ only in their vertex words: adjacent items of all
// of them go out in one draw, each drawn with its own words; a copy that lost its
// batching (a plain duplicate) draws as itself with the same shader.
TEST_F(GLRender, BatchedMaterialsShareOneDrawAndEachKeepsItsOwnWords) {
    // Turns the words straight into a colour, so a pixel reveals which words its item was drawn
    // with.
    auto shader = Shader::from_source("words", "void fragment() {\n"
                                               "    COLOR = vec4(vec3(DRAW_PARAMS.xyz) / 255.0, 1.0);\n"
                                               "}\n");
    // Serves as the common identity of the batch; no item is drawn with it directly.
    auto batch = ShaderMaterial::create(shader);
    struct Case {
        DrawParams words;
        Color want;
    };
    // Words are divided by 255, so {51, 102, 204} comes out as {0.2, 0.4, 0.8}.
    const Case cases[] = {{{255, 0, 0, 0}, {1, 0, 0, 1}},
                          {{0, 255, 0, 0}, {0, 1, 0, 1}},
                          {{0, 0, 255, 0}, {0, 0, 1, 1}},
                          {{51, 102, 204, 0}, {0.2f, 0.4f, 0.8f, 1}},
                          {{0, 0, 0, 0}, {0, 0, 0, 1}}};
    std::vector<std::shared_ptr<BatchedShaderMaterial>> materials;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto material = BatchedShaderMaterial::create(shader);
        // Naming the same batch material for all five is what lets adjacent items share a draw,
        // while the words stay separate for each.
        material->set_batched_as(batch, cases[i].words);
        // Items are 8 wide and 10 apart, so the centre of item i is at x = 10 * i + 4.
        const float x = static_cast<float>(i) * 10;
        add([x](CanvasItem& c) { c.draw_rect({x, 0, 8, 8}, Color{1, 1, 1, 1}); })->set_material(material);
        materials.push_back(material);
    }
    Image image = frame();
    EXPECT_EQ(gl.renderer->get_shader_errors(), "");
    EXPECT_EQ(gl.renderer->get_stats().draw_calls, 1u);
    for (std::size_t i = 0; i < std::size(cases); ++i) expect_pixel(image, int(i) * 10 + 4, 4, cases[i].want);

    // Unbatched, the same materials each draw alone; a plain copy has no words at all.
    for (auto& material : materials) material->set_batched_as(nullptr, material->draw_params());
    // Copied from the red material, so black at x 56 means that the copy's words are zero. The
    // clear colour is black as well, so it is the draw count that shows the copy was drawn.
    add([](CanvasItem& c) { c.draw_rect({52, 0, 8, 8}, Color{1, 1, 1, 1}); })->set_material(materials[0]->duplicate());
    // The cast is unchecked and holds because this test puts nothing but Drawers under the root.
    for (const auto& child : tree.get_root()->children()) static_cast<CanvasItem*>(child.get())->queue_redraw();
    image = frame();
    // Five materials drawing alone and the copy make six.
    EXPECT_EQ(gl.renderer->get_stats().draw_calls, std::size(cases) + 1);
    expect_pixel(image, 34, 4, cases[3].want);
    expect_pixel(image, 56, 4, {0, 0, 0, 1});
}

TEST_F(GLRender, BrokenShadersFallBackToPlainDrawingAndReportTheError) {
    // The name nope is declared nowhere, so the fragment shader cannot compile.
    auto material = ShaderMaterial::create(Shader::from_source("broken", "void fragment() { COLOR = nope; }\n"));
    add([](CanvasItem& c) { c.draw_rect({0, 0, 8, 8}, Color{1, 1, 1, 1}); })->set_material(material);
    const Image image = frame();
    // The report has to contain the shader's name, so that a reader can tell which one failed.
    EXPECT_NE(gl.renderer->get_shader_errors().find("broken"), std::string::npos);
    expect_pixel(image, 4, 4, {1, 1, 1, 1});
}

TEST_F(GLRender, SubViewportRendersItsWorldIntoATextureOthersDrawAndReadBack) {
    auto* sub = tree.get_root()->add_new<SubViewport>("Off");
    sub->set_size({8, 8});
    sub->set_transparent_background(true);
    // Asks for a single drawing, after which the view turns itself off, as the checks at the end
    // show.
    sub->set_update_mode(SubViewport::UpdateMode::ONCE);
    // Fills the left half only and leaves the right half to the transparent background.
    sub->add_new<Drawer>([](CanvasItem& c) { c.draw_rect({0, 0, 4, 8}, Color{1, 1, 0, 1}); });
    auto* shown = tree.get_root()->add_new<Sprite2D>("Shown");
    shown->set_texture(sub->get_texture());
    shown->set_centered(false);
    // The picture's pixel (x, y) appears at (32 + x, y), so 33 falls in the yellow half and 38 in
    // the empty one.
    shown->set_position({32, 0});

    const Image image = frame();
    expect_pixel(image, 33, 1, {1, 1, 0, 1});
    expect_pixel(image, 38, 1, {0, 0, 0, 1});  // transparent half shows the clear colour
    const Image picture = sub->get_image();
    ASSERT_EQ(picture.get_size(), (Vector2i{8, 8}));
    // The last row of the left half, and below it the first row of the right half, which must have
    // alpha 0 and not the root view's opaque black.
    expect_pixel(picture, 1, 7, {1, 1, 0, 1});
    expect_pixel(picture, 6, 0, {0, 0, 0, 0});
    // The root view and the off-screen one.
    EXPECT_EQ(gl.renderer->get_stats().views, 2u);
    EXPECT_EQ(sub->get_update_mode(), SubViewport::UpdateMode::DISABLED);  // drawn once
    frame();
    // The off-screen view is disabled by now, so only the root view is drawn.
    EXPECT_EQ(gl.renderer->get_stats().views, 1u);
}

TEST_F(GLRender, ScreenTextureShowsWhatWasDrawnBefore) {
    // Fills the whole view, so the inverting rectangle has a known colour to read wherever it
    // lies.
    add([](CanvasItem& c) { c.draw_rect({0, 0, 64, 32}, Color{0.2f, 0.4f, 0.6f, 1}); });
    auto invert = ShaderMaterial::create(Shader::from_source(
        "invert", "void fragment() { COLOR = vec4(1.0 - texture(SCREEN_TEXTURE, SCREEN_UV).rgb, 1.0); }\n"));
    auto* post = add([](CanvasItem& c) { c.draw_rect({0, 0, 16, 16}, Color{1, 1, 1, 1}); });
    post->set_material(invert);
    // Keeps this item after the background in draw order; it can read only what is already on the
    // screen.
    post->set_z_index(1);
    const Image image = frame();
    // Each channel is one minus the background, as in 1 - 0.2 = 0.8. Pixel 40 lies outside the 16
    // wide rectangle and keeps the background.
    expect_pixel(image, 4, 4, {0.8f, 0.6f, 0.4f, 1});
    expect_pixel(image, 40, 4, {0.2f, 0.4f, 0.6f, 1});
}

TEST_F(GLRender, DegeneratePolygonsDrawNothingAndDoNotCrash) {
    // One NaN coordinate must be enough to drop the whole polygon, even though its other points
    // are finite.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    add([nan](CanvasItem& c) {
        const Color white{1, 1, 1, 1};
        c.draw_colored_polygon(std::vector<Vector2>{}, white);
        c.draw_colored_polygon(std::vector<Vector2>{{1, 1}}, white);
        c.draw_colored_polygon(std::vector<Vector2>{{1, 1}, {5, 5}}, white);
        c.draw_colored_polygon(std::vector<Vector2>{{1, 1}, {5, 5}, {9, 9}}, white);       // collinear
        c.draw_colored_polygon(std::vector<Vector2>{{3, 3}, {3, 3}, {3, 3}, {3, 3}}, white);  // one point
        c.draw_colored_polygon(std::vector<Vector2>{{0, 0}, {nan, 1}, {4, 4}}, white);
        // Besides the index past the end and the negative one, four indices do not make whole
        // triangles, and the two points could not span an area anyway.
        c.draw_triangles(std::vector<Vector2>{{0, 0}, {4, 0}}, std::vector<int>{0, 1, 7, -1}, std::vector<Color>{white});
        // The remaining calls have no extent to draw: a line of zero length, an arc of radius
        // zero, a circle of negative radius and a null texture.
        c.draw_polyline(std::vector<Vector2>{{2, 2}, {2, 2}}, white, 3.0f);
        c.draw_arc({5, 5}, 0.0f, 0, 1, 8, white);
        c.draw_circle({5, 5}, -2.0f, white);
        c.draw_texture_rect_region(nullptr, {0, 0, 4, 4}, {0, 0, 4, 4});
    });
    const Image image = frame();
    for (int y = 0; y < 32; y += 3)
        for (int x = 0; x < 64; x += 3) expect_pixel(image, x, y, {0, 0, 0, 1});
    // The loop above looks at every third pixel; a primitive count of zero also covers what lies
    // between.
    EXPECT_EQ(gl.renderer->get_stats().primitives, 0u);
}

TEST_F(GLRender, ConcavePolygonsFillOnlyTheirInside) {
    // A "U": the notch between the arms stays empty.
    auto* poly = tree.get_root()->add_new<Polygon2D>("U");
    // The arms take x 0..6 and 18..24, the base y 20..26. A fill that treated the outline as
    // convex would also cover the notch, where (12, 10) is probed.
    poly->set_polygon({{0, 0}, {6, 0}, {6, 20}, {18, 20}, {18, 0}, {24, 0}, {24, 26}, {0, 26}});
    poly->set_color({1, 1, 1, 1});
    const Image image = frame();
    expect_pixel(image, 3, 10, {1, 1, 1, 1});
    expect_pixel(image, 21, 10, {1, 1, 1, 1});
    expect_pixel(image, 12, 23, {1, 1, 1, 1});
    expect_pixel(image, 12, 10, {0, 0, 0, 1});
}

TEST_F(GLRender, PublishesStatsAndDrawNotificationsOnTheRootView) {
    int pre = 0, post = 0;
    view().frame_pre_draw.connect([&] { ++pre; });
    // The stats must already hold the finished frame when this signal fires, so a handler can read
    // them at once: the first call sees frame 1 and the second sees frame 2.
    view().frame_post_draw.connect([&] {
        ++post;
        EXPECT_EQ(view().get_render_stats().frame, static_cast<std::uint64_t>(post));
    });
    add([](CanvasItem& c) { c.draw_circle({10, 10}, 5, Color{1, 1, 1, 1}, true, -1, true); });
    // Once attached, the renderer draws as part of the tree's step, so no draw_frame call follows
    // and two steps give two frames.
    gl.renderer->attach(tree);
    tree.step(1.0 / 60);
    tree.step(1.0 / 60);
    EXPECT_EQ(pre, 2);
    EXPECT_EQ(post, 2);
    const RenderStats& stats = view().get_render_stats();
    EXPECT_EQ(stats.draw_calls, 1u);
    EXPECT_EQ(stats.objects, 1u);
    EXPECT_GT(stats.texture_bytes, 0u);
    EXPECT_GT(stats.buffer_bytes, 0u);
    EXPECT_GE(stats.nodes, 1u);
    EXPECT_EQ(view().get_render_info().renderer_name, gl.renderer->get_info().renderer_name);
}

TEST_F(GLRender, ARepeatedPictureIsNotDrawnAgainUntilSomethingOnItChanges) {
    gl.renderer->set_skip_repeated_frames(true);
    auto texture = Texture::create(Image(4, 4));
    auto* sprite = tree.get_root()->add_new<Sprite2D>("S");
    sprite->set_texture(texture);
    sprite->set_centered(false);
    sprite->set_scale({4, 4});
    auto* box = add([](CanvasItem& c) { c.draw_rect({32, 0, 8, 8}, Color{1, 0, 0, 1}); });
    // Draws one frame each time it is called, so the order and number of calls below are part of
    // the test.
    const auto repeated = [&] {
        gl.renderer->draw_frame(tree);
        return gl.renderer->get_stats().repeated;
    };
    EXPECT_FALSE(repeated());
    EXPECT_TRUE(repeated());
    // A moved item, new pixels in a texture, another clear colour: each is drawn once, then repeats.
    box->set_position({4, 4});
    EXPECT_FALSE(repeated());
    EXPECT_TRUE(repeated());
    Image patch(2, 2);
    patch.fill({0, 1, 0, 1});
    // The patch covers texels 0 and 1. Pixel 2 at scale 4 is centred at texel position 0.625,
    // between the centres of two green texels, so it is green under linear filtering too.
    texture->update_region(patch, {0, 0});
    EXPECT_FALSE(repeated());
    // Captures without drawing; frame() would draw once more and use up the repeat expected next.
    expect_pixel(gl.renderer->capture_frame(), 2, 2, {0, 1, 0, 1});
    EXPECT_TRUE(repeated());
    view().set_clear_color({0, 0, 1, 1});
    EXPECT_FALSE(repeated());
    // Probes a place that neither the sprite nor the box covers.
    expect_pixel(gl.renderer->capture_frame(), 60, 30, {0, 0, 1, 1});
    // However still the picture, it is painted again after a bounded run of repeats.
    int in_a_row = 0;
    while (repeated() && in_a_row <= Renderer::MAX_REPEATED_FRAMES) ++in_a_row;
    // The count starts right after the frame drawn for the new clear colour. The loop's own limit
    // lets it go one past the maximum, so a renderer that never repaints fails here and does not
    // hang.
    EXPECT_EQ(in_a_row, Renderer::MAX_REPEATED_FRAMES);
}

TEST_F(GLRender, ShadersReadingTheTimeAreDrawnEveryFrameEvenWhenSkippingRepeats) {
    gl.renderer->set_skip_repeated_frames(true);
    add([](CanvasItem& c) { c.draw_rect({0, 0, 8, 8}, Color{1, 1, 1, 1}); })
        ->set_material(ShaderMaterial::create(
            Shader::from_source("pulse", "void fragment() { COLOR = COLOR * fract(TIME); }\n")));
    for (int i = 0; i < 3; ++i) {
        // The time moves on while the item stays as it was, so the picture's commands are
        // identical and only the shader's use of TIME calls for a new drawing.
        gl.renderer->set_time(0.1 * (i + 1));
        gl.renderer->draw_frame(tree);
        EXPECT_FALSE(gl.renderer->get_stats().repeated) << "frame " << i;
    }
}

TEST_F(GLRender, AMovingPictureIsDrawnDirectlyAndItsRestIsStillSeen) {
    gl.renderer->set_skip_repeated_frames(true);
    auto* box = add([](CanvasItem& c) { c.draw_rect({0, 0, 8, 8}, Color{1, 0, 0, 1}); });
    const auto repeated = [&] {
        gl.renderer->draw_frame(tree);
        return gl.renderer->get_stats().repeated;
    };
    // Twenty changed frames in a row, long enough for the renderer to stop comparing each one and
    // to draw directly.
    for (int i = 0; i < 20; ++i) {
        box->set_position({static_cast<float>(i), 0});
        EXPECT_FALSE(repeated()) << "moving, frame " << i;
    }
    // The last position is x = 19, so the box covers 19..26.
    expect_pixel(gl.renderer->capture_frame(), 20, 4, {1, 0, 0, 1});
    // At rest: seen as a repeat within one wait between looks and the two frames compared.
    int frames_to_rest = 1;
    while (!repeated() && frames_to_rest <= Renderer::DIRECT_FRAMES_BETWEEN_LOOKS + 2) ++frames_to_rest;
    // frames_to_rest is the number of frames drawn at rest up to and including the first repeat.
    // If none comes, the loop stops one above the limit and this fails.
    EXPECT_LE(frames_to_rest, Renderer::DIRECT_FRAMES_BETWEEN_LOOKS + 2);
    EXPECT_TRUE(repeated());
}

TEST_F(GLRender, NearestTexelsAtAFractionalZoomAreTheSameForAWholePictureAndForItsAtlasPieces) {
    // Sixteen columns told apart by their red; drawn at zoom 1.5 on whole pixels, every third
    // pixel centre falls exactly on a texel edge. The whole picture and the same art cut into
    // two pieces of an atlas (at odd places in a wider texture, as tile pages are) must take
    // the texel after the edge alike, as exact arithmetic does.
    auto shade = [](int column) { return Color::from_rgba8(column * 15, 40, 200); };
    // The page has four columns that belong to neither piece: 0, 9, 10 and 19.
    Image art(16, 4), page(20, 4);
    // Those spare columns stay green, so a sample that slips past the edge of a piece shows
    // clearly.
    page.fill({0, 1, 0, 1});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x) {
            art.set_pixel(x, y, shade(x));
            // Columns 0..7 go to page columns 1..8, and 8..15 go to 11..18.
            page.set_pixel(x < 8 ? 1 + x : 11 + x - 8, y, shade(x));
        }
    const TextureRef whole = Texture::create(std::move(art)), pieces = Texture::create(std::move(page));
    view().set_size({32, 8});
    // At 1.5 the 16 columns take 24 pixels, the range compared at the end.
    view().set_canvas_transform(Transform2D::scaling({1.5f, 1.5f}));
    view().set_snap_2d_vertices_to_pixel(true);
    Drawer* drawer = add([&](CanvasItem& c) { c.draw_texture_rect_region(whole, {0, 0, 16, 4}, {0, 0, 16, 4}); });
    drawer->set_texture_filter(TextureFilter::NEAREST);
    const Image one = frame();
    // Swaps the paint function on the same node, so filter, transform and place are the same in
    // both pictures.
    drawer->paint = [&](CanvasItem& c) {
        for (const int piece : {0, 1}) {
            // The first piece runs from u = 1/20 to 9/20 and the second from 11/20 to 19/20,
            // fractions that floats cannot hold exactly, which is what puts the samples on the
            // edges at risk.
            const float x0 = 8.0f * piece, u0 = (piece == 0 ? 1.0f : 11.0f) / 20.0f, u1 = u0 + 8.0f / 20.0f;
            const Vector2 points[4] = {{x0, 0}, {x0 + 8, 0}, {x0 + 8, 4}, {x0, 4}};
            const Vector2 uvs[4] = {{u0, 0}, {u1, 0}, {u1, 1}, {u0, 1}};
            const int indices[6] = {0, 1, 2, 0, 2, 3};
            const Color white{1, 1, 1, 1};
            // A single colour serves all the vertices, and both pieces together cover the
            // rectangle the whole picture had.
            c.draw_triangles(points, indices, std::span<const Color>(&white, 1), uvs, pieces);
        }
    };
    // The paint function has changed, but the node would keep its recorded commands without this.
    drawer->queue_redraw();
    const Image cut = frame();
    for (int x = 0; x < 24; ++x) {
        // Pixel 1 has its centre at 1.5, and 1.5 / 1.5 is exactly 1, so it takes texel 1 and not
        // 0. The same happens at pixels 4, 7 and so on.
        const int texel = static_cast<int>(std::floor((x + 0.5) / 1.5));
        // Below one 8-bit step, so the value must match exactly; neighbouring columns are 15 steps
        // apart.
        expect_pixel(one, x, 2, shade(texel), 0.002f);
        expect_pixel(cut, x, 2, shade(texel), 0.002f);
    }
}

TEST_F(GLRender, TheGpuTimeOfRecentFramesIsKnownOnceAFewAreDrawnAndStaysKnown) {
    add([](CanvasItem& c) { c.draw_rect({0, 0, 32, 16}, Color{1, 0, 0, 1}); });
    // Stays -1 until a time is known, and then holds the first such frame.
    int first_known = -1;
    for (int i = 0; i < 60; ++i) {
        gl.renderer->draw_frame(tree);
        // Waits for the GPU each frame, so its timings can become available within the loop.
        gl.renderer->finish();
        // A negative value means that no time is known yet.
        const double gpu = gl.renderer->get_stats().gpu_usec;
        if (first_known < 0 && gpu >= 0.0) first_known = i;
        if (first_known >= 0) {
            // From the first known frame on, no later one may fall back to unknown.
            EXPECT_GE(gpu, 0.0) << "frame " << i;
        }
    }
    EXPECT_GE(first_known, 0);
    // Known by frame 39 at the latest, which leaves at least twenty more frames to show that it
    // stays known.
    EXPECT_LT(first_known, 40);
}
