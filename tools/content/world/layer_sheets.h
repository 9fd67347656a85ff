#pragma once
// Loose tile sheets for the developer checks that draw tiles without the master tileset:
// a ground sheet whose tiles all differ from their neighbours, and an object sheet of
// trees, each tree spread over a 4 × 4 block of tiles.

#include "engine/render/Image.h"

namespace content {

struct LayerSheets {
    static constexpr int TILE = 32;
    static constexpr const char* GRASS_PATH = "assets/map_layers/grounds/green_grass1.png";
    static constexpr const char* TREES_PATH = "assets/map_layers/objects/drzewa1.png";
    static constexpr int GRASS_TILES = 8;        // 8 × 8 tiles
    static constexpr int TREES_COLUMNS = 36;     // 9 trees of 4 × 4 tiles side by side
    static constexpr int TREES_ROWS = 4;

    [[nodiscard]] static engine::Image grass();
    [[nodiscard]] static engine::Image trees();
};

}  // namespace content
