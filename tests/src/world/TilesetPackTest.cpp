/*
 * Runs tile sources through the whole packing job and checks where each source is told to read its
 * tiles afterwards. A job goes through fixed stages: sources are read, blocks are laid out, each
 * source is composed, pages are uploaded, and a callback then receives one PackedSource per packed
 * source. Reading and finishing take a deadline, so they can be spread over several calls. Pages
 * can also be baked beforehand and installed, which reaches the same callback without composing.
 */
#include <gtest/gtest.h>

#include "src/world/texture_atlas.h"

namespace {

using engine::Color;
using engine::Image;
using engine::Vector2i;
using game::PackedSource;
using game::PackSource;
using game::TextureAtlas;

// The seed shifts red and sets blue, so sources with different seeds differ at each pixel and a
// mix-up shows.
PackSource source_of(int w, int h, int seed, const char* name = "terrain") {
    Image picture(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) picture.set_pixel(x, y, Color::from_rgba8((x * 7 + seed) % 256, (y * 5) % 256, seed % 256));
    return {engine::Texture::create(std::move(picture)), {{32, 32}, {0, 0}, {0, 0}}, false, name};
}

std::vector<PackedSource> pack_all(std::vector<PackSource> sources) {
    auto job = TextureAtlas::begin_pack(std::move(sources));
    std::vector<PackedSource> out;
    TextureAtlas::pack_all(job, [&out](const PackedSource& p) { out.push_back(p); });
    return out;
}

TEST(TilesetPack, BlocksArePlacedAndSourcesRepointedAtTheirTiles) {
    const PackSource wide = source_of(64, 32, 1, "wide");
    const PackSource tall = source_of(32, 96, 2, "tall");
    const auto packed = pack_all({wide, tall});
    ASSERT_EQ(packed.size(), 2u);
    // Matched by source index, since the taller block (34 × 102) may be reported before the wide
    // one.
    const PackedSource& w = packed[0].source == 0 ? packed[0] : packed[1];
    EXPECT_EQ(w.block.size, Vector2i(68, 34));
    EXPECT_EQ(w.name, "wide");
    // The margin skips the block's one-pixel border. The separation of 2 skips the right border of
    // one tile and the left border of the next.
    EXPECT_EQ(w.margin, w.block.position + Vector2i(1, 1));
    EXPECT_EQ(w.separation, Vector2i(2, 2));
    EXPECT_TRUE(TextureAtlas::is_page(w.page.get()));
    // Tile (1, 0) of the source reads at margin + (1, 0) × (32 + 2) on the page, pixel for pixel.
    const Image page = w.page->get_image();
    const Image& picture = static_cast<const engine::Texture*>(wide.texture.get())->image();
    for (int y = 0; y < 32; y += 5)
        for (int x = 0; x < 32; x += 3)
            ASSERT_EQ(page.get_pixel(w.margin.x + 34 + x, w.margin.y + y), picture.get_pixel(32 + x, y));
}

TEST(TilesetPack, UnpackableSourcesKeepTheirOwnPicture) {
    PackSource multi = source_of(64, 32, 3);
    multi.has_multi_cell_tile = true;  // one tile spanning 2 × 1 cells
    // The picture is only 3,872 pixels wide and would fit a page by itself; the two border pixels
    // per cell push its block past 4096.
    const PackSource too_wide = source_of(4097 / 34 * 32 + 32, 32, 4);  // 121 cells: 4,114 pixels of block
    PackSource no_picture = source_of(32, 32, 5);
    no_picture.texture = nullptr;
    const auto packed = pack_all({multi, too_wide, no_picture, source_of(32, 32, 6)});
    ASSERT_EQ(packed.size(), 1u);
    // The multi-cell source counts as 0 and the wide one as 1, though neither is packed; the one
    // without a picture takes no number.
    EXPECT_EQ(packed[0].source, 2u);  // the index among candidates that have a picture
}

TEST(TilesetPack, EqualBlocksKeepSourceOrderAndStagesReportProgress) {
    auto job = TextureAtlas::begin_pack({source_of(32, 32, 7), source_of(32, 32, 8), source_of(32, 32, 9)});
    EXPECT_EQ(TextureAtlas::pack_read_fraction(job), 0.0);
    // A deadline in the past still reads one candidate per call.
    EXPECT_FALSE(TextureAtlas::read_pack_sources(job, 0));
    EXPECT_NEAR(TextureAtlas::pack_read_fraction(job), 1.0 / 3, 1e-9);
    // Each call reads at least one candidate, so the loop ends even though the deadline has always
    // passed.
    while (!TextureAtlas::read_pack_sources(job, 0)) {
    }
    TextureAtlas::layout_pack(job);
    ASSERT_EQ(job.at.size(), 3u);
    // Three equal blocks of 34 × 34 share a shelf, so source order shows as rising x.
    EXPECT_LT(job.at[0].x, job.at[1].x);
    EXPECT_LT(job.at[1].x, job.at[2].x);
    // Composing needs the places from layout_pack and has to be done before the page is uploaded.
    for (std::size_t i = 0; i < TextureAtlas::pack_source_count(job); ++i) TextureAtlas::compose_pack_source(job, i);
    EXPECT_EQ(TextureAtlas::pack_upload_fraction(job), 0.0);
    EXPECT_TRUE(TextureAtlas::upload_pack_page(job));
    int repointed = 0;
    // With an expired deadline one source is still handed over and the job stays open; the next
    // call delivers the other two, not the first again.
    EXPECT_FALSE(TextureAtlas::finish_pack(job, [&](const PackedSource&) { ++repointed; }, 0));
    EXPECT_EQ(repointed, 1);
    EXPECT_TRUE(TextureAtlas::finish_pack(job, [&](const PackedSource&) { ++repointed; }));
    EXPECT_EQ(repointed, 3);
}

TEST(TilesetPack, BakedPagesInstallOnlyWhenTheyMatch) {
    const std::vector<PackSource> sources{source_of(64, 32, 10), source_of(32, 64, 11)};
    const auto baked = TextureAtlas::bake_pages(sources);
    ASSERT_EQ(baked.size(), 1u);
    std::vector<std::shared_ptr<engine::Texture>> pages{engine::Texture::create(baked[0])};
    int repointed = 0;
    auto count = [&repointed](const PackedSource&) { ++repointed; };
    EXPECT_FALSE(TextureAtlas::install_baked_pages(sources, {}, count));
    Image smaller = baked[0];
    smaller.crop(baked[0].get_width(), baked[0].get_height() - 1);
    EXPECT_FALSE(TextureAtlas::install_baked_pages(sources, {engine::Texture::create(smaller)}, count));
    // Both refusals, for no pages and for a page one row too short, must come before any callback,
    // so no source is left pointing at a page that was turned down.
    EXPECT_EQ(repointed, 0);
    EXPECT_TRUE(TextureAtlas::install_baked_pages(sources, pages, count));
    EXPECT_EQ(repointed, 2);
    // Installing registers the very textures passed in as pages.
    EXPECT_TRUE(TextureAtlas::is_page(pages[0].get()));
}

}  // namespace
