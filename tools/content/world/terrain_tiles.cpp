/*
 * Paints the terrain, overlay and lamp pictures pixel by pixel and describes what each cell on
 * them means to the game. PLACEMENTS fixes where a kind of ground sits; tile() reads it for the
 * painters and for infos() alike, so a picture and its description agree on the cell. infos()
 * builds one shared list once, to which TerrainEdges and WaterTiles add their own cells; info_at()
 * indexes that list and description() writes it out grouped by picture. The finished terrain
 * picture is also what TerrainEdges copies its ground pixels from, so it has to be painted before
 * the edge pictures. Random detail comes from hashes with fixed seeds, so repeated runs paint the
 * same pixels.
 */
#include "tools/content/world/terrain_tiles.h"

#include <cmath>
#include <functional>
#include <map>
#include <tuple>

#include "tools/content/world/pixel_art.h"
#include "tools/content/world/terrain_edges.h"
#include "tools/content/world/water_tiles.h"

namespace content {

namespace {

// Several painters below count on a tile of 32 pixels: cobble lays four stones of 8 pixels each
// way, stone and wall number two 16-pixel blocks a row, and the water waves have periods of 32 and
// 16. Another size would leave gaps, repeat numbers or break the seams.
constexpr int T = TerrainTiles::TILE;
constexpr double PI = 3.14159265358979323846;

// For water, deep water and magma, variants stays 1 although terrain_picture() paints four frames
// from col to the right. Those cells are taken too: row 4 is full, and row 5 is free of magma only
// from column 4, where the roofs start.
struct Placement {
    Terrain kind;
    int row;
    int col;
    int variants;  // cells used for look variants (1 for single tiles)
};

// Row and first column of each kind on the terrain picture.
constexpr Placement PLACEMENTS[] = {
    {Terrain::GRASS, 0, 0, 4},      {Terrain::FLOWERS, 0, 4, 1},    {Terrain::TALL_GRASS, 0, 5, 1},
    {Terrain::DIRT, 1, 0, 4},       {Terrain::PATH, 1, 4, 1},       {Terrain::SAND, 2, 0, 4},
    {Terrain::STONE, 3, 0, 4},      {Terrain::COBBLE, 3, 4, 1},     {Terrain::WATER, 4, 0, 1},
    {Terrain::DEEP_WATER, 4, 4, 1}, {Terrain::MAGMA, 5, 0, 1},      {Terrain::WALL, 6, 0, 1},
    {Terrain::BRICK, 6, 1, 1},      {Terrain::PLANKS, 6, 2, 1},     {Terrain::DARK_WALL, 6, 3, 1},
    {Terrain::STAIRS_UP, 7, 0, 1},  {Terrain::STAIRS_DOWN, 7, 1, 1}, {Terrain::HOLE_DOWN, 7, 2, 1},
    {Terrain::CRYSTAL, 7, 3, 1},    {Terrain::ROOF, 5, 4, 1},       {Terrain::ROOF_SLATE, 5, 5, 1},
    {Terrain::FURROWS, 5, 6, 1},    {Terrain::WHEAT, 5, 7, 1},
};

// Speckled ground from a palette, darker and lighter by smooth noise.
void speckle(engine::Image& img, int ox, int oy, std::uint32_t seed, std::initializer_list<std::uint32_t> palette) {
    // Copied because an initializer_list has no index operator. The palette must not be empty, or
    // size() - 1 below would wrap round to a huge index.
    const std::vector<std::uint32_t> colours(palette);
    for (int y = 0; y < T; ++y) {
        for (int x = 0; x < T; ++x) {
            // Smooth noise makes patches and the per-pixel hash breaks them up, at 60 to 40.
            const double n = value_noise(seed, x, y, 8, 4) * 0.6 + hash01(seed, x, y) * 0.4;
            // Scales n to a palette position: with four colours, 0.55 gives 2.2 and so the third
            // colour. The min keeps an n of 1 or more on the last colour instead of past the end.
            const auto index = std::min<std::size_t>(colours.size() - 1, static_cast<std::size_t>(n * colours.size()));
            put(img, ox + x, oy + y, rgb(colours[index]));
        }
    }
}

// Painters get the top left pixel of their cell in a shared picture, so whatever they draw beyond
// T lands in the neighbouring tile. The ranges of the random positions below are cut to prevent
// that.
void grass(engine::Image& img, int ox, int oy, std::uint32_t seed) {
    speckle(img, ox, oy, seed, {0x3f7a32, 0x4a8c3a, 0x549a40, 0x5ea848});
    // Short blades: a light tip over a dark root.
    for (int i = 0; i < 22; ++i) {
        // The last hash argument separates the random draws: 1 for x, 2 for y, with other numbers
        // in the painters that build on this one, so positions don't repeat or correlate by
        // sharing a value.
        const int x = static_cast<int>(hash32(seed, i, 1) % T);
        // The root goes one row lower, so y stops at T - 3 and the root at T - 2.
        const int y = static_cast<int>(hash32(seed, i, 2) % (T - 2));
        put(img, ox + x, oy + y, rgb(0x7cc45e));
        put(img, ox + x, oy + y + 1, rgb(0x467f36));
    }
}

void flowers(engine::Image& img, int ox, int oy, std::uint32_t seed) {
    grass(img, ox, oy, seed);
    const std::uint32_t petals[] = {0xf4e04d, 0xffffff, 0xe87fb4, 0x9fb6ff};
    for (int i = 0; i < 7; ++i) {
        // Keeps the two-pixel-wide flower at least two pixels from the left border and one from
        // the right; y does the same for top and bottom.
        const int x = 2 + static_cast<int>(hash32(seed, i, 3) % (T - 4));
        const int y = 2 + static_cast<int>(hash32(seed, i, 4) % (T - 4));
        const Rgba c = rgb(petals[hash32(seed, i, 5) % 4]);
        put(img, ox + x, oy + y, c);
        put(img, ox + x + 1, oy + y, c);
        put(img, ox + x, oy + y + 1, c);
        // The fourth pixel of the 2 × 2 blossom is gold whatever the petal colour, and a later
        // flower may overlap an earlier one.
        put(img, ox + x + 1, oy + y + 1, rgb(0xd9a21c));
    }
}

void tall_grass(engine::Image& img, int ox, int oy, std::uint32_t seed) {
    speckle(img, ox, oy, seed, {0x356b2b, 0x3f7a32, 0x4a8c3a});
    for (int i = 0; i < 40; ++i) {
        const int x = static_cast<int>(hash32(seed, i, 6) % T);
        // A blade grows upwards from y to y - 3, so the root starts at row 3 or below; from row 3
        // the light tip lands exactly on row 0.
        const int y = 3 + static_cast<int>(hash32(seed, i, 7) % (T - 3));
        for (int k = 0; k < 4; ++k) put(img, ox + x, oy + ((y - k) % T), k == 3 ? rgb(0x8fd46a) : rgb(0x5ea848));
    }
}

void dirt(engine::Image& img, int ox, int oy, std::uint32_t seed) {
    speckle(img, ox, oy, seed, {0x7a5433, 0x86603a, 0x916a41, 0x9c7448});
    for (int i = 0; i < 6; ++i) {
        // The stone's shaded pixels lie one to the right and one below, hence T - 1 for both
        // ranges.
        const int x = static_cast<int>(hash32(seed, i, 8) % (T - 1));
        const int y = static_cast<int>(hash32(seed, i, 9) % (T - 1));
        put(img, ox + x, oy + y, rgb(0xb09a82));
        put(img, ox + x + 1, oy + y, rgb(0x8c7a66));
        put(img, ox + x, oy + y + 1, rgb(0x5e4128));
    }
}

void path(engine::Image& img, int ox, int oy, std::uint32_t seed) {
    speckle(img, ox, oy, seed, {0x9c7a52, 0xa8865c, 0xb39266});
    // Darker flecks on slanting lines: row 0 has candidates at x = 0, 11 and 22, row 1 at 8, 19
    // and 30, three pixels further left on each line. The hash keeps about half of them, so the
    // lines look worn.
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < T; ++x)
            if ((x + y * 3) % 11 == 0 && hash01(seed, x, y) < 0.5) put(img, ox + x, oy + y, rgb(0x8a6a45));
}

void sand(engine::Image& img, int ox, int oy, std::uint32_t seed) {
    for (int y = 0; y < T; ++y) {
        for (int x = 0; x < T; ++x) {
            // Ripples 8 pixels apart that sway by up to 3 pixels. The sway has a period of T, so
            // the left and right borders match. The seed shifts the whole pattern by 0 to 6 rows:
            // seed 300 by 6, seed 301 by 0, which makes the variants differ.
            const double ripple = std::sin((y + 3 * std::sin(x * 2 * PI / T) + seed % 7) * 2 * PI / 8);
            const double n = hash01(seed, x, y);
            Rgba c = ripple > 0.7 ? rgb(0xf2dc9b) : (ripple < -0.8 ? rgb(0xd3b571) : rgb(0xe5c987));
            // Applied last, so the dark grains lie over crests and troughs alike.
            if (n < 0.08) c = rgb(0xc9a862);
            put(img, ox + x, oy + y, c);
        }
    }
}

void stone(engine::Image& img, int ox, int oy, std::uint32_t seed) {
    // Flagstones of 16 × 16 with mortar lines, each slab its own shade.
    for (int y = 0; y < T; ++y) {
        for (int x = 0; x < T; ++x) {
            // Numbers the four slabs 0 to 3, so all pixels of one slab hash to the same shade:
            // (20, 5) is in slab 1, (3, 18) in slab 2.
            const int slab = (x / 16) + (y / 16) * 2;
            const int shade_delta = static_cast<int>(hash32(seed, slab) % 20) - 10;
            Rgba c = shade(rgb(0x8a8a90), shade_delta + static_cast<int>(hash01(seed, x, y) * 10));
            // Mortar is drawn on the left and top of a slab only; the next slab, or the next tile,
            // closes the other two sides. The row and column after it are lightened as a bevel.
            if (x % 16 == 0 || y % 16 == 0) c = rgb(0x55555c);
            else if (x % 16 == 1 || y % 16 == 1) c = shade(c, 18);
            put(img, ox + x, oy + y, c);
        }
    }
}

void cobble(engine::Image& img, int ox, int oy, std::uint32_t seed) {
    // The round stones leave gaps between them, which keep this colour.
    fill_rect(img, ox, oy, T, T, rgb(0x5b5650));
    for (int by = 0; by < 4; ++by) {
        for (int bx = 0; bx < 4; ++bx) {
            // Every other row is shifted by half a stone, which pushes its last stone across the
            // right border: for bx = 3 the centre is at 32, so its left half is drawn at columns
            // 29 to 31 and the rest wraps to column 0 onwards.
            const double cx = bx * 8 + 4 + (by % 2) * 4;
            const double cy = by * 8 + 4;
            const Rgba c = shade(rgb(0x9a938a), static_cast<int>(hash32(seed, bx, by) % 24) - 12);
            for (int y = -4; y < 4; ++y) {
                for (int x = -4; x < 4; ++x) {
                    // Cuts the 8 × 8 square down to a disc: (2, 2) gives 8 and stays, (3, 2) gives
                    // 13 and is left out.
                    if (x * x + y * y > 12) continue;
                    const int px = (static_cast<int>(cx) + x + T) % T;  // wraps, so the tile repeats seamlessly
                    const int py = (static_cast<int>(cy) + y + T) % T;
                    put(img, ox + px, oy + py, y < -1 && x < 1 ? shade(c, 20) : c);
                }
            }
        }
    }
}

// Each frame moves the two waves 8 pixels in opposite directions, so after four frames they have
// travelled one period of 32 and the cycle closes. The depth changes colours only; both kinds have
// the same ripples in the same frame.
void water(engine::Image& img, int ox, int oy, int frame, bool deep) {
    for (int y = 0; y < T; ++y) {
        for (int x = 0; x < T; ++x) {
            // Crossing ripples rather than one band a tile: the tile repeats without stripes.
            const double wave = std::sin((x + frame * 8) * 2 * PI / 32 + std::sin(y * 2 * PI / 16) * 1.5) +
                                std::sin((x + y - frame * 8) * 2 * PI / 32) * 0.8;
            Rgba c = deep ? rgb(0x1f4d8c) : rgb(0x2f6fb5);
            // The sum lies between -1.8 and 1.8. The crest has to be tested before the weaker
            // band, since a wave of 1.5 passes both tests.
            if (wave > 1.3) c = deep ? rgb(0x3a6fb0) : rgb(0x6fb3e8);
            else if (wave > 0.8) c = deep ? rgb(0x2a5c9e) : rgb(0x4a8fd0);
            else if (wave < -1.2) c = deep ? rgb(0x173d73) : rgb(0x27609f);
            put(img, ox + x, oy + y, c);
        }
    }
}

void magma(engine::Image& img, int ox, int oy, int frame) {
    for (int y = 0; y < T; ++y) {
        for (int x = 0; x < T; ++x) {
            // Two noise fields slide along different axes from frame to frame, one in x and one in
            // y, so the glowing patches change shape rather than just drift.
            const double n = value_noise(91, x + frame * 8, y, 8, 4) + 0.5 * value_noise(92, x, y - frame * 8, 4, 8);
            Rgba c = rgb(0x5a1408);
            // Hottest first: an n of 0.95 fails 1.1 and takes the orange of 0.9, before the red of
            // 0.7 is tried.
            if (n > 1.1) c = rgb(0xffd45a);
            else if (n > 0.9) c = rgb(0xff8a1f);
            else if (n > 0.7) c = rgb(0xc93c10);
            put(img, ox + x, oy + y, c);
        }
    }
}

void wall(engine::Image& img, int ox, int oy, std::uint32_t seed, std::uint32_t base, std::uint32_t mortar) {
    // Bricks 16 × 8, every other row offset by half a brick.
    for (int y = 0; y < T; ++y) {
        for (int x = 0; x < T; ++x) {
            const int row = y / 8;
            const int bx = (x + (row % 2) * 8) % T;
            // Numbering by the shifted bx gives the two halves of a brick cut by the tile border
            // one shade: in row 1, x = 26 gives bx 2 and x = 0 gives bx 8, both brick 2. Side by
            // side, the tiles then show whole bricks.
            const int brick = bx / 16 + row * 2;
            Rgba c = shade(rgb(base), static_cast<int>(hash32(seed, brick) % 26) - 13);
            // Mortar wins over the light upper and dark lower edge, so the joints keep one colour
            // all the way round.
            if (y % 8 == 0 || bx % 16 == 0) c = rgb(mortar);
            else if (y % 8 == 1) c = shade(c, 22);
            else if (y % 8 == 7) c = shade(c, -18);
            put(img, ox + x, oy + y, c);
        }
    }
}

void planks(engine::Image& img, int ox, int oy, std::uint32_t seed) {
    for (int y = 0; y < T; ++y) {
        for (int x = 0; x < T; ++x) {
            const int plank = x / 8;
            Rgba c = shade(rgb(0xa0703e), static_cast<int>(hash32(seed, plank) % 20) - 10);
            // The gap between planks comes first, then the end joint. The factor 11 staggers the
            // joints: plank 0 has its joint at y = 0, plank 1 at 21, plank 2 at 10 and plank 3 at
            // 31.
            if (x % 8 == 0) c = rgb(0x5c3d1e);
            else if ((y + plank * 11) % 32 == 0) c = rgb(0x6e4a26);
            else if (hash01(seed, x, y) < 0.1) c = shade(c, -12);
            put(img, ox + x, oy + y, c);
        }
    }
}

void stairs(engine::Image& img, int ox, int oy, bool up) {
    fill_rect(img, ox, oy, T, T, rgb(0x6d6a66));
    for (int step = 0; step < 4; ++step) {
        const int y = step * 8;
        // The direction is told by brightness alone: going up, the top step is the lightest (42 -
        // 20 = 22) and the bottom one the darkest (-20); going down it is the reverse.
        const int lightness = up ? (3 - step) * 14 : step * 14;
        fill_rect(img, ox + 2, oy + y, T - 4, 6, shade(rgb(0x8f8a84), lightness - 20));
        fill_rect(img, ox + 2, oy + y + 6, T - 4, 2, rgb(0x3c3a38));
    }
    fill_rect(img, ox, oy, 2, T, rgb(0x4a4744));
    fill_rect(img, ox + T - 2, oy, 2, T, rgb(0x4a4744));
}

// Painted from back to front: flagstones, rim, pit, rungs. The pit's centre is one pixel lower
// than the rim's, so more of the rim shows at the top, where the first rung lies.
void hole(engine::Image& img, int ox, int oy) {
    stone(img, ox, oy, 5);
    fill_ellipse(img, ox + 16, oy + 16, 13, 13, rgb(0x2a2624));
    fill_ellipse(img, ox + 16, oy + 17, 10, 10, rgb(0x0c0a0a));
    for (int y = 6; y < 26; y += 5) fill_rect(img, ox + 12, oy + y, 8, 1, rgb(0x8a5a2a));  // ladder rungs
}

void crystal(engine::Image& img, int ox, int oy) {
    stone(img, ox, oy, 6);
    // Each spike is its x, the row of its foot, and its width there.
    const double spikes[][3] = {{10, 20, 5}, {18, 14, 7}, {24, 22, 4}};
    for (const auto& s : spikes) {
        for (int k = 0; k < static_cast<int>(s[2]) * 2; ++k) {
            // Despite the name this is the full width of the row. It shrinks by one every two
            // rows, so a spike of size 5 is 10 rows high and ends one pixel wide.
            const int half = static_cast<int>(s[2]) - k / 2;
            fill_rect(img, ox + static_cast<int>(s[0]) - half / 2, oy + static_cast<int>(s[1]) - k, std::max(1, half),
                      1, k % 3 == 0 ? rgb(0xb8f4ff) : rgb(0x5cc8e8));
        }
    }
}

// Roof tiles in overlapping rows, each row's lower lip lit, the gaps shadowed.
void roof(engine::Image& img, int ox, int oy, std::uint32_t seed, std::uint32_t base) {
    for (int y = 0; y < T; ++y) {
        for (int x = 0; x < T; ++x) {
            const int row = y / 8;
            const int tx = (x + (row % 2) * 4) % T;
            // Four tiles a row, numbered after the half-tile shift, so a tile cut by the border
            // keeps one shade: in row 1, x = 30 and x = 1 both give tile 4.
            const int tile = tx / 8 + row * 4;
            Rgba c = shade(rgb(base), static_cast<int>(hash32(seed, tile) % 16) - 8);
            const int in_row = y % 8;
            // Rows 6 and 7 of a course are darkened by 24 and 23, and row 0 of the next is
            // lightened, which makes the courses seem to overlap.
            if (in_row >= 6) c = shade(c, -30 + in_row);
            else if (in_row == 0) c = shade(c, 18);
            // Added on top of the row's shading rather than replacing it, so the seam still
            // follows light and shadow.
            if (tx % 8 == 0) c = shade(c, -24);
            put(img, ox + x, oy + y, c);
        }
    }
}

// Ploughed soil in furrows running east to west.
void furrows(engine::Image& img, int ox, int oy, std::uint32_t seed) {
    // The soil must be there first: the furrows read its pixels back and shade them, so pebbles
    // and speckles show through.
    dirt(img, ox, oy, seed);
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < T; ++x) {
            const int phase = y % 8;
            if (phase == 0 || phase == 1) put(img, ox + x, oy + y, shade(get(img, ox + x, oy + y), -28));
            else if (phase == 3) put(img, ox + x, oy + y, shade(get(img, ox + x, oy + y), 16));
        }
}

// Ripe wheat: golden stalks in rows over the soil.
void wheat(engine::Image& img, int ox, int oy, std::uint32_t seed) {
    furrows(img, ox, oy, seed);
    for (int row = 0; row < 4; ++row) {
        for (int i = 0; i < 16; ++i) {
            // One stalk per two columns, moved by 0 or 1 pixel. With the same jitter on top, a row
            // covers six of its eight pixel rows and the lowest stalk ends at row 30, so strips of
            // soil stay visible.
            const int x = (i * 2 + static_cast<int>(hash32(seed, row, i) % 2)) % T;
            const int top = row * 8 + static_cast<int>(hash32(seed, row, i, 1) % 2);
            for (int k = 0; k < 6; ++k) {
                const Rgba c = k < 2 ? rgb(0xf0d060) : (k < 4 ? rgb(0xd9b040) : rgb(0x9c8030));
                put(img, ox + x, oy + (top + k) % T, c);
            }
        }
    }
}

std::string colour_text(std::uint32_t c) {
    char buf[10];
    // Pads to six digits, so 0x0000ff becomes "#0000ff"; the mask drops anything above the
    // colour's 24 bits and so keeps the text within buf.
    std::snprintf(buf, sizeof buf, "#%06x", c & 0xffffffu);
    return buf;
}

}  // namespace

// Any variant is accepted and wrapped into the kind's cells, negative ones too: with four variants
// 5 gives 1 and -1 gives 3, where a plain % would give -1. Kinds with a single cell ignore it.
TileRef TerrainTiles::tile(Terrain kind, int variant) {
    for (const Placement& p : PLACEMENTS) {
        if (p.kind != kind) continue;
        return {TERRAIN_SOURCE, p.col + (p.variants > 1 ? ((variant % p.variants) + p.variants) % p.variants : 0), p.row};
    }
    // Reached by a kind without a row in PLACEMENTS, so a new Terrain value needs an entry there.
    return {};
}

// Four overlays a row, so index 5 is column 1 of row 1. The enum's order therefore has to match
// both overlay_names in infos() and the cells painted by overlay_picture().
TileRef TerrainTiles::overlay(Overlay kind) {
    const int index = static_cast<int>(kind);
    return {OVERLAY_SOURCE, index % 4, index / 4};
}

const std::vector<TileInfo>& TerrainTiles::infos() {
    // Built on the first call and constant afterwards, which is why info_at() may keep pointers
    // into it.
    static const std::vector<TileInfo> all = [] {
        std::vector<TileInfo> s;
        // Adds an entry with the layer "ground", which callers overwrite for walls, roofs and
        // overlays. The returned pointer is good only until the next entry is added, since the
        // vector may move its elements; set the extra fields at once.
        auto ground = [&s](TileRef at, std::string category, std::string sub) {
            TileInfo info;
            info.at = at;
            info.layer = "ground";
            info.category = std::move(category);
            info.subcategory = std::move(sub);
            s.push_back(info);
            return &s.back();
        };
        // The category and some subcategories are more than labels: TerrainEdges::ground_class()
        // ranks grounds by these strings, so renaming one changes which edges are laid.
        for (int v = 0; v < VARIANTS; ++v) ground(tile(Terrain::GRASS, v), "grass", "meadow_" + std::to_string(v));
        ground(tile(Terrain::FLOWERS), "grass", "flowers");
        ground(tile(Terrain::TALL_GRASS), "grass", "tall")->speed_percent = -15;
        for (int v = 0; v < VARIANTS; ++v) ground(tile(Terrain::DIRT, v), "dirt", "soil_" + std::to_string(v));
        ground(tile(Terrain::PATH), "dirt", "path")->speed_percent = 10;
        for (int v = 0; v < VARIANTS; ++v) ground(tile(Terrain::SAND, v), "sand", "dune_" + std::to_string(v))->speed_points = -5;
        for (int v = 0; v < VARIANTS; ++v) ground(tile(Terrain::STONE, v), "stone", "flagstone_" + std::to_string(v));
        {
            TileInfo* road = ground(tile(Terrain::COBBLE), "stone", "road");
            road->speed_points = 10;
            road->speed_percent = 15;
        }
        for (const auto& [kind, sub] : {std::pair{Terrain::WATER, "shallow"}, std::pair{Terrain::DEEP_WATER, "deep"}}) {
            TileInfo* w = ground(tile(kind), "water", sub);  // still: the water shader moves it
            w->collision = true;
            w->water_effect = 1;
        }
        {
            TileInfo* m = ground(tile(Terrain::MAGMA), "magma", "lava");  // still: the magma shader moves it
            m->collision = true;
            m->water_effect = 4;  // lit by the braziers beside a pool: a lit tile never moves
        }
        // TerrainEdges::paint_walls() compares these three subcategories with its own wall names
        // to pick the foot, so both places must use the same words.
        for (const auto& [kind, sub] : {std::pair{Terrain::WALL, "stone"}, std::pair{Terrain::BRICK, "brick"},
                                        std::pair{Terrain::DARK_WALL, "dungeon"}}) {
            TileInfo* w = ground(tile(kind), "wall", sub);
            w->layer = "wall";
            w->collision = true;
        }
        ground(tile(Terrain::PLANKS), "floor", "planks");
        ground(tile(Terrain::STAIRS_UP), "stairs", "up")->move_offset_z = 1;
        ground(tile(Terrain::STAIRS_DOWN), "stairs", "down")->move_offset_z = -1;
        ground(tile(Terrain::HOLE_DOWN), "stairs", "ladder_down")->move_offset_z = -1;
        {
            // Listed as stone, yet ground_class() leaves out this subcategory, so no sand or grass
            // reaches into it; paint_walls() still lets it take a wall's foot.
            TileInfo* c = ground(tile(Terrain::CRYSTAL), "stone", "crystal");
            c->light_energy = 0.6;
            c->light_color = 0x7fe0ff;
            c->light_scale = 1.0;
        }
        for (const auto& [kind, sub] : {std::pair{Terrain::ROOF, "red"}, std::pair{Terrain::ROOF_SLATE, "slate"}}) {
            TileInfo* r = ground(tile(kind), "roof", sub);
            r->layer = "wall";
            r->collision = true;  // nobody walks on the roof; it only covers the storeys below
        }
        ground(tile(Terrain::FURROWS), "dirt", "furrows")->speed_percent = -10;
        // Counted as grass here, but ground_class() ranks wheat with the soil, so a meadow beside
        // a field gets its ragged edge over the wheat.
        ground(tile(Terrain::WHEAT), "grass", "wheat")->speed_percent = -20;
        const char* overlay_names[] = {"fringe_n", "fringe_e", "fringe_s", "fringe_w",
                                       "pebbles",  "petals",   "cracks",   "moss"};
        for (int i = 0; i < 8; ++i) {
            TileInfo* o = ground(overlay(static_cast<Overlay>(i)), i < 4 ? "grass" : "detail", overlay_names[i]);
            o->layer = "overlay";
        }
        {
            TileInfo* lamp = ground({LAMP_SOURCE, 0, 0}, "light", "lamp");
            lamp->layer = "overlay";
            lamp->light_energy = 1.0;
            lamp->light_color = 0xffc27a;
            lamp->light_scale = 1.5;
        }
        // Runs while the static list is still being built, so add_infos() must not call infos() or
        // info_at(): entering the initialisation again is undefined behaviour.
        TerrainEdges::add_infos(s);
        WaterTiles::add_infos(s);
        return s;
    }();
    return all;
}

const TileInfo* TerrainTiles::info_at(TileRef at) {
    // Looked up for every painted cell of the large maps: index once.
    static const std::map<std::tuple<int, int, int>, const TileInfo*> by_cell = [] {
        std::map<std::tuple<int, int, int>, const TileInfo*> index;
        // emplace keeps the first entry if two share a cell, so an earlier one in infos() wins.
        for (const TileInfo& s : infos()) index.emplace(std::tuple{s.at.source, s.at.col, s.at.row}, &s);
        return index;
    }();
    // Null means that the cell has no description; TerrainEdges relies on that and treats such a
    // cell as neither ground nor wall.
    const auto it = by_cell.find({at.source, at.col, at.row});
    return it == by_cell.end() ? nullptr : it->second;
}

engine::Image TerrainTiles::terrain_picture() {
    engine::Image img(8 * T, 8 * T);
    auto cell = [](TileRef r) { return std::pair{r.col * T, r.row * T}; };
    // VARIANTS has to agree with the four variants in PLACEMENTS: a larger count would wrap in
    // tile() and paint the first cells again, a smaller one would leave cells unpainted.
    for (int v = 0; v < VARIANTS; ++v) {
        auto [gx, gy] = cell(tile(Terrain::GRASS, v));
        grass(img, gx, gy, 100 + static_cast<std::uint32_t>(v));
        auto [dx, dy] = cell(tile(Terrain::DIRT, v));
        dirt(img, dx, dy, 200 + static_cast<std::uint32_t>(v));
        auto [sx, sy] = cell(tile(Terrain::SAND, v));
        sand(img, sx, sy, 300 + static_cast<std::uint32_t>(v));
        auto [tx, ty] = cell(tile(Terrain::STONE, v));
        stone(img, tx, ty, 400 + static_cast<std::uint32_t>(v));
    }
    auto at = [&](Terrain k, const std::function<void(int, int)>& paint) {
        auto [x, y] = cell(tile(k));
        paint(x, y);
    };
    at(Terrain::FLOWERS, [&](int x, int y) { flowers(img, x, y, 110); });
    at(Terrain::TALL_GRASS, [&](int x, int y) { tall_grass(img, x, y, 120); });
    at(Terrain::PATH, [&](int x, int y) { path(img, x, y, 210); });
    at(Terrain::COBBLE, [&](int x, int y) { cobble(img, x, y, 410); });
    for (int f = 0; f < 4; ++f) {
        at(Terrain::WATER, [&](int x, int y) { water(img, x + f * T, y, f, false); });
        at(Terrain::DEEP_WATER, [&](int x, int y) { water(img, x + f * T, y, f, true); });
        at(Terrain::MAGMA, [&](int x, int y) { magma(img, x + f * T, y, f); });
    }
    at(Terrain::WALL, [&](int x, int y) { wall(img, x, y, 500, 0x8c8a86, 0x4a4846); });
    at(Terrain::BRICK, [&](int x, int y) { wall(img, x, y, 510, 0xa4553c, 0x6b5a4e); });
    at(Terrain::DARK_WALL, [&](int x, int y) { wall(img, x, y, 520, 0x4c4a58, 0x24232c); });
    at(Terrain::PLANKS, [&](int x, int y) { planks(img, x, y, 530); });
    at(Terrain::STAIRS_UP, [&](int x, int y) { stairs(img, x, y, true); });
    at(Terrain::STAIRS_DOWN, [&](int x, int y) { stairs(img, x, y, false); });
    at(Terrain::HOLE_DOWN, [&](int x, int y) { hole(img, x, y); });
    at(Terrain::CRYSTAL, [&](int x, int y) { crystal(img, x, y); });
    at(Terrain::ROOF, [&](int x, int y) { roof(img, x, y, 540, 0xb04a32); });
    at(Terrain::ROOF_SLATE, [&](int x, int y) { roof(img, x, y, 550, 0x5a6478); });
    at(Terrain::FURROWS, [&](int x, int y) { furrows(img, x, y, 560); });
    at(Terrain::WHEAT, [&](int x, int y) { wheat(img, x, y, 570); });
    return img;
}

engine::Image TerrainTiles::overlay_picture() {
    engine::Image img(4 * T, 2 * T);
    // Grass fringes reaching over a neighbouring ground from one edge, ragged by hash.
    for (int dir = 0; dir < 4; ++dir) {
        const int ox = dir * T;
        for (int along = 0; along < T; ++along) {
            // Between 3 and 8 pixels, in steps two pixels wide. The direction is not part of the
            // hash, so all four fringes share one outline.
            const int reach = 3 + static_cast<int>(hash32(700, along / 2) % 6);
            for (int depth = 0; depth < reach; ++depth) {
                int x = 0;
                int y = 0;
                switch (dir) {
                    case 0: x = along; y = depth; break;
                    case 1: x = T - 1 - depth; y = along; break;
                    case 2: x = along; y = T - 1 - depth; break;
                    default: x = depth; y = along; break;
                }
                // The last pixel of each column is the dark rim; the others mix two greens of the
                // meadow.
                const Rgba c = depth == reach - 1 ? rgb(0x3a7030) : (hash01(701, x, y) < 0.3 ? rgb(0x5ea848) : rgb(0x4a8c3a));
                put(img, ox + x, y, c);
            }
        }
    }
    for (int i = 0; i < 9; ++i) {  // pebbles
        const int x = 2 + static_cast<int>(hash32(710, i) % 28);
        const int y = 2 + static_cast<int>(hash32(711, i) % 28);
        fill_ellipse(img, x, T + y, 1.6, 1.2, rgb(0x9a948c));
        put(img, x - 1, T + y - 1, rgb(0xc8c2b8));
    }
    for (int i = 0; i < 10; ++i) {  // fallen petals, half see-through
        const int x = static_cast<int>(hash32(720, i) % 31);
        const int y = static_cast<int>(hash32(721, i) % 31);
        put(img, T + x, T + y, rgb(i % 2 ? 0xf7d3e6 : 0xfff4a8, 220));
    }
    for (int i = 0; i < 3; ++i) {  // cracks
        int x = 6 + static_cast<int>(hash32(730, i) % 20);
        int y = 4 + static_cast<int>(hash32(731, i) % 8);
        for (int k = 0; k < 14; ++k) {
            put(img, 2 * T + x, T + y, rgb(0x2e2c2a, 200));
            // The hash gives 0, 1 or 2, so the crack goes left, straight down or right by one
            // pixel on every row.
            x += static_cast<int>(hash32(732, i, k) % 3) - 1;
            y += 1;
        }
    }
    for (int y = 0; y < T; ++y)  // moss patches
        for (int x = 0; x < T; ++x)
            if (value_noise(740, x, y, 6, 0) > 0.62) put(img, 3 * T + x, T + y, rgb(0x4f7a2e, 200));
    return img;
}

engine::Image TerrainTiles::lamp_picture() {
    // A lantern on a short post: a dark iron frame round a warm glass.
    engine::Image img(T, T);
    fill_rect(img, 15, 18, 3, 12, rgb(0x3a3430));
    fill_rect(img, 11, 29, 11, 2, rgb(0x2a2522));
    fill_rect(img, 11, 6, 11, 13, rgb(0x2e2a28));
    // One pixel smaller than the iron on every side, which leaves the frame standing. The glow and
    // then the middle bar follow, so the bar crosses both.
    fill_rect(img, 12, 7, 9, 11, rgb(0xffb14a));
    fill_ellipse(img, 16.5, 12.5, 3.2, 4.0, rgb(0xffe7a8));
    fill_rect(img, 16, 7, 1, 11, rgb(0x2e2a28));
    fill_rect(img, 10, 4, 13, 2, rgb(0x24201e));
    fill_rect(img, 14, 2, 5, 2, rgb(0x24201e));
    return img;
}

engine::Value TerrainTiles::description() {
    using engine::Value;
    Value layers = Value::array();
    // The names here and the keys of custom_data below are the same twelve; a new property has to
    // be added to both.
    const std::pair<const char*, const char*> schema[] = {
        {"layer", "string"},       {"category", "string"},      {"subcategory", "string"},
        {"collision", "bool"},     {"move_offset", "vector3i"}, {"light_energy", "float"},
        {"light_color", "color"},  {"light_scale", "float"},    {"light_flicker", "bool"},
        {"move_speed_points", "int"}, {"move_speed_percent", "int"}, {"water_effect", "int"}};
    for (const auto& [name, type] : schema) layers.push_back({{"name", name}, {"type", type}});

    Value sources = Value::array();
    // The name also becomes the texture's file name. Entries of infos() whose source is not in
    // this list are left out of the description.
    const std::pair<int, const char*> pictures[] = {
        {TERRAIN_SOURCE, "terrain"}, {OVERLAY_SOURCE, "overlays"}, {EDGE_SOURCE, "edges"}, {LAMP_SOURCE, "lamps"},
        {WaterTiles::CASCADE_SOURCE, "cascades"}, {WaterTiles::EDGE_SOURCE, "water_edges"},
        {TerrainEdges::WALL_SOURCE, "wall_edges"}};
    for (const auto& [id, name] : pictures) {
        Value tiles = Value::array();
        for (const TileInfo& s : infos()) {
            if (s.at.source != id) continue;
            Value tile = {{"atlas", {s.at.col, s.at.row}}, {"size_in_atlas", {1, 1}}};
            // The frames of an animated tile stand side by side in one row, starting at its atlas
            // cell, and last a quarter of a second each if the duration is read in seconds.
            if (s.frames > 1) {
                tile["animation"] = {{"frames", s.frames}, {"columns", s.frames}, {"duration", 0.25}};
            }
            tile["custom_data"] = {{"layer", s.layer},
                                   {"category", s.category},
                                   {"subcategory", s.subcategory},
                                   {"collision", s.collision},
                                   {"move_offset", {0, 0, s.move_offset_z}},
                                   {"light_energy", s.light_energy},
                                   {"light_color", colour_text(s.light_color)},
                                   {"light_scale", s.light_scale},
                                   {"light_flicker", s.light_flicker},
                                   {"move_speed_points", s.speed_points},
                                   {"move_speed_percent", s.speed_percent},
                                   {"water_effect", s.water_effect}};
            tiles.push_back(std::move(tile));
        }
        sources.push_back({{"id", id},
                           {"name", name},
                           {"texture", std::string("tilesets/global/") + name + ".png"},
                           {"texture_region_size", {T, T}},
                           {"margins", {0, 0}},
                           {"separation", {0, 0}},
                           {"tiles", std::move(tiles)}});
    }
    return {{"format", 1}, {"tile_size", {T, T}}, {"custom_data_layers", std::move(layers)}, {"sources", std::move(sources)}};
}

}  // namespace content
