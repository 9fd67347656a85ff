// The caves under the eastern hills and the walking checks of the main map.

#include <algorithm>
#include <deque>
#include <map>

#include "src/world/sprite_object_def.h"
#include "tools/content/world/quelmark_world_parts.h"
#include "tools/content/world/map_paint.h"
#include "tools/content/world/pixel_art.h"
#include "tools/content/world/sample_objects.h"

namespace content::main_map_parts {

namespace {

using namespace object_ids;
using namespace paint;
constexpr const char* G = MapBuilder::GROUND;

// The cave floors are painted in whole chunks of dark rock from chunk 11 to 15 across
// and 2 to 6 down, so that no view from a cave cell reaches past them.
constexpr int ROCK_X0 = 352, ROCK_Y0 = 64, ROCK_X1 = 512, ROCK_Y1 = 224;
// Where the halls may be carved, at least 40 cells inside the rock on every side.
constexpr int HALL_X0 = 396, HALL_Y0 = 106, HALL_X1 = 470, HALL_Y1 = 184;

using Grid = std::vector<std::uint8_t>;  // 1: open
// The hall grid is 74 by 78 cells and has its own origin: grid cell (x, y) is map cell (396 + x,
// 106 + y), so the entrance at (440, 146) is grid cell (44, 40).
constexpr int GW = HALL_X1 - HALL_X0, GH = HALL_Y1 - HALL_Y0;

// Does no range check, unlike get, so callers must stay inside the grid.
std::uint8_t& at(Grid& g, int x, int y) { return g[static_cast<std::size_t>(y * GW + x)]; }
// Anything outside the grid counts as rock, which lets callers look at neighbours of border cells
// without checks of their own.
std::uint8_t get(const Grid& g, int x, int y) {
    return x < 0 || y < 0 || x >= GW || y >= GH ? 0 : g[static_cast<std::size_t>(y * GW + x)];
}

// Open cells reachable from (sx, sy), with their walking distance.
std::map<std::pair<int, int>, int> reach(const Grid& g, int sx, int sy) {
    // Breadth-first, so the first distance written for a cell is its shortest. The start is
    // entered without testing that it is open.
    std::map<std::pair<int, int>, int> dist;
    std::deque<std::pair<int, int>> queue{{sx, sy}};
    dist[{sx, sy}] = 0;
    while (!queue.empty()) {
        const auto [x, y] = queue.front();
        queue.pop_front();
        const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& step : d) {
            const int nx = x + step[0], ny = y + step[1];
            if (!get(g, nx, ny) || dist.contains({nx, ny})) continue;
            dist[{nx, ny}] = dist[{x, y}] + 1;
            queue.push_back({nx, ny});
        }
    }
    return dist;
}

// Winding halls by cellular automaton: random rock, smoothed five times, only the part
// joined to the entrance kept.
Grid carve(std::uint32_t seed, int ex, int ey) {
    Grid g(static_cast<std::size_t>(GW * GH), 0);
    // The outermost ring is left out here and in the smoothing, so it stays rock.
    for (int y = 1; y < GH - 1; ++y)
        for (int x = 1; x < GW - 1; ++x) at(g, x, y) = hash01(seed, x, y) < 0.57 ? 1 : 0;
    for (int round = 0; round < 5; ++round) {
        // Each round reads g and writes a copy; writing in place would let cells already smoothed
        // sway their neighbours.
        Grid next = g;
        for (int y = 1; y < GH - 1; ++y) {
            for (int x = 1; x < GW - 1; ++x) {
                int rock = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) rock += get(g, x + dx, y + dy) ? 0 : 1;
                // The count covers nine cells, the cell itself included. A rock cell with four
                // rock neighbours counts 5 and stays rock; with three it counts 4 and opens.
                at(next, x, y) = rock >= 5 ? 0 : 1;
            }
        }
        g = std::move(next);
    }
    // Opens a 7 by 7 square around the entrance after smoothing, so the search below starts on
    // open floor. The entrance must lie at least three cells inside the grid.
    for (int y = ey - 3; y <= ey + 3; ++y)
        for (int x = ex - 3; x <= ex + 3; ++x) at(g, x, y) = 1;
    const auto joined = reach(g, ex, ey);
    for (int y = 0; y < GH; ++y)
        for (int x = 0; x < GW; ++x)
            if (!joined.contains({x, y})) at(g, x, y) = 0;
    return g;
}

}  // namespace

// Carves the halls as a grid first, then paints floor -1 from it, picks the way down by walking
// distance and builds floor -2 around that spot. The grid is not changed by crystals or magma, so
// distances ignore them.
Cave paint_caves(MapBuilder& b, std::uint32_t seed) {
    Cave cave{CAVE_X, CAVE_Y};
    const int ex = cave.entrance_x - HALL_X0, ey = cave.entrance_y - HALL_Y0;
    const Grid halls = carve(seed ^ 0x51u, ex, ey);
    // Solid rock goes down first and the open cells are painted over it; the other order would
    // bury the halls.
    fill(b, -1, ROCK_X0, ROCK_Y0, ROCK_X1, ROCK_Y1, Terrain::DARK_WALL);
    for (int y = 0; y < GH; ++y) {
        for (int x = 0; x < GW; ++x) {
            if (!get(halls, x, y)) continue;
            const int wx = HALL_X0 + x, wy = HALL_Y0 + y;
            b.tile(G, -1, wx, wy, TerrainTiles::tile(Terrain::STONE, variant(seed + 40, wx, wy)));
            // A cell gets one overlay at most, and cracks win over moss.
            if (hash01(seed + 41, wx, wy) < 0.07) b.tile(MapBuilder::OVERLAY, -1, wx, wy, TerrainTiles::overlay(Overlay::CRACKS));
            else if (value_noise(seed + 42, wx, wy, 5) > 0.68)
                b.tile(MapBuilder::OVERLAY, -1, wx, wy, TerrainTiles::overlay(Overlay::MOSS));
            b.fog(-1, wx, wy, 25);
            b.zone(-1, wx, wy, "LOCATION_QUELMARK_CAVES", "LOCATION_QUELMARK_CAVES_DESC");
        }
    }
    // Crystals glow in the walls' niches: open cells with rock on three sides.
    int crystals = 0;
    for (int y = 1; y < GH - 1; ++y) {
        for (int x = 1; x < GW - 1; ++x) {
            if (!get(halls, x, y)) continue;
            const int rock = !get(halls, x + 1, y) + !get(halls, x - 1, y) + !get(halls, x, y + 1) + !get(halls, x, y - 1);
            if (rock == 3 && hash01(seed + 43, x, y) < 0.5) {
                b.tile(G, -1, HALL_X0 + x, HALL_Y0 + y, TerrainTiles::tile(Terrain::CRYSTAL));
                ++crystals;
            }
        }
    }
    // The way down leads on from the hall cell farthest from the entrance.
    const auto dist = reach(halls, ex, ey);
    std::pair<int, int> far{ex, ey};
    int far_d = 0;
    // The strict comparison keeps the first of equally distant cells in map order, smallest x and
    // then smallest y, so the choice is repeatable.
    for (const auto& [cell, d] : dist)
        if (d > far_d) far_d = d, far = cell;
    const int dx = HALL_X0 + far.first, dy = HALL_Y0 + far.second;
    // A magma pool in an open hall halfway, where rock lies at least three cells away.
    for (const auto& [cell, d] : dist) {
        // With a farthest distance of 100, only cells 33 to 66 steps from the entrance qualify.
        if (d < far_d / 3 || d > far_d * 2 / 3) continue;
        bool wide = true;
        // The whole 7 by 7 square must be open. The pool takes the middle 3 by 3, which leaves a
        // ring two cells wide for the fires and for walking round. If no cell fits, no pool is
        // painted and the magma position stays (0, 0).
        for (int oy = -3; oy <= 3 && wide; ++oy)
            for (int ox = -3; ox <= 3 && wide; ++ox) wide = get(halls, cell.first + ox, cell.second + oy);
        if (!wide) continue;
        for (int oy = -1; oy <= 1; ++oy)
            for (int ox = -1; ox <= 1; ++ox)
                b.tile(G, -1, HALL_X0 + cell.first + ox, HALL_Y0 + cell.second + oy, TerrainTiles::tile(Terrain::MAGMA));
        cave.magma_x = HALL_X0 + cell.first;
        cave.magma_y = HALL_Y0 + cell.second;
        // The pool's glow comes from braziers beside it: a lit tile would not move.
        b.object(-1, cave.magma_x - 2, cave.magma_y, CAMPFIRE);
        b.object(-1, cave.magma_x + 2, cave.magma_y + 1, CAMPFIRE);
        break;
    }
    // Stairs come in pairs at the same x and y on both floors, with opposite directions.
    stairs(b, 0, cave.entrance_x, cave.entrance_y, -1);
    stairs(b, -1, cave.entrance_x, cave.entrance_y, +1);
    // Both objects stand within the square opened around the entrance, so they land on hall floor
    // for any seed.
    b.object(-1, cave.entrance_x + 2, cave.entrance_y + 1, CAMPFIRE);
    b.object(-1, cave.entrance_x - 2, cave.entrance_y + 2, CRATE);
    stairs(b, -1, dx, dy, -1);

    // Floor -2: one deep chamber around the way up, in the same block of rock.
    fill(b, -2, ROCK_X0, ROCK_Y0, ROCK_X1, ROCK_Y1, Terrain::DARK_WALL);
    // Keeps the chamber within the hall bounds, which can leave the stairs off centre: with dx =
    // 398, cx becomes 410 and the chamber spans 396 to 424.
    const int cx = std::clamp(dx, HALL_X0 + 14, HALL_X1 - 14), cy = std::clamp(dy, HALL_Y0 + 10, HALL_Y1 - 10);
    for (int y = cy - 10; y <= cy + 10; ++y) {
        for (int x = cx - 14; x <= cx + 14; ++x) {
            const double ux = (x - cx) / 14.0, uy = (y - cy) / 10.0;
            if (ux * ux + uy * uy > 1.0 - 0.25 * value_noise(seed + 44, x, y, 4)) continue;
            b.tile(G, -2, x, y, TerrainTiles::tile(Terrain::STONE, variant(seed + 45, x, y)));
            b.fog(-2, x, y, 55);
            b.zone(-2, x, y, "LOCATION_DEEP_HOLLOW", "LOCATION_DEEP_HOLLOW_DESC");
        }
    }
    // A path from the chamber's middle to the stairs, whatever the noise left.
    for (int x = std::min(cx, dx); x <= std::max(cx, dx); ++x) b.tile(G, -2, x, cy, TerrainTiles::tile(Terrain::STONE));
    // The two legs meet at (dx, cy). Cells they open outside the chamber get floor but neither fog
    // nor a zone.
    for (int y = std::min(cy, dy); y <= std::max(cy, dy); ++y) b.tile(G, -2, dx, y, TerrainTiles::tile(Terrain::STONE));
    // Columns run from cx - 12 to cx + 13 in steps of 5, alternating six rows above and below the
    // middle. The first and last fall outside the ellipse, in the rock.
    for (int k = 0; k < 6; ++k)
        b.tile(G, -2, cx - 12 + k * 5, cy + ((k % 2) ? 6 : -6), TerrainTiles::tile(Terrain::CRYSTAL));
    stairs(b, -2, dx, dy, +1);
    b.object(-2, cx, cy, CAMPFIRE);
    (void)crystals;
    return cave;
}

std::set<std::tuple<int, int, int>> object_collision_cells(const MapBuilder& b) {
    // Offsets are relative to the anchor: anchor (1, 2) with collision cell (0, 2) gives (-1, 0),
    // so an object placed at (300, 258) blocks (299, 258).
    std::map<std::int32_t, std::vector<std::pair<int, int>>> offsets;
    for (const SampleObject& object : sample_objects()) {
        const engine::Value& def = object.definition;
        const auto anchor = game::SpriteObjectDef::anchor(def);
        for (const auto& cell : game::SpriteObjectDef::collision(def))
            offsets[object.id].push_back({cell.x - anchor.x, cell.y - anchor.y});
    }
    std::set<std::tuple<int, int, int>> cells;
    // An id with no definition gets an empty list here and blocks nothing.
    for (const auto& [z, x, y, id] : b.objects())
        for (const auto& [dx, dy] : offsets[id]) cells.insert({z, x + dx, y + dy});
    return cells;
}

bool blocked(const MapBuilder& b, const std::set<std::tuple<int, int, int>>& object_cells, int z, int x, int y) {
    // Painted collision outranks everything else: 0 opens a cell even under an object, any
    // positive value closes it, and a negative one leaves the decision to the tiles and objects.
    const int manual = b.manual_at(z, x, y);
    if (manual >= 0) return manual != 0;
    const TileRef* ground = b.tile_at(G, z, x, y);
    // Cells without ground are blocked, which also stops the search in close_pockets at the map's
    // edge.
    if (!ground) return true;
    for (const char* layer : {G, MapBuilder::OVERLAY, MapBuilder::OVERLAY2}) {
        const TileRef* t = b.tile_at(layer, z, x, y);
        const TileInfo* info = t ? TerrainTiles::info_at(*t) : nullptr;
        if (info && info->collision) return true;
    }
    return object_cells.contains({z, x, y});
}

// Must run after all tiles, objects and transitions are placed, since it judges the map as it
// stands at the call.
void close_pockets(MapBuilder& b, int spawn_x, int spawn_y, int spawn_z) {
    const auto objects = object_collision_cells(b);
    std::set<std::tuple<int, int, int>> seen{{spawn_z, spawn_x, spawn_y}};
    std::deque<std::tuple<int, int, int>> queue{{spawn_z, spawn_x, spawn_y}};
    while (!queue.empty()) {
        const auto [z, x, y] = queue.front();
        queue.pop_front();
        std::vector<std::tuple<int, int, int>> next = {{z, x + 1, y}, {z, x - 1, y}, {z, x, y + 1}, {z, x, y - 1}};
        // A transition leads to the same x and y on the floor it points to, and that landing cell
        // must be unblocked too.
        if (const int way = b.transition_at(z, x, y)) next.push_back({z + way, x, y});
        for (const auto& n : next) {
            const auto [nz, nx, ny] = n;
            if (seen.contains(n) || blocked(b, objects, nz, nx, ny)) continue;
            seen.insert(n);
            queue.push_back(n);
        }
    }
    // Painting starts only once the search is complete, and reached cells are left alone. The
    // ground test matters for cells painted open where no ground lies.
    for (int z = -2; z <= 2; ++z)
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x)
                if (!seen.contains({z, x, y}) && b.tile_at(G, z, x, y) && !blocked(b, objects, z, x, y))
                    b.manual_collision(z, x, y, 1);
}

}  // namespace content::main_map_parts
