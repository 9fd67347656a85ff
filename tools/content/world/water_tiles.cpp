/*
 * Builds the water edge and cascade tiles and lays the edges along sandy shores. An edge tile is
 * named by a mask of wet sides and a mask of wet corners, which double as its atlas column and
 * row, so the tile infos, the picture and the map painting agree by all going through edge().
 * valid_corners() limits the masks to combinations that have a tile, and wet() gives each one its
 * shape. Painting reads the ground layer and changes overlays only, so the order of cells does not
 * affect the masks.
 */
#include "tools/content/world/water_tiles.h"

#include <cmath>
#include <string>

#include "tools/content/world/map_builder.h"
#include "tools/content/world/pixel_art.h"
#include "tools/content/world/terrain_edges.h"

namespace content {

namespace {

constexpr int T = TerrainTiles::TILE;
constexpr double PI = 3.14159265358979323846;
constexpr int REACH = 8;  // pixels the water reaches into the sand

// A corner counts only when neither side meeting there is wet, since a wet side already covers it.
// With N alone set, SE and SW remain; with N and S set, none do.
int valid_corners(int sides) {
    using E = TerrainEdges;
    int valid = 0;
    if (!(sides & (E::N | E::E))) valid |= E::NE;
    if (!(sides & (E::S | E::E))) valid |= E::SE;
    if (!(sides & (E::S | E::W))) valid |= E::SW;
    if (!(sides & (E::N | E::W))) valid |= E::NW;
    return valid;
}

// The band's depth along a side: periodic over the tile so neighbouring edges meet.
int reach(int along) {
    // The wave adds -1 to 1 and the hash 0 or 1, so the depth stays between 7 and 10 pixels.
    return REACH + static_cast<int>(std::lround(1.2 * std::sin(2 * PI * along * 3 / T))) +
           static_cast<int>(hash32(860, along / 2) % 2);
}

// The rim test also asks about pixels one step outside the tile, so x and y may be -1 or T.
bool wet(int sides, int corners, int x, int y) {
    using E = TerrainEdges;
    if ((sides & E::N) && y < reach(x)) return true;
    if ((sides & E::S) && T - 1 - y < reach(x)) return true;
    if ((sides & E::W) && x < reach(y)) return true;
    if ((sides & E::E) && T - 1 - x < reach(y)) return true;
    // Corner water is a quarter disc of radius 9 measured from pixel centres: for NE on row 0, x =
    // 23 is wet (72.5 < 81) and x = 22 is dry (90.5).
    const double r2 = (REACH + 1.0) * (REACH + 1.0);
    auto near = [&](double cx, double cy) { return (x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) < r2; };
    return ((corners & E::NE) && near(T, 0)) || ((corners & E::SE) && near(T, T)) ||
           ((corners & E::SW) && near(0, T)) || ((corners & E::NW) && near(0, 0));
}

// An empty cell or a tile without info counts as not water.
bool is_water(const TileRef* t) {
    const TileInfo* info = t ? TerrainTiles::info_at(*t) : nullptr;
    return info && info->category == "water";
}

bool is_sand(const TileRef* t) {
    const TileInfo* info = t ? TerrainTiles::info_at(*t) : nullptr;
    return info && info->category == "sand";
}

}  // namespace

TileRef WaterTiles::cascade(Cascade kind) { return {CASCADE_SOURCE, static_cast<int>(kind), 0}; }

// Masking folds equivalent corners into one tile: N with NE and SE gives the same tile as N with
// SE. Two zero masks name a cell that has neither info nor picture, so callers skip that case.
TileRef WaterTiles::edge(int sides, int corners) {
    return {EDGE_SOURCE, sides & 15, corners & valid_corners(sides)};
}

void WaterTiles::add_infos(std::vector<TileInfo>& infos) {
    const char* names[] = {"crest", "sheet", "foot"};
    for (int k = 0; k < CASCADE_KINDS; ++k) {
        TileInfo info;
        info.at = cascade(static_cast<Cascade>(k));
        info.layer = "overlay";
        info.category = "water";
        info.subcategory = std::string("cascade_") + names[k];
        info.collision = true;
        info.water_effect = 1;
        infos.push_back(info);
    }
    for (int sides = 0; sides < 16; ++sides)
        for (int corners = 0; corners < 16; ++corners) {
            // Of the 256 mask pairs 46 pass. edge_picture repeats this test, and the two must stay
            // the same or a tile would have info without pixels.
            if ((sides == 0 && corners == 0) || (corners & ~valid_corners(sides))) continue;
            TileInfo info;
            info.at = edge(sides, corners);
            info.layer = "overlay";
            info.category = "sand";  // the cell stays a walkable bank
            info.subcategory = "water_edge_" + std::to_string(sides) + "_" + std::to_string(corners);
            info.water_effect = 1;
            infos.push_back(info);
        }
}

engine::Image WaterTiles::edge_picture(const engine::Image& terrain) {
    engine::Image img(16 * T, 16 * T);
    const TileRef water = TerrainTiles::tile(Terrain::WATER);
    for (int sides = 0; sides < 16; ++sides)
        for (int corners = 0; corners < 16; ++corners) {
            if ((sides == 0 && corners == 0) || (corners & ~valid_corners(sides))) continue;
            const TileRef at = edge(sides, corners);
            for (int y = 0; y < T; ++y)
                for (int x = 0; x < T; ++x) {
                    if (!wet(sides, corners, x, y)) continue;
                    const bool rim = !wet(sides, corners, x - 1, y) || !wet(sides, corners, x + 1, y) ||
                                     !wet(sides, corners, x, y - 1) || !wet(sides, corners, x, y + 1);
                    // Only the tile's own inner border is a rim: its outer border meets more water.
                    const bool inner = x > 0 && y > 0 && x < T - 1 && y < T - 1;
                    // The pixel comes from the same offset inside the water tile, so the pattern
                    // lines up with a neighbouring cell drawn from that tile.
                    Rgba c = get(terrain, water.col * T + x, water.row * T + y);
                    if (rim && inner) c = rgb(0x6fb3e8);
                    put(img, at.col * T + x, at.row * T + y, c);
                }
        }
    return img;
}

engine::Image WaterTiles::cascade_picture() {
    engine::Image img(CASCADE_KINDS * T, T);
    for (int k = 0; k < CASCADE_KINDS; ++k)
        for (int y = 0; y < T; ++y)
            for (int x = 0; x < T; ++x) {
                // Falling streaks, brighter toward the crest's lip and whitening at the foot.
                const double streak = std::sin(x * 1.9 + std::sin(x * 0.7) * 2.0 + y * 0.12);
                Rgba c = streak > 0.55 ? rgb(0xbfe3fa) : (streak > -0.3 ? rgb(0x5aa0dc) : rgb(0x3577bd));
                // The tint fades from 0.75 on the top row to 0.125 at y = 5, so the lower rows
                // match the plain sheet.
                if (k == CREST && y < 6) c = mix(c, rgb(0x2a5c9e), (6 - y) / 8.0);
                // The whitening grows from 1/16 at y = 19 to 13/16 at y = 31, so the streaks still
                // show faintly on the last row.
                if (k == FOOT && y > 18) c = mix(c, rgb(0xf2fbff), (y - 18) / 16.0);
                put(img, k * T + x, y, c);
            }
    return img;
}

// The rectangle excludes x1 and y1, though neighbours outside it are still read and may lose their
// sand edges.
void WaterTiles::paint_edges(MapBuilder& b, int z, int x0, int y0, int x1, int y1,
                             const std::function<bool(int, int)>& wanted) {
    static const char* const layers[] = {MapBuilder::OVERLAY, MapBuilder::OVERLAY2, "GroundOverlay3"};
    const int dx[] = {0, 1, 0, -1}, dy[] = {-1, 0, 1, 0};    // N E S W
    const int cx[] = {1, 1, -1, -1}, cy[] = {-1, 1, 1, -1};  // NE SE SW NW
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            if (!wanted(x, y) || !is_sand(b.tile_at(MapBuilder::GROUND, z, x, y))) continue;
            int sides = 0, corners = 0;
            for (int d = 0; d < 4; ++d) {
                if (is_water(b.tile_at(MapBuilder::GROUND, z, x + dx[d], y + dy[d]))) sides |= 1 << d;
                if (is_water(b.tile_at(MapBuilder::GROUND, z, x + cx[d], y + cy[d]))) corners |= 1 << d;
            }
            // Water to the north and north-east ends up as side N alone, because the NE bit is
            // dropped here.
            corners &= valid_corners(sides);
            if (sides == 0 && corners == 0) continue;
            // The sand's own edges over the neighbouring water give way to this one.
            for (int d = 0; d < 4; ++d)
                for (const int nx : {x + dx[d], x + cx[d]})
                    for (const int ny : {y + dy[d], y + cy[d]}) {
                        // The three loops reach all eight neighbours, each twice, and never the
                        // cell itself.
                        if (!is_water(b.tile_at(MapBuilder::GROUND, z, nx, ny))) continue;
                        for (const char* layer : layers) {
                            const TileRef* over = b.tile_at(layer, z, nx, ny);
                            const TileInfo* info = over ? TerrainTiles::info_at(*over) : nullptr;
                            // The qualified name matters: a bare EDGE_SOURCE here would mean this
                            // class's own water edges, which are also of category "sand".
                            if (info && over->source == TerrainTiles::EDGE_SOURCE && info->category == "sand")
                                b.erase(layer, z, nx, ny);
                        }
                    }
            for (const char* layer : layers)
                if (!b.tile_at(layer, z, x, y)) {
                    // Only the first free layer is used, so existing overlays stay; a cell with
                    // all three taken gets no edge.
                    b.tile(layer, z, x, y, edge(sides, corners));
                    break;
                }
        }
}

}  // namespace content
