#include "tools/content/world/gpt_atra.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "tools/content/world/gpt_atra_parts.h"
#include "tools/content/world/map_paint.h"
#include "tools/content/world/pixel_art.h"
#include "tools/content/world/sample_objects.h"
#include "tools/content/world/terrain_edges.h"
#include "tools/content/world/water_tiles.h"

namespace content {

namespace gpt_atra_parts {
double river_x(int y) {
    return FALLS_X + (y - FALLS_Y) * 0.55 + 3.0 * std::sin((y - FALLS_Y) / 9.0);
}
}  // namespace gpt_atra_parts

namespace {

using namespace object_ids;
using namespace paint;
using namespace gpt_atra_parts;
constexpr const char* G = MapBuilder::GROUND;
// Lamps lie on a layer of their own, above the edges and the cascades.
constexpr const char* LAMPS = "GroundOverlay4";
constexpr TileRef LAMP{TerrainTiles::LAMP_SOURCE, 0, 0};

// The avenues that cross at the plaza, and the roads out of the gates.
constexpr int AVENUE_X = 128, AVENUE_Y = 124;

struct Lowlands {
    MapBuilder& b;
    std::uint32_t seed;

    void ground(int x, int y, Terrain kind, std::uint32_t look = 0) {
        b.tile(G, 0, x, y, TerrainTiles::tile(kind, variant(seed + look, x, y)));
    }
    [[nodiscard]] bool is(int x, int y, const char* category) const { return is_category(b, 0, x, y, category); }
    void lamp(int x, int y) { b.tile(LAMPS, 0, x, y, LAMP); }

    // Rectangles already built on (the plaza, the cathedral), which the housing keeps off.
    std::vector<std::array<int, 4>> built;
    [[nodiscard]] bool taken(int x0, int y0, int x1, int y1) const {
        for (const auto& r : built)
            if (x0 <= r[2] && x1 >= r[0] && y0 <= r[3] && y1 >= r[1]) return true;
        return false;
    }

    // How far inside the coast a cell lies: the sea frames the map, frayed by noise.
    [[nodiscard]] double inland(int x, int y) const {
        const double edge = std::min(std::min(x, W - 1 - x), std::min(y, H - 1 - y));
        return edge - 9.0 * value_noise(seed + 1, x, y, 19);
    }

    void land() {
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const double in = inland(x, y);
                if (in < 2)
                    ground(x, y, Terrain::DEEP_WATER);
                else if (in < 5)
                    ground(x, y, Terrain::WATER);
                else if (in < 7 + 2 * value_noise(seed + 2, x, y, 5))
                    ground(x, y, Terrain::SAND, 3);
                else {
                    const double n = value_noise(seed + 4, x, y, 7);
                    ground(x, y, n > 0.74 ? Terrain::FLOWERS : (n < 0.16 ? Terrain::TALL_GRASS : Terrain::GRASS), 5);
                }
            }
        }
    }

    // A house: brick walls round a plank floor, its door on the given side, a roof over
    // it on the floor above.
    void house(int x0, int y0, int x1, int y1, int door_side, int index) {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const bool wall = x == x0 || x == x1 || y == y0 || y == y1;
                b.tile(G, 0, x, y, TerrainTiles::tile(wall ? Terrain::BRICK : Terrain::PLANKS));
                if (wall && y == y1) b.sort_line(G, 0, x, y, 16);
                b.tile(G, 1, x, y, TerrainTiles::tile(index % 3 == 0 ? Terrain::ROOF_SLATE : Terrain::ROOF));
            }
        }
        const int mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
        const int door[4][2] = {{mx, y1}, {mx, y0}, {x0, my}, {x1, my}};  // south, north, west, east
        b.tile(G, 0, door[door_side][0], door[door_side][1], TerrainTiles::tile(Terrain::PLANKS));
    }

    // Houses in rows over a block, with lanes between, doors towards the nearer lane.
    void housing(int x0, int y0, int x1, int y1, std::uint32_t salt) {
        int index = static_cast<int>(salt);
        for (int y = y0; y + 6 <= y1; y += 10) {
            for (int x = x0; x + 6 <= x1;) {
                const int w = 6 + static_cast<int>(hash32(seed + salt, x, y) % 4);
                const int h = 6 + static_cast<int>(hash32(seed + salt + 1, x, y) % 2);
                if (x + w > x1) break;
                if (taken(x, y, x + w - 1, y + h + 1)) {
                    // Left as it is: the plaza or the cathedral stands there.
                } else if (hash01(seed + salt + 2, x, y) < 0.15) {
                    fill(b, 0, x, y, x + w, y + h, Terrain::FLOWERS, seed + 30);  // a garden
                } else {
                    house(x, y, x + w - 1, y + h - 1, (y / 10) % 2 == 0 ? 0 : 1, index++);
                }
                x += w + 2;
            }
            for (int x = x0; x < x1; ++x)
                if (!taken(x, y + 8, x, y + 8)) ground(x, y + 8, Terrain::COBBLE);  // the lane south of the row
            for (int x = x0; x < x1; x += 9)
                if (!taken(x, y + 8, x, y + 8)) lamp(x, y + 8);
        }
    }

    void city() {
        fill(b, 0, CITY_X0, CITY_Y0, CITY_X1, CITY_Y1, Terrain::COBBLE, seed);
        // Gardens and yards between the blocks.
        for (int y = CITY_Y0 + 3; y < CITY_Y1 - 3; ++y)
            for (int x = CITY_X0 + 3; x < CITY_X1 - 3; ++x)
                if (value_noise(seed + 6, x, y, 6) > 0.62) ground(x, y, Terrain::GRASS, 7);
        // The avenues from gate to gate, lit on both sides.
        for (int k = -2; k <= 2; ++k) {
            for (int x = CITY_X0; x < CITY_X1; ++x) ground(x, AVENUE_Y + k, Terrain::COBBLE);
            for (int y = CITY_Y0; y < CITY_Y1; ++y) ground(AVENUE_X + k, y, Terrain::COBBLE);
        }
        plaza();
        cathedral();
        housing(70, 84, 122, 103, 11);    // west housing
        housing(140, 148, 184, 180, 12);  // east housing
        housing(70, 148, 116, 190, 13);   // south-west quarter
        housing(142, 56, 184, 110, 14);   // north-east quarter
        housing(68, 56, 112, 80, 15);     // north-west quarter
        housing(70, 106, 100, 146, 16);   // west of the plaza
        housing(160, 112, 184, 146, 17);  // east of the plaza
        // The wall, two cells thick, with towers at the corners and a gate on each side.
        for (int y = CITY_Y0; y < CITY_Y1; ++y) {
            for (int x = CITY_X0; x < CITY_X1; ++x) {
                const bool ring = x < CITY_X0 + 2 || x >= CITY_X1 - 2 || y < CITY_Y0 + 2 || y >= CITY_Y1 - 2;
                if (!ring) continue;
                const bool gate = std::abs(x - AVENUE_X) <= 2 || std::abs(y - AVENUE_Y) <= 2;
                if (gate)
                    ground(x, y, Terrain::COBBLE);
                else
                    b.tile(G, 0, x, y, TerrainTiles::tile(Terrain::WALL));
            }
        }
        for (const int cx : {CITY_X0, CITY_X1 - 4})
            for (const int cy : {CITY_Y0, CITY_Y1 - 4}) fill(b, 0, cx, cy, cx + 4, cy + 4, Terrain::DARK_WALL);
        for (int x = CITY_X0 + 4; x < CITY_X1 - 4; x += 8) {
            if (!taken(x, AVENUE_Y - 3, x, AVENUE_Y + 3)) lamp(x, AVENUE_Y - 3), lamp(x, AVENUE_Y + 3);
        }
        for (int y = CITY_Y0 + 4; y < CITY_Y1 - 4; y += 8)
            if (!taken(AVENUE_X - 3, y, AVENUE_X + 3, y)) lamp(AVENUE_X - 3, y), lamp(AVENUE_X + 3, y);
        for (int y = CITY_Y0; y < CITY_Y1; ++y)
            for (int x = CITY_X0; x < CITY_X1; ++x) b.zone(0, x, y, "LOCATION_ATRA", "LOCATION_ATRA_DESC");
    }

    // The plaza: a stone square round a fountain, lamps in a ring, market rows of
    // planks and the houses of the guilds framing it.
    void plaza() {
        const int x0 = PLAZA_X - 15, y0 = PLAZA_Y - 12, x1 = PLAZA_X + 16, y1 = PLAZA_Y + 13;
        for (int y = y0 - 8; y < y1 + 8; ++y)
            for (int x = x0 - 10; x < x1 + 10; ++x) ground(x, y, Terrain::COBBLE);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const double d = std::hypot(x + 0.5 - PLAZA_X - 0.5, y + 0.5 - PLAZA_Y - 0.5);
                if (d < 3.2)
                    ground(x, y, Terrain::WATER);
                else if (d < 4.6)
                    b.tile(G, 0, x, y, TerrainTiles::tile(Terrain::WALL));
                else if (d < 7.5)
                    ground(x, y, Terrain::STONE, 8);
                else if (std::abs(x - PLAZA_X) > 2 && std::abs(y - PLAZA_Y) > 2 && (x + y) % 2 == 0 && d > 10)
                    ground(x, y, Terrain::STONE, 9);
                if (std::abs(d - 9.0) < 0.5 && (x + 2 * y) % 3 == 0) lamp(x, y);
            }
        }
        // Flower beds in the plaza's corners and stalls along its sides.
        for (const auto& [cx, cy] : {std::pair{x0 + 2, y0 + 2}, std::pair{x1 - 6, y0 + 2}, std::pair{x0 + 2, y1 - 6},
                                     std::pair{x1 - 6, y1 - 6}})
            fill(b, 0, cx, cy, cx + 4, cy + 4, Terrain::FLOWERS, seed + 31);
        for (int x = x0 + 8; x < x1 - 8; x += 4) {
            if (std::abs(x - PLAZA_X) < 3) continue;
            fill(b, 0, x, y0 + 2, x + 2, y0 + 4, Terrain::PLANKS);
            fill(b, 0, x, y1 - 4, x + 2, y1 - 2, Terrain::PLANKS);
            b.object(0, x, y0 + 3, TABLE);
            b.object(0, x, y1 - 3, CRATE);
        }
        for (int i = 0; i < 4; ++i) {
            const int gx = x0 - 9 + i * 13 + (i >= 2 ? 8 : 0);
            house(gx, y0 - 7, gx + 7, y0 - 2, 0, i);
            house(gx, y1 + 2, gx + 7, y1 + 7, 1, i + 1);
        }
        house(x0 - 9, y0 + 3, x0 - 2, y0 + 9, 3, 2);
        house(x0 - 9, y1 - 10, x0 - 2, y1 - 4, 3, 4);
        house(x1 + 2, y0 + 3, x1 + 9, y0 + 9, 2, 5);
        house(x1 + 2, y1 - 10, x1 + 9, y1 - 4, 2, 6);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) b.zone(0, x, y, "LOCATION_ATRA_PLAZA", "LOCATION_ATRA_PLAZA_DESC");
        built.push_back({x0 - 10, y0 - 8, x1 + 10, y1 + 8});
    }

    // The cathedral: a cross of stone walls under a slate roof, a bell tower at its head
    // and a forecourt with lamps before its door.
    void cathedral() {
        const int cx = CATHEDRAL_X, cy = CATHEDRAL_Y;
        fill(b, 0, cx - 20, cy - 16, cx + 21, cy + 22, Terrain::GRASS, seed + 32);
        fill(b, 0, cx - 12, cy + 12, cx + 13, cy + 22, Terrain::COBBLE);
        auto hall = [&](int x0, int y0, int x1, int y1) {
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const bool wall = x == x0 || x == x1 || y == y0 || y == y1;
                    if (!is(x, y, "floor") || wall)
                        b.tile(G, 0, x, y,
                               TerrainTiles::tile(wall && !is(x, y, "floor") ? Terrain::WALL : Terrain::PLANKS));
                    b.tile(G, 1, x, y, TerrainTiles::tile(Terrain::ROOF_SLATE));
                }
        };
        hall(cx - 5, cy - 12, cx + 5, cy + 11);  // the nave
        hall(cx - 14, cy - 6, cx + 14, cy - 1);  // the transept
        for (int y = cy - 11; y <= cy + 10; ++y)
            for (int x = cx - 4; x <= cx + 4; ++x) ground(x, y, Terrain::PLANKS);
        for (int y = cy - 5; y <= cy - 2; ++y)
            for (int x = cx - 13; x <= cx + 13; ++x) ground(x, y, Terrain::PLANKS);
        ground(cx, cy + 11, Terrain::PLANKS);  // the door
        // The bell tower rises two floors above the nave's head.
        for (int z = 1; z <= 2; ++z)
            fill(b, z, cx - 2, cy - 15, cx + 3, cy - 10, z == 2 ? Terrain::ROOF : Terrain::WALL);
        fill(b, 0, cx - 2, cy - 15, cx + 3, cy - 12, Terrain::WALL);
        // The crossing tower, a red spire over the slate.
        fill(b, 2, cx - 2, cy - 5, cx + 3, cy, Terrain::ROOF);
        // A path round the walls, the churchyard's graves west and east of the nave.
        for (int y = cy - 14; y <= cy + 12; ++y)
            for (int x = cx - 16; x <= cx + 16; ++x) {
                const bool ring =
                    x == cx - 16 || x == cx + 16 || y == cy - 14 || (y == cy + 12 && std::abs(x - cx) > 12);
                if (ring) ground(x, y, Terrain::PATH);
            }
        for (int y = cy + 2; y <= cy + 9; y += 3)
            for (int x = cx - 14; x <= cx - 8; x += 2) b.tile(G, 0, x, y, TerrainTiles::tile(Terrain::DARK_WALL));
        // The cloister east of the nave: a roofed walk round a garden with a well.
        for (int y = cy + 1; y <= cy + 11; ++y)
            for (int x = cx + 6; x <= cx + 15; ++x) {
                const bool wall = x == cx + 15 || y == cy + 1 || y == cy + 11;
                const bool walk = x <= cx + 7 || x >= cx + 14 || y <= cy + 2 || y >= cy + 10;
                if (walk) {
                    b.tile(G, 0, x, y, TerrainTiles::tile(wall ? Terrain::BRICK : Terrain::PLANKS));
                    b.tile(G, 1, x, y, TerrainTiles::tile(Terrain::ROOF_SLATE));
                } else {
                    ground(x, y, (x + y) % 4 == 0 ? Terrain::FLOWERS : Terrain::GRASS, 55);
                }
            }
        ground(cx + 10, cy + 6, Terrain::WATER);
        for (int x = cx - 10; x <= cx + 10; x += 5) lamp(x, cy + 14), lamp(x, cy + 20);
        for (int y = cy - 12; y <= cy + 11; y += 4) lamp(cx - 8, y), lamp(cx + 8, y);
        for (int y = cy - 16; y < cy + 22; ++y)
            for (int x = cx - 20; x < cx + 21; ++x)
                b.zone(0, x, y, "LOCATION_ATRA_CATHEDRAL", "LOCATION_ATRA_CATHEDRAL_DESC");
        built.push_back({cx - 20, cy - 16, cx + 21, cy + 22});
    }

    void road(int x0, int y0, int x1, int y1) {
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= steps; ++i) {
            const double t = steps == 0 ? 0.0 : static_cast<double>(i) / steps;
            const int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t + 2 * std::sin(i / 11.0)));
            const int y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
            for (int k = -1; k <= 1; ++k)
                for (int j = -1; j <= 1; ++j)
                    if (is(x + k, y + j, "grass") || is(x + k, y + j, "dirt") || is(x + k, y + j, "stone"))
                        ground(x + k, y + j, Terrain::PATH);
        }
    }

    // Fields in plots of w × h cells, balks of grass between, farmsteads among them.
    void fields(int x0, int y0, int x1, int y1, int w, int h, const std::vector<std::pair<int, int>>& steads) {
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                if ((x - x0) % w == 0 || (y - y0) % h == 0 || !is(x, y, "grass")) continue;
                const std::uint32_t plot = hash32(seed + 33, (x - x0) / w, (y - y0) / h);
                ground(x, y, plot % 3 == 0 ? Terrain::FURROWS : (plot % 5 == 1 ? Terrain::DIRT : Terrain::WHEAT), 10);
                b.zone(0, x, y, "LOCATION_ATRA_FARMS", "LOCATION_ATRA_FARMS_DESC");
            }
        }
        for (std::size_t i = 0; i < steads.size(); ++i) {
            const auto [sx, sy] = steads[i];
            fill(b, 0, sx - 2, sy - 2, sx + 10, sy + 9, Terrain::DIRT, seed + 34);
            house(sx, sy, sx + 7, sy + 5, 0, static_cast<int>(i) + 7);
            b.object(0, sx + 9, sy + 7, CRATE);
        }
    }

    // The farms south of the wall, and smallholdings north of it by the coast road.
    void farms() {
        fields(66, 200, 170, 256, 18, 13, {{84, 213}, {120, 226}, {102, 239}, {150, 213}});
        road(AVENUE_X, CITY_Y1, AVENUE_X - 20, 256);
        road(66, 219, 170, 219);
        fields(72, 16, 180, 46, 12, 10, {{92, 27}, {146, 17}});
        road(AVENUE_X, CITY_Y0, AVENUE_X, 14);
        road(40, 14, 184, 14);
    }

    // The village west of the capital: cottages round a green with a well.
    void village() {
        const int cx = 25, cy = 170;
        for (int y = cy - 16; y < cy + 18; ++y)
            for (int x = cx - 14; x < cx + 20; ++x)
                if (is(x, y, "grass")) {
                    const double d = std::hypot(x - cx, (y - cy) * 1.1);
                    if (d < 6)
                        ground(x, y, Terrain::GRASS, 35);
                    else if (d < 8)
                        ground(x, y, Terrain::PATH);
                    b.zone(0, x, y, "LOCATION_ATRA_VILLAGE", "LOCATION_ATRA_VILLAGE_DESC");
                }
        fill(b, 0, cx - 1, cy - 1, cx + 1, cy + 1, Terrain::WATER);
        for (int x = cx - 2; x <= cx + 1; ++x)
            for (int y = cy - 2; y <= cy + 1; ++y)
                if (x == cx - 2 || x == cx + 1 || y == cy - 2 || y == cy + 1) ground(x, y, Terrain::STONE);
        const int cottages[][3] = {{cx - 12, cy - 14, 0}, {cx + 2, cy - 15, 0}, {cx + 11, cy - 6, 2},
                                   {cx + 11, cy + 5, 2},  {cx - 1, cy + 10, 1}, {cx - 12, cy + 9, 1}};
        for (int i = 0; i < 6; ++i) {
            house(cottages[i][0], cottages[i][1], cottages[i][0] + 6, cottages[i][1] + 4, cottages[i][2], i + 2);
            fill(b, 0, cottages[i][0] - 1, cottages[i][1] + 6, cottages[i][0] + 5, cottages[i][1] + 7,
                 Terrain::FURROWS);
        }
        lamp(cx - 5, cy), lamp(cx + 5, cy), lamp(cx, cy - 6), lamp(cx, cy + 6);
        b.object(0, cx + 3, cy + 3, CAMPFIRE);
        road(cx + 8, cy - 6, CITY_X0, AVENUE_Y);
    }

    // Hunting grounds east of the capital: tall grass and heath, rock outcrops, a lodge,
    // morning mist in the hollows and rain drifting over.
    void hunting() {
        for (int y = 100; y < 160; ++y) {
            for (int x = 188; x < 240; ++x) {
                if (!is(x, y, "grass")) continue;
                const double n = value_noise(seed + 36, x, y, 8);
                if (n > 0.66)
                    ground(x, y, Terrain::TALL_GRASS, 37);
                else if (n < 0.22)
                    ground(x, y, Terrain::DIRT, 38);
                if (hash01(seed + 39, x / 2, y / 2) < 0.025) ground(x, y, Terrain::STONE, 56);  // stony patches
                // The mist thins out towards a frayed oval inside the grounds, so it has no straight edge.
                const double reach = std::hypot((x - 214.0) / 26.0, (y - 130.0) / 30.0) +
                                     0.25 * value_noise(seed + 48, x, y, 6);
                const double thick = std::clamp((1.1 - reach) * 2.5, 0.0, 1.0);
                const int mist = static_cast<int>((30 + n * 30) * thick);
                if (value_noise(seed + 40, x, y, 9) > 0.5 && mist >= 6) b.fog(0, x, y, mist);
                b.weather(0, x, y, 1);
                b.zone(0, x, y, "LOCATION_ATRA_HUNTING", "LOCATION_ATRA_HUNTING_DESC");
                if (x % 5 == 0 && y % 5 == 0 && hash01(seed + 41, x, y) < 0.4 && is(x, y, "grass"))
                    b.object(0, x, y, hash01(seed + 42, x, y) < 0.5 ? PINE : BUSH);
            }
        }
        // A pond where the game drinks, and hunters' hides of planks round it.
        for (int y = 108; y < 122; ++y)
            for (int x = 196; x < 214; ++x)
                if (std::hypot((x - 204.5) / 1.4, y - 114.5) < 5 + value_noise(seed + 57, x, y, 3))
                    ground(x, y, Terrain::WATER);
        for (const auto& [hx, hy] :
             {std::pair{194, 110}, std::pair{214, 116}, std::pair{226, 140}, std::pair{198, 138}})
            fill(b, 0, hx, hy, hx + 2, hy + 2, Terrain::PLANKS);
        fill(b, 0, 210, 126, 220, 134, Terrain::DIRT, seed + 43);
        house(212, 127, 218, 131, 0, 1);
        b.object(0, 215, 133, CAMPFIRE);
        road(CITY_X1, AVENUE_Y, 236, AVENUE_Y);
    }

    // The waterfall: a stream from the mountain drops over a rock ledge into a pool, and
    // the river runs on south through a gorge of cliffs, under a bridge, to the sea.
    void falls_and_gorge() {
        const int fx = FALLS_X;
        for (int y = 88; y < 98; ++y)
            for (int x = fx - 1; x <= fx + 1; ++x) ground(x, y, Terrain::WATER);
        fill(b, 0, fx - 9, 97, fx + 10, 101, Terrain::WALL);  // the ledge
        fill(b, 0, fx - 9, 101, fx + 10, 103, Terrain::STONE, seed);
        // The pool deepens under the fall in a rounded basin, frayed so it has no straight side.
        for (int y = 101; y < 111; ++y)
            for (int x = fx - 6; x < fx + 7; ++x)
                if (std::hypot((x - fx) / 1.3, y - 105) < 5.2) {
                    const bool deep = std::hypot((x - fx) / 1.4, y - 106.5) < 2.3 + 0.8 * value_noise(seed + 47, x, y, 2);
                    ground(x, y, deep ? Terrain::DEEP_WATER : Terrain::WATER);
                }
        for (int y = 97; y < 103; ++y)
            for (int x = fx - 1; x <= fx + 1; ++x) {
                const auto kind = y == 97 ? WaterTiles::CREST : y == 102 ? WaterTiles::FOOT : WaterTiles::SHEET;
                b.tile("GroundOverlay3", 0, x, y, WaterTiles::cascade(kind));
            }
        // A pair of like runnels a cell clear of the sheet either side (the picture hangs left of its
        // cell); theirs is what moves in a still preview.
        b.object(0, fx - 4, 102, WATERFALL);
        b.object(0, fx + 3, 102, WATERFALL);
        for (int y = 108; y < H; ++y) {
            const double centre = river_x(y);
            const bool gorge = y >= 110 && y < 152;
            for (int x = static_cast<int>(centre) - 14; x <= static_cast<int>(centre) + 14; ++x) {
                if (inland(x, y) < 4) continue;
                const double d = std::abs(x + 0.5 - centre);
                if (d < 1.5)
                    ground(x, y, Terrain::DEEP_WATER);
                else if (d < 3.5)
                    ground(x, y, Terrain::WATER);
                else if (d < 5 && !is(x, y, "water"))
                    ground(x, y, Terrain::SAND, 44);
                else if (gorge && d < 8 + 2 * value_noise(seed + 45, x, y, 4))
                    b.tile(G, 0, x, y, TerrainTiles::tile(Terrain::WALL));
                else if (gorge && d < 12)
                    ground(x, y, Terrain::STONE, 46);
                else
                    continue;
                if (d < 5) b.fog(0, x, y, 25);
                b.zone(0, x, y, "LOCATION_ATRA_GORGE", "LOCATION_ATRA_GORGE_DESC");
            }
        }
        // The bridge carries the east road over the gorge.
        const int bx = static_cast<int>(river_x(AVENUE_Y));
        for (int x = bx - 12; x <= bx + 12; ++x)
            for (int k = -1; k <= 1; ++k)
                ground(x, AVENUE_Y + k, std::abs(x - bx) < 9 ? Terrain::PLANKS : Terrain::PATH);
        lamp(bx - 9, AVENUE_Y - 2), lamp(bx + 9, AVENUE_Y + 2);
        road(236, AVENUE_Y, bx - 12, AVENUE_Y);
        road(bx + 12, AVENUE_Y, 316, 84);
    }

    // The south and the east beyond the gorge: old woods of oak and pine on dark undergrowth; a lake the river feeds
    // with a fishing hamlet on its shore, and the road from the farms to the hamlet.
    void south() {
        const auto wooded = [this](int x, int y) {
            const bool south = y >= 262 && x >= 40 && x < 236;
            const bool east = y >= 104 && y < 196 && x >= 300;  // beyond the gorge
            return (south || east) && value_noise(seed + 58, x, y, 16) >= 0.42;
        };
        for (int y = 104; y < H; ++y)
            for (int x = 40; x < W; ++x) {
                if (!is(x, y, "grass") || !wooded(x, y)) continue;
                ground(x, y, value_noise(seed + 59, x, y, 5) > 0.5 ? Terrain::TALL_GRASS : Terrain::GRASS, 60);
                b.zone(0, x, y, "LOCATION_ATRA_WOOD", "LOCATION_ATRA_WOOD_DESC");
                if (x % 3 == 0 && y % 3 == 0 && hash01(seed + 61, x, y) < 0.7)
                    b.object(0, x + static_cast<int>(hash32(seed + 62, x, y) % 2), y,
                             hash01(seed + 63, x, y) < 0.5 ? OAK : PINE);
            }
        const double lx = 290, ly = 232;
        for (int y = 196; y < 266; ++y)
            for (int x = 244; x < 336; ++x) {
                const double d = std::hypot((x - lx) / 1.5, y - ly) - 20 - 5 * value_noise(seed + 64, x, y, 9);
                if (d < -6)
                    ground(x, y, Terrain::DEEP_WATER);
                else if (d < 0)
                    ground(x, y, Terrain::WATER);
                else if (d < 2.5 && is(x, y, "grass"))
                    ground(x, y, Terrain::SAND, 65);
                else
                    continue;
                if (d < 0) b.fog(0, x, y, 20);
                b.zone(0, x, y, "LOCATION_ATRA_LAKE", "LOCATION_ATRA_LAKE_DESC");
            }
        const int hamlet[][3] = {{244, 250, 1}, {252, 262, 2}, {266, 268, 0}};
        for (int i = 0; i < 3; ++i)
            house(hamlet[i][0], hamlet[i][1], hamlet[i][0] + 6, hamlet[i][1] + 4, 0, hamlet[i][2]);
        fill(b, 0, 268, 248, 271, 256, Terrain::PLANKS);  // the jetty
        lamp(269, 255);
        road(170, 219, 256, 264);
    }

    // The wilds between the cities: heath, boulders, ponds and copses.
    void wilderness() {
        for (int y = 50; y < 120; ++y) {
            for (int x = 254; x < 300; ++x) {
                if (!is(x, y, "grass")) continue;
                const double n = value_noise(seed + 47, x, y, 10);
                if (n > 0.78)
                    ground(x, y, Terrain::WATER);
                else if (n > 0.72)
                    ground(x, y, Terrain::SAND, 48);
                else if (n < 0.2)
                    ground(x, y, Terrain::STONE, 49);
                else if (n < 0.3)
                    ground(x, y, Terrain::TALL_GRASS, 50);
                if (n < 0.2 && hash01(seed + 51, x, y) < 0.2) b.tile(G, 0, x, y, TerrainTiles::tile(Terrain::WALL));
                b.zone(0, x, y, "LOCATION_ATRA_WILDS", "LOCATION_ATRA_WILDS_DESC");
                if (x % 3 == 0 && y % 3 == 0 && value_noise(seed + 52, x, y, 12) > 0.55 && is(x, y, "grass"))
                    b.object(0, x, y, hash01(seed + 53, x, y) < 0.6 ? OAK : PINE);
            }
        }
    }
};

const std::vector<std::vector<std::string>> ZONE_TEXTS = {
    {"LOCATION_ATRA", "Atra", "Atra"},
    {"LOCATION_ATRA_DESC", "Stolica za murami", "The capital behind its walls"},
    {"LOCATION_ATRA_PLAZA", "Plac Fontanny", "Fountain Plaza"},
    {"LOCATION_ATRA_PLAZA_DESC", "Serce miasta szemrze wodą", "The city's heart murmurs with water"},
    {"LOCATION_ATRA_CATHEDRAL", "Katedra Atry", "Atra Cathedral"},
    {"LOCATION_ATRA_CATHEDRAL_DESC", "Dzwony słychać aż na polach", "Its bells carry to the fields"},
    {"LOCATION_ATRA_FARMS", "Pola Atry", "Atra Farms"},
    {"LOCATION_ATRA_FARMS_DESC", "Pszenica i bruzdy po horyzont", "Wheat and furrows to the horizon"},
    {"LOCATION_ATRA_VILLAGE", "Wierzbowo", "Willowby"},
    {"LOCATION_ATRA_VILLAGE_DESC", "Chaty wokół studni", "Cottages round a well"},
    {"LOCATION_ATRA_HUNTING", "Łowiska", "Hunting Grounds"},
    {"LOCATION_ATRA_HUNTING_DESC", "Mgła snuje się po wrzosach", "Mist drifts over the heath"},
    {"LOCATION_ATRA_WILDS", "Dzikie Pustkowia", "The Wilds"},
    {"LOCATION_ATRA_WILDS_DESC", "Między miastami tylko wiatr", "Only wind between the cities"},
    {"LOCATION_ATRA_GORGE", "Wąwóz", "The Gorge"},
    {"LOCATION_ATRA_GORGE_DESC", "Rzeka huczy między skałami", "The river roars between cliffs"},
    {"LOCATION_ATRA_MOUNTAINS", "Góry Wschodnie", "Eastern Mountains"},
    {"LOCATION_ATRA_MOUNTAINS_DESC", "Śnieg leży na szczytach", "Snow lies on the peaks"},
    {"LOCATION_ATRA_DWARF_CITY", "Kamienna Twierdza", "Stonehold"},
    {"LOCATION_ATRA_DWARF_CITY_DESC", "Miasto krasnoludów w sercu góry", "The dwarves' city in the mountain's heart"},
    {"LOCATION_ATRA_DEEP_TOWN", "Głębogród", "Deepburg"},
    {"LOCATION_ATRA_DEEP_TOWN_DESC", "Kuźnie nie gasną tu nigdy", "Its forges never go out"},
    {"LOCATION_ATRA_MINES", "Kopalnie", "The Mines"},
    {"LOCATION_ATRA_MINES_DESC", "Kryształy lśnią w skale", "Crystals glint in the rock"},
    {"LOCATION_ATRA_CISTERN", "Cysterna", "The Cistern"},
    {"LOCATION_ATRA_CISTERN_DESC", "Czarna woda stoi bez ruchu", "Black water lies still"},
    {"LOCATION_ATRA_CRYPT", "Krypta", "The Crypt"},
    {"LOCATION_ATRA_CRYPT_DESC", "Tu śpią dawni królowie", "The old kings sleep here"},
    {"LOCATION_ATRA_FORGE", "Głęboka Kuźnia", "Deep Forge"},
    {"LOCATION_ATRA_FORGE_DESC", "Magma płynie korytem", "Magma runs in its channel"},
    {"LOCATION_ATRA_WOOD", "Stary Bór", "The Old Wood"},
    {"LOCATION_ATRA_WOOD_DESC", "Dęby pamiętają dawnych królów", "The oaks remember the old kings"},
    {"LOCATION_ATRA_LAKE", "Jezioro Rybaków", "Fishers' Lake"},
    {"LOCATION_ATRA_LAKE_DESC", "Łodzie kołyszą się przy pomoście", "Boats rock by the jetty"},
};

}  // namespace

GptAtraMap gpt_atra_map(std::uint32_t seed) {
    GptAtraMap map;
    Lowlands p{map.builder, seed * 1000003u, {}};
    p.land();
    p.city();
    p.farms();
    p.village();
    p.hunting();
    p.wilderness();
    p.south();
    paint_mountains(map.builder, p.seed);
    p.falls_and_gorge();
    TerrainEdges::paint(map.builder, 0, 0, 0, W, H);
    WaterTiles::paint_edges(map.builder, 0, 0, 0, W, H, [](int, int) { return true; });
    TerrainEdges::paint_walls(map.builder);
    map.texts = ZONE_TEXTS;
    return map;
}

}  // namespace content
