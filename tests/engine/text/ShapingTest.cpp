#include <gtest/gtest.h>

#include "engine/text/TextShaper.h"
#include "engine/text/Utf8.h"
#include "tests/engine/text/TextFixture.h"

using namespace engine;
using engine::testing::TextFixture;

using ShapingTest = TextFixture;

TEST_F(ShapingTest, KerningPullsPairsTogether) {
    auto font = ui_font();
    const float pair = font->measure("AV", 32);
    const float apart = font->measure("A", 32) + font->measure("V", 32);
    EXPECT_LT(pair, apart - 0.5f);
    // Switching kerning off restores the plain advances.
    auto unkerned = font->with_features({{"kern", false}});
    EXPECT_NEAR(unkerned->measure("AV", 32), apart, 0.01f);
}

TEST_F(ShapingTest, MissingGlyphsComeFromTheFallbackFaces) {
    auto font = ui_font();
    ASSERT_EQ(font->faces().size(), 4u);  // interface face, colour emoji, wide coverage, symbols
    const std::string text = "Hi \xE2\x86\x92 \xF0\x9F\x98\x80!";  // "Hi → 😀!"
    auto run = font->shape(text, 16);
    std::vector<std::uint16_t> faces_used;
    for (const ShapedGlyph& g : run->glyphs) {
        std::size_t pos = g.cluster;
        const char32_t c = utf8::decode(text, pos);
        EXPECT_EQ(g.face_index, font->face_for(c)) << std::hex << static_cast<std::uint32_t>(c);
        EXPECT_NE(g.glyph, 0u) << "drawn as a missing box: " << std::hex << static_cast<std::uint32_t>(c);
        faces_used.push_back(g.face_index);
    }
    EXPECT_EQ(faces_used.front(), 0);  // Latin stays in the interface face
    EXPECT_EQ(faces_used.back(), 0);   // and returns to it after the emoji
    EXPECT_GT(font->face_for(0x1F600), 0u);
}

TEST_F(ShapingTest, MarksStayWithTheirBaseAndClustersCoverTheText) {
    auto font = ui_font();
    const std::string text = "e\xCC\x81x \xE2\x9D\xA4\xEF\xB8\x8F";  // e + combining acute, x, heart + VS16
    auto run = font->shape(text, 16);
    ASSERT_FALSE(run->clusters.empty());
    EXPECT_EQ(run->clusters.front().begin, 0u);
    EXPECT_EQ(run->clusters.back().end, text.size());
    for (std::size_t i = 1; i < run->clusters.size(); ++i) {
        EXPECT_EQ(run->clusters[i].begin, run->clusters[i - 1].end);
    }
    // The accent never starts a cluster of its own.
    for (const auto& c : run->clusters) EXPECT_NE(c.begin, 1u);
    EXPECT_NEAR(run->x_at(text.size()), run->width, 0.01f);
    EXPECT_EQ(run->offset_at(-3.0f), 0u);
    EXPECT_EQ(run->offset_at(run->width + 10.0f), text.size());
}

TEST_F(ShapingTest, MalformedAndControlTextShapesWithoutFailing) {
    auto font = ui_font();
    for (const std::string& text : {std::string("\xFF\xFE\x80"), std::string("a\0b", 3), std::string("tab\there\r\n"),
                                   std::string(5000, 'x')}) {
        auto run = font->shape(text, 14);
        EXPECT_EQ(run->text_size, text.size());
        EXPECT_GT(run->width, 0.0f);
    }
    EXPECT_EQ(font->shape("", 14)->width, 0.0f);
}

// A letter and its marks shape as one cluster from one face: the interface face lacks the combining
// diaeresis, so "x" and the mark move to a face that has both; a mark no face has leaves its letter
// alone rather than drawing a box on it.
TEST_F(ShapingTest, ALetterAndItsMarksComeFromOneFaceAndAMissingMarkDrawsNoBox) {
    auto font = ui_font();
    struct Case {
        const char* what;
        std::string text;
        std::size_t glyphs;
    };
    const Case cases[] = {
        {"a mark the interface face has", "e\xCC\x81", 1},            // e + acute: composed or stacked, never a box
        {"a mark only a fallback face has", "x\xCC\x88", 2},          // x + combining diaeresis
        {"a mark no face has", "x\xE1\xB7\xBA", 1},                   // x + U+1DFA
        {"two marks, one missing", "x\xCC\x88\xE1\xB7\xBA", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto run = font->shape(c.text, 16);
        ASSERT_FALSE(run->glyphs.empty());
        EXPECT_LE(run->glyphs.size(), c.glyphs);
        for (const ShapedGlyph& g : run->glyphs) {
            EXPECT_NE(g.glyph, 0u) << "a box";
            EXPECT_EQ(g.face_index, run->glyphs.front().face_index) << "the letter and its marks from one face";
        }
        ASSERT_EQ(run->clusters.size(), 1u);
        EXPECT_EQ(run->clusters.front().end, c.text.size());
    }
    // The letter alone in front of the dropped mark measures as the letter.
    EXPECT_NEAR(font->shape("x\xE1\xB7\xBA", 16)->width, font->shape("x", 16)->width, 0.01f);
}
