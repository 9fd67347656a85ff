// The packaged maps read back as the client reads them: every walkable ground cell that
// touches a wall (rock, brick or dungeon stone) carries that wall's edge tile on the side
// or corner facing it, so walls meet grass, soil and stone with a drawn foot rather than
// a hard square. What each tile is comes from the packaged tileset, not from the generator.

#include <array>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Value.h"
#include "engine/io/Files.h"
#include "src/world/map_chunk.h"

namespace {

namespace fs = std::filesystem;
using game::MapChunk;

const fs::path ROOT = SOURCE_ROOT;
using Key = std::tuple<int, int, int>;  // source, atlas column, atlas row

struct TileMeaning {
    std::string category, subcategory;
};

std::map<Key, TileMeaning> tileset_meanings() {
    std::map<Key, TileMeaning> out;
    const auto text = engine::Files::read_text(ROOT / "tilesets/global.json");
    if (!text) return out;
    const engine::Value set = engine::val::parse(*text);
    for (const auto& source : engine::val::get_array(set, "sources")) {
        const int id = static_cast<int>(engine::val::get_int(source, "id"));
        for (const auto& tile : engine::val::get_array(source, "tiles")) {
            const auto& atlas = engine::val::get_array(tile, "atlas");
            const auto& data = engine::val::get_object(tile, "custom_data");
            if (atlas.size() != 2) continue;
            out[{id, atlas[0].get<int>(), atlas[1].get<int>()}] = {engine::val::get_string(data, "category"),
                                                                   engine::val::get_string(data, "subcategory")};
        }
    }
    return out;
}

// A map's cells: what lies on the ground and what the overlay layers carry over it.
struct MapCells {
    std::map<std::tuple<int, int, int>, Key> ground;  // floor, x, y
    std::map<std::tuple<int, int, int>, std::vector<Key>> overlays;
};

MapCells read_map(const std::string& name) {
    MapCells cells;
    const std::string folder = MapChunk::map_folder((ROOT / "data/maps").string(), name);
    for (const auto& [coord, ref] : MapChunk::map_index(folder)) {
        const auto chunk = MapChunk::read(ref);
        if (!chunk) continue;
        for (const auto& layer : chunk->layers) {
            for (std::size_t i = 2; i + 12 <= layer.data.size(); i += 12) {
                auto u16 = [&](std::size_t at) { return layer.data[i + at] | (layer.data[i + at + 1] << 8); };
                const int x = coord.x * 32 + u16(0), y = coord.y * 32 + u16(2);
                const Key tile{u16(4), u16(6), u16(8)};
                if (layer.name == "Ground") cells.ground[{coord.z, x, y}] = tile;
                else if (layer.name.starts_with("GroundOverlay")) cells.overlays[{coord.z, x, y}].push_back(tile);
            }
        }
    }
    return cells;
}

// Edge tiles are "<wall>_edge_<sides>_<corners>" of category "wall"; sides N E S W and
// corners NE SE SW NW are bits 1 2 4 8.
struct WallEdge {
    std::string wall;
    int sides = 0, corners = 0;
};

std::optional<WallEdge> wall_edge(const TileMeaning& m) {
    const auto at = m.subcategory.find("_edge_");
    if (m.category != "wall" || at == std::string::npos) return std::nullopt;
    WallEdge edge{m.subcategory.substr(0, at)};
    if (std::sscanf(m.subcategory.c_str() + at + 6, "%d_%d", &edge.sides, &edge.corners) != 2) return std::nullopt;
    return edge;
}

struct Share {
    int borders = 0, with_any_edge = 0, with_wall_edge = 0;
    std::vector<std::string> missing;
};

struct Shares {
    Share soil, stone;  // grass or dirt beside a wall; flagstone or cobble beside a wall
};

Shares measure(const std::string& map, const std::map<Key, TileMeaning>& meanings) {
    const MapCells cells = read_map(map);
    auto meaning = [&meanings](const Key& k) -> const TileMeaning* {
        const auto it = meanings.find(k);
        return it == meanings.end() ? nullptr : &it->second;
    };
    // N E S W, then NE SE SW NW; a corner also counts as met by a band on either side beside it.
    const int dx[] = {0, 1, 0, -1, 1, 1, -1, -1}, dy[] = {-1, 0, 1, 0, -1, 1, 1, -1};
    const int corner_sides[4][2] = {{0, 1}, {2, 1}, {2, 3}, {0, 3}};
    Shares shares;
    for (const auto& [cell, tile] : cells.ground) {
        const auto [z, x, y] = cell;
        const TileMeaning* own = meaning(tile);
        if (!own) continue;
        Share* share = own->category == "grass" || own->category == "dirt" ? &shares.soil
                       : own->category == "stone"                          ? &shares.stone
                                                                           : nullptr;
        if (!share) continue;
        std::array<std::string, 8> walls;  // the wall kind beside, by direction
        bool any = false;
        for (int d = 0; d < 8; ++d) {
            const auto it = cells.ground.find({z, x + dx[d], y + dy[d]});
            const TileMeaning* n = it == cells.ground.end() ? nullptr : meaning(it->second);
            if (n && n->category == "wall") walls[static_cast<std::size_t>(d)] = n->subcategory, any = true;
        }
        if (!any) continue;
        ++share->borders;
        std::map<std::string, WallEdge> laid;
        bool any_edge = false;
        if (const auto it = cells.overlays.find(cell); it != cells.overlays.end())
            for (const Key& k : it->second) {
                const TileMeaning* m = meaning(k);
                if (!m) continue;
                any_edge = any_edge || m->subcategory.find("edge_") != std::string::npos;
                if (const auto edge = wall_edge(*m)) laid[edge->wall] = *edge;
            }
        share->with_any_edge += any_edge;
        bool met = true;
        for (int d = 0; d < 8; ++d) {
            const std::string& wall = walls[static_cast<std::size_t>(d)];
            if (wall.empty()) continue;
            const auto it = laid.find(wall);
            const WallEdge edge = it == laid.end() ? WallEdge{} : it->second;
            if (d < 4) met = met && (edge.sides & (1 << d));
            else {
                const int c = d - 4;
                met = met && ((edge.corners & (1 << c)) || (edge.sides & (1 << corner_sides[c][0])) ||
                              (edge.sides & (1 << corner_sides[c][1])));
            }
        }
        share->with_wall_edge += met;
        if (!met && share->missing.size() < 5)
            share->missing.push_back(std::to_string(x) + "," + std::to_string(y) + " floor " + std::to_string(z));
    }
    return shares;
}

double percent(int part, int whole) { return whole == 0 ? 0.0 : 100.0 * part / whole; }

TEST(WallEdges, EveryGroundBesideAWallCarriesThatWallsEdge) {
    const auto meanings = tileset_meanings();
    ASSERT_FALSE(meanings.empty()) << "no tileset under " << ROOT;
    struct Case {
        const char* map;
        int least_soil, least_stone;  // borders the map has, so the share means something
    };
    for (const Case& c : {Case{"quelmark-world", 1000, 1000}, Case{"radezedore", 20, 0}, Case{"bigdungeon", 0, 100},
                          Case{"gpt-atra", 100, 100}}) {
        SCOPED_TRACE(c.map);
        const Shares s = measure(c.map, meanings);
        for (const auto& [name, share, least] :
             {std::tuple{"grass/dirt-wall", &s.soil, c.least_soil}, std::tuple{"stone-wall", &s.stone, c.least_stone}}) {
            std::cout << c.map << " " << name << ": " << share->borders << " border cells, "
                      << percent(share->with_any_edge, share->borders) << " % with an edge tile, "
                      << percent(share->with_wall_edge, share->borders) << " % with the wall's edge\n";
            EXPECT_GE(share->borders, least) << name;
            EXPECT_EQ(share->with_wall_edge, share->borders) << name;
            for (const std::string& at : share->missing) ADD_FAILURE() << name << " border without the wall's edge at " << at;
        }
    }
}

}  // namespace
