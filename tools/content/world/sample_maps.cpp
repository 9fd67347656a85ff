#include "tools/content/world/sample_maps.h"

#include <cmath>

#include "tools/content/world/map_paint.h"
#include "tools/content/world/pixel_art.h"
#include "tools/content/world/sample_objects.h"
#include "tools/content/world/terrain_edges.h"

namespace content {

namespace {

using namespace object_ids;
using namespace paint;
constexpr const char* G = MapBuilder::GROUND;
constexpr const char* O1 = MapBuilder::OVERLAY;
constexpr const char* O2 = MapBuilder::OVERLAY2;

bool is_kind(const MapBuilder& b, int z, int x, int y, const char* category) {
    return paint::is_category(b, z, x, y, category);
}

// Grass fringes reach over every non-grass, walkable ground next to grass.
void fringes(MapBuilder& b, int z, int x0, int y0, int x1, int y1) {
    const std::pair<int, int> dirs[] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    const Overlay fringe[] = {Overlay::FRINGE_N, Overlay::FRINGE_E, Overlay::FRINGE_S, Overlay::FRINGE_W};
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (is_kind(b, z, x, y, "grass") || !(is_kind(b, z, x, y, "sand") || is_kind(b, z, x, y, "dirt"))) continue;
            const char* layers[] = {O1, O2};
            int used = 0;
            for (int d = 0; d < 4 && used < 2; ++d) {
                if (is_kind(b, z, x + dirs[d].first, y + dirs[d].second, "grass"))
                    b.tile(layers[used++], z, x, y, TerrainTiles::overlay(fringe[d]));
            }
        }
    }
}

// A building of brick walls with a floor, its door on the south side at door_x.
void house(MapBuilder& b, int z, int x0, int y0, int x1, int y1, int door_x, Terrain floor, Terrain walls) {
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const bool edge = x == x0 || x == x1 || y == y0 || y == y1;
            b.tile(G, z, x, y, TerrainTiles::tile(edge ? walls : floor, variant(9, x, y)));
            // Walls are drawn with the characters in front of them sorted by their foot.
            if (edge && y == y1) b.sort_line(G, z, x, y, 16);
        }
    }
    if (door_x >= 0) b.tile(G, z, door_x, y1, TerrainTiles::tile(floor));
}

MapBuilder radezedore() {
    MapBuilder b;
    // Floor 0: a meadow from x -32 to 63 with a river on the west, a village house, a forest.
    meadow(b, 0, -32, 0, 64, 64, 11);
    for (int y = 0; y < 64; ++y) {
        const double centre = -14 + 3 * std::sin(y / 8.0);
        for (int x = -32; x < 0; ++x) {
            const double d = std::abs(x + 0.5 - centre);
            if (d < 1.5) b.tile(G, 0, x, y, TerrainTiles::tile(Terrain::DEEP_WATER));
            else if (d < 3.5) b.tile(G, 0, x, y, TerrainTiles::tile(Terrain::WATER));
            else if (d < 5.5 + value_noise(12, x, y, 4) * 2) b.tile(G, 0, x, y, TerrainTiles::tile(Terrain::SAND, variant(12, x, y)));
            if (d < 6) b.fog(0, x, y, 35);      // mist over the water
            if (x < -20) b.weather(0, x, y, 1);  // rain on the far bank
        }
    }
    // A road from the river to the village, crossing on a bridge of cobbles.
    for (int x = -24; x < 60; ++x) {
        for (int y = 29; y <= 31; ++y) {
            const bool bridge = x < -6;
            b.tile(G, 0, x, y, TerrainTiles::tile(bridge ? Terrain::COBBLE : (y == 30 ? Terrain::COBBLE : Terrain::PATH)));
            if (!bridge && y != 30 && hash01(13, x, y) < 0.2) b.tile(O2, 0, x, y, TerrainTiles::overlay(Overlay::PEBBLES));
        }
    }
    // A dirt square before the house, with the campfire.
    for (int y = 19; y < 29; ++y)
        for (int x = 34; x < 48; ++x) b.tile(G, 0, x, y, TerrainTiles::tile(Terrain::DIRT, variant(14, x, y)));
    fringes(b, 0, -32, 0, 64, 64);
    house(b, 0, 36, 8, 46, 16, 41, Terrain::PLANKS, Terrain::BRICK);
    b.object(0, 41, 16, DOOR);
    b.object(0, 41, 17, RUG);
    b.object(0, 38, 14, TABLE);
    b.object(0, 44, 10, CRATE);
    stairs(b, 0, 44, 13, +1);
    b.object(0, 40, 23, CAMPFIRE);
    b.manual_collision(0, 40, 23, 1);
    // A garden wall east of the house with an open doorway.
    for (int y = 18; y < 28; y += 1) b.object(0, 50, y, STONE_WALL);
    b.object(0, 52, 18, WALL_SECTION);
    b.object(0, 55, 18, DOORWAY);
    b.manual_collision(0, 55, 18, 0);  // the doorway's middle stays open
    for (int y = 18; y < 28; ++y) b.manual_collision(0, 50, y, 1);
    // Trees in the north-east and along the south, bushes between them.
    for (int y = 2; y < 62; y += 3) {
        for (int x = -2; x < 62; x += 3) {
            const bool clear = (x >= 33 && x <= 49 && y >= 6 && y <= 29) || (y >= 27 && y <= 33) || x >= 49;
            if (clear) continue;
            const double n = value_noise(15, x, y, 10);
            const int jx = x + static_cast<int>(hash32(16, x, y) % 2);
            const int jy = y + static_cast<int>(hash32(17, x, y) % 2);
            if (n > 0.6) b.object(0, jx, jy, hash01(18, x, y) < 0.5 ? OAK : PINE);
            else if (n > 0.52) b.object(0, jx, jy, BUSH);
        }
    }
    // The river falls from rocks at its northern end.
    b.object(0, -15, 2, WATERFALL);
    zone_rect(b, 0, 33, 6, 50, 29, "Radezedore", "The village by the river");
    zone_rect(b, 0, -20, 0, -8, 64, "Misty River", "Cold water, warm mist");
    zone_rect(b, 0, 0, 0, 30, 26, "Old Forest", "");

    // Floor 1: the house's upper storey; floor 2: its roof terrace with a lookout fire.
    house(b, 1, 36, 8, 46, 16, -1, Terrain::PLANKS, Terrain::BRICK);
    stairs(b, 1, 44, 13, -1);
    stairs(b, 1, 38, 10, +1);
    b.object(1, 42, 12, TABLE);
    zone_rect(b, 1, 37, 9, 46, 16, "Radezedore Loft", "");
    fill(b, 2, 37, 9, 41, 13, Terrain::STONE, 19);
    stairs(b, 2, 38, 10, -1);
    b.object(2, 39, 12, CAMPFIRE);
    b.weather(2, 39, 11, 3);  // the terrace catches the storms
    zone_rect(b, 2, 37, 9, 41, 13, "Radezedore Lookout", "The wind never rests here");
    return b;
}

MapBuilder olimp() {
    MapBuilder b;
    // Floor 0: foothills of stone and sand around a meadow, two chunks wide.
    meadow(b, 0, 0, 0, 64, 32, 21);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            const double n = value_noise(22, x, y, 9);
            if (n > 0.62) b.tile(G, 0, x, y, TerrainTiles::tile(Terrain::STONE, variant(22, x, y)));
            else if (n > 0.55) b.tile(G, 0, x, y, TerrainTiles::tile(Terrain::SAND, variant(22, x, y)));
            b.weather(0, x, y, 2);  // snow
        }
    fringes(b, 0, 0, 0, 64, 32);
    for (int x = 4; x < 60; x += 7) b.object(0, x, 3 + (x % 3), PINE);
    stairs(b, 0, 30, 16, +1);
    for (int x = 26; x < 36; ++x) b.manual_collision(0, x, 12, 1);  // the cliff foot north of the stairs
    zone_rect(b, 0, 0, 0, 64, 32, "Olimp Foothills", "Snow lies on the stones");
    // Floor 1: a cobbled terrace; floor 2: the crater with magma.
    fill(b, 1, 20, 8, 44, 26, Terrain::COBBLE);
    stairs(b, 1, 31, 16, -1);
    stairs(b, 1, 40, 20, +1);
    b.object(1, 24, 12, CAMPFIRE);
    zone_rect(b, 1, 20, 8, 44, 26, "Olimp Terrace", "");
    fill(b, 2, 30, 12, 46, 28, Terrain::STONE, 23);
    fill(b, 2, 35, 16, 41, 22, Terrain::MAGMA);
    b.tile(G, 2, 32, 14, TerrainTiles::tile(Terrain::CRYSTAL));
    stairs(b, 2, 41, 20, -1);
    for (int y = 12; y < 28; ++y)
        for (int x = 30; x < 46; ++x) {
            b.weather(2, x, y, 3);
            if (x >= 34 && x <= 42 && y >= 15 && y <= 23) b.fog(2, x, y, 50);  // smoke over the crater
        }
    zone_rect(b, 2, 30, 12, 46, 28, "Olimp Summit", "Fire sleeps beneath the snow");
    return b;
}

MapBuilder bigdungeon() {
    MapBuilder b;
    // Floor 0: a clearing with the way down.
    meadow(b, 0, 0, 0, 32, 32, 31);
    fill(b, 0, 13, 13, 19, 19, Terrain::STONE, 31);
    b.tile(G, 0, 16, 16, TerrainTiles::tile(Terrain::HOLE_DOWN));
    b.transition(0, 16, 16, -1);
    fringes(b, 0, 0, 0, 32, 32);
    for (int i = 0; i < 10; ++i) b.object(0, 2 + i * 3, 3 + (i % 2) * 24, i % 2 ? OAK : PINE);
    zone_rect(b, 0, 10, 10, 22, 22, "Dungeon Gate", "A cold draught rises from below");
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) b.weather(0, x, y, 1);  // rain over the clearing
    // Floor -1: halls of dark walls over two chunks, a magma channel, painted fog.
    fill(b, -1, 0, 0, 64, 32, Terrain::DARK_WALL);
    fill(b, -1, 2, 2, 30, 30, Terrain::STONE, 32);
    fill(b, -1, 34, 2, 62, 30, Terrain::STONE, 33);
    fill(b, -1, 30, 14, 34, 18, Terrain::STONE, 34);  // the passage between the halls
    fill(b, -1, 44, 2, 47, 30, Terrain::MAGMA);
    fill(b, -1, 44, 14, 47, 17, Terrain::COBBLE);  // a bridge over it
    for (int y = 3; y < 29; y += 6) b.tile(G, -1, 4, y, TerrainTiles::tile(Terrain::CRYSTAL));
    b.tile(G, -1, 16, 16, TerrainTiles::tile(Terrain::STAIRS_UP));
    b.transition(-1, 16, 16, +1);
    stairs(b, -1, 58, 16, -1);
    for (int y = 2; y < 30; ++y)
        for (int x = 2; x < 30; ++x) {
            if (hash01(35, x, y) < 0.06) b.tile(O1, -1, x, y, TerrainTiles::overlay(Overlay::CRACKS));
            if (x > 20 && value_noise(36, x, y, 5) > 0.6) b.tile(MapBuilder::MANUAL_FOG, -1, x, y, TerrainTiles::overlay(Overlay::MOSS));
            b.fog(-1, x, y, 20);
        }
    for (int y = 20; y < 28; ++y) b.manual_collision(-1, 10, y, 1);  // a rubble line painted blocked
    b.object(-1, 8, 8, CRATE);
    b.object(-1, 12, 8, CAMPFIRE);
    zone_rect(b, -1, 2, 2, 30, 30, "Hall of Echoes", "");
    zone_rect(b, -1, 34, 2, 62, 30, "Magma Halls", "The floor is warm to the touch");
    // Floor -2: the deepest chamber.
    fill(b, -2, 32, 0, 64, 32, Terrain::DARK_WALL);
    fill(b, -2, 36, 4, 60, 28, Terrain::STONE, 37);
    stairs(b, -2, 58, 16, +1);
    for (int y = 8; y < 24; y += 5) b.tile(G, -2, 40, y, TerrainTiles::tile(Terrain::CRYSTAL));
    for (int y = 4; y < 28; ++y)
        for (int x = 36; x < 60; ++x) b.fog(-2, x, y, 60);
    zone_rect(b, -2, 36, 4, 60, 28, "Deep Chamber", "Something waits in the dark");
    return b;
}

}  // namespace

std::vector<SampleMap> sample_maps() {
    std::vector<SampleMap> maps;
    maps.push_back({"radezedore", radezedore()});
    maps.push_back({"olimp", olimp()});
    maps.push_back({"bigdungeon", bigdungeon()});
    for (SampleMap& map : maps) TerrainEdges::paint_walls(map.builder);
    return maps;
}

}  // namespace content
