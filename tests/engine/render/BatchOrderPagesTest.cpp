// Batches of atlas pages taking turns sent as one draw over several pages: which batches
// join, the page each vertex names, and on the GL renderer the picture and the kept frame.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/render/Batcher.h"
#include "engine/render/GpuPageTexture.h"
#include "engine/render/Material.h"
#include "engine/render/Node2D.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Texture.h"
#include "engine/render/Viewport.h"
#include "tests/support/render/RenderTestKit.h"
#include "tests/support/render/PaintedNode.h"

using namespace engine;

namespace {

// Quads all over each other (so none may move past another), by letter: pages 'a'..'e' (an
// upper-case letter: the same page drawn NEAREST), 'w' a page with a white spot, 't' a texture
// of its own, 'm' a page drawn with a material, 'p' plain colour.
std::string sent(const std::string& quads) {
    std::map<char, std::shared_ptr<Texture>> textures;
    for (char page : std::string("abcdew"))
        textures[page] = GpuPageTexture::create_blank({16, 16}, Image::Format::RGBA8, Color(1, 1, 1, 0));
    static_cast<GpuPageTexture&>(*textures['w']).set_white_spot({8, 8});
    textures['t'] = Texture::create(Image(1, 1));
    const auto material = std::make_shared<Material>();
    const auto letter = [&](const Texture* texture, TextureFilter filter) {
        for (const auto& [name, t] : textures)
            if (t.get() == texture) return filter == TextureFilter::NEAREST ? static_cast<char>(name - 'a' + 'A') : name;
        return texture ? '?' : 'p';
    };
    std::string out;
    Batcher batcher([&](const BatchState& s, std::span<const CanvasVertex> v, std::span<const std::uint32_t> i) {
        std::string pages(1, letter(s.texture, s.filter));
        for (const ExtraPage& extra : s.extra)
            if (extra.texture) pages += letter(extra.texture, extra.filter);
        out += (s.material ? "m" : pages) + std::to_string(i.size() / 6);
        // Each quad's vertices name the page it was drawn from (a plain quad: the white one).
        for (std::size_t q = 0; q + 3 < v.size(); q += 4) {
            const char own = static_cast<char>(static_cast<int>(v[q].r * 255.0f + 0.5f));
            const std::uint32_t page = v[q].params[ExtraPage::PARAM];
            const char named = s.has_extra_pages() && page < pages.size() ? pages[page] : pages[0];
            if (named != (own == 'p' ? 'w' : own) && s.has_extra_pages()) out += "!";
        }
        out += " ";
    });
    const std::uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    for (char q : quads) {
        BatchState state;
        const char page = q >= 'A' && q <= 'E' ? static_cast<char>(q - 'A' + 'a') : q;
        state.texture = q == 'p' ? nullptr : textures[page == 'm' ? 'a' : page].get();
        if (q >= 'A' && q <= 'E') state.filter = TextureFilter::NEAREST;
        if (q == 'm') state.material = material.get();
        CanvasVertex v[4];
        v[0].x = v[3].x = 0;
        v[1].x = v[2].x = 8;
        v[0].y = v[1].y = 0;
        v[2].y = v[3].y = 8;
        for (CanvasVertex& vertex : v) vertex.r = static_cast<float>(q >= 'A' && q <= 'E' ? q : page) / 255.0f;
        batcher.set_state(state);
        batcher.add_triangles(v, idx);
    }
    batcher.flush();
    return out;
}

TEST(BatchOrderPages, AtlasPagesTakingTurnsGoOutInOneDrawOfUpToFourPages) {
    const struct {
        const char* name;
        std::string quads, draws;
    } cases[] = {
        {"pictures and the text on them, in turn", "abab", "ab4 "},
        {"four pages take one draw, a fifth starts the next", "abcdea", "abcd4 ea2 "},
        {"the same page drawn another way is another page", "aAa", "aA3 "},
        {"plain colour goes through a page's white spot", "awpb", "awb4 "},
        {"a texture of its own keeps its draw", "atb", "a1 t1 b1 "},
        {"a material keeps its draw", "amb", "a1 m1 b1 "},
        {"one page alone is drawn as before", "aaa", "a3 "},
    };
    for (const auto& c : cases) EXPECT_EQ(sent(c.quads), c.draws) << c.name;
}

using Drawer = engine::testkit::PaintedNode;

// A glyph-like page (grey and alpha, a white spot), a picture page and its pixels, graded so
// filtering shows.
Image graded(Image::Format format, float alpha) {
    Image image(16, 16, format);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.set_pixel(x, y, Color(static_cast<float>(x) / 15.0f, static_cast<float>(y) / 15.0f, 0.6f,
                                        alpha * static_cast<float>(x + y + 2) / 32.0f));
    return image;
}

struct PagesScene {
    std::shared_ptr<Texture> glyphs, pictures;
    // The frame of panels, glyphs, a plain bar and a picture drawn NEAREST, each over the last.
    void build(SceneTree& tree) const {
        Viewport::of_tree(&tree)->set_size({64, 40});
        Viewport::of_tree(&tree)->set_clear_color({0.1f, 0.2f, 0.3f, 1});
        for (int slot = 0; slot < 3; ++slot) {
            const float x = 4.0f + 18.0f * static_cast<float>(slot);
            tree.get_root()->add_new<Drawer>([this, x](CanvasItem& c) {
                c.draw_texture_rect_region(pictures, {x, 4, 20, 20}, {0, 0, 16, 16});
                c.draw_texture_rect_region(glyphs, {x + 3, 8, 13, 11}, {2, 3, 9, 7}, Color(0.94f, 0.86f, 0.65f));
                c.draw_rect({x + 1, 20, 16, 3}, Color(0.2f, 0.9f, 0.3f, 0.7f));
            });
            auto* sharp = tree.get_root()->add_new<Drawer>([this, x](CanvasItem& c) {
                c.draw_texture_rect_region(pictures, {x + 8, 14, 17, 19}, {3, 1, 7, 9}, Color(1, 1, 1, 0.8f));
            });
            sharp->set_texture_filter(TextureFilter::NEAREST);
        }
    }
};

// Pages made as atlas pages join into one draw; the same pictures as textures of their own
// are drawn one by one: the pixels must be the very same.
TEST(BatchOrderPages, ADrawOverSeveralPagesIsThePictureOfOneDrawEach) {
    testkit::HeadlessGL gl = testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    Image pictures[2];
    std::uint64_t calls[2] = {};
    for (int paged = 0; paged < 2; ++paged) {
        PagesScene scene;
        Image glyph_image = graded(Image::Format::LA8, 1.0f), picture_image = graded(Image::Format::RGBA8, 0.9f);
        if (paged) {
            auto glyphs = GpuPageTexture::create(glyph_image, Color(1, 1, 1, 0));
            glyphs->set_white_spot({12, 12});
            scene.glyphs = glyphs;
            scene.pictures = GpuPageTexture::create(picture_image);
        } else {
            scene.glyphs = Texture::create(std::move(glyph_image));
            scene.pictures = Texture::create(std::move(picture_image));
        }
        SceneTree tree;
        scene.build(tree);
        gl.renderer->draw_frame(tree);
        pictures[paged] = gl.renderer->capture_frame();
        calls[paged] = gl.renderer->get_stats().draw_calls;
    }
    EXPECT_EQ(calls[0], 12u);
    EXPECT_EQ(calls[1], 1u);
    ASSERT_EQ(pictures[0].get_size(), pictures[1].get_size());
    EXPECT_EQ(pictures[0].get_data(), pictures[1].get_data());
    EXPECT_EQ(gl.renderer->get_shader_errors(), "");
}

// A window that keeps its picture while nothing changes: new pixels on the second page of a
// draw are a change, and show.
TEST(BatchOrderPages, NewPixelsOnAnyPageOfADrawShowInTheNextFrame) {
    testkit::HeadlessGL gl = testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    gl.renderer->set_skip_repeated_frames(true);
    auto glyphs = GpuPageTexture::create(graded(Image::Format::LA8, 1.0f), Color(1, 1, 1, 0));
    glyphs->set_white_spot({12, 12});
    auto pictures = GpuPageTexture::create(graded(Image::Format::RGBA8, 0.9f));
    const PagesScene scene{glyphs, pictures};
    SceneTree tree;
    scene.build(tree);
    const auto repeated = [&] {
        gl.renderer->draw_frame(tree);
        return gl.renderer->get_stats().repeated;
    };
    EXPECT_FALSE(repeated());
    EXPECT_EQ(gl.renderer->get_stats().draw_calls, 1u);
    EXPECT_TRUE(repeated());
    Image patch(4, 4, Image::Format::LA8);
    patch.fill(Color(1, 1, 1, 1));
    glyphs->put(patch, {4, 5});  // under the first slot's glyphs, at (8..13, 11..16) on screen
    EXPECT_FALSE(repeated());
    const Color seen = gl.renderer->capture_frame().get_pixel(11, 13);
    EXPECT_NEAR(seen.r, 0.94f, 0.03f);
    EXPECT_NEAR(seen.g, 0.86f, 0.03f);
    EXPECT_TRUE(repeated());
}

// A draw over pages, one of them drawn NEAREST, before an item whose material samples a
// picture of its own: the material's picture keeps its unit and its smooth filtering.
// A 64 x 40 frame of an item shaded by `material` (36 x 36 at 24, 2), drawn after a draw over
// two pages (one of them sampled NEAREST) when `with_pages`.
Image shaded_after_pages(testkit::HeadlessGL& gl, const std::shared_ptr<ShaderMaterial>& material, bool with_pages) {
    auto smooth = GpuPageTexture::create(graded(Image::Format::RGBA8, 1.0f));
    auto sharp = GpuPageTexture::create(graded(Image::Format::RGBA8, 0.5f));
    const auto canvas = Texture::create(Image(2, 2));  // the shaded item's own (its UV spans the pictures)
    SceneTree tree;
    Viewport::of_tree(&tree)->set_size({64, 40});
    Viewport::of_tree(&tree)->set_clear_color({0, 0, 0, 1});
    if (with_pages) {
        tree.get_root()->add_new<Drawer>([&](CanvasItem& c) { c.draw_texture_rect(smooth, {0, 0, 16, 16}); });
        tree.get_root()->add_new<Drawer>([&](CanvasItem& c) { c.draw_texture_rect(sharp, {4, 4, 16, 16}); })
            ->set_texture_filter(TextureFilter::NEAREST);
    }
    tree.get_root()->add_new<Drawer>([&](CanvasItem& c) { c.draw_texture_rect(canvas, {24, 2, 36, 36}); })
        ->set_material(material);
    gl.renderer->draw_frame(tree);
    return gl.renderer->capture_frame();
}

TEST(BatchOrderPages, AMaterialsPicturesAfterADrawOverPagesAreSampledAsWithout) {
    testkit::HeadlessGL gl = testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    constexpr const char* MASKED = "uniform sampler2D mask;\n"
                                   "void fragment() { COLOR = vec4(texture(mask, UV).rgb, 1.0); }\n";
    auto material = ShaderMaterial::create(Shader::from_source("masked", MASKED));
    material->set_shader_parameter("mask", std::shared_ptr<const Texture2D>(Texture::create(graded(Image::Format::RGBA8, 1.0f))));
    Image frames[2];
    for (int with_pages = 0; with_pages < 2; ++with_pages) {
        frames[with_pages] = shaded_after_pages(gl, material, with_pages != 0);
        if (with_pages) {
            EXPECT_EQ(gl.renderer->get_stats().draw_calls, 2u);
        }
    }
    const testkit::ImageDiff diff = testkit::compare_images(frames[1].get_region({{24, 2}, {36, 36}}),
                                                            frames[0].get_region({{24, 2}, {36, 36}}), 0);
    EXPECT_EQ(diff.pixels_over, 0) << "the material's picture was sampled another way after the pages";
}

// A large new page whose first upload is spread over frames, drawn in one draw with a page
// already there: the ready page's triangles show meanwhile, the new one's once it is whole.
TEST(BatchOrderPages, WhileAPageIsStillGoingUpTheOtherPagesOfItsDrawShow) {
    testkit::HeadlessGL gl = testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    gl.renderer->set_upload_frame_bytes(256u << 10);
    Image red(16, 16), green(640, 512);  // 1.25 MiB: past the size that always goes whole
    red.fill(Color(1, 0, 0, 1));
    green.fill(Color(0, 1, 0, 1));
    const auto ready = GpuPageTexture::create(red), arriving = GpuPageTexture::create(green);
    SceneTree tree;
    Viewport::of_tree(&tree)->set_spread_new_pictures(true);
    Viewport::of_tree(&tree)->set_size({40, 40});
    Viewport::of_tree(&tree)->set_clear_color({0, 0, 0, 1});
    tree.get_root()->add_new<Drawer>([&](CanvasItem& c) { c.draw_texture_rect(ready, {0, 0, 20, 20}); });
    gl.renderer->draw_frame(tree);  // the small page is there from now on
    tree.get_root()->add_new<Drawer>([&](CanvasItem& c) { c.draw_texture_rect(arriving, {10, 10, 20, 20}); });
    int frames = 0;
    for (; frames < 20; ++frames) {
        tree.step(1.0 / 60.0);
        gl.renderer->draw_frame(tree);
        const Image shown = gl.renderer->capture_frame();
        EXPECT_EQ(shown.get_pixel(5, 5), Color(1, 0, 0, 1)) << "frame " << frames;
        if (gl.renderer->uploads_pending() == 0) {
            EXPECT_EQ(shown.get_pixel(25, 25), Color(0, 1, 0, 1));
            EXPECT_EQ(shown.get_pixel(15, 15), Color(0, 1, 0, 1)) << "the new page over the old, in paint order";
            break;
        }
        EXPECT_EQ(shown.get_pixel(25, 25), Color(0, 0, 0, 1)) << "frame " << frames;
        EXPECT_EQ(shown.get_pixel(15, 15), Color(1, 0, 0, 1)) << "frame " << frames;
        EXPECT_EQ(gl.renderer->get_stats().draw_calls, 1u);
    }
    EXPECT_GT(frames, 1);
    EXPECT_LT(frames, 20);
}

}  // namespace

// A material's pictures take the units below the pages'. One reading the most a material may
// read samples its last picture after a draw over pages as without; one reading more would
// reach the pages' units, and is refused as a shader that does not build.
TEST(BatchOrderPages, AMaterialReadsAtMostThePicturesBelowThePagesUnits) {
    for (const int pictures : {10, 11}) {
        testkit::HeadlessGL gl = testkit::make_headless_gl();
        ASSERT_TRUE(gl.ok()) << gl.error;
        // Every picture is read, so none is left out of the program; the last one shows.
        std::string source, sum = "vec4(0.0)";
        for (int p = 0; p < pictures; ++p) {
            source += "uniform sampler2D p" + std::to_string(p) + ";\n";
            if (p + 1 < pictures) sum += " + texture(p" + std::to_string(p) + ", UV)";
        }
        source += "void fragment() { COLOR = vec4(texture(p" + std::to_string(pictures - 1) + ", UV).rgb, 1.0) + 0.0001 * (" +
                  sum + "); }\n";
        const std::string name = "reads" + std::to_string(pictures);
        auto material = ShaderMaterial::create(Shader::from_source(name, source));
        for (int p = 0; p < pictures; ++p)
            material->set_shader_parameter("p" + std::to_string(p),
                                           std::shared_ptr<const Texture2D>(Texture::create(graded(Image::Format::RGBA8, 1.0f))));
        const Image frames[2] = {shaded_after_pages(gl, material, false), shaded_after_pages(gl, material, true)};
        const std::string errors = gl.renderer->get_shader_errors();
        if (pictures <= 10) {
            EXPECT_EQ(errors, "");
            const testkit::ImageDiff diff = testkit::compare_images(frames[1].get_region({{24, 2}, {36, 36}}),
                                                                    frames[0].get_region({{24, 2}, {36, 36}}), 0);
            EXPECT_EQ(diff.pixels_over, 0) << "the last picture was sampled another way after the pages";
            EXPECT_GT(frames[0].get_pixel(58, 20).r, 0.5f) << "the last picture shows, graded";
        } else {
            EXPECT_NE(errors.find(name + ": reads 11 pictures, at most 10"), std::string::npos) << errors;
        }
    }
}
