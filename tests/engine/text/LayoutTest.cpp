/*
 * Checks how a run becomes lines: where it wraps, where it is cut and marked, how lines are
 * aligned and how large the whole is. Expected widths are measured with the same font, so the
 * cases hold for the face's real metrics and not for fixed numbers. Most tests look at the lines
 * from lay_out; the one for justified text also looks at the quads.
 */
#include <gtest/gtest.h>

#include "engine/text/Utf8.h"
#include "tests/engine/text/TextFixture.h"

using namespace engine;
using engine::testing::TextFixture;

class LayoutTest : public TextFixture {
protected:
    // Takes the run by value, so setting the ellipsis here does not reach the caller's run, and
    // whatever the caller had set is overridden.
    std::vector<std::string> lines_of(TextRun run, bool ellipsis = false) {
        run.ellipsis = ellipsis;
        std::vector<std::string> out;
        for (const auto& line : font->lay_out(run).lines) out.push_back(line.text);
        return out;
    }
    // Measures at size 16, so it fits only runs of that size.
    float w(std::string_view text) { return font->measure(text, 16); }

    // Set after the base class is constructed but before SetUp runs, so ui_font() can rely only on
    // what the fixture's constructor and members have prepared.
    std::shared_ptr<TextFont> font = ui_font();
};

TEST_F(LayoutTest, WrapsAtSpacesHardBreaksAndInsideOverlongWords) {
    struct Case {
        std::string text;
        float width;
        std::vector<std::string> lines;
    };
    // Wide enough for either pair of words, with a pixel to spare, but not for a third word.
    const float two_words = std::max(w("alpha beta"), w("gamma delta")) + 1.0f;
    // The half pixel of slack in the cases without spaces admits the measured letters but not one
    // more.
    const std::vector<Case> cases = {
        {"alpha beta gamma delta", two_words, {"alpha beta", "gamma delta"}},
        {"alpha   beta", w("alpha") + 1.0f, {"alpha", "beta"}},  // the spaces at the break vanish
        {"one\ntwo\n\nfour", 1000.0f, {"one", "two", "", "four"}},
        {"abcdefghij", w("abcde") + 0.5f, {"abcde", "fghij"}},  // no space: breaks between letters
        {"x abcdefghij", w("abcde") + 0.5f, {"x", "abcde", "fghij"}},
        {"", 100.0f, {""}},
        {"\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C", w("\xE4\xBD\xA0\xE5\xA5\xBD") + 0.5f,
         {"\xE4\xBD\xA0\xE5\xA5\xBD", "\xE4\xB8\x96\xE7\x95\x8C"}},  // no spaces in Chinese
    };
    for (const auto& c : cases) EXPECT_EQ(lines_of(run_of(c.text, 16, c.width, true)), c.lines) << c.text;
    for (const auto& c : cases) {
        // The same cases again for their widths: a line must fit even where spaces were dropped or
        // a word was split.
        for (const auto& line : font->lay_out(run_of(c.text, 16, c.width, true)).lines) {
            EXPECT_LE(line.width, c.width) << c.text;
        }
    }
    // Without multiline the text stays on one line, whatever the width.
    EXPECT_EQ(lines_of(run_of("alpha beta gamma", 16, two_words)).size(), 1u);
}

TEST_F(LayoutTest, MaxLinesDropsTheRestAndTheEllipsisMarksTheCut) {
    const float width = std::max(w("alpha beta"), w("gamma delta")) + 1.0f;
    TextRun run = run_of("alpha beta gamma delta epsilon", 16, width, true, 2);
    // "epsilon" would be the third line, and with a maximum of two it is dropped without a mark.
    EXPECT_EQ(lines_of(run), (std::vector<std::string>{"alpha beta", "gamma delta"}));
    const auto cut = lines_of(run, true);
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[0], "alpha beta");
    // The ellipsis is one character but three bytes in UTF-8, hence the 3.
    EXPECT_EQ(cut[1].substr(cut[1].size() - 3), "\xE2\x80\xA6");
    EXPECT_LE(w(cut[1]), width);
    // Needed although lines_of was asked for an ellipsis before: that changed only its own copy.
    run.ellipsis = true;
    EXPECT_TRUE(font->lay_out(run).truncated);
    TextRun fits = run_of("alpha", 16, width, true, 2);
    fits.ellipsis = true;
    // The flag tells that text was lost, not that an ellipsis was allowed.
    EXPECT_FALSE(font->lay_out(fits).truncated);
}

TEST_F(LayoutTest, EllipsisCutsALongLineToFitItsWidth) {
    const std::string name = "Sir Reginald the Unbearably Long-Named";
    for (float width : {40.0f, 80.0f, 120.0f}) {
        const std::string fitted = font->fit(name, 16, width);
        EXPECT_LE(w(fitted), width) << width;
        EXPECT_EQ(fitted.substr(fitted.size() - 3), font->ellipsis_text());
        // A search backwards from position 0 can match only at the start, so a result of 0 means
        // that the name begins with this text.
        EXPECT_EQ(name.rfind(fitted.substr(0, fitted.size() - 3), 0), 0u);  // a prefix of the name
    }
    EXPECT_EQ(font->fit("Short", 16, 200.0f), "Short");
    EXPECT_EQ(font->fit(name, 16, 1.0f), font->ellipsis_text());  // not even a letter fits
}

TEST_F(LayoutTest, AlignmentPlacesLinesInTheirBoxOrAroundTheOrigin) {
    const float text_width = font->lay_out(run_of("Hello", 16)).lines[0].width;
    struct Case {
        HorizontalAlignment align;
        float box;
        float x;
    };
    // A box of -1 means no box, and the line is placed around x = 0. For a text 40 wide, a box of
    // 200 gives 80 centred and 160 right; without a box it is -20 and -40.
    for (const Case& c : std::vector<Case>{{HorizontalAlignment::LEFT, 200, 0},
                                           {HorizontalAlignment::CENTER, 200, (200 - text_width) / 2},
                                           {HorizontalAlignment::RIGHT, 200, 200 - text_width},
                                           {HorizontalAlignment::CENTER, -1, -text_width / 2},
                                           {HorizontalAlignment::RIGHT, -1, -text_width}}) {
        TextRun run = run_of("Hello", 16, c.box);
        run.alignment = c.align;
        // Leaves room for a start rounded to a whole pixel, which moves it by at most half.
        EXPECT_NEAR(font->lay_out(run).lines[0].x, c.x, 0.51f);
    }
    // Justified lines fill the box; the paragraph's last line stays left.
    TextRun fill = run_of("aa bb cc dd ee ff", 16, w("aa bb cc") + 10.0f, true);
    fill.alignment = HorizontalAlignment::FILL;
    const TextLayout layout = font->lay_out(fill);
    ASSERT_EQ(layout.lines.size(), 2u);
    // "aa bb cc" leaves about ten pixels of the box, which its two spaces take up. A fourth word
    // does not fit, so the other three make the last line.
    EXPECT_GT(layout.lines[0].space_stretch, 0.0f);
    EXPECT_EQ(layout.lines[1].space_stretch, 0.0f);
    std::vector<GlyphQuad> quads;
    font->layout(fill, quads);
    float right = 0.0f;
    for (const auto& q : quads) {
        // The first baseline is at y = 0, so its letters start above it, at negative y, while
        // those of the second line start below.
        if (q.rect.position.y < 0) right = std::max(right, q.rect.end().x);  // first line only
    }
    // The last letter's pixels may end a little before its advance does, hence the tolerance.
    EXPECT_NEAR(right, fill.width, 3.0f);
}

TEST_F(LayoutTest, StringSizeIsTheWidestLineByTheLinesHeight) {
    const float height = font->get_height(16);
    // Empty text still takes the height of one line, so a label does not collapse while it has
    // nothing to show.
    EXPECT_EQ(font->get_string_size(run_of("", 16)), Vector2(0, height));
    const Vector2 one = font->get_string_size(run_of("Hello world", 16));
    EXPECT_NEAR(one.x, w("Hello world"), 0.01f);
    EXPECT_EQ(one.y, height);
    const Vector2 two = font->get_string_size(run_of("Hi\nHello world", 16, -1, true));
    EXPECT_NEAR(two.x, one.x, 0.01f);
    EXPECT_EQ(two.y, 2 * height);
    // Lines are a whole number of pixels apart, so text stays crisp.
    const TextLayout layout = font->lay_out(run_of("a\nb\nc", 13, -1, true));
    // The first baseline is 0, so the third is two line heights down. Exact comparison works as
    // the heights are whole numbers.
    EXPECT_EQ(layout.lines[2].baseline, 2 * layout.line_height);
    EXPECT_EQ(layout.line_height, std::round(layout.line_height));
}
