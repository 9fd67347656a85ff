#pragma once
// Repacks tile pictures onto shared pages 4,096 pixels wide: shelf packing, tile cells
// with a 1-pixel border that repeats each tile's own edge, and the registry of textures
// that are atlas pages (their pixels stay in memory, so readers never read a page back
// from the graphics card). Main thread only, except where noted.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Vector2i.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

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

    // --- page registry ---
    [[nodiscard]] static std::shared_ptr<engine::Texture> page_texture(engine::Image page);
    static void register_page(const std::shared_ptr<engine::Texture>& texture);
    [[nodiscard]] static bool is_page(const engine::Texture2D* texture);
    // A registered page's picture; for another texture, its own picture.
    [[nodiscard]] static std::optional<engine::Image> image(const engine::Texture2D* texture);
    // A sub-picture of a page is cut from the page's kept pixels; else the texture's own picture.
    [[nodiscard]] static std::optional<engine::Image> picture(const engine::Texture2D* texture);
    // The texture's own picture as 8-bit RGBA; none when it cannot be read.
    [[nodiscard]] static std::optional<engine::Image> image_of(const engine::Texture2D* texture);
};

}  // namespace game
