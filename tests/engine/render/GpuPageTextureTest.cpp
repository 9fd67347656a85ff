// Pages whose pixels live on the GPU: drawn as a picture kept in memory would be, after
// growing (a copy on the GPU) and writes, and handed back whole when the renderer goes.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/SceneTree.h"
#include "engine/render/GpuPageTexture.h"
#include "engine/render/Sprite2D.h"
#include "engine/render/Viewport.h"
#include "tests/support/render/RenderTestKit.h"

using namespace engine;

namespace {

// Every pixel its own colour, so a row or column out of place shows.
Image pattern(int w, int h, int seed) {
    Image out(w, h, Image::Format::RGBA8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.set_pixel(x, y, Color::from_rgba8((x * 7 + seed) & 255, (y * 13 + seed) & 255, (x * y + seed) & 255, 255));
    return out;
}

class GpuPage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << gl.error;
        Viewport::of_tree(&tree)->set_size({64, 96});
    }
    // The frame with `texture` drawn at the origin (by a new sprite: one that is not told of a
    // texture's new size would keep drawing the old one).
    Image draw(const std::shared_ptr<Texture>& texture) {
        if (sprite) {
            sprite->set_visible(false);  // freed at the end of the frame: drawn no more now
            sprite->queue_free();
        }
        sprite = tree.get_root()->add_new<Sprite2D>();
        sprite->set_centered(false);
        sprite->set_texture_filter(TextureFilter::NEAREST);
        sprite->set_texture(texture);
        gl.renderer->draw_frame(tree);
        return gl.renderer->capture_frame();
    }

    testkit::HeadlessGL gl = testkit::make_headless_gl();
    SceneTree tree;
    Sprite2D* sprite = nullptr;
};

}  // namespace

TEST_F(GpuPage, AGrownAndWrittenPageDrawsAsAPictureInMemoryAndIsHandedBackWhole) {
    const Color fill = Color::from_rgba8(128, 128, 255, 255);
    auto page = GpuPageTexture::create(pattern(64, 32, 1), fill);
    Image expected = pattern(64, 32, 1);
    auto reference = Texture::create(expected);

    EXPECT_EQ(draw(page).get_data(), draw(reference).get_data());
    EXPECT_FALSE(page->in_memory()) << "drawn: the pixels live on the GPU";
    EXPECT_TRUE(page->picture_in_memory().is_empty());

    // Grown on the GPU, with writes in the old rows and in the new ones, some waiting across it.
    page->put(pattern(10, 6, 50), {4, 4});
    page->grow({64, 96});
    page->put(pattern(20, 30, 90), {30, 50});
    page->put(pattern(8, 8, 200), {60, 90});  // runs off the corner: clipped
    expected.crop(64, 96);
    expected.fill_rect({0, 32, 64, 64}, fill);
    expected.blit_rect(pattern(10, 6, 50), {0, 0, 10, 6}, {4, 4});
    expected.blit_rect(pattern(20, 30, 90), {0, 0, 20, 30}, {30, 50});
    expected.blit_rect(pattern(8, 8, 200), {0, 0, 8, 8}, {60, 90});
    EXPECT_EQ(page->get_image().get_data(), expected.get_data()) << "read before the upload";
    reference->update(expected);
    EXPECT_EQ(draw(page).get_data(), draw(reference).get_data());
    EXPECT_FALSE(page->has_patches());
    EXPECT_EQ(page->get_image().get_data(), expected.get_data()) << "read back from the GPU";

    // Grown again after an upload, with nothing else written: the copy alone.
    page->grow({64, 128});
    expected.crop(64, 128);
    expected.fill_rect({0, 96, 64, 32}, fill);
    Viewport::of_tree(&tree)->set_size({64, 128});
    reference->update(expected);
    EXPECT_EQ(draw(page).get_data(), draw(reference).get_data());

    // The renderer goes: the pixels come back into memory, and a later renderer draws them.
    page->put(pattern(6, 6, 7), {1, 100});
    expected.blit_rect(pattern(6, 6, 7), {0, 0, 6, 6}, {1, 100});
    gl.renderer.reset();
    ASSERT_TRUE(page->in_memory());
    EXPECT_EQ(page->picture_in_memory().get_data(), expected.get_data());
    EXPECT_EQ(page->gl_id(), 0u);
    gl.context.reset();  // before the next one is made current
    gl = testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    reference->update(expected);
    EXPECT_EQ(draw(page).get_data(), draw(reference).get_data());
}

TEST_F(GpuPage, UntilDrawnItIsAPictureInMemory) {
    auto page = GpuPageTexture::create(pattern(16, 8, 3), Color(0, 0, 0, 0));
    page->put(pattern(4, 4, 9), {2, 2});
    page->grow({8, 12});  // narrower asked: the width stays
    EXPECT_EQ(page->get_sizei(), (Vector2i{16, 12}));
    Image expected = pattern(16, 8, 3);
    expected.blit_rect(pattern(4, 4, 9), {0, 0, 4, 4}, {2, 2});
    expected.crop(16, 12);
    ASSERT_TRUE(page->in_memory());
    EXPECT_EQ(page->get_image().get_data(), expected.get_data());
    EXPECT_FALSE(page->has_patches());
}

TEST_F(GpuPage, AGreyAndAlphaPageDrawsAsOneInMemoryAndAReplacedPageGoesUpWhole) {
    // White with coverage, as glyph pages are.
    Image coverage(32, 16, Image::Format::LA8);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) coverage.set_pixel(x, y, Color(1, 1, 1, static_cast<float>((x * 8 + y) % 256) / 255.0f));
    auto page = GpuPageTexture::create(coverage, Color(1, 1, 1, 0));
    // Compared with the same picture in full colour.
    auto reference = Texture::create(coverage.converted(Image::Format::RGBA8));
    EXPECT_EQ(draw(page).get_data(), draw(reference).get_data());
    ASSERT_FALSE(page->in_memory());

    Image dot(3, 3, Image::Format::LA8);
    dot.fill(Color(1, 1, 1, 1));
    page->put(dot, {10, 5});
    coverage.blit_rect(dot, {0, 0, 3, 3}, {10, 5});
    reference->update(coverage.converted(Image::Format::RGBA8));
    EXPECT_EQ(draw(page).get_data(), draw(reference).get_data());
    EXPECT_EQ(page->get_image().get_data(), coverage.get_data()) << "read back in its own format";

    // Replaced by a colour picture while on the GPU (a glyph page turned over to emoji).
    const Image colour = pattern(32, 16, 5);
    page->replace(colour);
    EXPECT_EQ(page->format(), Image::Format::RGBA8);
    reference->update(colour);
    EXPECT_EQ(draw(page).get_data(), draw(reference).get_data());
    EXPECT_FALSE(page->in_memory());
}

TEST_F(GpuPage, ABlankPageHoldsOnlyItsWritesUntilDrawnAndDrawsAsTheFilledPicture) {
    const Color fill = Color::from_rgba8(128, 128, 255, 255);
    auto page = GpuPageTexture::create_blank({64, 32}, Image::Format::RGBA8, fill);
    page->put(pattern(10, 6, 50), {4, 4});
    page->grow({64, 96});
    page->put(pattern(20, 30, 90), {30, 50});
    EXPECT_TRUE(page->blank_in_memory());
    EXPECT_TRUE(page->picture_in_memory().is_empty()) << "no picture made for a page not drawn";
    Image expected(64, 96, Image::Format::RGBA8);
    expected.fill(fill);
    expected.blit_rect(pattern(10, 6, 50), {0, 0, 10, 6}, {4, 4});
    expected.blit_rect(pattern(20, 30, 90), {0, 0, 20, 30}, {30, 50});
    EXPECT_EQ(page->get_image().get_data(), expected.get_data());
    auto reference = Texture::create(expected);
    EXPECT_EQ(draw(page).get_data(), draw(reference).get_data());
    EXPECT_FALSE(page->in_memory());

    // Emptied while on the GPU (a glyph page used again): the next draw shows the fill and the new writes.
    page->clear(Image::Format::RGBA8);
    page->put(pattern(5, 5, 3), {1, 1});
    expected.fill(fill);
    expected.blit_rect(pattern(5, 5, 3), {0, 0, 5, 5}, {1, 1});
    reference->update(expected);
    EXPECT_EQ(draw(page).get_data(), draw(reference).get_data());

    // Writes that outweigh the page make its picture.
    auto small = GpuPageTexture::create_blank({8, 8}, Image::Format::RGBA8, fill);
    for (int i = 0; i < 3; ++i) small->put(pattern(8, 8, i), {0, 0});
    EXPECT_FALSE(small->blank_in_memory());
    EXPECT_EQ(small->picture_in_memory().get_data(), pattern(8, 8, 2).get_data());
}

TEST_F(GpuPage, TheRenderersTextureCountTakesBackWhatItAddedWhenAPageOfAnyKindGoes) {
    // A plain picture stays drawn throughout, so a count taken back too far shows below it
    // instead of stopping at zero.
    auto anchor = Texture::create(pattern(64, 64, 2));
    draw(anchor);
    const std::uint64_t base = gl.renderer->get_stats().texture_bytes;
    ASSERT_GT(base, 0u);

    struct Case {
        const char* name;
        Image::Format first;
        std::optional<Image::Format> replaced_by;  // a glyph page turned over to the other kind
    };
    const Case cases[] = {
        {"grey and alpha", Image::Format::LA8, std::nullopt},
        {"colour", Image::Format::RGBA8, std::nullopt},
        {"grey and alpha turned colour", Image::Format::LA8, Image::Format::RGBA8},
        {"colour turned grey and alpha", Image::Format::RGBA8, Image::Format::LA8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image::Format format = c.first;
        auto page = GpuPageTexture::create(pattern(32, 16, 4).converted(format), Color(0, 0, 0, 0));
        const auto bytes = [&](int w, int h) { return static_cast<std::uint64_t>(w) * h * Image::bytes_per_pixel(format); };
        draw(page);
        EXPECT_EQ(gl.renderer->get_stats().texture_bytes, base + bytes(32, 16));
        if (c.replaced_by) {
            format = *c.replaced_by;
            page->replace(pattern(32, 16, 6).converted(format));
            draw(page);
            EXPECT_EQ(gl.renderer->get_stats().texture_bytes, base + bytes(32, 16));
        }
        page->grow({32, 40});
        draw(page);
        EXPECT_EQ(gl.renderer->get_stats().texture_bytes, base + bytes(32, 40));
        const std::weak_ptr<GpuPageTexture> kept = page;
        page.reset();
        draw(anchor);
        tree.step(0.0);  // frees the page's sprite, and the page with it
        ASSERT_TRUE(kept.expired());
        draw(anchor);
        EXPECT_EQ(gl.renderer->get_stats().texture_bytes, base);
    }
}

TEST_F(GpuPage, LargeBlankAndGrownPagesAreTheirFillToTheLastRowAndColumn) {
    // Pages of megabytes, as the world's atlases are, with the writes kept at their place.
    struct Case {
        const char* name;
        Image::Format format;
        Vector2i first, grown;
        Color fill;
    };
    const Case cases[] = {
        {"colour, grown taller", Image::Format::RGBA8, {1024, 700}, {1024, 1301}, Color::from_rgba8(128, 128, 255, 255)},
        {"colour, grown wider and taller", Image::Format::RGBA8, {300, 900}, {1499, 1003}, Color::from_rgba8(1, 2, 3, 4)},
        {"grey and alpha", Image::Format::LA8, {2048, 513}, {2048, 1537}, Color(1, 1, 1, 0)},
        {"one pixel wide, grown to three", Image::Format::RGBA8, {1, 1000}, {3, 16000}, Color::from_rgba8(9, 8, 7, 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Image mark = pattern(5, 3, 11).converted(c.format);
        auto page = GpuPageTexture::create_blank(c.first, c.format, c.fill);
        page->put(mark, c.first - Vector2i{1, 1});  // clipped at the corner
        Image expected(c.first.x, c.first.y, c.format);
        expected.fill(c.fill);
        expected.blit_rect(mark, {0, 0, 1, 1}, c.first - Vector2i{1, 1});
        draw(page);
        ASSERT_FALSE(page->in_memory());
        EXPECT_EQ(page->get_image().get_data(), expected.get_data()) << "blank";

        page->grow(c.grown);
        draw(page);
        Image grown(c.grown.x, c.grown.y, c.format);
        grown.fill(c.fill);
        grown.blit_rect(expected, {{0, 0}, c.first}, {0, 0});
        EXPECT_EQ(page->get_image().get_data(), grown.get_data()) << "grown";
    }
}
