#include "tools/content/world/tile_sheets.h"

#include <cmath>

#include "tools/content/world/pixel_art.h"

namespace content {

using engine::Image;

namespace {

constexpr int B = TileSheets::BLOCK;
const Rgba OUTLINE = rgb(0x1e1a16);

// How a wall piece looks: what its face carries.
enum class WallLook { Plain, Window, CornerPost, BrokenTop, ShutDoor, OpenDoor };

// A wall piece standing on the block's bottom-right cell and reaching up its height: a face
// of bricks under a darker cap, `x_in_block`..`x_in_block + w` across the block.
void wall_piece(Image& img, int ox, int oy, int x_in_block, int w, WallLook look, std::uint32_t seed) {
    const int x0 = ox + x_in_block, top = oy + 6, face = oy + 20, bottom = oy + 62;
    fill_rect(img, x0, top, w, face - top, rgb(0x6a625a));  // the top of the wall, seen from above
    fill_rect(img, x0, top, w, 2, rgb(0x8a8278));
    for (int y = face; y < bottom; y += 6)
        for (int x = x0 - ((y - face) / 6 % 2) * 4; x < x0 + w; x += 8) {
            const int bx = std::max(x, x0), bw = std::min(x + 7, x0 + w) - bx;
            const Rgba brick = shade(rgb(0x9a5a3c), static_cast<int>(hash01(seed, x, y) * 24) - 12);
            fill_rect(img, bx, y, bw, 5, brick);
            fill_rect(img, bx, y, bw, 1, shade(brick, 18));
        }
    switch (look) {
        case WallLook::Window:
            fill_rect(img, x0 + 10, face + 8, 12, 14, rgb(0x2a2430));
            fill_rect(img, x0 + 15, face + 8, 2, 14, rgb(0x5c3a1b));
            fill_rect(img, x0 + 9, face + 22, 14, 2, rgb(0x7a7268));
            break;
        case WallLook::CornerPost:
            fill_rect(img, x0 + w - 8, top - 4, 8, bottom - top + 4, rgb(0x7a7268));
            fill_rect(img, x0 + w - 8, top - 4, 2, bottom - top + 4, rgb(0x9a9288));
            break;
        case WallLook::BrokenTop:
            for (int x = 0; x < w; ++x) {
                const int bite = 4 + static_cast<int>(hash01(seed, x / 4) * 14);
                for (int y = 0; y < bite; ++y) put(img, x0 + x, top + y, Rgba{0, 0, 0, 0});
            }
            break;
        case WallLook::ShutDoor:
            fill_rect(img, x0 + 6, face + 4, 20, bottom - face - 4, rgb(0x6e4826));
            fill_rect(img, x0 + 6, face + 4, 20, 2, rgb(0x4a2e16));
            fill_rect(img, x0 + 15, face + 4, 1, bottom - face - 4, rgb(0x4a2e16));
            fill_rect(img, x0 + 21, face + 22, 3, 3, rgb(0xc8b070));
            break;
        case WallLook::OpenDoor:  // a dark gap, the leaf turned aside against the jamb
            fill_rect(img, x0 + 6, face + 4, 20, bottom - face - 4, rgb(0x161210));
            fill_rect(img, x0 + 2, face + 4, 4, bottom - face - 4, rgb(0x6e4826));
            break;
        case WallLook::Plain: break;
    }
}

// A small tree whose trunk stands on the block's bottom-right cell.
void small_tree(Image& img, int ox, int oy, int kind, std::uint32_t seed) {
    const double cx = ox + 44;  // the crown kept inside its own block
    fill_rect(img, ox + 41, oy + 40, 7, 22, rgb(0x6b4423));
    fill_rect(img, ox + 41, oy + 40, 2, 22, rgb(0x85592f));
    const Rgba dark = kind % 2 == 0 ? rgb(0x2f6b2a) : rgb(0x3a5a24);
    if (kind >= 2) {  // a fir: three stacked tiers
        for (int tier = 0; tier < 3; ++tier) {
            const int y = oy + 8 + tier * 11, half = 8 + tier * 5;
            for (int row = 0; row < 14; ++row) {
                const int span = half * row / 14;
                fill_rect(img, static_cast<int>(cx) - span, y + row, 2 * span + 1, 1, shade(dark, -tier * 6));
            }
        }
    } else {
        const double r = 15 + hash01(seed, kind) * 3;
        fill_ellipse(img, cx, oy + 26, r, r * 0.9, dark);
        for (int i = 0; i < 5; ++i) {
            const double a = i * 1.25 + kind;
            fill_ellipse(img, cx + std::cos(a) * r * 0.4, oy + 23 + std::sin(a) * r * 0.3, r * 0.42, r * 0.36,
                         shade(dark, 18));
        }
        fill_ellipse(img, cx - r * 0.3, oy + 16, r * 0.22, r * 0.16, shade(dark, 45));
    }
}

// A ring of stones with crossed logs on the block's bottom-right cell; `burnt` greys the logs.
void fire_ring(Image& img, int ox, int oy, bool burnt) {
    const double cx = ox + 48, cy = oy + 50;
    for (int i = 0; i < 9; ++i) {
        const double a = i * 2 * 3.14159265 / 9;
        fill_ellipse(img, cx + std::cos(a) * 11, cy + std::sin(a) * 6, 3.2, 2.4,
                     shade(rgb(0x7d7872), static_cast<int>(hash01(91, i) * 20) - 10));
    }
    fill_ellipse(img, cx, cy, 8, 4, burnt ? rgb(0x3a3634) : rgb(0x4a3422));
    const Rgba log = burnt ? rgb(0x4a4442) : rgb(0x6e4826);
    for (int i = -6; i <= 6; ++i) {
        put(img, static_cast<int>(cx) + i, static_cast<int>(cy) - 1 + i / 3, log);
        put(img, static_cast<int>(cx) + i, static_cast<int>(cy) - i / 3, shade(log, 15));
    }
    if (burnt)
        for (int i = 0; i < 5; ++i) put(img, static_cast<int>(cx) - 4 + i * 2, static_cast<int>(cy) + 1, rgb(0xb0a8a0));
}

}  // namespace

Image TileSheets::walls() {
    struct Piece {
        int col, row, x, w;
        WallLook look;
    };
    // The blocks the test scenes cut: an end cap, a north-south run and the two doors on the
    // top row; an east-west run, a corner, a window and a broken top below.
    static constexpr Piece PIECES[] = {
        {0, 0, 36, 24, WallLook::Plain},    {1, 0, 40, 16, WallLook::Plain},      {2, 0, 32, 32, WallLook::ShutDoor},
        {3, 0, 32, 32, WallLook::OpenDoor}, {0, 1, 32, 32, WallLook::Plain},      {1, 1, 32, 32, WallLook::CornerPost},
        {2, 1, 32, 32, WallLook::Window},   {3, 1, 32, 32, WallLook::BrokenTop},
    };
    Image img(4 * B, 2 * B);
    for (const Piece& piece : PIECES)
        wall_piece(img, piece.col * B, piece.row * B, piece.x, piece.w, piece.look,
                   300 + static_cast<std::uint32_t>(piece.row * 4 + piece.col));
    outline(img, OUTLINE);
    return img;
}

Image TileSheets::trees() {
    Image img(TREE_COLUMNS * B, 2 * B);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < TREE_COLUMNS; ++col)
            small_tree(img, col * B, row * B, (col + row) % 4,
                       400 + static_cast<std::uint32_t>(row * TREE_COLUMNS + col));
    outline(img, rgb(0x1a2a14));
    return img;
}

Image TileSheets::fires() {
    Image img(2 * B, B);
    fire_ring(img, 0, 0, false);
    fire_ring(img, B, 0, true);
    outline(img, OUTLINE);
    return img;
}

Image TileSheets::lit_fire() {
    Image img(LIT_FIRE_FRAMES * B, B);
    for (int f = 0; f < LIT_FIRE_FRAMES; ++f) {
        const int ox = f * B;
        fire_ring(img, ox, 0, false);
        // Three layers of flame, each swaying and flaring on its own beat across the loop.
        const std::uint32_t colours[] = {0xe8401c, 0xff9a2a, 0xffe27a};
        for (int layer = 0; layer < 3; ++layer) {
            const double phase = f * 2 * 3.14159265 / LIT_FIRE_FRAMES;
            const double height = 24 - layer * 6 + std::sin(phase + layer * 1.3) * 3;
            const double width = 8 - layer * 2.2;
            for (int y = 0; y < static_cast<int>(height); ++y) {
                const double t = y / height;
                const double half = width * (1 - t) + 0.5;
                const double sway = std::sin(phase * 2 + t * 3 + layer) * 2.0 * t;
                for (int x = static_cast<int>(-half); x <= static_cast<int>(half); ++x)
                    put(img, ox + 48 + x + static_cast<int>(std::lround(sway)), 48 - y, rgb(colours[layer]));
            }
        }
        if (f % 3 == 1) put(img, ox + 45 + f % 5, 20 - f, rgb(0xffe27a));  // a spark above the flames
    }
    outline(img, OUTLINE);
    return img;
}

}  // namespace content
