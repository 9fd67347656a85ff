/*
 * Checks that a run laid out again takes its finished quads from the layout cache, and that those
 * quads are dropped when they stop being true. The layout cache sits in front of the shape cache:
 * a hit there means no shape lookup at all, which the tests read from the hit and miss counters.
 * Kept quads point into atlas pages, so the cache also depends on the glyph cache's evictions.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Texture.h"
#include "engine/text/TextCache.h"
#include "tests/engine/text/TextFixture.h"

using namespace engine;
using engine::testing::TextFixture;

using LayoutCacheTest = TextFixture;

namespace {
// Compares in order and exactly, floats included: kept quads are handed out unchanged, so no
// tolerance is needed.
bool same_quads(const std::vector<GlyphQuad>& a, const std::vector<GlyphQuad>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].atlas != b[i].atlas || a[i].rect != b[i].rect || a[i].source != b[i].source) return false;
    return true;
}
}  // namespace

TEST_F(LayoutCacheTest, ARunDrawnAgainUnchangedIsNeitherShapedNorLookedUpAgain) {
    auto font = ui_font();
    TextCache& cache = *library.cache();
    std::vector<GlyphQuad> first, again;
    font->layout(run_of("Player 12", 13), first);
    // Hits and misses together count every lookup, so an unchanged sum shows that the shape cache
    // was not asked.
    const std::uint64_t shaped = cache.shapes.hits() + cache.shapes.misses();
    for (int frame = 0; frame < 10; ++frame) {
        again.clear();
        font->layout(run_of("Player 12", 13), again);
    }
    EXPECT_TRUE(same_quads(first, again));
    EXPECT_EQ(cache.shapes.hits() + cache.shapes.misses(), shaped);
    // The first layout was a miss; the ten frames after it are the hits.
    EXPECT_EQ(cache.layouts.hits(), 10u);
    // Any field of the run that changes the quads is a run of its own.
    TextRun other = run_of("Player 12", 13);
    const std::size_t kept = cache.layouts.size();
    // The plus turns each lambda into a plain function pointer, which gives the list one element
    // type.
    for (auto change : {+[](TextRun& r) { r.font_size = 14; }, +[](TextRun& r) { r.outline_size = 2; },
                        +[](TextRun& r) { r.width = 40; r.alignment = HorizontalAlignment::RIGHT; },
                        +[](TextRun& r) { r.text = "Player 13"; }}) {
        TextRun changed = other;
        change(changed);
        std::vector<GlyphQuad> quads;
        font->layout(changed, quads);
        EXPECT_FALSE(same_quads(first, quads));
    }
    // One new entry for each of the four changes. A field missing from the key would return the
    // first run's quads and add no entry.
    EXPECT_EQ(cache.layouts.size(), kept + 4);
}

TEST_F(LayoutCacheTest, APageReusedForOtherGlyphsEmptiesTheKeptQuads) {
    auto cache = std::make_shared<TextCache>(1024, 1u << 20, 64, 1);  // one tiny page
    FontLibrary small(files, cache);
    auto font = small.font(FontLibrary::DEFAULT_FONT);
    ASSERT_TRUE(font);
    std::vector<GlyphQuad> before, after;
    font->layout(run_of("ab", 20), before);
    std::vector<GlyphQuad> others;
    font->layout(run_of("WXYZ", 36), others);  // does not fit beside "ab": the page starts over
    // Without an eviction the rest of the test would prove nothing.
    ASSERT_GT(cache->glyphs.evictions(), 0u);
    font->layout(run_of("ab", 20), after);
    ASSERT_EQ(after.size(), 2u);
    // Laid out again into the page as it is now: its pixels are the glyphs' own.
    for (const GlyphQuad& q : after) {
        const Image page = q.atlas->get_image();
        int covered = 0;
        for (int y = 0; y < static_cast<int>(q.source.size.y); ++y)
            for (int x = 0; x < static_cast<int>(q.source.size.x); ++x)
                covered += page.get_pixel(static_cast<int>(q.source.position.x) + x,
                                          static_cast<int>(q.source.position.y) + y).a > 0.5f;
        EXPECT_GT(covered, 5);
    }
    // The second "ab" is a miss although the same run was kept before. A hit would have returned
    // cells that now hold pieces of "WXYZ".
    EXPECT_EQ(cache->layouts.hits(), 0u);
}

TEST_F(LayoutCacheTest, KeptRunsAreBoundedByCountAndBytes) {
    LayoutCache kept(3, 1u << 20);
    std::vector<GlyphQuad> quads(4);
    // Ten runs into room for three: the oldest go first, so "n0" is gone and "n9" is still there.
    for (int i = 0; i < 10; ++i) kept.put(1, run_of("n" + std::to_string(i)), quads);
    EXPECT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept.find(1, run_of("n0")), nullptr);
    EXPECT_NE(kept.find(1, run_of("n9")), nullptr);
    LayoutCache small(1000, 2000);
    // A hundred runs stay far below the limit of 1000, so only the byte budget can force entries
    // out.
    for (int i = 0; i < 100; ++i) small.put(1, run_of(std::string(100, 'x') + std::to_string(i)), quads);
    EXPECT_LE(small.bytes(), 2000u);
    // Keeps a cache that stores nothing from passing the byte check.
    EXPECT_GT(small.size(), 0u);
}
