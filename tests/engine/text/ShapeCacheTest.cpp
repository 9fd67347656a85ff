#include <gtest/gtest.h>

#include "engine/text/ShapeCache.h"
#include "tests/engine/text/TextFixture.h"

using namespace engine;
using engine::testing::TextFixture;

namespace {
// The counter is captured by reference and must outlive the shaper. Eight glyphs give each run
// some weight against the byte budget.
ShapeCache::Shaper counting(int& calls) {
    return [&calls] {
        ++calls;
        ShapedRun run;
        run.glyphs.resize(8);
        return run;
    };
}
}  // namespace

TEST(ShapeCache, KeysOnTextFontAndSize) {
    ShapeCache cache;
    int calls = 0;
    auto a = cache.get(1, 16, "hello", counting(calls));
    // The same pointer, not just an equal run: a hit shares the kept object.
    EXPECT_EQ(cache.get(1, 16, "hello", counting(calls)), a);
    (void)cache.get(2, 16, "hello", counting(calls));
    (void)cache.get(1, 17, "hello", counting(calls));
    (void)cache.get(1, 16, "hellO", counting(calls));
    // The first request and the three that differ in font, size or text; the repeat makes no call.
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(cache.hits(), 1u);
    EXPECT_EQ(cache.misses(), 4u);
}

TEST(ShapeCache, DropsTheLeastRecentlyUsedWhenOverEitherBudget) {
    int calls = 0;
    // The byte budget is too large to matter, so only the count of two decides.
    ShapeCache by_count(2, 1u << 30);
    (void)by_count.get(1, 16, "a", counting(calls));
    (void)by_count.get(1, 16, "b", counting(calls));
    (void)by_count.get(1, 16, "a", counting(calls));  // "a" is now the most recent
    (void)by_count.get(1, 16, "c", counting(calls));  // evicts "b"
    EXPECT_EQ(by_count.size(), 2u);
    // "a" is asked for before "b" because fetching "b" is a miss and pushes another entry out.
    calls = 0;
    (void)by_count.get(1, 16, "a", counting(calls));
    EXPECT_EQ(calls, 0);
    (void)by_count.get(1, 16, "b", counting(calls));
    EXPECT_EQ(calls, 1);

    ShapeCache by_bytes(1000, 2000);
    // The number at the end keeps the texts distinct after the letters repeat. A hundred entries
    // stay under the count of 1000, so the bytes decide.
    for (int i = 0; i < 100; ++i) (void)by_bytes.get(1, 16, std::string(100, char('a' + i % 26)) + std::to_string(i),
                                                     counting(calls));
    EXPECT_LE(by_bytes.bytes(), 2000u);
    EXPECT_GE(by_bytes.size(), 1u);
}

using ShapeCacheFontTest = TextFixture;

TEST_F(ShapeCacheFontTest, FontsShareOneCacheAndDrawingShapesEachTextOnce) {
    auto regular = ui_font();
    auto bold = library.font(FontLibrary::BOLD_FONT);
    ASSERT_TRUE(bold);
    ASSERT_EQ(regular->cache(), bold->cache());
    std::vector<GlyphQuad> quads;
    for (int frame = 0; frame < 3; ++frame) {
        regular->layout(run_of("Name plate"), quads);
        bold->layout(run_of("Name plate"), quads);
    }
    // The text is the same but the fonts differ, so each shapes it once. Of six layouts that
    // leaves four to be answered from a cache.
    EXPECT_EQ(library.cache()->shapes.misses(), 2u);
    // Drawn again, a run takes its kept quads and is not even looked up among the shapes.
    EXPECT_GE(library.cache()->shapes.hits() + library.cache()->layouts.hits(), 4u);
}
