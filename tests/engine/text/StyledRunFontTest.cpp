/*
 * Draws styled text into captured frames and recorded draw commands, and checks that a run painted
 * as one picture looks like its separate layers or glyphs. Each pixel test hands a lambda of draw
 * calls to the fixture's draw, which runs it inside a Painted node in a throwaway scene and
 * returns the frame, so both sides of a comparison share the same backdrop and view. Quad counts
 * come from laying a run out directly with a font, with no frame drawn. The last test floods the
 * glyph cache to see that dropped pictures are painted again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <variant>

#include "engine/core/SceneTree.h"
#include "engine/render/Node2D.h"
#include "engine/render/Viewport.h"
#include "engine/text/GlyphCache.h"
#include "engine/text/StyledRunFont.h"
#include "engine/text/StyledText.h"
#include "engine/text/TextCache.h"
#include "tests/engine/text/TextFixture.h"
#include "tests/support/render/RenderTestKit.h"

using namespace engine;
using engine::testing::TextFixture;

namespace {

class Painted : public Node2D {
public:
    explicit Painted(std::function<void(CanvasItem&)> paint) : _paint(std::move(paint)) {}
    void _draw() override {
        // Covers the whole 160 x 48 view with a colour that has no channel at 0 or 1, so lighter
        // and darker text both show against it, and the tests can take pixel (0, 0) as the
        // background.
        draw_rect(Rect2(0, 0, 160, 48), Color(0.35f, 0.5f, 0.62f));
        _paint(*this);
    }

private:
    std::function<void(CanvasItem&)> _paint;
};

struct Case {
    const char* name;
    const char* text;
    TextStyle style;
    bool one_picture;  // drawn as one quad; otherwise as its layers' quads
};

// The three colours share one type, so swapped arguments would still compile: the order is fill,
// outline, shadow.
TextStyle style(Color fill, int outline, Color outline_colour, Color shadow, Vector2 offset, int shadow_outline) {
    TextStyle s;
    s.color = fill;
    s.outline_size = outline;
    s.outline_color = outline_colour;
    s.shadow_color = shadow;
    s.shadow_offset = offset;
    s.shadow_outline_size = shadow_outline;
    return s;
}

// Alpha 0: given as the shadow colour, it leaves the style with nothing to show for a shadow.
const Color NONE{0, 0, 0, 0};

// Neighbouring letters' outlines overlap the fills beside them, so a letter drawn whole in turn
// would differ: the picture must be the layers blended one after the other.
const Case CASES[] = {
    {"name plate", "Player 17", style({0.95f, 0.95f, 0.95f, 1}, 4, {0, 0, 0, 1}, {0, 0, 0, 0.6f}, {1, 1}, 4), true},
    {"other text, same style", "Wave AV", style({0.95f, 0.95f, 0.95f, 1}, 4, {0, 0, 0, 1}, {0, 0, 0, 0.6f}, {1, 1}, 4), true},
    {"translucent coloured layers", "Title", style({1, 0.8f, 0.3f, 0.9f}, 2, {0.5f, 0, 0.2f, 0.7f}, NONE, {1, 1}, 0), true},
    {"shadow under fill", "KNT", style({1, 1, 1, 1}, 0, {0, 0, 0, 1}, {0.1f, 0, 0, 0.8f}, {2, 3}, 6), true},
    {"shadow off whole pixels", "Ash", style({1, 1, 1, 1}, 2, {0, 0, 0, 1}, {0, 0, 0, 1}, {1.5f, 1}, 0), false},
};

}  // namespace

class StyledRunFontTest : public TextFixture {
protected:
    // Gives back an empty image when there is no GL. An ASSERT macro cannot be used here because
    // the function returns a value, so callers assert gl.ok() after their first draw and before
    // reading pixels.
    Image draw(const std::function<void(CanvasItem&)>& paint) {
        if (!gl.ok()) return {};
        SceneTree tree;
        Viewport* view = Viewport::of_tree(&tree);
        view->set_size({160, 48});
        // The node stores a copy of paint, and what the lambda captured by reference stays alive
        // because the scene is drawn and destroyed before this function returns.
        tree.get_root()->add_new<Painted>(paint);
        gl.renderer->draw_frame(tree);
        return gl.renderer->capture_frame();
    }
    // gtest builds a new fixture object for each test, so each test gets its own renderer and
    // starts with nothing drawn by another.
    testkit::HeadlessGL gl = testkit::make_headless_gl();
};

TEST_F(StyledRunFontTest, OnePictureOfTheLayersLooksAsTheLayersDrawnInTurn) {
    auto font = ui_font();
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        const Vector2 at{8, 30};
        const TextRun run = run_of(c.text, 20);
        const Image one = draw([&](CanvasItem& item) { draw_styled_text(item, font, at, run, c.style); });
        ASSERT_TRUE(gl.ok()) << gl.error;
        // The reference side: each layer is drawn with the plain font at its own offset, in list
        // order, so later layers blend over earlier ones.
        const Image layers = draw([&](CanvasItem& item) {
            for (TextLayer& layer : styled_layers(run, c.style))
                item.draw_text_run(font, at + layer.offset, layer.run, layer.color);
        });
        float worst = 0.0f;
        int inked = 0;
        for (int y = 0; y < one.get_height(); ++y) {
            for (int x = 0; x < one.get_width(); ++x) {
                const Color a = one.get_pixel(x, y), b = layers.get_pixel(x, y);
                // Keeps the largest difference of a single channel over the whole image, so one
                // wrong pixel is enough to fail; an average would hide it.
                worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                if (b != layers.get_pixel(0, 0)) ++inked;
            }
        }
        EXPECT_GT(inked, 50);  // the text is there at all
        // In 8-bit steps a channel may be off by 2 but not by 3, which leaves room for rounding
        // when layers are blended in a picture first and on the backdrop afterwards.
        EXPECT_LE(worst, 2.5f / 255.0f);

        std::vector<GlyphQuad> quads;
        StyledRunFont::of(font, c.style)->layout(run, quads);
        std::vector<GlyphQuad> fill;
        font->layout(run, fill);
        if (c.one_picture) {
            ASSERT_EQ(quads.size(), 1u);
            EXPECT_TRUE(quads[0].colour_bitmap);
        } else {
            // Reached by the case whose shadow offset is 1.5 pixels. Its shadow and outline need
            // quads of their own, so there must be more than the fill alone lays out.
            EXPECT_GT(quads.size(), fill.size());
        }
    }
}

TEST_F(StyledRunFontTest, OneFontPerStyleWhileInUseAndPlainRunsKeepTheirOwnFont) {
    auto font = ui_font();
    const TextStyle outlined = CASES[0].style;
    // Holding first keeps this font in use, which is the condition under which asking again for
    // the same style must give the same object.
    auto first = StyledRunFont::of(font, outlined);
    EXPECT_EQ(StyledRunFont::of(font, outlined), first);
    EXPECT_NE(StyledRunFont::of(font, CASES[2].style), first);

    // A bare item records its commands without a scene or GL, so this test also runs where no
    // renderer can be made.
    CanvasItem item;
    draw_styled_text(item, font, {}, run_of("x"), outlined);
    draw_styled_text(item, font, {}, run_of("x"), TextStyle{});  // fill alone
    const auto& commands = item.get_draw_commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(std::get<CmdString>(commands[0]).font, first);
    // The style's colours are already painted into the picture. White leaves them as they are,
    // while the fill colour here would tint them a second time.
    EXPECT_EQ(std::get<CmdString>(commands[0]).modulate, Color(1, 1, 1, 1));
    EXPECT_EQ(std::get<CmdString>(commands[1]).font, font);
}

namespace {

struct PlainCase {
    const char* name;
    const char* text;
    int size;
    Color colour;
};

// Plain runs (one layer) asked for as one picture, as the guild tags over a crowd are.
const PlainCase PLAIN_CASES[] = {
    {"guild tag", "KNT", 8, {0.953f, 0.953f, 0.957f, 1}},
    {"another tag", "OAK", 8, {0.953f, 0.953f, 0.957f, 1}},
    {"letters that touch", "Wave AV", 20, {1, 0.8f, 0.3f, 1}},
    {"translucent", "ASH elm", 14, {0.2f, 0.9f, 1, 0.6f}},
};

}  // namespace

// Only the fill colour is set, so the style has a single layer and would normally keep the plain
// font; the extra argument is what asks for a picture. The frame is compared first, then the
// recorded command.
TEST_F(StyledRunFontTest, APlainRunAskedAsOnePictureIsOneQuadLookingAsItsGlyphs) {
    auto font = ui_font();
    for (const PlainCase& c : PLAIN_CASES) {
        SCOPED_TRACE(c.name);
        const Vector2 at{8, 30};
        const TextRun run = run_of(c.text, c.size);
        TextStyle look;
        look.color = c.colour;
        const Image one = draw([&](CanvasItem& item) {
            draw_styled_text(item, font, at, run, look, StyledRuns::AS_ONE_PICTURE_EVEN_PLAIN);
        });
        ASSERT_TRUE(gl.ok()) << gl.error;
        const Image glyphs = draw([&](CanvasItem& item) { item.draw_text_run(font, at, run, c.colour); });
        float worst = 0.0f;
        int inked = 0;
        for (int y = 0; y < one.get_height(); ++y) {
            for (int x = 0; x < one.get_width(); ++x) {
                const Color a = one.get_pixel(x, y), b = glyphs.get_pixel(x, y);
                worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                if (b != glyphs.get_pixel(0, 0)) ++inked;
            }
        }
        // A lower bar than for the outlined cases, since a three-letter tag at size 8 covers few
        // pixels.
        EXPECT_GT(inked, 10);
        EXPECT_LE(worst, 2.5f / 255.0f);

        CanvasItem item;
        draw_styled_text(item, font, at, run, look, StyledRuns::AS_ONE_PICTURE_EVEN_PLAIN);
        ASSERT_EQ(item.get_draw_commands().size(), 1u);
        const auto& command = std::get<CmdString>(item.get_draw_commands()[0]);
        std::vector<GlyphQuad> quads;
        // Lays out the run with the font stored in the command, not with the one passed in, so the
        // count is for what was really recorded.
        command.font->layout(command.run, quads);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_TRUE(quads[0].colour_bitmap);
    }
}

// Names and tags come from the server: however many different ones pass, the pictures stay on
// the bounded pages (the least used page starts over), and a text shown again after its picture
// was dropped is painted again rather than showing another text's pixels.
TEST_F(StyledRunFontTest, PlainPicturesFollowTheirTextAndStayOnTheBoundedPages) {
    auto font = ui_font();
    TextStyle look;
    look.color = {0.95f, 0.95f, 0.95f, 1};
    const Vector2 at{4, 36};
    const auto picture_of = [&](const std::string& text) {
        return draw([&](CanvasItem& item) {
            draw_styled_text(item, font, at, run_of(text, 30), look, StyledRuns::AS_ONE_PICTURE_EVEN_PLAIN);
        });
    };
    const auto glyphs_of = [&](const std::string& text) {
        return draw([&](CanvasItem& item) { item.draw_text_run(font, at, run_of(text, 30), look.color); });
    };
    // Compares with the same tolerance as the tests above. The loops follow the size of a, so both
    // images must have the same size, as all captures from draw do.
    const auto near = [](const Image& a, const Image& b) {
        float worst = 0.0f;
        for (int y = 0; y < a.get_height(); ++y)
            for (int x = 0; x < a.get_width(); ++x) {
                const Color p = a.get_pixel(x, y), q = b.get_pixel(x, y);
                worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
            }
        return worst <= 2.5f / 255.0f;
    };
    const Image first = picture_of("KNT");
    ASSERT_TRUE(gl.ok()) << gl.error;
    EXPECT_TRUE(near(first, glyphs_of("KNT")));
    // The same label with a new text: the new text's picture, not the old one's.
    EXPECT_TRUE(near(picture_of("OAK"), glyphs_of("OAK")));
    // Also proves the comparison can fail: if two different texts counted as near, the other
    // checks here would mean nothing.
    EXPECT_FALSE(near(picture_of("OAK"), first));

    GlyphCache& pages = font->cache()->glyphs;
    // Read before the flood, because only the growth of the counter shows that the loop below
    // caused evictions.
    const std::uint64_t evicted = pages.evictions();
    for (int i = 0; i < 800; ++i) {
        std::vector<GlyphQuad> quads;
        // Multiplying by 7919 gives a different number for each i, up to 799 x 7919 = 6327281, so
        // no text repeats and none can reuse an earlier picture.
        TextRun run = run_of("Guild of the " + std::to_string(i * 7919) + " hills", 30);
        StyledRunFont::of(font, look)->layout(run, quads);
    }
    EXPECT_GT(pages.evictions(), evicted) << "the pictures filled the pages";
    EXPECT_LE(pages.page_count(), GlyphCache::DEFAULT_MAX_PAGES);
    // Allows 4194304 bytes for each page, which is 1024 x 1024 pixels of four bytes.
    EXPECT_LE(pages.byte_size(), GlyphCache::DEFAULT_MAX_PAGES * 1024u * 1024u * 4u);
    // Compares with the capture taken before the flood, so a reused place on a page that still
    // held another text would show up as a difference.
    EXPECT_TRUE(near(picture_of("KNT"), first)) << "painted again after it was dropped";
}
