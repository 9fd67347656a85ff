#include "tools/content/world/terrain_edges.h"

#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "tools/content/world/map_builder.h"
#include "tools/content/world/pixel_art.h"

namespace content {

namespace {

constexpr int T = TerrainTiles::TILE;
constexpr double PI = 3.14159265358979323846;

struct MaterialLook {
    EdgeMaterial material;
    Terrain ground;          // whose picture the reaching part shows
    int ground_class;        // the class a ground stands for; -1 for a wall's foot
    const char* category;
    const char* wall;        // the wall's subcategory, for a wall's foot
    int base_reach;          // pixels into the lower cell
    double wave;             // how far the band's depth swings along the side
    std::uint32_t seed;      // of its ragged step
    std::uint32_t rim;       // its outermost pixels
    Rgba halo;               // the lower cell's pixels just beyond
};

// Grounds first, then the walls' feet: a wall's foot lies over a meadow's band. Rock
// spills a wide ragged scree, brick a tidy plinth, the dungeon's stone a rough heap.
const MaterialLook LOOKS[TerrainEdges::MATERIALS] = {
    {EdgeMaterial::SAND, Terrain::SAND, 2, "sand", nullptr, 9, 1.5, 802, 0xc9a862, {232, 246, 255, 190}},
    {EdgeMaterial::GRASS, Terrain::GRASS, 4, "grass", nullptr, 6, 1.5, 804, 0x3a7030, {0, 0, 0, 60}},
    {EdgeMaterial::ROCK, Terrain::WALL, -1, "wall", "stone", 6, 1.6, 811, 0x3a3836, {0, 0, 0, 96}},
    {EdgeMaterial::BRICK, Terrain::BRICK, -1, "wall", "brick", 3, 0.6, 812, 0x4e3a30, {0, 0, 0, 110}},
    {EdgeMaterial::DUNGEON, Terrain::DARK_WALL, -1, "wall", "dungeon", 7, 2.0, 813, 0x18171e, {0, 0, 0, 120}},
};

int valid_corners(int sides) {
    using E = TerrainEdges;
    int valid = 0;
    if (!(sides & (E::N | E::E))) valid |= E::NE;
    if (!(sides & (E::S | E::E))) valid |= E::SE;
    if (!(sides & (E::S | E::W))) valid |= E::SW;
    if (!(sides & (E::N | E::W))) valid |= E::NW;
    return valid;
}

// Sides N E S W and corners NE SE SW NW of cell (x, y) whose neighbour `reaches`; a corner
// only where neither of its sides does.
template <class Reaches>
std::pair<int, int> contacts(int x, int y, const Reaches& reaches) {
    const int dx[] = {0, 1, 0, -1}, dy[] = {-1, 0, 1, 0};    // N E S W
    const int cx[] = {1, 1, -1, -1}, cy[] = {-1, 1, 1, -1};  // NE SE SW NW
    int sides = 0, corners = 0;
    for (int d = 0; d < 4; ++d) {
        if (reaches(x + dx[d], y + dy[d])) sides |= 1 << d;
        if (reaches(x + cx[d], y + cy[d])) corners |= 1 << d;
    }
    return {sides, corners & valid_corners(sides)};
}

// Depth of a side's band at a point along it: periodic over the tile, so neighbouring
// edge tiles meet at the same depth, with a one-pixel ragged step.
int reach(const MaterialLook& look, int along) {
    const int wave = static_cast<int>(std::lround(look.wave * std::sin(2 * PI * along * 2 / T)));
    return look.base_reach + wave + static_cast<int>(hash32(look.seed, along / 3) % 2);
}

bool covered(const MaterialLook& look, int sides, int corners, int x, int y) {
    using E = TerrainEdges;
    if (x < 0 || y < 0 || x >= T || y >= T) return true;  // no rim along the tile's own border
    if ((sides & E::N) && y < reach(look, x)) return true;
    if ((sides & E::S) && T - 1 - y < reach(look, x)) return true;
    if ((sides & E::W) && x < reach(look, y)) return true;
    if ((sides & E::E) && T - 1 - x < reach(look, y)) return true;
    // Where two sides meet, the inner corner is filled round, so a diagonal shore reads
    // as a curve rather than a staircase.
    const double fillet = 10, inner = look.base_reach;
    auto filled = [&](bool right, bool bottom) {
        const double px = right ? T - 1 - x : x, py = bottom ? T - 1 - y : y;  // as if the corner were north-west
        if (px < inner || py < inner || px >= inner + fillet || py >= inner + fillet) return false;
        const double dx = px + 0.5 - (inner + fillet), dy = py + 0.5 - (inner + fillet);
        return dx * dx + dy * dy > fillet * fillet;
    };
    if ((sides & E::N) && (sides & E::E) && filled(true, false)) return true;
    if ((sides & E::S) && (sides & E::E) && filled(true, true)) return true;
    if ((sides & E::S) && (sides & E::W) && filled(false, true)) return true;
    if ((sides & E::N) && (sides & E::W) && filled(false, false)) return true;
    const double r2 = look.base_reach * look.base_reach;
    auto near = [&](double cx, double cy) { return (x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) < r2; };
    if ((corners & E::NE) && near(T, 0)) return true;
    if ((corners & E::SE) && near(T, T)) return true;
    if ((corners & E::SW) && near(0, T)) return true;
    if ((corners & E::NW) && near(0, 0)) return true;
    return false;
}

}  // namespace

TileRef TerrainEdges::tile(EdgeMaterial material, int sides, int corners) {
    const int m = static_cast<int>(material);
    corners &= valid_corners(sides);
    if (m >= GROUND_MATERIALS) return {WALL_SOURCE, (m - GROUND_MATERIALS) * 16 + (sides & 15), corners};
    return {TerrainTiles::EDGE_SOURCE, sides & 15, m * 16 + corners};
}

void TerrainEdges::add_infos(std::vector<TileInfo>& infos) {
    for (const MaterialLook& look : LOOKS) {
        for (int sides = 0; sides < 16; ++sides) {
            for (int corners = 0; corners < 16; ++corners) {
                if ((sides == 0 && corners == 0) || (corners & ~valid_corners(sides))) continue;
                TileInfo info;
                info.at = tile(look.material, sides, corners);
                info.layer = "overlay";
                info.category = look.category;
                info.subcategory = std::string(look.wall ? look.wall : "") + (look.wall ? "_" : "") + "edge_" +
                                   std::to_string(sides) + "_" + std::to_string(corners);
                infos.push_back(info);
            }
        }
    }
}

namespace {

// Draws every edge tile of the grounds (or of the walls) onto `img`, at its atlas cell.
void draw_looks(engine::Image& img, const engine::Image& terrain, bool walls) {
    for (const MaterialLook& look : LOOKS) {
        if ((look.wall != nullptr) != walls) continue;
        const TileRef source = TerrainTiles::tile(look.ground);
        for (int sides = 0; sides < 16; ++sides) {
            for (int corners = 0; corners < 16; ++corners) {
                if ((sides == 0 && corners == 0) || (corners & ~valid_corners(sides))) continue;
                const TileRef at = TerrainEdges::tile(look.material, sides, corners);
                for (int y = 0; y < T; ++y) {
                    for (int x = 0; x < T; ++x) {
                        const bool in = covered(look, sides, corners, x, y);
                        const bool border = !covered(look, sides, corners, x - 1, y) ||
                                            !covered(look, sides, corners, x + 1, y) ||
                                            !covered(look, sides, corners, x, y - 1) ||
                                            !covered(look, sides, corners, x, y + 1);
                        const bool beside = (x > 0 && covered(look, sides, corners, x - 1, y)) ||
                                            (x < T - 1 && covered(look, sides, corners, x + 1, y)) ||
                                            (y > 0 && covered(look, sides, corners, x, y - 1)) ||
                                            (y < T - 1 && covered(look, sides, corners, x, y + 1));
                        Rgba c{0, 0, 0, 0};
                        if (in) c = border ? rgb(look.rim) : get(terrain, source.col * T + x, source.row * T + y);
                        else if (beside) c = look.halo;
                        put(img, at.col * T + x, at.row * T + y, c);
                    }
                }
            }
        }
    }
}

}  // namespace

engine::Image TerrainEdges::picture(const engine::Image& terrain) {
    engine::Image img(16 * T, GROUND_MATERIALS * 16 * T);
    draw_looks(img, terrain, false);
    return img;
}

engine::Image TerrainEdges::wall_picture(const engine::Image& terrain) {
    engine::Image img((MATERIALS - GROUND_MATERIALS) * 16 * T, 16 * T);
    draw_looks(img, terrain, true);
    return img;
}

int TerrainEdges::ground_class(const TileRef* ground) {
    if (!ground) return -1;
    const TileInfo* info = TerrainTiles::info_at(*ground);
    if (!info) return -1;
    if (info->category == "water") return info->subcategory == "deep" ? 0 : 1;
    if (info->category == "sand") return 2;
    if (info->category == "dirt" || (info->category == "stone" && info->subcategory != "crystal")) return 3;
    if (info->category == "grass") return info->subcategory == "wheat" ? 3 : 4;
    return -1;
}

void TerrainEdges::paint(MapBuilder& b, int z, int x0, int y0, int x1, int y1) {
    static const char* const layers[] = {MapBuilder::OVERLAY, MapBuilder::OVERLAY2};
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const int own = ground_class(b.tile_at(MapBuilder::GROUND, z, x, y));
            if (own < 0) continue;
            int used = 0;
            for (const MaterialLook& look : LOOKS) {
                if (look.wall || own >= look.ground_class) continue;
                auto reaches = [&](int nx, int ny) {
                    return ground_class(b.tile_at(MapBuilder::GROUND, z, nx, ny)) >= look.ground_class;
                };
                const auto [sides, corners] = contacts(x, y, reaches);
                if (sides == 0 && corners == 0) continue;
                b.tile(layers[used++], z, x, y, tile(look.material, sides, corners));
            }
        }
    }
}

void TerrainEdges::paint_walls(MapBuilder& b) {
    static const char* const layers[] = {MapBuilder::OVERLAY, MapBuilder::OVERLAY2, "GroundOverlay3", "GroundOverlay4"};
    auto wall_of = [&b](int z, int x, int y) -> const char* {
        const TileRef* t = b.tile_at(MapBuilder::GROUND, z, x, y);
        const TileInfo* info = t ? TerrainTiles::info_at(*t) : nullptr;
        return info && info->category == "wall" ? info->subcategory.c_str() : nullptr;
    };
    for (const auto& [z, x, y] : b.cells(MapBuilder::GROUND)) {
        const TileRef* own = b.tile_at(MapBuilder::GROUND, z, x, y);
        const TileInfo* own_info = own ? TerrainTiles::info_at(*own) : nullptr;
        // Water, walls, floors and stairs take no foot; a crystal on the cave floor does.
        if (ground_class(own) < 2 && !(own_info && own_info->subcategory == "crystal")) continue;
        for (const MaterialLook& look : LOOKS) {
            if (!look.wall) continue;
            auto is_this = [&](int nx, int ny) {
                const char* wall = wall_of(z, nx, ny);
                return wall && std::string_view(wall) == look.wall;
            };
            const auto [sides, corners] = contacts(x, y, is_this);
            if (sides == 0 && corners == 0) continue;
            for (const char* layer : layers)
                if (!b.tile_at(layer, z, x, y)) {
                    b.tile(layer, z, x, y, tile(look.material, sides, corners));
                    break;
                }
        }
    }
}

}  // namespace content
