// The committed "gpt-atra" files hold what the review tools rely on: a saved export that
// says the same as the packaged chunks, a dwarf city whose stairs a player can climb from
// floor 0 to floor 3 into covered halls, dungeons under a ceiling, and ground under every
// named place. Everything here is read back from the files, as the tools read them.

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

#include "src/world/map_chunk.h"

namespace {

namespace fs = std::filesystem;
using game::ChunkCoord;
using game::MapChunk;
using Cell = std::array<int, 3>;  // x, y, floor

const fs::path ROOT = SOURCE_ROOT;

// Rounds down, where plain division would round toward zero and put cell -1 into chunk 0. For -1
// it gives -(32 / 32) = -1, for -32 -(63 / 32) = -1, and for -33 -(64 / 32) = -2.
int floor_div(int v) {
    return v >= 0 ? v / 32 : -((-v + 31) / 32);
}

// The counterpart of decode_key: -1 becomes "m1" and 9 stays "9".
std::string key_part(int v) {
    return v < 0 ? "m" + std::to_string(-v) : std::to_string(v);
}

// The packaged map and the saved export, read once.
class AtraData {
public:
    // Loads both sources and turns the export's chunk-local cells into world cells. If the export
    // does not parse, the sets built from it stay empty and the first test reports it.
    AtraData() {
        std::ifstream in(ROOT / "exported_maps/gpt-atra.json");
        std::stringstream text;
        text << in.rdbuf();
        // With exceptions switched off, a bad or missing file gives a discarded value, for which
        // is_object is false.
        exported = nlohmann::json::parse(text.str(), nullptr, false);
        const std::string folder = MapChunk::map_folder((ROOT / "data/maps").string(), "gpt-atra");
        for (const auto& [coord, ref] : MapChunk::map_index(folder)) {
            // A chunk that cannot be read is left out here, and the comparison of chunk counts
            // then fails.
            if (auto chunk = MapChunk::read(ref)) chunks.emplace(coord, std::move(*chunk));
        }
        if (!exported.is_object() || !exported.contains("chunks")) return;
        for (const auto& [key, entry] : exported["chunks"].items()) {
            const auto [cx, cy, cz] = decode_key(key);
            for (const auto& b : entry["blocked"])
                server_blocked.insert({cx * 32 + b[0].get<int>(), cy * 32 + b[1].get<int>(), b[2]});
            for (const auto& t : entry["transitions"])
                if (t["stair"] == true)
                    stairs.push_back({Cell{cx * 32 + t["x"].get<int>(), cy * 32 + t["y"].get<int>(), t["z"]},
                                      Cell{t["move"][0], t["move"][1], t["move"][2]}});
        }
        // When two stairs share a trigger cell, the later one wins in this map, while the list
        // keeps both.
        for (const auto& [trigger, move] : stairs) triggers[trigger] = move;
    }

    // Splits at the underscores, so "9_1_m1" becomes 9, 1, -1. A part without a number makes stoi
    // throw.
    static Cell decode_key(const std::string& key) {
        Cell c{};
        std::stringstream parts(key);
        std::string part;
        for (int& v : c) {
            std::getline(parts, part, '_');
            v = part[0] == 'm' ? -std::stoi(part.substr(1)) : std::stoi(part);
        }
        return c;
    }

    // Takes world cells for x and y but the floor as it is. Null means that the map has no such
    // chunk.
    [[nodiscard]] const game::DecodedChunk* chunk(int x, int y, int z) const {
        const auto found = chunks.find(ChunkCoord{floor_div(x), floor_div(y), z});
        return found == chunks.end() ? nullptr : &found->second;
    }
    // Lies between 0 and 31 below zero as well: for -1 it is -1 + 32 = 31.
    [[nodiscard]] static int local(int v) { return v - floor_div(v) * 32; }
    // Only layers named "Ground" count. Cells are numbered row by row and packed into 64-bit
    // words: local cell (5, 2) is bit 69, so bit 5 of word 1.
    [[nodiscard]] bool has_ground(int x, int y, int z) const {
        const auto* c = chunk(x, y, z);
        if (!c) return false;
        for (const auto& layer : c->layers) {
            if (layer.name != "Ground") continue;
            const int bit = local(y) * 32 + local(x);
            return (MapChunk::filled_cells(layer.data)[static_cast<std::size_t>(bit / 64)] >> (bit % 64)) & 1u;
        }
        return false;
    }
    // The bitmask gives the first answer, then manual triples of x, y and flag override it: 1
    // blocks, another value opens, and the last match wins. A missing chunk counts as not blocked,
    // which can_stand makes up for by asking for ground.
    [[nodiscard]] bool client_blocked(int x, int y, int z) const {
        const auto* c = chunk(x, y, z);
        if (!c) return false;
        const int bit = local(y) * 32 + local(x);
        bool blocked = c->collision && ((*c->collision)[static_cast<std::size_t>(bit / 8)] >> (bit % 8)) & 1u;
        if (c->manual_collision)
            for (std::size_t i = 0; i + 2 < c->manual_collision->size(); i += 3)
                if ((*c->manual_collision)[i] == local(x) && (*c->manual_collision)[i + 1] == local(y))
                    blocked = (*c->manual_collision)[i + 2] == 1;
        return blocked;
    }
    [[nodiscard]] bool can_stand(const Cell& c) const {
        return !server_blocked.contains(c) && !client_blocked(c[0], c[1], c[2]) && has_ground(c[0], c[1], c[2]);
    }
    // The game's floor culling: the highest floor drawn over a character standing on the cell.
    [[nodiscard]] int top_visible_floor(const Cell& c) const {
        // Starts four floors up and is lowered by ground found above the cell or its four
        // neighbours. On floor 0 the result is 4 under open sky and 0 when there is ground on
        // floor 1.
        int top = c[2] + 4;
        const int probes[5][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& p : probes) {
            if (top == c[2]) break;
            const int x = c[0] + p[0], y = c[1] + p[1];
            // A blocked neighbour is not looked through. The cell itself is always probed.
            if ((p[0] || p[1]) && client_blocked(x, y, c[2])) continue;
            for (int z = c[2] + 1; z <= top; ++z)
                if (has_ground(x, y, z)) {
                    // Later probes search only up to this lowered value, so it can never rise
                    // again.
                    top = z - 1;
                    break;
                }
        }
        return top;
    }

    nlohmann::json exported;
    // The comparator must be passed in here, because a function pointer made by default would be
    // null and the first insert would call it.
    std::map<ChunkCoord, game::DecodedChunk, bool (*)(const ChunkCoord&, const ChunkCoord&)> chunks{
        [](const ChunkCoord& a, const ChunkCoord& b) { return std::tie(a.z, a.y, a.x) < std::tie(b.z, b.y, b.x); }};
    std::set<Cell> server_blocked;
    std::vector<std::pair<Cell, Cell>> stairs;  // trigger, move, in the export's order
    std::map<Cell, Cell> triggers;
};

// Built on first use and then shared by the tests, so the files are read once. It is const, so no
// test can disturb another.
const AtraData& atra() {
    static const AtraData data;
    return data;
}

// The dwarf city's floor walk, by the rules the floor review follows.
class DwarfCity {
public:
    static constexpr int X0 = 190, Y0 = 4, X1 = 253, Y1 = 88;  // inclusive
    // Stepping on up adds move and ends on landing, one floor higher. Beside landing lies down,
    // whose move is the exact reverse and ends on approach. With up (200, 50, 0) and move (0, -1,
    // 1), landing is (200, 49, 1); a down at (201, 49, 1) leads back to (201, 50, 0).
    struct Flight {
        Cell up, move, down, approach, landing;
    };

    // Keeps a reference only, so the data must outlive this object.
    explicit DwarfCity(const AtraData& d) : _d(d) {}

    // Trigger cells are excluded, because a walk on one floor must not cross a stair. The stairs'
    // own cells are therefore checked with can_stand instead.
    [[nodiscard]] bool walkable(const Cell& c) const {
        return c[0] >= X0 && c[0] <= X1 && c[1] >= Y0 && c[1] <= Y1 && c[2] >= 0 && c[2] <= 3 && _d.can_stand(c) &&
               !_d.triggers.contains(c);
    }
    // One stair can yield several flights, one for each neighbouring trigger that leads back.
    // Stairs without a way back are dropped.
    [[nodiscard]] std::vector<Flight> flights_from(int z) const {
        std::vector<Flight> out;
        for (const auto& [up, move] : _d.stairs) {
            if (up[2] != z || move[2] != 1 || up[0] < X0 || up[0] > X1 || up[1] < Y0 || up[1] > Y1) continue;
            const Cell landing{up[0] + move[0], up[1] + move[1], z + 1};
            if (!walkable(landing) || !_d.can_stand(up)) continue;
            for (const auto& step : STEPS) {
                const Cell down{landing[0] + step[0], landing[1] + step[1], landing[2]};
                const auto back = _d.triggers.find(down);
                if (back == _d.triggers.end() || back->second != Cell{-move[0], -move[1], -move[2]}) continue;
                const Cell approach{down[0] - move[0], down[1] - move[1], z};
                if (walkable(approach) && _d.can_stand(down)) out.push_back({up, move, down, approach, landing});
            }
        }
        return out;
    }
    // Breadth-first search on a single floor, so the path found is a shortest one and includes
    // both ends. There is no path if an end is not walkable or the floors differ.
    [[nodiscard]] std::optional<std::vector<Cell>> walk(const Cell& from, const Cell& to) const {
        if (!walkable(from) || !walkable(to) || from[2] != to[2]) return std::nullopt;
        std::map<Cell, Cell> came{{from, from}};
        std::deque<Cell> queue{from};
        while (!queue.empty()) {
            const Cell c = queue.front();
            queue.pop_front();
            if (c == to) {
                std::vector<Cell> path{to};
                // Follows the predecessors back from the goal. The start is entered as its own
                // predecessor, which also marks it as visited.
                for (Cell at = to; at != from; at = came[at]) path.insert(path.begin(), came[at]);
                return path;
            }
            for (const auto& step : STEPS) {
                const Cell n{c[0] + step[0], c[1] + step[1], c[2]};
                if (came.contains(n) || !walkable(n)) continue;
                came[n] = c;
                queue.push_back(n);
            }
        }
        return std::nullopt;
    }
    // Flights floor 0 → 1 → 2 → 3 each reached on foot from the landing before.
    [[nodiscard]] std::vector<Flight> route(int z, const std::optional<Cell>& previous) const {
        // Tries each flight and backtracks when the floors above cannot be reached from its
        // landing. An empty result means either arrived or failed, so the caller judges by the
        // length.
        if (z == 3) return {};
        for (const Flight& f : flights_from(z)) {
            // The previous landing is read only above floor 0, which is why the first call may
            // pass none.
            if (z > 0 && !walk(*previous, f.approach)) continue;
            if (z == 2) return {f};
            std::vector<Flight> rest = route(z + 1, f.landing);
            // From floor z there are 2 - z flights left after this one: two from floor 0, one from
            // floor 1. A shorter rest is a dead end.
            if (static_cast<int>(rest.size()) == 2 - z) {
                rest.insert(rest.begin(), f);
                return rest;
            }
        }
        return {};
    }

private:
    static constexpr std::array<std::array<int, 2>, 4> STEPS{{{0, 1}, {-1, 0}, {1, 0}, {0, -1}}};
    const AtraData& _d;
};

TEST(GptAtraMap, ExportSaysWhatThePackagedChunksSay) {
    const AtraData& d = atra();
    ASSERT_TRUE(d.exported.is_object());
    EXPECT_EQ(d.exported["name"], "gpt-atra");
    EXPECT_EQ(d.exported["map_id"], 7);
    EXPECT_EQ(d.exported["chunk_size"], 32);
    ASSERT_FALSE(d.chunks.empty());
    // Equal counts, together with each packaged key being found in the export, mean that neither
    // side has a chunk the other lacks.
    EXPECT_EQ(d.exported["chunks"].size(), d.chunks.size());
    for (const auto& [coord, chunk] : d.chunks) {
        const std::string key = key_part(coord.x) + "_" + key_part(coord.y) + "_" + key_part(coord.z);
        SCOPED_TRACE(key);
        ASSERT_TRUE(d.exported["chunks"].contains(key));
        const auto& entry = d.exported["chunks"][key];
        // Sets make the comparison independent of order and repeats. Here x and y stay local to
        // the chunk on both sides.
        std::set<Cell> blocked, collision;
        for (const auto& b : entry["blocked"]) blocked.insert(Cell{b[0].get<int>(), b[1].get<int>(), b[2].get<int>()});
        for (int i = 0; chunk.collision && i < 1024; ++i)
            if (((*chunk.collision)[static_cast<std::size_t>(i / 8)] >> (i % 8)) & 1u)
                collision.insert({i % 32, i / 32, coord.z});
        EXPECT_EQ(blocked, collision);
        std::set<Cell> ways, exported_ways;
        for (std::size_t i = 0; chunk.floor_transitions && i + 2 < chunk.floor_transitions->size(); i += 3)
            ways.insert(Cell{(*chunk.floor_transitions)[i], (*chunk.floor_transitions)[i + 1],
                             (*chunk.floor_transitions)[i + 2]});
        for (const auto& t : entry["transitions"]) {
            EXPECT_EQ(t["z"], coord.z);
            EXPECT_EQ(t["stair"], true);
            exported_ways.insert(Cell{t["x"].get<int>(), t["y"].get<int>(), t["move"][2].get<int>()});
        }
        EXPECT_EQ(ways, exported_ways);
    }
    // Keys with negative numbers are spelled with "m", and the dungeons give some.
    EXPECT_TRUE(d.exported["chunks"].contains("9_1_m1"));
}

TEST(GptAtraMap, DwarfCityClimbsThreeReciprocalFlightsIntoCoveredHalls) {
    const AtraData& d = atra();
    const DwarfCity city(d);
    const auto route = city.route(0, std::nullopt);
    // Has to stop the test on failure, since the route is indexed up to 2 below.
    ASSERT_EQ(route.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(route[static_cast<std::size_t>(i)].up[2], i);
        EXPECT_EQ(route[static_cast<std::size_t>(i)].landing[2], i + 1);
    }
    // The citadel hall: the nearest walkable floor-3 cell to (223, 15) with four walkable
    // neighbours and a roof drawn over it must be covered by floor 4 and reached on foot.
    std::optional<Cell> hall;
    int best = 1 << 30;
    for (int y = DwarfCity::Y0; y <= DwarfCity::Y1; ++y)
        for (int x = DwarfCity::X0; x <= DwarfCity::X1; ++x) {
            const Cell c{x, y, 3};
            if (!city.walkable(c) || d.top_visible_floor(c) != 3) continue;
            bool open = true;
            for (const auto& n : {Cell{x + 1, y, 3}, Cell{x - 1, y, 3}, Cell{x, y + 1, 3}, Cell{x, y - 1, 3}})
                open = open && city.walkable(n);
            // Distance is counted in steps along x and y. On a tie the cell met first in the scan
            // stays, because only a smaller distance replaces it.
            const int distance = std::abs(x - 223) + std::abs(y - 15);
            if (open && d.has_ground(x, y, 4) && city.walk(route[2].landing, c) && distance < best)
                hall = c, best = distance;
        }
    ASSERT_TRUE(hall);
    EXPECT_LE(best, 2);
    const Cell great_hall{215, 18, 2};
    // The second flight lands on floor 2, the floor of this hall, so no further stair is needed.
    // Ground on floor 3 above it is its cover.
    EXPECT_TRUE(city.walk(route[1].landing, great_hall));
    EXPECT_TRUE(d.has_ground(215, 18, 3));
}

TEST(GptAtraMap, DungeonsStandUnderACeilingTheCullingRemoves) {
    const AtraData& d = atra();
    const struct { int x, y, z; } dungeons[] = {{307, 44, -1}, {336, 38, -1}, {309, 28, -2}, {333, 61, -2}};
    for (const auto& dungeon : dungeons) {
        SCOPED_TRACE(std::to_string(dungeon.x) + "," + std::to_string(dungeon.y) + "," + std::to_string(dungeon.z));
        int standing = 0;
        for (int y = dungeon.y - 12; y <= dungeon.y + 12; ++y)
            for (int x = dungeon.x - 12; x <= dungeon.x + 12; ++x) {
                const Cell c{x, y, dungeon.z};
                // Equality with the dungeon's own floor means that everything above is culled. The
                // window is 25 by 25 cells, 625 in all.
                if (d.can_stand(c) && d.top_visible_floor(c) == dungeon.z) ++standing;
            }
        EXPECT_GE(standing, 40);  // a room, not a lone cell
        EXPECT_TRUE(d.can_stand({dungeon.x, dungeon.y, dungeon.z}));
    }
}

TEST(GptAtraMap, NamedPlacesHaveOpenGroundUnderOpenSky) {
    const AtraData& d = atra();
    // The places the review pictures are centred on, all on floor 0.
    const std::pair<int, int> places[] = {{128, 118}, {100, 208}, {25, 164},  {216, 124}, {208, 120},
                                          {245, 77},  {157, 156}, {258, 124}, {316, 45}};
    for (const auto& [x, y] : places) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        int open = 0;
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx)
                open += d.can_stand({x + dx, y + dy, 0}) && d.top_visible_floor({x + dx, y + dy, 0}) == 4;
        // At least 20 of the 81 cells around the place must be open.
        EXPECT_GE(open, 20);
    }
    // The cathedral stands under its roof; the waterfall drops into water, the gorge's river runs between cliffs.
    EXPECT_TRUE(d.has_ground(129, 78, 1));
    EXPECT_TRUE(d.server_blocked.contains({245, 106, 0}));
    // Counting in a set gives 0 or 1, so the sum asks for a cliff on at least one of the two
    // sides.
    const int walls = static_cast<int>(d.server_blocked.count({250, 118, 0}) + d.server_blocked.count({264, 118, 0}));
    EXPECT_GE(walls, 1);
}

}  // namespace
