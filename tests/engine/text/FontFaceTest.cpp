/*
 * Takes font faces through loading, shaping and rasterising, and checks what comes out at each
 * stage. UTF-8 text goes into shape as a byte range and comes out as glyphs with advances; each
 * glyph index then goes to rasterise with a size and an outline width, giving either a coverage or
 * a colour bitmap. Faces come from the fixture's library or straight from the FontFace loaders,
 * which give back nothing and write a reason when they refuse the data. Shaping and rasterising
 * must use the same size for the results to belong together.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/text/FontFace.h"
#include "engine/text/Utf8.h"
#include "tests/engine/text/TextFixture.h"

using namespace engine;
using engine::testing::TextFixture;

using FontFaceTest = TextFixture;

TEST_F(FontFaceTest, EveryShippedFaceLoadsAndDrawsItsFirstGlyph) {
    // Each face is paired with a character it is expected to hold, as the icon and symbol faces
    // are tried with their own signs instead of a letter.
    const std::vector<std::pair<std::string, char32_t>> faces = {
        {"OpenSans-Regular.ttf", 'A'}, {"OpenSans-Bold.ttf", 'A'}, {"DejaVuSans.ttf", 'A'},
        {"DejaVuSans-Bold.ttf", 'A'},  {"DejaVuSansMono.ttf", 'A'}, {"Symbola.ttf", 0x1F600},
        {"fa-solid-900.ttf", 0xF185},  {"fa-regular-400.ttf", 0xF3A5}, {"fa-brands-400.ttf", 0xF09B},
    };
    for (const auto& [name, c] : faces) {
        std::string error;
        auto face = library.face(name, &error);
        ASSERT_TRUE(face) << name << ": " << error;
        EXPECT_TRUE(face->has_glyph(c)) << name;
        std::vector<ShapedGlyph> glyphs;
        // The range passed to shape is counted in bytes: U+1F600 takes four of them in UTF-8 but
        // must still give one glyph.
        const std::string text = utf8::encode(c);
        face->shape(text, 0, text.size(), 24, {}, glyphs);
        ASSERT_EQ(glyphs.size(), 1u) << name;
        EXPECT_FALSE(face->rasterise(glyphs[0].glyph, 24, 0).empty()) << name;
    }
}

TEST_F(FontFaceTest, BadFontDataIsRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(FontFace::load_memory({}, "empty.ttf", &error));
    EXPECT_NE(error.find("empty.ttf"), std::string::npos);
    // The error string is reused, but each call passes a different name, so a message left from
    // the call before cannot satisfy the check.
    EXPECT_FALSE(FontFace::load_memory({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}, "junk.ttf", &error));
    EXPECT_NE(error.find("junk.ttf"), std::string::npos);
    EXPECT_FALSE(FontFace::load_file(std::string(SOURCE_ROOT) + "/assets/fonts/none.ttf", &error));
}

TEST_F(FontFaceTest, MetricsScaleWithSize) {
    auto face = library.face("OpenSans-Regular.ttf");
    ASSERT_TRUE(face);
    // The sizes are a factor of four apart, and so must the metrics be, with half a pixel allowed
    // for rounding.
    const FaceMetrics small = face->metrics(10), big = face->metrics(40);
    EXPECT_GT(small.ascent, 5.0f);
    EXPECT_GT(small.descent, 1.0f);
    EXPECT_NEAR(big.ascent, small.ascent * 4.0f, 0.5f);
    EXPECT_NEAR(big.descent, small.descent * 4.0f, 0.5f);
    // Absurd sizes are clamped, not honoured.
    EXPECT_EQ(face->metrics(100000).ascent, face->metrics(MAX_FONT_SIZE).ascent);
    // A negative size ends up at the smallest allowed one.
    EXPECT_EQ(face->metrics(-5).ascent, face->metrics(MIN_FONT_SIZE).ascent);
}

TEST_F(FontFaceTest, OutlineGrowsTheGlyphOnEverySideAndSpacesHaveNoPixels) {
    auto face = library.face("OpenSans-Bold.ttf");
    ASSERT_TRUE(face);
    std::vector<ShapedGlyph> glyphs;
    face->shape("O ", 0, 2, 20, {}, glyphs);
    ASSERT_EQ(glyphs.size(), 2u);
    const GlyphBitmap fill = face->rasterise(glyphs[0].glyph, 20, 0);
    // An outline of 2 adds two pixels on each side: width and height grow by 4 and left drops by
    // 2. The top grows by 2 because it is measured upwards. One pixel of slack covers the soft
    // edges.
    const GlyphBitmap outline = face->rasterise(glyphs[0].glyph, 20, 2);
    ASSERT_FALSE(fill.empty());
    EXPECT_NEAR(outline.width, fill.width + 4, 1);
    EXPECT_NEAR(outline.height, fill.height + 4, 1);
    EXPECT_NEAR(outline.left, fill.left - 2, 1);
    EXPECT_NEAR(outline.top, fill.top + 2, 1);
    // The space is still a glyph in the shaped run, which is why two were expected above, but its
    // bitmap is empty.
    EXPECT_TRUE(face->rasterise(glyphs[1].glyph, 20, 0).empty());
}

TEST_F(FontFaceTest, ColourEmojiComeAsColourPixelsScaledToTheSize) {
    std::string error;
    auto face = library.face("NotoColorEmoji.ttf", &error);
    ASSERT_TRUE(face) << error;
    std::vector<ShapedGlyph> glyphs;
    // U+FE0F after the heart asks for its emoji form rather than the text one.
    const std::string heart = "\u2764\uFE0F";
    face->shape(heart, 0, heart.size(), 20, {}, glyphs);
    ASSERT_FALSE(glyphs.empty());
    const GlyphBitmap bitmap = face->rasterise(glyphs[0].glyph, 20, 0);
    ASSERT_TRUE(bitmap.is_color());
    EXPECT_TRUE(bitmap.coverage.empty());
    // A strike of over a hundred pixels, brought down near the text size.
    EXPECT_GE(bitmap.width, 18);
    EXPECT_LE(bitmap.width, 28);
    // Four bytes to a pixel with no padding between rows. Casting the width first makes the whole
    // product a std::size_t.
    EXPECT_EQ(bitmap.rgba.size(), static_cast<std::size_t>(bitmap.width) * bitmap.height * 4);
    // The heart is red: somewhere a pixel is opaque and far redder than it is blue.
    bool red = false;
    // Testing i + 3 keeps the last byte of the pixel within the buffer.
    for (std::size_t i = 0; i + 3 < bitmap.rgba.size(); i += 4)
        red = red || (bitmap.rgba[i + 3] > 200 && bitmap.rgba[i] > 180 && bitmap.rgba[i + 2] < 90);
    EXPECT_TRUE(red);
    EXPECT_TRUE(face->rasterise(glyphs[0].glyph, 20, 2).empty()) << "no outline pass for a colour glyph";
}

TEST_F(FontFaceTest, AMappedFaceDrawsAsOneReadIntoMemoryAndMissingOrEmptyFilesAreRefused) {
    const std::filesystem::path path = std::filesystem::path(SOURCE_ROOT) / "assets/fonts/DejaVuSans.ttf";
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. Stream buffer
    // iterators copy every byte, where formatted reading would skip white space.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto read = FontFace::load_memory(std::move(bytes), "read", &error);
    auto mapped = FontFace::load_mapped(path, "mapped", &error);
    ASSERT_TRUE(read && mapped) << error;
    // The last two letters take two bytes each, so this is six characters in eight bytes.
    const std::string text = "Wag ąę";
    std::vector<ShapedGlyph> a, b;
    read->shape(text, 0, text.size(), 17, {}, a);
    mapped->shape(text, 0, text.size(), 17, {}, b);
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].glyph, b[i].glyph);
        EXPECT_EQ(a[i].x_advance, b[i].x_advance);
        // Fill and outline are both compared, byte for byte and in their placement.
        for (const int outline : {0, 2}) {
            const GlyphBitmap x = read->rasterise(a[i].glyph, 17, outline);
            const GlyphBitmap y = mapped->rasterise(b[i].glyph, 17, outline);
            EXPECT_EQ(x.coverage, y.coverage) << i << " outline " << outline;
            EXPECT_EQ(x.left, y.left);
            EXPECT_EQ(x.top, y.top);
        }
    }

    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "font_face_empty.ttf";
    // Leaves a file of no length, closed before it is mapped. It is a case of its own, as POSIX
    // mmap refuses a length of zero.
    std::ofstream(empty, std::ios::trunc).close();
    EXPECT_FALSE(FontFace::load_mapped(empty, "empty.ttf", &error));
    EXPECT_NE(error.find("empty.ttf"), std::string::npos);
    // The checks above do not end the test when they fail, so the file is still removed.
    std::filesystem::remove(empty);
    EXPECT_FALSE(FontFace::load_mapped(path.parent_path() / "none.ttf", "none.ttf", &error));
    EXPECT_NE(error.find("none.ttf"), std::string::npos);
    // This file is refused for what it contains, so the reason speaks of the font and not just the
    // name.
    EXPECT_FALSE(FontFace::load_mapped(path.parent_path() / "README.md", "README.md", &error));
    EXPECT_NE(error.find("not a usable font"), std::string::npos);
}
