#include "tools/content/world/quelmark_world.h"

#include <cmath>

#include "tools/content/world/market_objects.h"
#include "tools/content/world/quelmark_market.h"
#include "tools/content/world/quelmark_world_parts.h"
#include "tools/content/world/map_paint.h"
#include "tools/content/world/pixel_art.h"
#include "tools/content/world/sample_objects.h"
#include "tools/content/world/terrain_edges.h"
#include "tools/content/world/water_tiles.h"

namespace content {

namespace {

using namespace object_ids;
using namespace paint;
using main_map_parts::Reserved;
using main_map_parts::SIZE;
constexpr const char* G = MapBuilder::GROUND;

// The town of Quelmark around its market square.
constexpr int TOWN_X0 = 236, TOWN_Y0 = 196, TOWN_X1 = 366, TOWN_Y1 = 318;
constexpr int SQUARE_X0 = 278, SQUARE_Y0 = 238, SQUARE_X1 = 324, SQUARE_Y1 = 278;
constexpr int ROAD_Y = 258;  // the road from the west coast through the town to the hills
constexpr int ROAD_X = 300;  // the road from the northern forest to the southern shore

struct Painter {
    MapBuilder& b;
    std::uint32_t seed;
    Reserved reserved;

    // How far inside the coast a cell lies: the island is a rounded square of radius
    // 212 around the map's middle, frayed by noise, so the sea around it is at least 44
    // cells wide, wider than any view.
    [[nodiscard]] double inland(int x, int y) const {
        const double dx = std::abs(x + 0.5 - SIZE / 2.0) / 212.0, dy = std::abs(y + 0.5 - SIZE / 2.0) / 212.0;
        const double round = std::pow(std::pow(dx, 4) + std::pow(dy, 4), 0.25) * 212.0;
        return 212.0 - 26.0 * value_noise(seed + 1, x, y, 23) - round;
    }
    [[nodiscard]] double river_x(int y) const { return 150 + 16 * std::sin(y / 37.0) + 7 * std::sin(y / 13.0 + 1); }
    [[nodiscard]] bool land(int x, int y) const { return inland(x, y) > 0; }
    void ground(int x, int y, Terrain kind, std::uint32_t look = 0) {
        b.tile(G, 0, x, y, TerrainTiles::tile(kind, variant(seed + look, x, y)));
    }
    [[nodiscard]] bool is(int x, int y, const char* category) const { return is_category(b, 0, x, y, category); }

    void island() {
        for (int y = 0; y < SIZE; ++y) {
            for (int x = 0; x < SIZE; ++x) {
                const double in = inland(x, y);
                if (in <= -5) ground(x, y, Terrain::DEEP_WATER);
                else if (in <= 0) ground(x, y, Terrain::WATER);
                else if (in < 3 + 3 * value_noise(seed + 2, x, y, 6)) ground(x, y, Terrain::SAND, 3);
                else {
                    const double n = value_noise(seed + 4, x, y, 7);
                    ground(x, y, n > 0.74 ? Terrain::FLOWERS : (n < 0.15 ? Terrain::TALL_GRASS : Terrain::GRASS), 5);
                }
            }
        }
    }

    // The river Quel runs from a lake below the northern hills to the southern sea,
    // between sandy banks.
    void river() {
        const int lake_x = static_cast<int>(river_x(80)), lake_y = 80;
        for (int y = 50; y < SIZE; ++y) {
            const double centre = river_x(y);
            for (int x = static_cast<int>(centre) - 24; x < static_cast<int>(centre) + 24; ++x) {
                if (inland(x, y) < -6) continue;
                const double lake = std::hypot((x - lake_x) / 1.4, y - lake_y) - 9 - 8 * value_noise(seed + 6, x, y, 5);
                const double d = y < lake_y ? lake : std::min(lake, std::abs(x + 0.5 - centre));
                const double bank = 3.6 + 2.5 * value_noise(seed + 7, x, y, 5);
                if (d < 1.6 && y >= lake_y - 2) ground(x, y, Terrain::DEEP_WATER);
                else if (d < 3.6) ground(x, y, Terrain::WATER);
                else if (d < 3.6 + bank && land(x, y)) ground(x, y, Terrain::SAND, 8);
                else continue;
                if (d < 5) b.fog(0, x, y, 30);  // mist over the water
                if (d < 9) b.zone(0, x, y, "LOCATION_RIVER_QUEL", "LOCATION_RIVER_QUEL_DESC");
            }
        }
    }

    void road_cell(int x, int y, bool paved) {
        if (is(x, y, "water") || is(x, y, "wall")) return;
        ground(x, y, paved ? Terrain::COBBLE : Terrain::PATH);
        reserved.mark(x - 1, y - 1, x + 2, y + 2);
        if (!paved && hash01(seed + 9, x, y) < 0.12) b.tile(MapBuilder::OVERLAY2, 0, x, y, TerrainTiles::overlay(Overlay::PEBBLES));
    }

    // Roads three cells wide, winding gently; the west road crosses the river on a
    // plank bridge.
    void roads() {
        for (int x = 30; x < SIZE - 30; ++x) {
            const int wobble = static_cast<int>(std::lround(3 * std::sin(x / 29.0)));
            const bool in_town = x >= TOWN_X0 && x < TOWN_X1;
            for (int k = -1; k <= 1; ++k) {
                const int y = ROAD_Y + (in_town ? 0 : wobble) + k;
                if (!land(x, y) && !is(x, y, "water")) continue;
                const bool crossing = is(x, y, "water") && std::abs(x - river_x(y)) < 8;
                if (crossing) {
                    ground(x, y, Terrain::PLANKS);
                    b.zone(0, x, y, "LOCATION_QUEL_BRIDGE", "LOCATION_QUEL_BRIDGE_DESC");
                } else if (land(x, y)) {
                    road_cell(x, y, in_town);
                }
            }
        }
        for (int y = 30; y < SIZE - 30; ++y) {
            const int wobble = static_cast<int>(std::lround(4 * std::sin(y / 31.0 + 2)));
            const bool in_town = y >= TOWN_Y0 && y < TOWN_Y1;
            for (int k = -1; k <= 1; ++k) {
                const int x = ROAD_X + (in_town ? 0 : wobble) + k;
                if (land(x, y)) road_cell(x, y, in_town);
            }
            // Wayside fires every 24 cells light the road by night.
            if (!in_town && y % 24 == 0 && land(ROAD_X + wobble + 3, y) && is(ROAD_X + wobble + 3, y, "grass")) {
                b.object(0, ROAD_X + wobble + 3, y, CAMPFIRE);
                reserved.mark(ROAD_X + wobble + 2, y - 1, ROAD_X + wobble + 5, y + 2);
            }
        }
        for (int x = 40; x < SIZE - 40; x += 24) {
            const int y = ROAD_Y + static_cast<int>(std::lround(3 * std::sin(x / 29.0))) - 3;
            if ((x < TOWN_X0 || x >= TOWN_X1) && land(x, y) && is(x, y, "grass")) {
                b.object(0, x, y, CAMPFIRE);
                reserved.mark(x - 1, y - 1, x + 2, y + 2);
            }
        }
    }

    // Fields of wheat and ploughed soil in plots, south-west and south-east of the town.
    void fields() {
        const int plots[][4] = {{70, 300, 128, 440}, {326, 336, 420, 430}};
        for (const auto& p : plots) {
            for (int y = p[1]; y < p[3]; ++y) {
                for (int x = p[0]; x < p[2]; ++x) {
                    if (!land(x, y) || !is(x, y, "grass")) continue;
                    const int px = (x - p[0]) % 20, py = (y - p[1]) % 15;
                    if (px == 0 || py == 0) continue;  // grass balks between the plots
                    const bool wheat = hash32(seed + 10, (x - p[0]) / 20, (y - p[1]) / 15) % 3 != 0;
                    ground(x, y, wheat ? Terrain::WHEAT : Terrain::FURROWS);
                    b.zone(0, x, y, "LOCATION_QUELMARK_FIELDS", "LOCATION_QUELMARK_FIELDS_DESC");
                }
            }
            reserved.mark(p[0], p[1], p[2], p[3]);
        }
    }

    // Hills in the east: stony ground, outcrops of rock, pines.
    // Falls over a rock ledge at the lake's north shore: a cascade down the ledge and
    // three falls (straight, sideways and round a corner) landing in the pool below.
    void lake_falls() {
        const int lx = static_cast<int>(river_x(80));
        fill(b, 0, lx - 12, 59, lx + 12, 62, Terrain::WALL, seed);  // the cliff face
        fill(b, 0, lx - 12, 62, lx + 12, 64, Terrain::STONE, seed);
        fill(b, 0, lx - 12, 64, lx - 8, 71, Terrain::STONE, seed);
        for (int y = 64; y < 76; ++y)
            for (int x = lx - 8; x < lx + 10; ++x)
                if (!is(x, y, "water")) ground(x, y, Terrain::WATER);
        ground(lx - 9, 64, Terrain::WATER);
        for (int y = 59; y < 64; ++y)
            for (int x = lx; x < lx + 3; ++x) {
                const WaterTiles::Cascade kind = y == 59 ? WaterTiles::CREST : y == 63 ? WaterTiles::FOOT : WaterTiles::SHEET;
                b.tile("GroundOverlay3", 0, x, y, WaterTiles::cascade(kind));
            }
        b.object(0, lx - 3, 63, WATERFALL);
        b.object(0, lx + 4, 63, WATERFALL);
        b.object(0, lx - 9, 68, WATERFALL_SIDE);
        b.object(0, lx - 9, 63, WATERFALL_CORNER);
        reserved.mark(lx - 13, 58, lx + 13, 76);
    }

    // Where the river meets the southern sea: the last land cell down its course.
    [[nodiscard]] engine::Vector2i river_mouth() const {
        for (int y = SIZE - 1; y > SIZE / 2; --y) {
            const int x = static_cast<int>(river_x(y));
            if (inland(x, y) > 0.0) return {x, y - 2};
        }
        return {static_cast<int>(river_x(SIZE / 2)), SIZE / 2};
    }
    [[nodiscard]] engine::Value review_spots(const main_map_parts::Cave& cave) const {
        const engine::Vector2i mouth = river_mouth();
        const int lake_x = static_cast<int>(river_x(80));
        auto spot = [](const char* name, int x, int y, int z) {
            return engine::Value{{"name", name}, {"x", x}, {"y", y}, {"z", z}};
        };
        engine::Value spots = engine::Value::array();
        spots.push_back(spot("harbour", mouth.x, mouth.y, 0));
        spots.push_back(spot("town", 300, 250, 0));
        // The first house of the north side and the square before its door.
        engine::Value inside = spot("house-inside", 249, 216, 0);
        inside["inside"] = {249, 216};
        spots.push_back(inside);
        engine::Value outside = spot("house-outside", 249, 226, 0);
        outside["inside"] = {249, 216};
        spots.push_back(outside);
        spots.push_back(spot("river", 141, 230, 0));
        spots.push_back(spot("hills-rain", 440, 180, 0));
        spots.push_back(spot("lake-falls", lake_x, 68, 0));
        spots.push_back(spot("lake", lake_x, 80, 0));
        spots.push_back(spot("cave-magma", cave.magma_x, cave.magma_y, -1));
        return {{"map", MainMap::NAME}, {"spots", spots}};
    }

    void hills() {
        for (int y = 70; y < 230; ++y) {
            for (int x = 380; x < SIZE; ++x) {
                if (!land(x, y) || !is(x, y, "grass")) continue;
                const double n = value_noise(seed + 11, x, y, 9);
                if (n > 0.58) ground(x, y, Terrain::STONE, 12);
                else if (n > 0.5) ground(x, y, Terrain::DIRT, 13);
                if (value_noise(seed + 14, x, y, 4) > 0.8 && !reserved.at(x, y)) ground(x, y, Terrain::WALL);
                b.zone(0, x, y, "LOCATION_GREY_HILLS", "LOCATION_GREY_HILLS_DESC");
                b.weather(0, x, y, n > 0.58 ? 2 : 1);  // rain drifts over the hills, snow lies on the stony tops
                if (x % 4 == 0 && y % 4 == 0 && value_noise(seed + 15, x, y, 11) > 0.55 && is(x, y, "grass") &&
                    !reserved.at(x, y))
                    b.object(0, x + static_cast<int>(hash32(seed + 16, x, y) % 2), y, PINE);
            }
        }
    }

    // Rain over the town (the roofs keep the houses dry) and storms off the south
    // coast around the harbour.
    void town_and_coast_weather() {
        for (int y = TOWN_Y0; y < TOWN_Y1; ++y)
            for (int x = TOWN_X0; x < TOWN_X1; ++x) b.weather(0, x, y, 1);
        const engine::Vector2i mouth = river_mouth();
        for (int y = mouth.y - 24; y < SIZE; ++y)
            for (int x = mouth.x - 48; x < mouth.x + 48; ++x)
                if (x >= 0 && x < SIZE && y >= 0 && inland(x, y) < 10) b.weather(0, x, y, 3);
    }

    // A house of brick with its door towards the square, an upper storey reached by
    // stairs and a roof over both.
    void house(int x0, int y0, int x1, int y1, bool door_south, int index, bool open_front = false) {
        const int door_x = (x0 + x1) / 2;
        const int door_y = door_south ? y1 : y0;
        const Terrain roof = index % 3 == 0 ? Terrain::ROOF_SLATE : Terrain::ROOF;
        for (int z = 0; z <= 1; ++z) {
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    const bool wall = x == x0 || x == x1 || y == y0 || y == y1;
                    b.tile(G, z, x, y, TerrainTiles::tile(wall ? Terrain::BRICK : Terrain::PLANKS));
                    if (wall && y == y1) b.sort_line(G, z, x, y, 16);  // characters in front sort by their foot
                }
            }
            zone_rect(b, z, x0, y0, x1 + 1, y1 + 1, "LOCATION_QUELMARK", "LOCATION_QUELMARK_DESC");
        }
        b.tile(G, 0, door_x, door_y, TerrainTiles::tile(Terrain::PLANKS));
        const int sx = door_x < x1 - 2 ? x1 - 1 : x0 + 1;
        const int sy = door_south ? y0 + 1 : y1 - 1;
        stairs(b, 0, sx, sy, +1);
        stairs(b, 1, sx, sy, -1);
        // Furniture away from the door and the stairs.
        b.object(0, x0 + 2, door_south ? y0 + 3 : y1 - 2, TABLE);
        b.object(0, x0 + 1, door_south ? y1 - 1 : y0 + 1, CRATE);
        b.object(0, door_x, door_south ? y1 - 1 : y0 + 1, RUG);
        b.object(1, x0 + 2, door_south ? y1 - 2 : y0 + 2, TABLE);
        if (index % 2 == 0) b.object(1, x1 - 1, door_south ? y1 - 1 : y0 + 1, CRATE);
        if (index == 0) b.object(0, x1 - 2, y0 + 3, DEPOT_CHEST);  // the town's depot, by the review spot inside
        fill(b, 2, x0, y0, x1 + 1, y1 + (open_front ? 0 : 1), roof);  // an open front shows below the eaves
        reserved.mark(x0 - 2, y0 - 2, x1 + 3, y1 + 3);
    }

    // The fronts of a house whose door faces south, on its south wall below the eaves:
    // windows two cells wide, the open doorway over its door. They stand on the upper
    // storey's wall, which covers the ground floor's from outside.
    void fronts(int x0, int x1, int y1) {
        const int door_x = (x0 + x1) / 2;
        b.object(1, door_x, y1, HOUSE_DOOR);
        for (int x = x0; x + 1 <= x1;) {
            if (x == door_x || x + 1 == door_x) {
                x = door_x + 1;
                continue;
            }
            b.object(1, x, y1, HOUSE_WINDOW);
            x += 2;
        }
    }

    // A ring of houses round the market square, on cobbles from the lanes to the square,
    // leaving the roads through it open: a row along the north and the south side, two
    // houses each side of the road on the west and the east.
    void square_houses(int& index) {
        fill(b, 0, 263, 227, 338, 288, Terrain::COBBLE);
        for (const auto& [x0, x1] : {std::pair{279, 286}, std::pair{288, 295}, std::pair{305, 312}, std::pair{314, 321}}) {
            house(x0, 229, x1, 236, true, index++, true);
            fronts(x0, x1, 236);
            house(x0, 280, x1, 286, false, index++);
        }
        for (const auto& [y0, y1] : {std::pair{238, 245}, std::pair{247, 254}, std::pair{261, 268}, std::pair{270, 277}}) {
            for (const int x0 : {266, 327}) {
                house(x0, y0, x0 + 9, y1, true, index++, true);
                fronts(x0, x0 + 9, y1);
            }
        }
    }

    void town() {
        fill(b, 0, SQUARE_X0, SQUARE_Y0, SQUARE_X1, SQUARE_Y1, Terrain::COBBLE);
        // Twelve houses: four on the north and south sides, two on the west and east.
        int index = 0;
        for (int i = 0; i < 4; ++i) {
            const int x0 = 244 + i * 30 + (i >= 2 ? 6 : 0);
            house(x0, 210 + (i % 2) * 3, x0 + 10, 220 + (i % 2) * 3, true, index++);
            house(x0, 294 - (i % 2) * 2, x0 + 11, 302 - (i % 2) * 2, false, index++);
        }
        for (int i = 0; i < 2; ++i) {
            house(244, 234 + i * 30, 254, 242 + i * 30, true, index++);
            house(346, 232 + i * 32, 357, 241 + i * 32, true, index++);
        }
        // Cobbled lanes from the square to each door row.
        for (int x = 246; x < 362; ++x) {
            road_cell(x, 226, true);
            road_cell(x, 288, true);
        }
        for (int y = 226; y <= 288; ++y) {
            road_cell(262, y, true);
            road_cell(338, y, true);
        }
        square_houses(index);
        const main_map_parts::MarketSquare square{SQUARE_X0, SQUARE_Y0, SQUARE_X1, SQUARE_Y1,
                                                  ROAD_X,    ROAD_Y,    MainMap::SPAWN_X, MainMap::SPAWN_Y};
        for (const auto& piece : main_map_parts::market_pieces(square)) b.object(0, piece.x, piece.y, piece.id);
        // Lanterns (small fires) along the lanes.
        for (int x = 250; x < 360; x += 14) {
            b.object(0, x, 224, CAMPFIRE);
            b.object(0, x, 290, CAMPFIRE);
        }
        b.object(0, MainMap::NOTICE_BOARD_X, MainMap::NOTICE_BOARD_Y, NOTICE_BOARD);  // by the spawn, where everyone passes
        zone_rect(b, 0, SQUARE_X0, SQUARE_Y0, SQUARE_X1, SQUARE_Y1, "LOCATION_QUELMARK_MARKET",
                    "LOCATION_QUELMARK_MARKET_DESC");
        for (int y = TOWN_Y0; y < TOWN_Y1; ++y)
            for (int x = TOWN_X0; x < TOWN_X1; ++x)
                if (!(x >= SQUARE_X0 && x < SQUARE_X1 && y >= SQUARE_Y0 && y < SQUARE_Y1))
                    b.zone(0, x, y, "LOCATION_QUELMARK", "LOCATION_QUELMARK_DESC");
        reserved.mark(TOWN_X0, TOWN_Y0, TOWN_X1, TOWN_Y1);
    }

    // Trees by the thousand in the forests, a few in the meadows, bushes between.
    void woods() {
        auto forest = [this](int x, int y) {
            const bool north = x > 170 && x < 420 && y > 56 && y < 186;
            const bool west = x > 48 && x < 136 && y > 96 && y < 290;
            return (north || west) && value_noise(seed + 18, x, y, 17) > 0.3;
        };
        for (int y = 0; y < SIZE; y += 3) {
            for (int x = 0; x < SIZE; x += 3) {
                const int jx = x + static_cast<int>(hash32(seed + 19, x, y) % 2);
                const int jy = y + static_cast<int>(hash32(seed + 20, x, y) % 2);
                if (reserved.at(jx, jy) || !is(jx, jy, "grass") || !land(jx, jy)) continue;
                const bool dense = forest(jx, jy);
                const double r = hash01(seed + 21, x, y);
                if (dense) {
                    if (r < 0.72) b.object(0, jx, jy, hash01(seed + 22, x, y) < 0.55 ? OAK : PINE);
                    else if (r < 0.86) b.object(0, jx, jy, BUSH);
                } else if (r < 0.05) {
                    b.object(0, jx, jy, OAK);
                } else if (r < 0.09) {
                    b.object(0, jx, jy, BUSH);
                }
            }
        }
        // The zone covers the forests' every cell, not just the trees'.
        for (int y = 56; y < 290; ++y)
            for (int x = 48; x < 420; ++x)
                if (forest(x, y) && is(x, y, "grass") && !reserved.at(x, y))
                    b.zone(0, x, y, "LOCATION_WHISPERING_WOOD", "LOCATION_WHISPERING_WOOD_DESC");
    }

    // Ground items the world lays out: goods at the market, herbs in the wood, ore in the caves.
    [[nodiscard]] engine::Value ground_items(const main_map_parts::Cave& cave) const {
        engine::Value items = engine::Value::array();
        auto add = [&items](const char* item, int x, int y, int z, int count) {
            items.push_back({{"item", item}, {"x", x}, {"y", y}, {"z", z}, {"count", count}});
        };
        const char* market[] = {"health_potion", "mana_potion", "torch", "leather_cap", "herb_pouch", "fishing_rod"};
        for (int i = 0; i < 24; ++i)
            add(market[i % 6], SQUARE_X0 + 3 + (i % 8) * 5, SQUARE_Y0 + 3 + (i / 8) * 12, 0, 1 + i % 3);
        const auto objects = main_map_parts::object_collision_cells(b);
        int placed = 0;
        for (int y = 60; y < 290 && placed < 60; y += 7) {
            for (int x = 50; x < 420 && placed < 60; x += 11) {
                if (hash01(seed + 23, x, y) > 0.3 || !is(x, y, "grass") || main_map_parts::blocked(b, objects, 0, x, y))
                    continue;
                add(placed % 3 ? "herb_pouch" : "hunting_arrows", x, y, 0, 1);
                ++placed;
            }
        }
        const char* ores[] = {"ruby_shard", "sapphire_shard", "pickaxe"};
        int ore = 0;
        for (int y = cave.entrance_y - 40; y < cave.entrance_y + 40; y += 5)
            for (int x = cave.entrance_x - 44; x < cave.entrance_x + 30; x += 6)
                if (is_category(b, -1, x, y, "stone") && !main_map_parts::blocked(b, objects, -1, x, y) &&
                    hash01(seed + 24, x, y) < 0.35)
                    add(ores[ore++ % 3], x, y, -1, 1);
        return items;
    }
};

const std::vector<std::vector<std::string>> ZONE_TEXTS = {
    {"LOCATION_QUELMARK", "Quelmark", "Quelmark"},
    {"LOCATION_QUELMARK_DESC", "Miasto nad rzeką Quel", "The town on the river Quel"},
    {"LOCATION_QUELMARK_MARKET", "Targ w Quelmarku", "Quelmark Market"},
    {"LOCATION_QUELMARK_MARKET_DESC", "Kupcy wołają spod straganów", "Merchants call from their stalls"},
    {"LOCATION_RIVER_QUEL", "Rzeka Quel", "River Quel"},
    {"LOCATION_RIVER_QUEL_DESC", "Zimna woda płynie do morza", "Cold water runs to the sea"},
    {"LOCATION_QUEL_BRIDGE", "Most na Quel", "Quel Bridge"},
    {"LOCATION_QUEL_BRIDGE_DESC", "Deski skrzypią pod stopami", "The planks creak underfoot"},
    {"LOCATION_WHISPERING_WOOD", "Szepczący Las", "Whispering Wood"},
    {"LOCATION_WHISPERING_WOOD_DESC", "Wiatr szumi w koronach drzew", "The wind murmurs in the crowns"},
    {"LOCATION_QUELMARK_FIELDS", "Pola Quelmarku", "Quelmark Fields"},
    {"LOCATION_QUELMARK_FIELDS_DESC", "Zboże dojrzewa w słońcu", "The wheat ripens in the sun"},
    {"LOCATION_GREY_HILLS", "Szare Wzgórza", "Grey Hills"},
    {"LOCATION_GREY_HILLS_DESC", "Kamienie i sosny aż po horyzont", "Stones and pines to the horizon"},
    {"LOCATION_QUELMARK_CAVES", "Jaskinie pod Wzgórzami", "Caves under the Hills"},
    {"LOCATION_QUELMARK_CAVES_DESC", "Kryształy świecą w ciemności", "Crystals glow in the dark"},
    {"LOCATION_DEEP_HOLLOW", "Głęboka Pieczara", "Deep Hollow"},
    {"LOCATION_DEEP_HOLLOW_DESC", "Coś czeka w ciemności", "Something waits in the dark"},
};

}  // namespace

MainMap main_map(std::uint32_t seed) {
    MainMap map;
    Painter p{map.builder, seed * 1000003u, {}};
    p.island();
    p.river();
    p.roads();
    p.town();
    p.fields();
    p.lake_falls();  // before the woods, whose trees keep off its reserved ledge
    p.reserved.mark(main_map_parts::CAVE_X - 4, main_map_parts::CAVE_Y - 4, main_map_parts::CAVE_X + 5,
                    main_map_parts::CAVE_Y + 5);
    fill(map.builder, 0, main_map_parts::CAVE_X - 2, main_map_parts::CAVE_Y - 2, main_map_parts::CAVE_X + 3,
         main_map_parts::CAVE_Y + 3, Terrain::STONE, p.seed);
    p.hills();
    p.town_and_coast_weather();
    const main_map_parts::Cave cave = main_map_parts::paint_caves(map.builder, p.seed);
    p.woods();
    TerrainEdges::paint(map.builder, 0, 0, 0, SIZE, SIZE);
    // The river's and the lake's banks: water reaching a few ragged pixels over the sand,
    // in place of the sand reaching over the water.
    WaterTiles::paint_edges(map.builder, 0, 0, 40, SIZE, SIZE, [&p](int x, int y) {
        return std::abs(x - p.river_x(y)) < 30;
    });
    TerrainEdges::paint_walls(map.builder);  // over the banks' water: a wall's foot stands on top
    main_map_parts::close_pockets(map.builder, MainMap::SPAWN_X, MainMap::SPAWN_Y, MainMap::SPAWN_Z);
    map.info = {{"name", MainMap::NAME},
                {"map_id", MainMap::MAP_ID},
                {"spawn", {{"x", MainMap::SPAWN_X}, {"y", MainMap::SPAWN_Y}, {"z", MainMap::SPAWN_Z}}},
                {"ground_items", p.ground_items(cave)}};
    map.texts = ZONE_TEXTS;
    map.review_spots = p.review_spots(cave);
    return map;
}

}  // namespace content
