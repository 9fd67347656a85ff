#include <gtest/gtest.h>

#include "engine/text/FontFace.h"
#include "engine/text/Utf8.h"
#include "tests/engine/text/TextFixture.h"

using namespace engine;
using engine::testing::TextFixture;

using FontFaceTest = TextFixture;

TEST_F(FontFaceTest, EveryShippedFaceLoadsAndDrawsItsFirstGlyph) {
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
    EXPECT_FALSE(FontFace::load_memory({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}, "junk.ttf", &error));
    EXPECT_NE(error.find("junk.ttf"), std::string::npos);
    EXPECT_FALSE(FontFace::load_file(std::string(SOURCE_ROOT) + "/assets/fonts/none.ttf", &error));
}

TEST_F(FontFaceTest, MetricsScaleWithSize) {
    auto face = library.face("OpenSans-Regular.ttf");
    ASSERT_TRUE(face);
    const FaceMetrics small = face->metrics(10), big = face->metrics(40);
    EXPECT_GT(small.ascent, 5.0f);
    EXPECT_GT(small.descent, 1.0f);
    EXPECT_NEAR(big.ascent, small.ascent * 4.0f, 0.5f);
    EXPECT_NEAR(big.descent, small.descent * 4.0f, 0.5f);
    // Absurd sizes are clamped, not honoured.
    EXPECT_EQ(face->metrics(100000).ascent, face->metrics(MAX_FONT_SIZE).ascent);
    EXPECT_EQ(face->metrics(-5).ascent, face->metrics(MIN_FONT_SIZE).ascent);
}

TEST_F(FontFaceTest, OutlineGrowsTheGlyphOnEverySideAndSpacesHaveNoPixels) {
    auto face = library.face("OpenSans-Bold.ttf");
    ASSERT_TRUE(face);
    std::vector<ShapedGlyph> glyphs;
    face->shape("O ", 0, 2, 20, {}, glyphs);
    ASSERT_EQ(glyphs.size(), 2u);
    const GlyphBitmap fill = face->rasterise(glyphs[0].glyph, 20, 0);
    const GlyphBitmap outline = face->rasterise(glyphs[0].glyph, 20, 2);
    ASSERT_FALSE(fill.empty());
    EXPECT_NEAR(outline.width, fill.width + 4, 1);
    EXPECT_NEAR(outline.height, fill.height + 4, 1);
    EXPECT_NEAR(outline.left, fill.left - 2, 1);
    EXPECT_NEAR(outline.top, fill.top + 2, 1);
    EXPECT_TRUE(face->rasterise(glyphs[1].glyph, 20, 0).empty());
}

TEST_F(FontFaceTest, ColourEmojiComeAsColourPixelsScaledToTheSize) {
    std::string error;
    auto face = library.face("NotoColorEmoji.ttf", &error);
    ASSERT_TRUE(face) << error;
    std::vector<ShapedGlyph> glyphs;
    const std::string heart = "\u2764\uFE0F";
    face->shape(heart, 0, heart.size(), 20, {}, glyphs);
    ASSERT_FALSE(glyphs.empty());
    const GlyphBitmap bitmap = face->rasterise(glyphs[0].glyph, 20, 0);
    ASSERT_TRUE(bitmap.is_color());
    EXPECT_TRUE(bitmap.coverage.empty());
    // A strike of over a hundred pixels, brought down near the text size.
    EXPECT_GE(bitmap.width, 18);
    EXPECT_LE(bitmap.width, 28);
    EXPECT_EQ(bitmap.rgba.size(), static_cast<std::size_t>(bitmap.width) * bitmap.height * 4);
    // The heart is red: somewhere a pixel is opaque and far redder than it is blue.
    bool red = false;
    for (std::size_t i = 0; i + 3 < bitmap.rgba.size(); i += 4)
        red = red || (bitmap.rgba[i + 3] > 200 && bitmap.rgba[i] > 180 && bitmap.rgba[i + 2] < 90);
    EXPECT_TRUE(red);
    EXPECT_TRUE(face->rasterise(glyphs[0].glyph, 20, 2).empty()) << "no outline pass for a colour glyph";
}
