// Pictures in memory: formats, codecs and the composing operations atlases use.
#include <gtest/gtest.h>

#include <webp/encode.h>

#include "engine/render/AtlasTexture.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

// Channels of exactly 0 or 1 survive storage in a byte without rounding, so these colours can be
// compared with EXPECT_EQ where others need EXPECT_NEAR.
const Color RED{1, 0, 0, 1}, GREEN{0, 1, 0, 1}, CLEAR{0, 0, 0, 0};

// Red and green on top, blue and half-clear white below: each corner differs, so a flipped,
// shifted or swapped result shows.
Image quadrants() {
    Image image(4, 4);
    image.fill_rect({0, 0, 2, 2}, RED);
    image.fill_rect({2, 0, 2, 2}, GREEN);
    image.fill_rect({0, 2, 2, 2}, Color{0, 0, 1, 1});
    image.fill_rect({2, 2, 2, 2}, Color{1, 1, 1, 0.5f});
    return image;
}

}  // namespace

TEST(Image, PixelsInEveryFormatAndOutOfRangeAccessIsHarmless) {
    Image grey(2, 1, Image::Format::L8);
    grey.set_pixel(0, 0, Color{0.5f, 0.5f, 0.5f, 0.2f});
    EXPECT_NEAR(grey.get_pixel(0, 0).r, 0.5f, 0.01f);
    EXPECT_EQ(grey.get_pixel(0, 0).a, 1.0f);  // no alpha channel: opaque
    Image grey_alpha(1, 1, Image::Format::LA8);
    grey_alpha.set_pixel(0, 0, Color{1, 1, 1, 0.25f});
    EXPECT_NEAR(grey_alpha.get_pixel(0, 0).a, 0.25f, 0.01f);
    // The columns are 0 and 1, so -1 and 2 are the first ones outside on either side. A read
    // outside gives transparent black, even from a format without alpha.
    grey.set_pixel(-1, 0, RED);
    grey.set_pixel(2, 0, RED);
    EXPECT_EQ(grey.get_pixel(5, 5), CLEAR);
    EXPECT_TRUE(Image(-3, 10).is_empty());
    // Four RGBA8 pixels need 16 bytes; given 3, the picture comes out empty instead of partly
    // filled.
    EXPECT_TRUE(Image(2, 2, Image::Format::RGBA8, std::vector<std::uint8_t>(3)).is_empty());  // wrong byte count
}

TEST(Image, AFilledRectangleCoversExactlyItsPartInsideThePictureInEveryFormat) {
    const Color paint{0.6f, 0.2f, 0.4f, 0.8f};
    const struct {
        Image::Format format;
        Rect2i rect;
    } cases[] = {
        {Image::Format::RGBA8, {0, 0, 7, 5}},  // the whole picture
        {Image::Format::RGBA8, {2, 1, 3, 3}},  // inside
        {Image::Format::LA8, {-2, 3, 5, 9}},   // over two edges
        {Image::Format::L8, {6, 0, 1, 5}},     // one column
        {Image::Format::L8, {1, 4, 5, 1}},     // one row, an odd width
        {Image::Format::RGBA8, {9, 9, 3, 3}},  // outside: nothing
    };
    for (const auto& c : cases) {
        Image image(7, 5, c.format);
        image.fill_rect(c.rect, paint);
        // A single pixel set in the same format tells what the paint becomes once stored: rounded
        // to bytes, greyed, or without its alpha. The fill must match that, not the paint itself.
        Image one(1, 1, c.format);
        one.set_pixel(0, 0, paint);
        const Color painted = one.get_pixel(0, 0);
        // For {-2, 3, 5, 9} the part inside 7 by 5 is {0, 3, 3, 2}: columns 0 to 2, rows 3 and 4.
        const Rect2i inside = c.rect.intersection({0, 0, 7, 5});
        // An untouched pixel is compared with a fresh picture's, not with CLEAR, because a blank
        // L8 pixel reads as opaque.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ(image.get_pixel(x, y), inside.has_point({x, y}) ? painted : Image(1, 1, c.format).get_pixel(0, 0))
                    << "format " << static_cast<int>(c.format) << " at " << x << "," << y;
    }
}

TEST(Image, PngRoundTripKeepsPixelsAndGreyPicturesStayGrey) {
    const Image original = quadrants();
    const auto bytes = original.save_png_to_memory();
    ASSERT_FALSE(bytes.empty());
    const auto loaded = Image::load_from_memory(bytes);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, original);

    Image grey(3, 2, Image::Format::L8);
    grey.fill({0.25f, 0.25f, 0.25f, 1});
    const auto grey_loaded = Image::load_from_memory(grey.save_png_to_memory());
    ASSERT_TRUE(grey_loaded);
    EXPECT_EQ(grey_loaded->get_format(), Image::Format::L8);
    // Both sides hold 0.25 already rounded to a byte, so the comparison can be exact.
    EXPECT_EQ(*grey_loaded, grey);
}

TEST(Image, WebpDecodes) {
    const Image original = quadrants();
    std::uint8_t* out = nullptr;
    // The stride is 16 bytes: 4 pixels of 4 bytes. The encoder allocates the output itself and
    // returns 0 when it fails.
    const std::size_t size = WebPEncodeLosslessRGBA(original.get_data().data(), 4, 4, 16, &out);
    ASSERT_GT(size, 0u);
    // Copied out before WebPFree releases the encoder's buffer.
    const std::vector<std::uint8_t> bytes(out, out + size);
    WebPFree(out);
    const auto loaded = Image::load_from_memory(bytes);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->get_pixel(0, 0), RED);
    EXPECT_EQ(loaded->get_pixel(3, 0), GREEN);
}

TEST(Image, CorruptOrUnknownBytesAreRefusedWithAReason) {
    std::string error;
    const std::vector<std::uint8_t> junk{1, 2, 3, 4, 5};
    EXPECT_FALSE(Image::load_from_memory(junk, &error));
    EXPECT_FALSE(error.empty());
    auto png = quadrants().save_png_to_memory();
    png.resize(png.size() / 2);  // cut short
    EXPECT_FALSE(Image::load_from_memory(png, &error));
    // The right signature with no picture behind it: recognising the format must not be enough to
    // succeed.
    const std::vector<std::uint8_t> fake_webp{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 0, 0};
    EXPECT_FALSE(Image::load_from_memory(fake_webp, &error));
    EXPECT_FALSE(Image::load("/nonexistent/file.png", &error));
}

TEST(Image, BlitClipsOnBothSidesAndConvertsFormats) {
    Image target(4, 4);
    // Source (0, 2) lands on (2, 0). Target (2, 2) would need source row 4, which doesn't exist,
    // so it stays clear.
    target.blit_rect(quadrants(), {0, 0, 4, 4}, {2, -2});  // the bottom-left quadrant lands top-right
    EXPECT_EQ(target.get_pixel(2, 0), Color(0, 0, 1, 1));
    EXPECT_EQ(target.get_pixel(1, 0), CLEAR);
    EXPECT_EQ(target.get_pixel(2, 2), CLEAR);
    Image grey(2, 2, Image::Format::L8);
    grey.blit_rect(quadrants(), {2, 0, 2, 2}, {0, 0});
    // Grey is the plain mean of the three channels: pure green gives 1/3, not a
    // brightness-weighted value.
    EXPECT_NEAR(grey.get_pixel(0, 0).g, 1.0f / 3.0f, 0.01f);
}

TEST(Image, MaskedCopyTakesOnlyWhereTheMaskIsSet) {
    Image target(4, 4);
    target.fill(GREEN);
    Image source(4, 4);
    source.fill(RED);
    Image mask(4, 4);
    mask.set_pixel(1, 1, Color{1, 1, 1, 1});
    // A faint mask pixel counts as set and doesn't blend: the source colour arrives at full
    // strength.
    mask.set_pixel(3, 3, Color{1, 1, 1, 0.1f});
    target.blit_rect_mask(source, mask, {0, 0, 4, 4}, {0, 0});
    EXPECT_EQ(target.get_pixel(1, 1), RED);
    EXPECT_EQ(target.get_pixel(3, 3), RED);
    EXPECT_EQ(target.get_pixel(0, 0), GREEN);
}

TEST(Image, UsedRectCropAndRegion) {
    Image image(10, 8);
    EXPECT_FALSE(image.get_used_rect().has_area());
    image.set_pixel(3, 2, RED);
    // Nearly transparent, yet it counts as used. Columns 3 to 6 and rows 2 to 5, both ends
    // included, make 4 by 4.
    image.set_pixel(6, 5, Color{1, 1, 1, 0.01f});
    EXPECT_EQ(image.get_used_rect(), (Rect2i{3, 2, 4, 4}));
    const Rect2i kept = image.crop_to_used();
    EXPECT_EQ(kept, (Rect2i{3, 2, 4, 4}));
    EXPECT_EQ(image.get_size(), (Vector2i{4, 4}));
    EXPECT_EQ(image.get_pixel(0, 0), RED);
    // Five columns from column 2 are cut to the two that exist, five rows to four.
    EXPECT_EQ(quadrants().get_region({2, 0, 5, 5}).get_size(), (Vector2i{2, 4}));
}

TEST(Image, ResizeNearestKeepsBlocksBilinearBlends) {
    Image image = quadrants();
    Image nearest = image;
    // At twice the size, column 3 reads source column 1 (red) and column 4 reads source column 2
    // (green).
    nearest.resize(8, 8, Image::Interpolation::NEAREST);
    EXPECT_EQ(nearest.get_pixel(3, 3), RED);
    EXPECT_EQ(nearest.get_pixel(4, 3), GREEN);
    Image bilinear = image;
    // Each result pixel spans the full height, so the left one mixes red above with blue below.
    bilinear.resize(2, 1, Image::Interpolation::BILINEAR);
    EXPECT_EQ(bilinear.get_size(), (Vector2i{2, 1}));
    const Color mid = bilinear.get_pixel(0, 0);
    EXPECT_GT(mid.r, 0.2f);
    EXPECT_GT(mid.b, 0.2f);  // blended from the red and blue quadrants
}

TEST(Texture, RegionUpdatesMergeTheirDirtyRectanglesAndBumpTheVersion) {
    auto texture = Texture::create(Image(16, 16));
    // Clears the upload state a new texture starts with, so what is checked below comes from the
    // region updates alone.
    texture->mark_uploaded();
    const auto v0 = texture->get_version();
    Image patch(2, 2);
    patch.fill(RED);
    texture->update_region(patch, {1, 1});
    texture->update_region(patch, {10, 4});
    texture->update_region(patch, {30, 30});  // outside: ignored
    // The patches span (1, 1) to (3, 3) and (10, 4) to (12, 6), ends excluded; the rectangle
    // around both is 11 by 5.
    EXPECT_EQ(texture->get_dirty_rect(), (Rect2i{1, 1, 11, 5}));
    EXPECT_EQ(texture->get_version(), v0 + 2);
    EXPECT_EQ(texture->image().get_pixel(11, 5), RED);
    EXPECT_FALSE(texture->needs_full_upload());
}

TEST(Texture, AtlasRegionsWithMarginsReportSizeSourceAndPixels) {
    auto sheet = Texture::create(quadrants());
    const auto atlas = AtlasTexture::create(sheet, {2, 0, 2, 2}, {1, 1, 1, 0});
    // The margins add to the size, 2+1+1 wide and 2+1 high, but leave the source region as it was;
    // in the picture they are transparent.
    EXPECT_EQ(atlas->get_size(), (Vector2{4, 3}));
    EXPECT_EQ(atlas->get_source(), sheet.get());
    EXPECT_EQ(atlas->get_source_region(), (Rect2{2, 0, 2, 2}));
    const Image pixels = atlas->get_image();
    EXPECT_EQ(pixels.get_size(), (Vector2i{4, 3}));
    EXPECT_EQ(pixels.get_pixel(1, 1), GREEN);
    EXPECT_EQ(pixels.get_pixel(0, 0), CLEAR);
    // A region of a region is offset into the sheet.
    const auto nested = AtlasTexture::create(atlas, {1, 0, 1, 1});
    // The inner x is added to the outer region's corner, 2+1 = 3; the outer margins don't shift
    // it.
    EXPECT_EQ(nested->get_source_region(), (Rect2{3, 0, 1, 1}));
}
