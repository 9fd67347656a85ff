#pragma once
// Repacks tile pictures onto shared pages 4,096 pixels wide: shelf packing, tile cells
// with a 1-pixel border that repeats each tile's own edge, and the registry of textures
// that are atlas pages (their pixels stay in memory until the first draw, which every reader
// of tile pixels comes before; later ones read them back from the graphics card). Main thread
// only, except where noted.

#include <cstdint>
#include <functional>
#include <string>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Rect2i.h"
#include "engine/core/Vector2i.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"

namespace engine {
class TileSet;
}

namespace game {

// Where one input of a pack went: page index and top-left pixel.
struct AtlasPlace {
    int page = 0;
    int x = 0;
    int y = 0;
    bool operator==(const AtlasPlace&) const = default;
};

struct AtlasPackResult {
    std::vector<engine::Vector2i> page_sizes;
    std::vector<AtlasPlace> places;  // in input order; page -1 for an input that cannot fit a page
};

// How a source picture is cut into tiles.
struct AtlasGrid {
    engine::Vector2i tile_size{32, 32};
    engine::Vector2i margin;
    engine::Vector2i separation;
};

// One atlas source of a tileset as the packer sees it.
struct PackSource {
    std::shared_ptr<const engine::Texture2D> texture;  // the source's picture; none: not a candidate
    AtlasGrid grid;
    bool has_multi_cell_tile = false;  // a tile spanning more than one cell keeps the source unpacked
    std::string picture_name;          // file name of the picture without folder and extension
};

// Where a packed source now reads its tiles: tile (c, r) at margin + (c, r) × (tile + 2).
struct PackedSource {
    std::size_t source = 0;  // index into the job's candidates
    std::shared_ptr<engine::Texture> page;
    engine::Rect2i block;  // the "atlas_source_block" marker
    std::string name;      // the "atlas_source_name" marker
    engine::Vector2i margin;
    engine::Vector2i separation{2, 2};
};

// The state of one staged pack: read, lay out, compose (may run on a worker), upload, repoint.
struct TilesetPackJob {
    std::vector<PackSource> candidates;
    std::size_t next = 0;
    std::vector<std::size_t> sources;  // accepted candidates, in order
    std::vector<engine::Image> images;
    std::vector<engine::Vector2i> grids, sizes, tiles, margins, separations;
    std::vector<engine::Image> pages;
    std::vector<AtlasPlace> at;
    std::vector<std::shared_ptr<engine::Texture>> textures;
    std::size_t installed = 0;
    std::vector<int> source_ids;  // tileset packs: the source id of each candidate
};

class TextureAtlas {
public:
    static constexpr int PAGE_WIDTH = 4096;
    static constexpr int PAGE_MAX_HEIGHT = 4096;
    static constexpr std::string_view BAKED_DIR = "tilesets/atlas";
    static constexpr std::string_view PAGE_META = "atlas_page";
    static constexpr std::string_view PACKED_META = "atlas_packed";
    static constexpr std::string_view BAKED_META = "atlas_baked";
    static constexpr std::string_view SOURCE_NAME_META = "atlas_source_name";
    static constexpr std::string_view SOURCE_BLOCK_META = "atlas_source_block";

    // Shelf packing, tallest first; fully determined by the sizes, so the same inputs
    // always give the same pages.
    [[nodiscard]] static AtlasPackResult pack(const std::vector<engine::Vector2i>& sizes, int gutter);
    [[nodiscard]] static std::vector<engine::Image> blank_pages(const std::vector<engine::Vector2i>& sizes);

    // Cells across and down of a source picture under its grid.
    [[nodiscard]] static engine::Vector2i grid_cells(engine::Vector2i picture_size, const AtlasGrid& grid);
    // A block of cells, each (tile + 2) pixels a side.
    [[nodiscard]] static engine::Vector2i block_size(engine::Vector2i cells, engine::Vector2i tile_size);
    // Copies every tile of `source` into its bordered cell of `page` at `at`, repeating
    // the tile's edge pixels into the 1-pixel border. Touches only `page`: safe on a worker.
    static void compose_block(const engine::Image& source, const AtlasGrid& grid, engine::Vector2i cells,
                              engine::Image& page, engine::Vector2i at);

    // --- staged packing of a tileset's sources ---
    [[nodiscard]] static TilesetPackJob begin_pack(std::vector<PackSource> candidates);
    // Reads candidates until the deadline (monotonic µs; negative: none), at least one a
    // call; true when every candidate is read.
    static bool read_pack_sources(TilesetPackJob& job, std::int64_t deadline_usec = -1);
    static void layout_pack(TilesetPackJob& job);
    [[nodiscard]] static std::size_t pack_source_count(const TilesetPackJob& job) { return job.sources.size(); }
    static void compose_pack_source(TilesetPackJob& job, std::size_t index);
    // Makes one more page texture; true when every page has one.
    static bool upload_pack_page(TilesetPackJob& job);
    // Hands each accepted source's new place to `repoint` until the deadline; true when done.
    static bool finish_pack(TilesetPackJob& job, const std::function<void(const PackedSource&)>& repoint,
                            std::int64_t deadline_usec = -1);
    [[nodiscard]] static double pack_read_fraction(const TilesetPackJob& job);
    [[nodiscard]] static double pack_upload_fraction(const TilesetPackJob& job);
    // All steps at once.
    static void pack_all(TilesetPackJob& job, const std::function<void(const PackedSource&)>& repoint);
    // The page pictures of a whole pack, nothing repointed (for the baking tool).
    [[nodiscard]] static std::vector<engine::Image> bake_pages(std::vector<PackSource> candidates);
    // Repoints at baked pages; false (nothing repointed) unless there are exactly as many
    // pages as the pack computes, each exactly its computed size.
    static bool install_baked_pages(std::vector<PackSource> candidates,
                                    const std::vector<std::shared_ptr<engine::Texture>>& pages,
                                    const std::function<void(const PackedSource&)>& repoint);

    // --- packing a tileset's atlas sources ---
    // The tileset's atlas sources that have a picture, in source order (their ids in *ids).
    [[nodiscard]] static std::vector<PackSource> tileset_pack_sources(const engine::TileSet& tile_set,
                                                                      std::vector<int>* ids = nullptr);
    // Marks the tileset PACKED_META and starts its job; none when there is no tileset or it
    // was packed before (a tileset is never packed twice).
    [[nodiscard]] static std::optional<TilesetPackJob> begin_tileset_pack(engine::TileSet* tile_set);
    // Repoints the tileset's packed sources until the deadline; true when all are repointed.
    static bool finish_tileset_pack(TilesetPackJob& job, engine::TileSet& tile_set, std::int64_t deadline_usec = -1);
    // Every step at once; false when the tileset cannot be packed.
    static bool pack_tileset(engine::TileSet* tile_set);
    // The page pictures of the tileset's whole pack (it is marked packed); nothing repointed.
    [[nodiscard]] static std::vector<engine::Image> bake_pages(engine::TileSet* tile_set);
    // Repoints the tileset at baked pages and marks it BAKED_META; false (nothing repointed,
    // the tileset stays marked packed) when it was packed before or the pages do not match.
    static bool install_baked_pages(engine::TileSet* tile_set, const std::vector<std::shared_ptr<engine::Texture>>& pages);
    // For a tileset marked baked: the page textures of its packed sources, each once, in source order.
    [[nodiscard]] static std::vector<engine::TextureRef> baked_pages(const engine::TileSet& tile_set);

    // --- page registry ---
    [[nodiscard]] static std::shared_ptr<engine::Texture> page_texture(engine::Image page);
    static void register_page(const std::shared_ptr<engine::Texture>& texture);
    [[nodiscard]] static bool is_page(const engine::Texture2D* texture);
    // The pixels a whole texture keeps in memory, read in place (a page is many megabytes);
    // null when it keeps none there (a page whose pixels went to the GPU, a sub-picture).
    [[nodiscard]] static const engine::Image* kept_pixels(const engine::Texture2D* texture);
    // A registered page's picture; for another texture, its own picture.
    [[nodiscard]] static std::optional<engine::Image> image(const engine::Texture2D* texture);
    // A sub-picture of a page is cut from the page's kept pixels; else the texture's own picture.
    [[nodiscard]] static std::optional<engine::Image> picture(const engine::Texture2D* texture);
    // The texture's own picture as 8-bit RGBA; none when it cannot be read.
    [[nodiscard]] static std::optional<engine::Image> image_of(const engine::Texture2D* texture);
};

}  // namespace game
