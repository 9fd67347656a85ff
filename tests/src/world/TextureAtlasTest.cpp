/*
 * Checks how picture sizes are laid out on pages 4096 pixels wide, how a grid of tiles becomes a
 * block with borders, and how textures are told apart as pages. The layout tests need sizes alone:
 * pack answers with one place per input, in input order, and the size of each page. The block
 * tests go on to real pixels and compare them with the source, and the registry test reads pixels
 * back through a page region and a plain texture.
 */
#include "src/world/texture_atlas.h"

#include <random>

#include <gtest/gtest.h>

#include "engine/render/AtlasTexture.h"

namespace {

using engine::Color;
using engine::Image;
using engine::Rect2i;
using engine::Vector2i;
using game::AtlasGrid;
using game::TextureAtlas;

TEST(AtlasPack, MixedSizesNeverOverlapAndKeepTheirGutters) {
    // The fixed seed repeats the same sizes on each run with one standard library, so an overlap
    // can be reproduced.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> side(1, 700);
    std::vector<Vector2i> sizes;
    for (int i = 0; i < 300; ++i) sizes.push_back({side(rng), side(rng)});
    // At gutter 4 this takes 4 + 4088 + 4 = 4096 pixels, a whole shelf with nothing to spare.
    sizes.push_back({4096 - 8, 10});  // as wide as a page with the gutter allows
    for (const int gutter : {0, 4}) {
        const auto result = TextureAtlas::pack(sizes, gutter);
        ASSERT_EQ(result.places.size(), sizes.size());
        EXPECT_GT(result.page_sizes.size(), 1u);
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            const auto& p = result.places[i];
            // A picture that cannot be placed has page -1, which would index far outside
            // page_sizes after the cast below, so the test has to stop here.
            ASSERT_GE(p.page, 0);
            const Rect2i a{p.x, p.y, sizes[i].x, sizes[i].y};
            const Vector2i page = result.page_sizes[static_cast<std::size_t>(p.page)];
            EXPECT_EQ(page.x, 4096);
            EXPECT_GE(a.position.x, gutter);
            EXPECT_GE(a.position.y, gutter);
            EXPECT_LE(a.end().x + gutter, 4096);
            EXPECT_LE(a.end().y + gutter, page.y);
            // Grown by the gutter, no two pictures on a page meet.
            const Rect2i grown{a.position.x, a.position.y, a.size.x + gutter, a.size.y + gutter};
            for (std::size_t j = i + 1; j < sizes.size(); ++j) {
                const auto& q = result.places[j];
                if (q.page != p.page) continue;
                // Growing to the right and down is enough: a picture 10 wide at x 4 with gutter 4
                // reaches 18, so its neighbour may start at 18 but not at 17.
                const Rect2i b{q.x, q.y, sizes[j].x + gutter, sizes[j].y + gutter};
                ASSERT_FALSE(grown.intersection(b).has_area()) << i << " overlaps " << j << " gutter " << gutter;
            }
        }
        EXPECT_EQ(TextureAtlas::pack(sizes, gutter).places, result.places);  // deterministic
    }
}

TEST(AtlasPack, OrderTallestThenWidestThenInputIndex) {
    const auto result = TextureAtlas::pack({{10, 5}, {20, 8}, {30, 5}, {10, 5}}, 0);
    // The height of 8 puts input 1 first, then width 30 goes before the two of width 10. Each x is
    // the sum of the widths before it: 0, 20, 20 + 30 = 50, 50 + 10 = 60.
    EXPECT_EQ(result.places[1], (game::AtlasPlace{0, 0, 0}));
    EXPECT_EQ(result.places[2], (game::AtlasPlace{0, 20, 0}));
    EXPECT_EQ(result.places[0], (game::AtlasPlace{0, 50, 0}));
    EXPECT_EQ(result.places[3], (game::AtlasPlace{0, 60, 0}));  // equal size keeps input order
    EXPECT_EQ(result.page_sizes, (std::vector<Vector2i>{{4096, 8}}));
}

TEST(AtlasPack, ShelvesAndPagesAndHeights) {
    // Two widths of 3000 cannot share a shelf, so the second starts at 2 + 100 + 2 = 104 and the
    // page ends at 104 + 50 + 2 = 156.
    const auto shelves = TextureAtlas::pack({{3000, 100}, {3000, 50}}, 2);
    EXPECT_EQ(shelves.places[0], (game::AtlasPlace{0, 2, 2}));
    EXPECT_EQ(shelves.places[1], (game::AtlasPlace{0, 2, 104}));
    EXPECT_EQ(shelves.page_sizes, (std::vector<Vector2i>{{4096, 156}}));
    const auto pages = TextureAtlas::pack({{4096, 3000}, {4096, 3000}}, 0);
    EXPECT_EQ(pages.places[1].page, 1);
    EXPECT_EQ(pages.page_sizes, (std::vector<Vector2i>{{4096, 3000}, {4096, 3000}}));
    // Even an empty input gives one page, of height 0.
    EXPECT_EQ(TextureAtlas::pack({}, 0).page_sizes, (std::vector<Vector2i>{{4096, 0}}));
    EXPECT_EQ(TextureAtlas::pack({{4097, 1}}, 0).places[0].page, -1);
}

TEST(AtlasBlocks, GridAndBlockSize) {
    const AtlasGrid plain{{32, 32}, {0, 0}, {0, 0}};
    EXPECT_EQ(TextureAtlas::grid_cells({64, 32}, plain), Vector2i(2, 1));
    EXPECT_EQ(TextureAtlas::block_size({2, 1}, {32, 32}), Vector2i(68, 34));
    // Separation lies between tiles only: three columns have two gaps of 1 and two rows have one
    // gap of 3, after a margin of (2, 1).
    const AtlasGrid spaced{{16, 16}, {2, 1}, {1, 3}};
    EXPECT_EQ(TextureAtlas::grid_cells({2 + 16 * 3 + 2, 1 + 16 * 2 + 3}, spaced), Vector2i(3, 2));
}

TEST(AtlasBlocks, ComposeRepeatsEachTilesEdgesIntoItsBorder) {
    // Two 4×4 tiles side by side, every pixel distinct.
    Image source(8, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) source.set_pixel(x, y, Color::from_rgba8(x * 30, y * 60, x < 4 ? 0 : 255));
    const AtlasGrid grid{{4, 4}, {0, 0}, {0, 0}};
    Image page(20, 8);
    // Two cells of 4 + 2 pixels make a block of 12 × 6, covering x 3 to 14 and y 1 to 6 of the
    // page.
    TextureAtlas::compose_block(source, grid, {2, 1}, page, {3, 1});
    for (int tile = 0; tile < 2; ++tile) {
        const int ox = 3 + tile * 6;  // block x + cell × (tile + 2)
        for (int y = -1; y <= 4; ++y) {
            for (int x = -1; x <= 4; ++x) {
                // The clamp stays inside the tile's own columns: for tile 0, x = 4 expects source
                // column 3 again, not column 4, which belongs to tile 1.
                const int sx = tile * 4 + std::clamp(x, 0, 3);
                const int sy = std::clamp(y, 0, 3);
                ASSERT_EQ(page.get_pixel(ox + 1 + x, 1 + 1 + y), source.get_pixel(sx, sy))
                    << "tile " << tile << " at " << x << "," << y;
            }
        }
    }
    EXPECT_EQ(page.get_pixel(2, 1).a, 0.0f);  // nothing outside the block
}

TEST(AtlasRegistry, PagesKeepPixelsAndSubPicturesCutFromThem) {
    Image pixels(8, 8);
    pixels.fill_rect({4, 4, 2, 2}, Color(1, 0, 0));
    const auto page = TextureAtlas::page_texture(pixels);
    EXPECT_TRUE(TextureAtlas::is_page(page.get()));
    const auto sub = engine::AtlasTexture::create(page, engine::Rect2(4, 4, 2, 2));
    const auto cut = TextureAtlas::picture(sub.get());
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->get_size(), Vector2i(2, 2));
    // Pixel (1, 1) of the cut is pixel (5, 5) of the page, the last red one.
    EXPECT_EQ(cut->get_pixel(1, 1), Color(1, 0, 0));
    const auto other = engine::Texture::create(Image(3, 3, Image::Format::L8));
    EXPECT_FALSE(TextureAtlas::is_page(other.get()));
    const auto own = TextureAtlas::image(other.get());
    ASSERT_TRUE(own);
    EXPECT_EQ(own->get_format(), Image::Format::RGBA8);
    EXPECT_FALSE(TextureAtlas::image(nullptr));
    EXPECT_EQ(TextureAtlas::blank_pages({{4096, 10}})[0].get_size(), Vector2i(4096, 10));
}

}  // namespace
