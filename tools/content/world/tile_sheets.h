#pragma once
// Loose 64 × 64 block sheets for the developer self-check of the map-object layer, which
// hands its fixture objects' pictures to the object catalogue itself: wall pieces, small
// trees, campfires lying on the ground, and the lit campfire's strip of animation frames.

#include "engine/render/Image.h"

namespace content {

struct TileSheets {
    static constexpr int BLOCK = 64;
    static constexpr const char* WALLS_PATH = "assets/tiles/scian.png";
    static constexpr const char* TREES_PATH = "assets/tiles/drzewa1.png";
    static constexpr const char* FIRES_PATH = "assets/tiles/fireplace_1.png";
    static constexpr const char* LIT_FIRE_PATH = "assets/tiles/fireplace_2.png";
    static constexpr int LIT_FIRE_FRAMES = 7;

    // 4 × 2 blocks: a row of plain wall pieces, then a row with a window, a corner and ends.
    [[nodiscard]] static engine::Image walls();
    // 4 × 2 blocks of small trees, each standing on the block's bottom-right quarter.
    [[nodiscard]] static engine::Image trees();
    // 2 × 1 blocks: a cold campfire and a burnt-out one.
    [[nodiscard]] static engine::Image fires();
    // LIT_FIRE_FRAMES blocks side by side: the flames of a lit campfire.
    [[nodiscard]] static engine::Image lit_fire();
};

}  // namespace content
