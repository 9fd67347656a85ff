/*
 * Lays out text through fonts and checks where the glyph cache puts the pixels, by counting
 * rasterisations, pages and evictions and by reading the atlas back. Most tests use the fixture's
 * library and its cache; those about a bounded pool hand a tiny TextCache to a FontLibrary of
 * their own, and the one about pictures calls a GlyphCache directly. Layout appends to the vector
 * it is given, so quads pile up over several calls unless a test clears them. A quad's source
 * rectangle describes its page only until that page is emptied for other glyphs.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/render/Texture.h"
#include "engine/text/GlyphCache.h"
#include "tests/engine/text/TextFixture.h"

using namespace engine;
using engine::testing::TextFixture;

using GlyphCacheTest = TextFixture;

TEST_F(GlyphCacheTest, EachGlyphIsRasterisedOncePerSizeAndOutline) {
    auto font = ui_font();
    GlyphCache& glyphs = library.cache()->glyphs;
    std::vector<GlyphQuad> quads;
    font->layout(run_of("abcabc", 16), quads);
    // Six letters but three distinct glyphs: the second "abc" reuses the cells of the first.
    EXPECT_EQ(glyphs.rasterisations(), 3u);
    EXPECT_EQ(quads.size(), 6u);
    for (int frame = 0; frame < 5; ++frame) font->layout(run_of("cab bca", 16), quads);
    EXPECT_EQ(glyphs.rasterisations(), 4u);  // the space too, once: it is blank but remembered
    TextRun outlined = run_of("abc", 16);
    outlined.outline_size = 2;
    font->layout(outlined, quads);
    font->layout(run_of("abc", 20), quads);
    // Size and outline are both part of a glyph's key: four glyphs so far, three outlined at 16
    // and three filled at 20 make ten.
    EXPECT_EQ(glyphs.rasterisations(), 4u + 3u + 3u);
}

TEST_F(GlyphCacheTest, SizesOutlinesAndFacesShareOnePage) {
    // One texture for all of them: texts of different sizes and faces draw in one batch.
    auto ui = ui_font();
    auto bold = library.font("assets/fonts/OpenSans-Bold.ttf");
    ASSERT_TRUE(bold);
    // Both fonts lay out "Ab" at 16 below. With one face between them those quads would share
    // cells, and the count of places would come out two short.
    ASSERT_NE(bold->faces().front()->id(), ui->faces().front()->id());
    std::vector<GlyphQuad> quads;
    for (int size : {11, 13, 16, 24}) ui->layout(run_of("Ab", size), quads);
    TextRun outlined = run_of("Ab", 13);
    outlined.outline_size = 2;
    ui->layout(outlined, quads);
    bold->layout(run_of("Ab", 16), quads);
    // Four sizes, one outlined run and one bold run, of two letters each: (4 + 1 + 1) * 2 = 12.
    ASSERT_EQ(quads.size(), 12u);
    std::set<const Texture*> pages;
    std::set<std::pair<float, float>> places;
    for (const GlyphQuad& q : quads) {
        pages.insert(q.atlas);
        places.insert({q.source.position.x, q.source.position.y});
    }
    EXPECT_EQ(pages.size(), 1u);
    // Places are compared by position alone, which tells cells apart only because all quads are on
    // one page, as checked just before.
    EXPECT_EQ(places.size(), quads.size());  // each glyph its own cell
    EXPECT_EQ(library.cache()->glyphs.page_count(), 1u);
}

TEST_F(GlyphCacheTest, QuadsPointAtTheGlyphsPixelsInTheAtlasPage) {
    auto font = ui_font();
    std::vector<GlyphQuad> quads;
    font->layout(run_of("Hg", 24), quads);
    ASSERT_EQ(quads.size(), 2u);
    ASSERT_NE(quads[0].atlas, nullptr);
    EXPECT_EQ(quads[0].atlas, quads[1].atlas);
    for (const GlyphQuad& q : quads) {
        // A glyph is drawn at one texel to a pixel, so nothing scales or blurs it.
        EXPECT_EQ(q.rect.size, q.source.size);
        const Image page = q.atlas->get_image();
        int covered = 0;
        for (int y = 0; y < static_cast<int>(q.source.size.y); ++y) {
            for (int x = 0; x < static_cast<int>(q.source.size.x); ++x) {
                const Color c = page.get_pixel(static_cast<int>(q.source.position.x) + x,
                                               static_cast<int>(q.source.position.y) + y);
                EXPECT_EQ(c.r, 1.0f);  // white: the run's colour tints it
                covered += c.a > 0.5f ? 1 : 0;
            }
        }
        // Only texels of more than half alpha count, so a blank or misplaced cell fails here even
        // though its colour may be white.
        EXPECT_GT(covered, 10);
    }
    // "H" sits on the baseline, "g" hangs below it.
    EXPECT_NEAR(quads[0].rect.end().y, 0.0f, 1.0f);
    EXPECT_GT(quads[1].rect.end().y, 3.0f);
    // y grows downwards from the baseline at 0, so a top below -12 means that the 24-pixel "H"
    // rises more than 12 pixels.
    EXPECT_LT(quads[0].rect.position.y, -12.0f);
}

TEST_F(GlyphCacheTest, ABoundedPoolEmptiesTheLeastRecentlyUsedPageAndKeepsPagesAlive) {
    auto cache = std::make_shared<TextCache>(1024, 1u << 20, 64, 2);  // two tiny pages in all
    FontLibrary small(files, cache);
    auto font = small.font(FontLibrary::DEFAULT_FONT);
    ASSERT_TRUE(font);
    std::vector<GlyphQuad> quads;
    std::set<const Texture*> seen;
    // Fifteen sizes, 10 to 38, each need glyphs of their own, which is more than two 64-pixel
    // pages can hold at once.
    for (int size = 10; size < 40; size += 2) {
        // Cleared in each round so that the last size alone is counted at the end: ten letters, as
        // the space yields no quad. The pages in "seen" add up over all rounds.
        quads.clear();
        font->layout(run_of("Wide glyphs", size), quads);
        for (const auto& q : quads) seen.insert(q.atlas);
    }
    EXPECT_LE(cache->glyphs.page_count(), 2u);
    EXPECT_GT(cache->glyphs.evictions(), 0u);
    // A page that is emptied keeps its texture, so even the pointers gathered before an eviction
    // are among the two.
    EXPECT_LE(seen.size(), 2u);  // every quad points at one of the pool's pages
    // The last text laid out is fully drawable.
    EXPECT_EQ(quads.size(), std::string("Wideglyphs").size());
}

TEST_F(GlyphCacheTest, OutlineQuadsFrameTheirFillQuads) {
    auto font = ui_font();
    std::vector<GlyphQuad> fill, outline;
    TextRun run = run_of("Wo", 18);
    font->layout(run, fill);
    run.outline_size = 3;
    font->layout(run, outline);
    ASSERT_EQ(fill.size(), outline.size());
    for (std::size_t i = 0; i < fill.size(); ++i) {
        // An outline of 3 widens the glyph by 3 pixels on every side. The tolerance of one pixel
        // leaves room for rounding to whole texels.
        const Rect2 grown = fill[i].rect.grow(3.0f);
        EXPECT_NEAR(outline[i].rect.position.x, grown.position.x, 1.0f);
        EXPECT_NEAR(outline[i].rect.position.y, grown.position.y, 1.0f);
        EXPECT_NEAR(outline[i].rect.end().x, grown.end().x, 1.0f);
        EXPECT_NEAR(outline[i].rect.end().y, grown.end().y, 1.0f);
    }
}

TEST_F(GlyphCacheTest, CoverageGlyphsGoOnTwoBytePagesAndColourGlyphsOnPagesOfTheirOwn) {
    auto font = ui_font();
    std::vector<GlyphQuad> quads;
    // Three code points but two quads: U+FE0F only asks for the colour form of the heart before it
    // and draws nothing itself.
    font->layout(run_of("A\u2764\uFE0F", 20), quads);
    ASSERT_EQ(quads.size(), 2u);
    const Texture* letters = quads[0].atlas;
    const Texture* emoji = quads[1].atlas;
    ASSERT_TRUE(letters && emoji);
    ASSERT_NE(letters, emoji);
    EXPECT_EQ(letters->get_image().get_format(), Image::Format::LA8);
    // One page of each kind, 1024 texels square: 2 bytes a texel for letters and 4 for colour, 6
    // MiB together.
    EXPECT_EQ(library.cache()->glyphs.byte_size(), 1024u * 1024u * (2u + 4u));
    EXPECT_EQ(emoji->get_image().get_format(), Image::Format::RGBA8);
    // The emoji keeps its colours: somewhere it is far redder than blue.
    bool red = false;
    const Image emoji_pixels = emoji->get_image();
    const Rect2i cell(static_cast<int>(quads[1].source.position.x), static_cast<int>(quads[1].source.position.y),
                      static_cast<int>(quads[1].source.size.x), static_cast<int>(quads[1].source.size.y));
    for (int y = cell.position.y; y < cell.end().y; ++y)
        for (int x = cell.position.x; x < cell.end().x; ++x) {
            const Color c = emoji_pixels.get_pixel(x, y);
            // Blue has to be low as well as red high, otherwise a white or grey texel would pass
            // for colour.
            red = red || (c.a > 0.8f && c.r > 0.7f && c.b < 0.35f);
        }
    EXPECT_TRUE(red);
    // More letters join the letters' page, not the emoji's.
    font->layout(run_of("Bcd", 20), quads);
    // The first two quads are left from the earlier run, and the second of them is the emoji, so
    // the check starts at the new letters.
    for (std::size_t i = 2; i < quads.size(); ++i) EXPECT_EQ(quads[i].atlas, letters);
}

TEST_F(GlyphCacheTest, APoolOfOnePageTurnsItOverToTheKindOfGlyphAskedFor) {
    auto cache = std::make_shared<TextCache>(1024, 1u << 20, 64, 1);
    FontLibrary small(files, cache);
    auto font = small.font(FontLibrary::DEFAULT_FONT);
    ASSERT_TRUE(font);
    std::vector<GlyphQuad> quads;
    font->layout(run_of("A", 20), quads);
    font->layout(run_of("\u2764\uFE0F", 20), quads);
    // Each run needs the other kind of page than the one before: the heart turns the letter page
    // out, and "H" turns the colour page out again.
    font->layout(run_of("H", 24), quads);
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(cache->glyphs.page_count(), 1u);
    // Only the last quad still matches the page; the first two describe cells whose pixels are
    // gone.
    const Texture* page = quads[2].atlas;
    ASSERT_TRUE(page);
    EXPECT_EQ(page->get_image().get_format(), Image::Format::LA8);
    // The letter drawn last is whole on the page: white, with coverage.
    int covered = 0;
    const Image pixels = page->get_image();
    for (int y = 0; y < static_cast<int>(quads[2].source.size.y); ++y)
        for (int x = 0; x < static_cast<int>(quads[2].source.size.x); ++x) {
            const Color c = pixels.get_pixel(static_cast<int>(quads[2].source.position.x) + x,
                                                    static_cast<int>(quads[2].source.position.y) + y);
            EXPECT_EQ(c.r, 1.0f);
            covered += c.a > 0.5f ? 1 : 0;
        }
    EXPECT_GT(covered, 20);
    // Two changes of kind, letter to colour and back, take at least one eviction each.
    EXPECT_GE(cache->glyphs.evictions(), 2u);
}

TEST_F(GlyphCacheTest, PicturesTakeAFewColourPagesAtMostAndArePaintedAgainOnceTheirPageIsReused) {
    // Pages of 64 pixels a side and a pool of eight, so that the limit on colour pages is what
    // stops the growth.
    GlyphCache glyphs(64, 8);
    int painted = 0;
    // Stands in for a painter and counts its calls, which shows whether the cache asked for the
    // pixels or already had them.
    auto picture = [&painted](int side) {
        ++painted;
        GlyphBitmap b;
        b.width = b.height = side;
        b.top = side;
        // Four bytes a pixel. The cast comes first so that the whole product is computed as
        // size_t.
        b.rgba.assign(static_cast<std::size_t>(side) * side * 4, 200);
        return b;
    };
    const AtlasGlyph first = glyphs.picture(1, [&] { return picture(40); });
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first.color);
    EXPECT_EQ(first.top, 40);
    EXPECT_FALSE(glyphs.picture(1, [&] { return picture(40); }).empty());
    EXPECT_EQ(painted, 1);  // found, not painted again

    // Ten more ids after the first. Two pictures of 40 do not fit side by side in 64, so each
    // needs a page to itself and the older ones have to give way.
    for (std::uint32_t id = 2; id < 12; ++id) EXPECT_FALSE(glyphs.picture(id, [&] { return picture(40); }).empty());
    EXPECT_EQ(glyphs.page_count(), GlyphCache::MAX_COLOUR_PAGES);  // one 40-pixel picture a page
    EXPECT_GT(glyphs.evictions(), 0u);
    painted = 0;
    // Picture 1 was used longest ago, so its page has been given to another id and the painter
    // runs once more.
    EXPECT_FALSE(glyphs.picture(1, [&] { return picture(40); }).empty());
    EXPECT_EQ(painted, 1);

    // Too big for a page, or nothing to show: remembered as empty, not painted every frame.
    EXPECT_TRUE(glyphs.picture(50, [&] { return picture(80); }).empty());
    EXPECT_TRUE(glyphs.picture(50, [&] { return picture(80); }).empty());
    // One call for picture 1 above and one for picture 50. Its size of 80 is known only once it is
    // painted, and the second request finds the empty result.
    EXPECT_EQ(painted, 2);
}
