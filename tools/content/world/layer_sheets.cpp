/*
 * Paints both sheets from fixed seeds and hashes of tile, pixel or tree numbers, with no other
 * input, so repeated runs draw the same pictures. Each sheet is built from back to front, since
 * later shapes cover earlier ones.
 */
#include "tools/content/world/layer_sheets.h"

#include <cmath>

#include "tools/content/world/pixel_art.h"

namespace content {

using engine::Image;

Image LayerSheets::grass() {
    const int side = GRASS_TILES * TILE;
    Image img(side, side);
    for (int ty = 0; ty < GRASS_TILES; ++ty)
        for (int tx = 0; tx < GRASS_TILES; ++tx) {
            // Each tile its own shade and blade pattern, so a tile drawn with its neighbours'
            // edge pixels shows at once.
            const std::uint32_t seed = 500 + static_cast<std::uint32_t>(ty * GRASS_TILES + tx);
            // The hash is centred on the base colour: 0.5 gives 15 - 15 = 0, no change, and lower
            // values darken the tile.
            const Rgba base = shade(rgb(0x4f8a3a), static_cast<int>(hash01(seed, 1) * 30) - 15);
            for (int y = 0; y < TILE; ++y)
                for (int x = 0; x < TILE; ++x) {
                    // The weights add up to 1, so the mix stays within the range of its two inputs
                    // and 0.5 again means no shift below.
                    const double n = value_noise(seed, x, y, 8, 4) * 0.6 + hash01(seed, x, y) * 0.4;
                    put(img, tx * TILE + x, ty * TILE + y, shade(base, static_cast<int>(n * 36) - 18));
                }
            for (int blade = 0; blade < 6; ++blade) {
                // The margins keep a blade, 1 wide and 5 high, inside its own tile: for a hash
                // below 1 the lowest start is row 25, ending at row 29.
                const int bx = static_cast<int>(hash01(seed, blade, 7) * (TILE - 2));
                const int by = static_cast<int>(hash01(seed, blade, 9) * (TILE - 6));
                fill_rect(img, tx * TILE + bx, ty * TILE + by, 1, 5, shade(base, 40));
            }
        }
    return img;
}

Image LayerSheets::trees() {
    Image img(TREES_COLUMNS * TILE, TREES_ROWS * TILE);
    const int block = 4 * TILE;
    for (int t = 0; t < TREES_COLUMNS / 4; ++t) {
        const int ox = t * block;
        const double cx = ox + block / 2.0;
        // The trunk is 16 wide from 56, so its middle is at 64, the centre of the 128-pixel block.
        // It goes first so that the crown overlaps its top.
        fill_rect(img, ox + 56, 78, 16, 46, rgb(0x6b4423));
        fill_rect(img, ox + 56, 78, 5, 46, rgb(0x85592f));
        // With a hash from 0 to 1 the radius runs from 40 to 54, under the 64 pixels from centre
        // to block edge, so crowns don't reach into the neighbouring tree's block.
        const double r = 40 + hash01(71, t) * 14;
        const Rgba dark = shade(rgb(0x2f6b2a), static_cast<int>(hash01(72, t) * 20) - 10);
        fill_ellipse(img, cx, 56, r, r * 0.85, dark);
        for (int i = 0; i < 7; ++i) {
            const double a = i * 0.9 + t;
            fill_ellipse(img, cx + std::cos(a) * r * 0.45, 52 + std::sin(a) * r * 0.35, r * 0.45, r * 0.4, shade(dark, 18));
        }
        for (int i = 0; i < 4; ++i) {
            const double a = i * 1.4 + t;
            fill_ellipse(img, cx - r * 0.3 + std::cos(a) * r * 0.2, 40 + std::sin(a) * r * 0.15, r * 0.2, r * 0.16,
                         shade(dark, 45));
        }
    }
    outline(img, rgb(0x1a2a14));
    return img;
}

}  // namespace content
