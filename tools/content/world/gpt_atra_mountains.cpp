// The eastern mountains of "gpt-atra": the dwarf city stepped four storeys up its
// massif, the second dwarf town and the dungeons under it.

#include <cmath>

#include "tools/content/world/gpt_atra_parts.h"
#include "tools/content/world/map_paint.h"
#include "tools/content/world/pixel_art.h"
#include "tools/content/world/sample_objects.h"

namespace content::gpt_atra_parts {

namespace {

using namespace object_ids;
using namespace paint;
constexpr const char* G = MapBuilder::GROUND;
constexpr const char* LAMPS = "GroundOverlay4";
constexpr TileRef LAMP{TerrainTiles::LAMP_SOURCE, 0, 0};

// The massif's storeys: each a frayed ellipse inside the one below. Floor 4 is only the
// roof over the citadel hall of floor 3.
struct Storey {
    double cx, cy, rx, ry;
};
constexpr Storey STOREYS[4] = {{222, 45, 30, 41}, {222, 45, 29, 40}, {222, 38, 23, 32}, {222, 24, 17, 18}};
constexpr int ROOF_X0 = 216, ROOF_Y0 = 11, ROOF_X1 = 230, ROOF_Y1 = 20;  // inclusive
// The great hall of floor 2, under floor 3.
constexpr int GREAT_X0 = 207, GREAT_Y0 = 14, GREAT_X1 = 226, GREAT_Y1 = 24;

// The second town's ring and its places.
constexpr double TOWN_CX = 320, TOWN_CY = 44, TOWN_RX = 31, TOWN_RY = 35;
constexpr int MINES_X = 307, MINES_Y = 44, CISTERN_X = 336, CISTERN_Y = 38;
constexpr int CRYPT_X = 309, CRYPT_Y = 28, FORGE_X = 333, FORGE_Y = 61;
constexpr int MINES_GATE_X = 302, MINES_GATE_Y = 47, CISTERN_GATE_X = 345, CISTERN_GATE_Y = 44;
constexpr int CRYPT_WAY_X = 309, CRYPT_WAY_Y = 35, FORGE_WAY_X = 333, FORGE_WAY_Y = 50;

struct Mountains {
    MapBuilder& b;
    std::uint32_t seed;

    void put(int z, int x, int y, Terrain kind, std::uint32_t look = 0) {
        b.tile(G, z, x, y, TerrainTiles::tile(kind, variant(seed + look, x, y)));
    }
    [[nodiscard]] bool inside(int level, int x, int y) const {
        const Storey& s = STOREYS[level];
        const double r = std::hypot((x - s.cx) / s.rx, (y - s.cy) / s.ry);
        return r < 1.0 - 0.1 * value_noise(seed + 60 + static_cast<std::uint32_t>(level), x, y, 5);
    }
    [[nodiscard]] bool rim(int level, int x, int y) const {
        return inside(level, x, y) && (!inside(level, x + 1, y) || !inside(level, x - 1, y) ||
                                       !inside(level, x, y + 1) || !inside(level, x, y - 1));
    }
    // How many cells in from the storey's edge a cell lies, counted to 3.
    [[nodiscard]] int depth(int level, int x, int y) const {
        if (!inside(level, x, y)) return 0;
        for (int d = 1; d <= 2; ++d)
            if (!inside(level, x + d, y) || !inside(level, x - d, y) || !inside(level, x, y + d) ||
                !inside(level, x, y - d))
                return d;
        return 3;
    }

    // Dwarf houses on the open ring of a terrace, the storey above clear of them, roofed on
    // the floor above, lit at the door; none near the stair roads up the middle.
    void terrace_houses(int z) {
        for (int y = DWARF_Y0; y < DWARF_Y1; y += 6) {
            for (int x = DWARF_X0; x < DWARF_X1; x += 7) {
                const int x0 = x + static_cast<int>(hash32(seed + 90, x, y, z) % 2), y0 = y;
                const int x1 = x0 + 3 + static_cast<int>(hash32(seed + 91, x, y, z) % 2), y1 = y0 + 3;
                if (x1 >= 218 && x0 <= 226) continue;
                bool room = hash01(seed + 92, x, y, z) < 0.9;
                for (int cy = y0 - 1; cy <= y1 + 1 && room; ++cy)
                    for (int cx = x0 - 1; cx <= x1 + 1 && room; ++cx)
                        room = depth(z, cx, cy) >= 2 && !inside(z + 1, cx, cy) && !inside(z + 1, cx, cy + 1);
                if (!room) continue;
                for (int cy = y0; cy <= y1; ++cy)
                    for (int cx = x0; cx <= x1; ++cx) {
                        const bool wall = cx == x0 || cx == x1 || cy == y0 || cy == y1;
                        put(z, cx, cy, wall ? Terrain::BRICK : Terrain::PLANKS);
                        if (wall && cy == y1) b.sort_line(G, z, cx, cy, 16);
                        put(z + 1, cx, cy, (x / 8 + y / 7) % 2 ? Terrain::ROOF_SLATE : Terrain::ROOF);
                    }
                const int door = (x0 + x1) / 2;
                put(z, door, y1, Terrain::PLANKS);
                put(z, door, y1 + 1, Terrain::COBBLE);
                b.tile(LAMPS, z, door + 1, y1 + 1, LAMP);
            }
        }
    }

    [[nodiscard]] bool shallow(int x, int y) const {
        const TileRef* t = b.tile_at(G, 0, x, y);
        const TileInfo* info = t ? TerrainTiles::info_at(*t) : nullptr;
        return info && info->category == "water" && info->subcategory == "shallow";
    }
    [[nodiscard]] static bool in_town(int x, int y, double grow = 1.0) {
        return std::hypot((x - TOWN_CX) / (TOWN_RX * grow), (y - TOWN_CY) / (TOWN_RY * grow)) < 1.0;
    }
    [[nodiscard]] bool mountain(int x, int y) const {
        if (x < 186 || y >= 98) return false;
        const bool wilds = x > 256 && x < 288 && y > 50 - 8 * value_noise(seed + 61, x, y, 9);
        return !wilds;
    }

    // Floor 0 of the mountains: scree, stony ground and outcrops of rock, snow on the heights.
    void slopes() {
        for (int y = 0; y < 98; ++y) {
            for (int x = 186; x < W; ++x) {
                if (!mountain(x, y)) continue;
                const bool near =
                    inside(0, x, y) || std::hypot(x - 222.0, (y - 46.0) * 0.75) < 34 || in_town(x, y, 1.12);
                // Under the massif's cliffs the shore is scree, not beach: seen from the terraces
                // a strip of sand and sea would read as a hole in the mountain.
                const bool massif = std::hypot(x - 222.0, (y - 46.0) * 0.75) < 34;
                const bool shore = massif && y >= 4 && y < 20 && (is_category(b, 0, x, y, "sand") || shallow(x, y));
                if (!shore && (is_category(b, 0, x, y, "water") || is_category(b, 0, x, y, "sand"))) continue;
                const double n = value_noise(seed + 62, x, y, 8);
                put(0, x, y, n > 0.55 || shore ? Terrain::STONE : (n < 0.25 ? Terrain::DIRT : Terrain::GRASS), 63);
                const double crag = value_noise(seed + 64, x, y, 4);
                if (!near && crag > 0.66)
                    put(0, x, y, crag > 0.8 ? Terrain::DARK_WALL : Terrain::WALL);
                else if (!near && crag < 0.12 && hash01(seed + 65, x, y) < 0.3)
                    b.object(0, x, y, PINE);
                b.weather(0, x, y, n > 0.5 ? 2 : 1);
                b.zone(0, x, y, "LOCATION_ATRA_MOUNTAINS", "LOCATION_ATRA_MOUNTAINS_DESC");
            }
        }
    }

    // The dwarf city: halls under the mountain on floor 0, terraces on floors 1 to 3, the
    // citadel hall on floor 3 under its roof.
    void dwarf_city() {
        for (int y = DWARF_Y0; y < DWARF_Y1; ++y) {
            for (int x = DWARF_X0; x < DWARF_X1; ++x) {
                if (inside(0, x, y)) {
                    const bool gate = (std::abs(x - 222) <= 2 && y > 60) || (std::abs(y - 46) <= 2 && x < 222);
                    if (rim(0, x, y) && !gate)
                        put(0, x, y, Terrain::DARK_WALL);
                    else
                        put(0, x, y, std::abs(x - 222) <= 2 || std::abs(y - 46) <= 2 ? Terrain::COBBLE : Terrain::STONE,
                            65);
                    b.zone(0, x, y, "LOCATION_ATRA_DWARF_CITY", "LOCATION_ATRA_DWARF_CITY_DESC");
                }
                for (int z = 1; z <= 3; ++z) {
                    if (!inside(z, x, y)) continue;
                    const int d = depth(z, x, y);
                    if (d <= 2) {
                        // The terrace's cliff: its south face in shadow, the rest bare rock.
                        const bool face = !inside(z, x, y + 1) || !inside(z, x, y + 2);
                        put(z, x, y, face ? Terrain::DARK_WALL : Terrain::WALL);
                    } else {
                        const double n = value_noise(seed + 66 + static_cast<std::uint32_t>(z), x, y, 6);
                        const Terrain ground =
                            n > 0.72 && z < 3 ? Terrain::GRASS : (n < 0.22 ? Terrain::DIRT : Terrain::STONE);
                        put(z, x, y, ground, 67 + static_cast<std::uint32_t>(z));
                    }
                    b.weather(z, x, y, 2);
                    b.zone(z, x, y, "LOCATION_ATRA_DWARF_CITY", "LOCATION_ATRA_DWARF_CITY_DESC");
                }
            }
        }
        terrace_houses(1);
        terrace_houses(2);
        // Halls under the mountain, doors towards the avenues.
        const int halls[][4] = {{200, 20, 214, 38}, {230, 20, 244, 38}, {200, 54, 214, 70}, {230, 54, 244, 70}};
        for (const auto& h : halls) {
            for (int y = h[1]; y <= h[3]; ++y)
                for (int x = h[0]; x <= h[2]; ++x) {
                    if (!inside(0, x, y) || rim(0, x, y)) continue;
                    const bool wall = x == h[0] || x == h[2] || y == h[1] || y == h[3];
                    put(0, x, y, wall ? Terrain::BRICK : Terrain::PLANKS);
                    if (!wall && (x - h[0]) % 5 == 0 && (y - h[1]) % 5 == 0) b.tile(LAMPS, 0, x, y, LAMP);
                }
            const int door_x = h[0] < 222 ? h[2] : h[0];
            put(0, door_x, (h[1] + h[3]) / 2, Terrain::PLANKS);
        }
        // Roads on the terraces from stair to stair.
        auto cobble = [&](int z, int x0, int y0, int x1, int y1) {
            for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
                for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
                    if (depth(z, x, y) >= 3) put(z, x, y, Terrain::COBBLE);
        };
        cobble(1, 221, 45, 223, 68);
        cobble(2, 217, 31, 221, 46);
        cobble(3, 216, 12, 219, 31);
        for (int y = GREAT_Y0; y <= GREAT_Y1; ++y)
            for (int x = GREAT_X0; x <= GREAT_X1; ++x)
                if (depth(2, x, y) >= 3) put(2, x, y, (x + y) % 2 ? Terrain::COBBLE : Terrain::PLANKS);
        for (int y = ROOF_Y0; y <= ROOF_Y1; ++y)
            for (int x = ROOF_X0; x <= ROOF_X1; ++x) {
                put(3, x, y, Terrain::PLANKS);
                put(4, x, y, Terrain::ROOF_SLATE);
            }
        for (int y = 50; y <= 66; y += 8) b.tile(LAMPS, 1, 224, y, LAMP), b.tile(LAMPS, 1, 220, y + 4, LAMP);
        for (int y = 33; y <= 43; y += 5) b.tile(LAMPS, 2, 222, y, LAMP);
        for (int x = GREAT_X0 + 2; x < GREAT_X1; x += 6) b.tile(LAMPS, 2, x, GREAT_Y0 + 1, LAMP);
        for (int x = ROOF_X0 + 1; x < ROOF_X1; x += 4) b.tile(LAMPS, 3, x, ROOF_Y0 + 1, LAMP);
        for (const Flight& f : FLIGHTS) {
            // The landing and the cells round both stairs stay open road.
            cobble(f.z, f.x - 1, f.y - 1, f.x + 1, f.y + 2);
            cobble(f.z + 1, f.x - 1, f.y - 1, f.x + 1, f.y + 2);
            stairs(b, f.z, f.x, f.y, +1);
            stairs(b, f.z + 1, f.x, f.y + 1, -1);
        }
    }

    void hut(int x0, int y0, int x1, int y1, int door_x) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const bool wall = x == x0 || x == x1 || y == y0 || y == y1;
                put(0, x, y, wall ? Terrain::BRICK : Terrain::PLANKS);
                if (wall && y == y1) b.sort_line(G, 0, x, y, 16);
                put(1, x, y, Terrain::ROOF_SLATE);
            }
        put(0, door_x, y1, Terrain::PLANKS);
    }

    // The second dwarf town: a ring wall in the rock, a pillared great hall to the north,
    // a square with a forge, houses, and the two ways down into the dungeons.
    void deep_town() {
        for (int y = DEEP_Y0; y < DEEP_Y1; ++y)
            for (int x = DEEP_X0; x < DEEP_X1 + 4; ++x) {
                if (!in_town(x, y)) continue;
                const bool gate = std::abs(x - 316) <= 2 && y > 70;
                if (!in_town(x, y, 0.94) && !gate)
                    put(0, x, y, Terrain::DARK_WALL);
                else
                    put(0, x, y, value_noise(seed + 70, x, y, 6) > 0.6 ? Terrain::COBBLE : Terrain::STONE, 71);
                b.zone(0, x, y, "LOCATION_ATRA_DEEP_TOWN", "LOCATION_ATRA_DEEP_TOWN_DESC");
            }
        for (int y = 44; y < 80; ++y)
            for (int x = 314; x <= 318; ++x) put(0, x, y, Terrain::COBBLE);
        // The great hall: pillars in rows, a roof over its north aisle and its sides.
        for (int y = 12; y <= 30; ++y)
            for (int x = 306; x <= 330; ++x) {
                const bool wall = x == 306 || x == 330 || y == 12 || y == 30;
                const bool pillar = (x - 306) % 4 == 2 && (y - 12) % 4 == 2;
                put(0, x, y, wall || pillar ? Terrain::DARK_WALL : ((x + y) % 3 ? Terrain::COBBLE : Terrain::STONE));
                if (!wall && !pillar && (x - 306) % 4 == 0 && (y - 12) % 4 == 0) b.tile(LAMPS, 0, x, y, LAMP);
                if (y <= 17 || x <= 310 || x >= 326) put(1, x, y, Terrain::ROOF_SLATE);
            }
        for (int x = 316; x <= 320; ++x) put(0, x, 30, Terrain::COBBLE);
        for (int y = 30; y < 44; ++y)
            for (int x = 316; x <= 320; ++x) put(0, x, y, Terrain::COBBLE);
        // The square with its forge.
        for (int y = 40; y < 56; ++y)
            for (int x = 306; x < 330; ++x)
                if (std::hypot(x - 316.5, y - 47.5) < 9) put(0, x, y, Terrain::COBBLE);
        // The forge's hearth: a pit of magma inside a brick kerb.
        for (int y = 49; y <= 52; ++y)
            for (int x = 321; x <= 324; ++x)
                put(0, x, y, y == 49 || y == 52 || x == 321 || x == 324 ? Terrain::BRICK : Terrain::MAGMA);
        b.object(0, 320, 50, CAMPFIRE);
        for (int a = 0; a < 8; ++a)
            b.tile(LAMPS, 0, 316 + static_cast<int>(std::lround(7 * std::cos(a * 0.785))),
                   47 + static_cast<int>(std::lround(7 * std::sin(a * 0.785))), LAMP);
        const int huts[][3] = {{294, 34, 298}, {294, 56, 297}, {332, 56, 335}, {300, 64, 303}, {326, 66, 329}};
        for (const auto& h : huts) hut(h[0], h[1], h[0] + 7, h[1] + 5, h[2]);
        // The ways down.
        fill(b, 0, MINES_GATE_X - 2, MINES_GATE_Y - 2, MINES_GATE_X + 3, MINES_GATE_Y + 3, Terrain::STONE, seed);
        fill(b, 0, CISTERN_GATE_X - 2, CISTERN_GATE_Y - 2, CISTERN_GATE_X + 3, CISTERN_GATE_Y + 3, Terrain::STONE,
             seed);
        stairs(b, 0, MINES_GATE_X, MINES_GATE_Y, -1);
        stairs(b, 0, CISTERN_GATE_X, CISTERN_GATE_Y, -1);
        b.tile(LAMPS, 0, MINES_GATE_X + 2, MINES_GATE_Y, LAMP);
        b.tile(LAMPS, 0, CISTERN_GATE_X - 2, CISTERN_GATE_Y, LAMP);
    }

    void dig(int z, int x, int y, Terrain kind, std::uint32_t look, const char* zone) {
        put(z, x, y, kind, look);
        b.fog(z, x, y, 30);
        b.zone(z, x, y, zone, std::string(zone) + "_DESC");
    }

    // Floors -1 and -2: solid rock with the mines and the cistern above, the crypt and
    // the forge below, each joined to its way in.
    void dungeons() {
        for (const int z : {-1, -2}) fill(b, z, DEEP_X0, DEEP_Y0, DEEP_X1, DEEP_Y1, Terrain::DARK_WALL);
        // The mines: a winding gallery round its shaft, crystals in the rock face.
        for (int y = MINES_Y - 14; y <= MINES_Y + 8; ++y)
            for (int x = MINES_X - 12; x <= MINES_X + 12; ++x) {
                const double r = std::hypot((x - MINES_X) / 11.0, (y - MINES_Y + 3) / 11.0);
                if (r > 1.0 - 0.3 * value_noise(seed + 80, x, y, 4)) continue;
                dig(-1, x, y, hash01(seed + 81, x, y) < 0.04 ? Terrain::CRYSTAL : Terrain::STONE, 82,
                    "LOCATION_ATRA_MINES");
            }
        for (int x = MINES_X - 6; x <= MINES_X + 6; ++x) put(-1, x, MINES_Y, Terrain::PLANKS);  // the cart track
        for (int y = MINES_GATE_Y; y >= MINES_Y; --y) put(-1, MINES_GATE_X, y, Terrain::STONE);
        for (int y = MINES_Y; y >= CRYPT_WAY_Y; --y) put(-1, CRYPT_WAY_X, y, Terrain::STONE);
        // The tunnel to the cistern.
        for (int x = MINES_X; x <= CISTERN_X - 8; ++x)
            for (int y = 40; y <= 41; ++y) dig(-1, x, y, Terrain::STONE, 83, "LOCATION_ATRA_MINES");
        // The cistern: walkways between four pools, pillars at their corners.
        for (int y = CISTERN_Y - 8; y <= CISTERN_Y + 8; ++y)
            for (int x = CISTERN_X - 10; x <= CISTERN_X + 10; ++x) {
                const bool pool = std::abs(x - CISTERN_X) >= 2 && std::abs(x - CISTERN_X) <= 7 &&
                                  std::abs(y - CISTERN_Y) >= 2 && std::abs(y - CISTERN_Y) <= 6;
                const bool pillar = std::abs(x - CISTERN_X) == 8 && std::abs(y - CISTERN_Y) % 4 == 0;
                dig(-1, x, y, pool ? Terrain::WATER : (pillar ? Terrain::DARK_WALL : Terrain::COBBLE), 84,
                    "LOCATION_ATRA_CISTERN");
            }
        for (int x = CISTERN_X + 10; x <= CISTERN_GATE_X; ++x) put(-1, x, CISTERN_GATE_Y, Terrain::COBBLE);
        for (int y = CISTERN_Y + 8; y <= FORGE_WAY_Y; ++y) put(-1, FORGE_WAY_X, y, Terrain::COBBLE);
        for (const auto& [x, y] : {std::pair{CISTERN_X - 9, CISTERN_Y}, std::pair{CISTERN_X + 9, CISTERN_Y},
                                   std::pair{CISTERN_X, CISTERN_Y - 7}, std::pair{MINES_X - 4, MINES_Y - 4},
                                   std::pair{MINES_X + 5, MINES_Y - 6}})
            b.tile(LAMPS, -1, x, y, LAMP);
        // The crypt: tombs in rows either side of its aisle.
        for (int y = CRYPT_Y - 7; y <= CRYPT_WAY_Y; ++y)
            for (int x = CRYPT_X - 9; x <= CRYPT_X + 9; ++x) {
                const bool tomb =
                    std::abs(x - CRYPT_X) >= 3 && (x - CRYPT_X + 9) % 4 != 0 && (y - CRYPT_Y + 7) % 4 == 1;
                dig(-2, x, y, tomb ? Terrain::DARK_WALL : Terrain::COBBLE, 85, "LOCATION_ATRA_CRYPT");
            }
        for (int y = CRYPT_Y - 6; y <= CRYPT_Y + 6; y += 4)
            b.tile(LAMPS, -2, CRYPT_X - 2, y, LAMP), b.tile(LAMPS, -2, CRYPT_X + 2, y, LAMP);
        // The forge: stone floor, a channel of magma, braziers.
        for (int y = FORGE_WAY_Y; y <= FORGE_Y - 7; ++y)
            for (int x = FORGE_WAY_X - 1; x <= FORGE_WAY_X + 1; ++x)
                dig(-2, x, y, Terrain::STONE, 86, "LOCATION_ATRA_FORGE");
        for (int y = FORGE_Y - 7; y <= FORGE_Y + 7; ++y)
            for (int x = FORGE_X - 10; x <= FORGE_X + 10; ++x) {
                const bool channel = y >= FORGE_Y + 3 && y <= FORGE_Y + 4 && std::abs(x - FORGE_X) > 1;
                dig(-2, x, y, channel ? Terrain::MAGMA : Terrain::STONE, 87, "LOCATION_ATRA_FORGE");
            }
        b.object(-2, FORGE_X - 5, FORGE_Y - 2, CAMPFIRE);
        b.object(-2, FORGE_X + 5, FORGE_Y - 2, CAMPFIRE);
        b.object(-1, MINES_X + 3, MINES_Y - 8, CRATE);
        // Stairs: each way down lands on a way back up on the same cell.
        stairs(b, -1, MINES_GATE_X, MINES_GATE_Y, +1);
        stairs(b, -1, CISTERN_GATE_X, CISTERN_GATE_Y, +1);
        stairs(b, -1, CRYPT_WAY_X, CRYPT_WAY_Y, -1);
        stairs(b, -2, CRYPT_WAY_X, CRYPT_WAY_Y, +1);
        stairs(b, -1, FORGE_WAY_X, FORGE_WAY_Y, -1);
        stairs(b, -2, FORGE_WAY_X, FORGE_WAY_Y, +1);
    }
};

}  // namespace

void paint_mountains(MapBuilder& b, std::uint32_t seed) {
    Mountains m{b, seed};
    m.slopes();
    m.dwarf_city();
    m.deep_town();
    m.dungeons();
}

}  // namespace content::gpt_atra_parts
