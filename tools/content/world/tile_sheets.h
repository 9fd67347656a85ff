#pragma once
// Loose 64 × 64 block sheets for the developer self-check of the map-object layer and the
// draw-order scene, which cut their objects' pictures from them: wall pieces, small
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

    static constexpr int TREE_COLUMNS = 9;

    // 4 × 2 blocks: an end cap, a north-south run, a shut and an open door; then an east-west
    // run, a corner, a window and a broken top.
    [[nodiscard]] static engine::Image walls();
    // TREE_COLUMNS × 2 blocks of small trees, each standing on the block's bottom-right quarter.
    [[nodiscard]] static engine::Image trees();
    // 2 × 1 blocks: a cold campfire and a burnt-out one.
    [[nodiscard]] static engine::Image fires();
    // LIT_FIRE_FRAMES blocks side by side: the flames of a lit campfire.
    [[nodiscard]] static engine::Image lit_fire();
};

}  // namespace content
