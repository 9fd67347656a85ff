// The packaged main map read back through the map reader: made the same way every
// time, every open cell walkable to from the spawn, no view from an open cell reaching
// past the painted world, its places named in both languages, and the content a
// player expects to find.

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "engine/i18n/Csv.h"
#include "engine/io/Files.h"
#include "src/world/map_chunk.h"
#include "src/world/sprite_object_def.h"
#include "tools/content/world/quelmark_world.h"
#include "tools/content/world/sample_objects.h"

namespace {

namespace fs = std::filesystem;
using game::MapChunk;

const fs::path ROOT = SOURCE_ROOT;
constexpr int FLOORS = 5;     // -2 .. 2
constexpr int MIN_FLOOR = -2;
// Half the widest view the client shows (a 1280 × 720 window at zoom 0.5), in cells.
constexpr int VIEW_HALF_W = 40, VIEW_HALF_H = 23;

// Every floor of the map as cells: painted ground, blocked, ways up and down.
struct Floors {
    // Cells along one side; each floor is a square of size × size cells.
    int size = 0;
    // One byte per cell for all floors in a single run, floor -2 first; both are indexed through
    // at().
    std::vector<std::uint8_t> ground, blocked;
    // Keyed by (z, x, y); the value is the signed step added to z, so -1 leads one floor down to
    // the same x and y.
    std::map<std::tuple<int, int, int>, int> ways;
    std::vector<engine::Value> zones;
    // edge_cells and sand_edges count tile records over all layers, so a cell with edge tiles in
    // two layers counts twice.
    int objects = 0, trees = 0, lights = 0, edge_cells = 0, sand_edges = 0;

    // Floor -2 takes the first size × size entries. With a size of 512, at(0, 3, 1) is (2 × 512 +
    // 1) × 512 + 3 = 524803. Nothing is range-checked here, so callers test x, y and z first.
    std::size_t at(int z, int x, int y) const {
        return (static_cast<std::size_t>(z - MIN_FLOOR) * size + static_cast<std::size_t>(y)) * size +
               static_cast<std::size_t>(x);
    }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < size && y < size; }
    // inside() comes first so that the short-circuit keeps at() off cells beyond the edge. z is
    // not tested: a caller must keep it within MIN_FLOOR and the four floors above.
    bool walkable(int z, int x, int y) const { return inside(x, y) && ground[at(z, x, y)] && !blocked[at(z, x, y)]; }
};

const Floors& main_floors() {
    // Built on the first call and shared by the tests that ask for it, so the map is read and
    // decoded once per process.
    static const Floors floors = [] {
        Floors f;
        f.size = content::MainMap::SIZE;
        f.ground.assign(static_cast<std::size_t>(FLOORS) * f.size * f.size, 0);
        f.blocked = f.ground;
        std::map<std::int32_t, std::vector<engine::Vector2i>> collision;
        std::set<std::int32_t> trees, lit;
        for (const content::SampleObject& o : content::sample_objects()) {
            const auto anchor = game::SpriteObjectDef::anchor(o.definition);
            // Footprints are stored relative to the anchor, because a placed object gives just its
            // anchor cell; adding the offset later yields the world cell.
            for (const auto c : game::SpriteObjectDef::collision(o.definition)) collision[o.id].push_back(c - anchor);
            if (engine::val::get_string(o.definition, "kind") == "tree") trees.insert(o.id);
            if (o.definition.contains("light")) lit.insert(o.id);
        }
        const std::string folder = MapChunk::map_folder((ROOT / "data/maps").string(), content::MainMap::NAME);
        for (const auto& [coord, ref] : MapChunk::map_index(folder)) {
            const auto chunk = MapChunk::read(ref);
            // Skipping floors outside the range matters: at() would otherwise index outside the
            // arrays.
            if (!chunk || coord.z < MIN_FLOOR || coord.z >= MIN_FLOOR + FLOORS) continue;
            const int ox = coord.x * 32, oy = coord.y * 32;
            for (const auto& layer : chunk->layers) {
                // Tile data is two leading bytes, then records of 12. Each record opens with x and
                // y, low byte first, relative to the chunk: bytes 5, 0 in chunk column 2 give x =
                // 64 + 5 = 69. A partial last record is not read.
                for (std::size_t i = 2; i + 12 <= layer.data.size(); i += 12) {
                    const int x = ox + layer.data[i] + (layer.data[i + 1] << 8);
                    const int y = oy + layer.data[i + 2] + (layer.data[i + 3] << 8);
                    const int source = layer.data[i + 4];
                    if (!f.inside(x, y)) continue;
                    if (layer.name == "Ground") f.ground[f.at(coord.z, x, y)] = 1;
                    if (source == 2) ++f.edge_cells;
                    if (source == 2 && layer.data[i + 8] < 16) ++f.sand_edges;
                    if (layer.name == "Ground" && source == 0 && layer.data[i + 8] == 7 && layer.data[i + 6] == 3)
                        ++f.lights;  // crystal
                }
            }
            // Bit i stands for column i % 32 of row i / 32, lowest bit first: i = 37 is bit 5 of
            // byte 4, cell (5, 1). A chunk with no collision section ends the loop at once.
            for (int i = 0; i < 1024 && chunk->collision; ++i)
                if (((*chunk->collision)[static_cast<std::size_t>(i / 8)] >> (i % 8)) & 1)
                    f.blocked[f.at(coord.z, ox + i % 32, oy + i / 32)] = 1;
            // Triples of x, y and flag. They are applied after the bits and assign rather than
            // add, so a flag of 0 opens a cell the bits had blocked.
            if (const auto& painted = chunk->manual_collision)
                for (std::size_t i = 0; i + 2 < painted->size(); i += 3)
                    f.blocked[f.at(coord.z, ox + (*painted)[i], oy + (*painted)[i + 1])] = (*painted)[i + 2] != 0;
            if (const auto& objects = chunk->objects) {
                // Triples of object id, x and y. Objects come after the hand-painted cells, so
                // within a chunk a footprint blocks a cell even where the paint opened it.
                for (std::size_t i = 0; i + 2 < objects->size(); i += 3) {
                    const std::int32_t id = (*objects)[i];
                    ++f.objects;
                    f.trees += trees.contains(id);
                    f.lights += lit.contains(id);
                    // An id with no known definition gets an empty list from the map and blocks
                    // nothing, though it still counts as an object.
                    for (const auto offset : collision[id]) {
                        const int x = ox + (*objects)[i + 1] + offset.x, y = oy + (*objects)[i + 2] + offset.y;
                        // A footprint may spill into a neighbouring chunk, which is why the test
                        // is against the whole map and not the chunk.
                        if (f.inside(x, y)) f.blocked[f.at(coord.z, x, y)] = 1;
                    }
                }
            }
            if (const auto& ways = chunk->floor_transitions)
                for (std::size_t i = 0; i + 2 < ways->size(); i += 3)
                    f.ways[{coord.z, ox + (*ways)[i], oy + (*ways)[i + 1]}] = (*ways)[i + 2];
            if (const auto zones = chunk->location_zones(); zones && zones->is_array())
                for (const auto& zone : *zones) f.zones.push_back(zone);
        }
        return f;
    }();
    return floors;
}

TEST(MainMap, TwoRunsMakeTheSameBytes) {
    const auto first = content::main_map().builder.region_files();
    const auto second = content::main_map().builder.region_files();
    // Without this floor on the count, two empty results would compare equal and pass.
    ASSERT_GE(first.size(), 16u);
    EXPECT_TRUE(first == second);
}

TEST(MainMap, EveryOpenCellIsReachableFromTheSpawnOverFloorsAndStairs) {
    const Floors& f = main_floors();
    const int sx = content::MainMap::SPAWN_X, sy = content::MainMap::SPAWN_Y, sz = content::MainMap::SPAWN_Z;
    ASSERT_TRUE(f.walkable(sz, sx, sy));
    // Same layout as ground, so at() indexes both.
    std::vector<std::uint8_t> seen(f.ground.size(), 0);
    std::deque<std::tuple<int, int, int>> queue{{sz, sx, sy}};
    // Cells are marked when queued, not when taken out, so a cell enters the queue at most once
    // even if several neighbours reach it.
    seen[f.at(sz, sx, sy)] = 1;
    std::set<int> floors_reached;
    while (!queue.empty()) {
        const auto [z, x, y] = queue.front();
        queue.pop_front();
        floors_reached.insert(z);
        std::vector<std::tuple<int, int, int>> next = {{z, x + 1, y}, {z, x - 1, y}, {z, x, y + 1}, {z, x, y - 1}};
        // A way works from its own cell in one direction; coming back needs an entry on the other
        // floor.
        if (const auto way = f.ways.find({z, x, y}); way != f.ways.end()) next.push_back({z + way->second, x, y});
        for (const auto& [nz, nx, ny] : next) {
            // The floor range is tested before walkable(), which would read outside the arrays for
            // a bad z.
            if (nz < MIN_FLOOR || nz >= MIN_FLOOR + FLOORS || !f.walkable(nz, nx, ny) || seen[f.at(nz, nx, ny)]) continue;
            seen[f.at(nz, nx, ny)] = 1;
            queue.push_back({nz, nx, ny});
        }
    }
    // An exact match: reaching floor 2 fails too. Together with the zero count below, it means
    // floor 2 has no walkable cell.
    EXPECT_EQ(floors_reached, (std::set<int>{-2, -1, 0, 1}));
    int open = 0, unreached = 0;
    for (int z = MIN_FLOOR; z < MIN_FLOOR + FLOORS; ++z)
        for (int y = 0; y < f.size; ++y)
            for (int x = 0; x < f.size; ++x) {
                if (!f.walkable(z, x, y)) continue;
                ++open;
                if (!seen[f.at(z, x, y)]) {
                    // The first five cells are printed and the rest just counted, so a cut-off
                    // region does not flood the log.
                    if (unreached++ < 5) ADD_FAILURE() << "unreachable open cell " << x << "," << y << " floor " << z;
                }
            }
    EXPECT_EQ(unreached, 0);
    // Keeps a nearly empty map, where nothing can be unreachable, from passing.
    EXPECT_GT(open, 100000);
}

TEST(MainMap, NoViewFromAnOpenCellShowsTheVoid) {
    const Floors& f = main_floors();
    const int n = f.size;
    for (int z = MIN_FLOOR; z < MIN_FLOOR + FLOORS; ++z) {
        // Cells drawn from floor z: its own ground or a floor below it within reach.
        // Prefix sums of the cells that draw nothing make each view one lookup.
        std::vector<int> empty((n + 1) * (n + 1), 0);
        // The table has one extra row and column of zeros at the top and left, so views that start
        // at 0 need no special case.
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                bool drawn = false;
                // From floor 1 this looks at 1, 0, -1 and -2, stopping at the first painted one.
                for (int below = z; below >= std::max(MIN_FLOOR, z - 4) && !drawn; --below) drawn = f.ground[f.at(below, x, y)];
                // The sum above plus the sum to the left counts the upper-left block twice, so it
                // is taken off once.
                empty[(y + 1) * (n + 1) + x + 1] =
                    !drawn + empty[y * (n + 1) + x + 1] + empty[(y + 1) * (n + 1) + x] - empty[y * (n + 1) + x];
            }
        // Counted per floor: five failures end the scan of one floor and the next starts afresh.
        int failures = 0;
        for (int y = 0; y < n && failures < 5; ++y) {
            for (int x = 0; x < n && failures < 5; ++x) {
                if (!f.walkable(z, x, y)) continue;
                // x1 and y1 are exclusive. For x = 100 the view runs over columns 60 to 140, 81
                // cells wide, and it is 47 cells high.
                const int x0 = x - VIEW_HALF_W, y0 = y - VIEW_HALF_H, x1 = x + VIEW_HALF_W + 1, y1 = y + VIEW_HALF_H + 1;
                // A view that crosses the map's edge counts as one hole without a lookup, so
                // walkable cells must keep 40 columns and 23 rows from the edge.
                const bool inside = x0 >= 0 && y0 >= 0 && x1 <= n && y1 <= n;
                const int holes = inside ? empty[y1 * (n + 1) + x1] - empty[y0 * (n + 1) + x1] - empty[y1 * (n + 1) + x0] +
                                               empty[y0 * (n + 1) + x0]
                                         : 1;
                if (holes > 0) {
                    ++failures;
                    ADD_FAILURE() << "the view from " << x << "," << y << " floor " << z << " shows the void";
                }
            }
        }
    }
}

TEST(MainMap, PlacesAreNamedInPolishAndEnglish) {
    std::map<std::string, std::pair<std::string, std::string>> texts;
    const auto csv = engine::Files::read_text(ROOT / "translations/world.csv");
    ASSERT_TRUE(csv);
    // Columns are key, then the two texts. Shorter rows are ignored, and a repeated key keeps its
    // last row.
    for (const auto& row : engine::Csv::parse(*csv))
        if (row.size() >= 3) texts[row[0]] = {row[1], row[2]};
    std::set<std::string> names;
    for (const engine::Value& zone : main_floors().zones) {
        for (const char* field : {"name", "description"}) {
            const std::string key = engine::val::get_string(zone, field);
            // The std::string makes this compare text; two char pointers would compare addresses.
            if (field == std::string("name")) names.insert(key);
            const auto it = texts.find(key);
            // Must stop the test here, since the next check dereferences the iterator.
            ASSERT_NE(it, texts.end()) << key;
            EXPECT_FALSE(it->second.first.empty() || it->second.second.empty()) << key;
        }
    }
    for (const char* place : {"LOCATION_QUELMARK", "LOCATION_QUELMARK_MARKET", "LOCATION_WHISPERING_WOOD",
                              "LOCATION_RIVER_QUEL", "LOCATION_QUEL_BRIDGE", "LOCATION_QUELMARK_FIELDS",
                              "LOCATION_GREY_HILLS", "LOCATION_QUELMARK_CAVES", "LOCATION_DEEP_HOLLOW"})
        EXPECT_TRUE(names.contains(place)) << place;
}

TEST(MainMap, HoldsWhatAWorldToWalkHolds) {
    const Floors& f = main_floors();
    std::set<std::pair<int, int>> chunks0;
    const std::string folder = MapChunk::map_folder((ROOT / "data/maps").string(), content::MainMap::NAME);
    std::map<int, int> chunks_by_floor;
    for (const auto& [coord, ref] : MapChunk::map_index(folder)) {
        ++chunks_by_floor[coord.z];
        if (coord.z == 0) chunks0.insert({coord.x, coord.y});
    }
    EXPECT_EQ(chunks0.size(), 256u);  // 16 × 16
    // A floor with no chunks gets 0 from operator[] and fails the check.
    for (const int z : {-2, -1, 1, 2}) EXPECT_GE(chunks_by_floor[z], 4) << z;
    EXPECT_GE(f.trees, 1000);
    EXPECT_GE(f.objects, 1500);
    EXPECT_GE(f.lights, 40);
    EXPECT_GE(f.edge_cells, 3000);  // shores and meadows meet through edge tiles
    EXPECT_GE(f.sand_edges, 1000);  // the shores among them
    const auto info = engine::Files::read_text(ROOT / "data/maps" / content::MainMap::NAME / "map_info.json");
    ASSERT_TRUE(info);
    const engine::Value parsed = engine::val::parse(*info);
    EXPECT_EQ(engine::val::get_int(parsed, "map_id"), content::MainMap::MAP_ID);
    EXPECT_GE(engine::val::get_array(parsed, "ground_items").size(), 80u);
    // Every map packaged stays small enough to ship.
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(ROOT / "data/maps"))
        if (entry.is_regular_file()) bytes += entry.file_size();
    // 32 << 20 is 33,554,432 bytes, the limit for all map folders together, not for each one.
    EXPECT_LT(bytes, 32u << 20);
}

}  // namespace
