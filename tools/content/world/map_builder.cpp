/*
 * Painting calls store their values by floor and world cell, and nothing is cut into chunks until
 * an export is asked for. gather() then regroups everything by chunk with chunk-local coordinates,
 * and both records() and server_entries() start from its result. region_files() and server_files()
 * pack those results into one file per floor and chunk column. The exports are const and gather
 * afresh on each call, so painting may go on between them.
 */
#include "tools/content/world/map_builder.h"

#include <algorithm>

#include "src/world/map_chunk.h"
#include "tools/content/world/chunk_record_writer.h"

namespace content {

namespace {

using game::ChunkCoord;

// Place of a world coordinate inside its 32-cell chunk. Rounding the division down keeps it in
// 0..31 for negative cells too: -1 gives -1 + 32 = 31, where % would give -1.
int local(int v) { return v - ChunkCoord::floor_div(v, 32) * 32; }

void push3(std::vector<std::int32_t>& out, int a, int b, int c) {
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
}

}  // namespace

void MapBuilder::tile(const char* layer, int floor, int x, int y, TileRef t) {
    // The first tile painted on a layer fixes that layer's place in the order in which records are
    // written. _tiles can't supply this, as it sorts by name.
    if (std::find(_layer_order.begin(), _layer_order.end(), layer) == _layer_order.end()) _layer_order.push_back(layer);
    // A layer holds one tile per cell, so painting again replaces the earlier tile.
    _tiles[layer][{floor, x, y}] = t;
}

// The pointer leads into the builder's own map: it shows later repaints of the cell and dangles
// once the cell is erased.
const TileRef* MapBuilder::tile_at(const char* layer, int floor, int x, int y) const {
    const auto l = _tiles.find(layer);
    if (l == _tiles.end()) return nullptr;
    const auto it = l->second.find({floor, x, y});
    return it == l->second.end() ? nullptr : &it->second;
}

std::vector<std::tuple<int, int, int>> MapBuilder::cells(const char* layer) const {
    std::vector<Cell> out;
    if (const auto l = _tiles.find(layer); l != _tiles.end())
        for (const auto& [cell, t] : l->second) out.push_back(cell);
    return out;
}

// Erasing a layer's last tile leaves the layer registered with an empty map, so gather() can still
// look it up.
void MapBuilder::erase(const char* layer, int floor, int x, int y) {
    if (auto l = _tiles.find(layer); l != _tiles.end()) l->second.erase({floor, x, y});
}

// Reaches the records only in chunks where the same layer also has a tile, because records()
// passes over a layer without tiles.
void MapBuilder::sort_line(const char* layer, int floor, int x, int y, int value) {
    _sort_lines[layer][{floor, x, y}] = value;
}
// Objects go into a list, so several may share a cell and they keep their order of placing; the
// cell maps below keep just the last value.
void MapBuilder::object(int floor, int x, int y, std::int32_t id) { _objects.emplace_back(floor, x, y, id); }
void MapBuilder::transition(int floor, int x, int y, int direction) { _transitions[{floor, x, y}] = direction; }
void MapBuilder::fog(int floor, int x, int y, int density) { _fog[{floor, x, y}] = density; }
void MapBuilder::weather(int floor, int x, int y, int kind) { _weather[{floor, x, y}] = kind; }
void MapBuilder::zone(int floor, int x, int y, const std::string& name, const std::string& description) {
    _zones[{floor, x, y}] = {name, description};
}
void MapBuilder::manual_collision(int floor, int x, int y, int value) { _manual[{floor, x, y}] = value; }

std::map<ChunkCoord, MapBuilder::ChunkData> MapBuilder::gather() const {
    std::map<ChunkCoord, ChunkData> chunks;
    // Creates the chunk on first use, so a chunk appears in the result only when something was put
    // in it. A Cell starts with the floor, while of_cell takes it last.
    auto at = [&chunks](const Cell& c) -> ChunkData& {
        const auto [z, x, y] = c;
        return chunks[ChunkCoord::of_cell(x, y, z)];
    };
    // The pointer to member picks which list of the chunk receives the x, y, value triples, so one
    // loop serves four kinds of data.
    auto triples = [&at](const std::map<Cell, int>& cells, std::vector<std::int32_t> ChunkData::*field) {
        for (const auto& [c, v] : cells) push3(at(c).*field, local(std::get<1>(c)), local(std::get<2>(c)), v);
    };
    for (const std::string& layer : _layer_order) {
        for (const auto& [c, t] : _tiles.at(layer)) {
            at(c).layers[layer].push_back({{local(std::get<1>(c)), local(std::get<2>(c))}, t});
        }
        if (auto s = _sort_lines.find(layer); s != _sort_lines.end()) {
            for (const auto& [c, v] : s->second)
                push3(at(c).sort_lines[layer], local(std::get<1>(c)), local(std::get<2>(c)), v);
        }
    }
    // Object triples start with the id and then give x and y, unlike the others, which end with
    // their value.
    for (const auto& [z, x, y, id] : _objects) push3(at({z, x, y}).objects, id, local(x), local(y));
    triples(_transitions, &ChunkData::transitions);
    triples(_fog, &ChunkData::fog);
    triples(_weather, &ChunkData::weather);
    triples(_manual, &ChunkData::manual);
    for (const auto& [c, zone] : _zones) {
        at(c).zones.push_back({{"name", zone.first}, {"description", zone.second}, {"x", local(std::get<1>(c))},
                               {"y", local(std::get<2>(c))}});
    }
    return chunks;
}

std::map<ChunkCoord, std::vector<std::uint8_t>> MapBuilder::records() const {
    std::map<ChunkCoord, std::vector<std::uint8_t>> out;
    for (const auto& [coord, data] : gather()) {
        ChunkRecordWriter w;
        // One bit for each of the 32 × 32 cells: 1024 / 8 = 128 bytes.
        std::vector<std::uint8_t> collision(128, 0);
        bool any_collision = false;
        for (const std::string& layer : _layer_order) {
            const auto cells = data.layers.find(layer);
            if (cells == data.layers.end()) continue;
            std::vector<TileCell> tiles;
            for (const auto& [xy, t] : cells->second) {
                tiles.push_back({xy.first, xy.second, t.source, t.col, t.row, 0});
                const TileInfo* info = TerrainTiles::info_at(t);
                if (info && info->collision && layer != MANUAL_FOG) {
                    // Cells are numbered row by row. Cell (5, 2) is 2 * 32 + 5 = 69, which is bit
                    // 5 of byte 8. Blocking tiles on several layers set the same bit, so their
                    // order doesn't matter.
                    const int index = xy.second * 32 + xy.first;
                    collision[static_cast<std::size_t>(index / 8)] |= static_cast<std::uint8_t>(1u << (index % 8));
                    any_collision = true;
                }
            }
            const auto sort = data.sort_lines.find(layer);
            w.layer(layer, tiles, sort == data.sort_lines.end() ? std::vector<std::int32_t>{} : sort->second);
        }
        // Sections without content are left out rather than written empty.
        if (any_collision) w.section(game::MapChunk::COLLISION, collision);
        if (!data.objects.empty()) w.ints(game::MapChunk::OBJECTS, data.objects);
        if (!data.transitions.empty()) w.ints(game::MapChunk::FLOOR_TRANSITIONS, data.transitions);
        if (!data.fog.empty()) w.ints(game::MapChunk::FOG, data.fog);
        if (!data.weather.empty()) w.ints(game::MapChunk::WEATHER, data.weather);
        if (!data.zones.empty()) w.text(game::MapChunk::LOCATION_ZONES, data.zones.dump());
        if (!data.manual.empty()) w.ints(game::MapChunk::MANUAL_COLLISION, data.manual);
        out[coord] = w.build();
    }
    return out;
}

std::map<std::string, std::vector<std::uint8_t>> MapBuilder::region_files() const {
    std::map<std::string, RegionFileWriter> regions;
    for (auto& [coord, record] : records()) {
        // The name uses only the floor and the chunk's x, so chunks that differ just in y share a
        // file, such as region_f0_x-1.qmap for column -1.
        const std::string name = "region_f" + std::to_string(coord.z) + "_x" + std::to_string(coord.x) + ".qmap";
        regions[name].add(coord, std::move(record));
    }
    std::map<std::string, std::vector<std::uint8_t>> out;
    for (const auto& [name, writer] : regions) out[name] = writer.build();
    return out;
}

// Derives "blocked" from tile collision by the same test as records(), so a change to that test
// belongs in both. Values set by manual_collision() aren't part of these entries.
std::map<ChunkCoord, engine::Value> MapBuilder::server_entries() const {
    std::map<ChunkCoord, engine::Value> entries;
    for (const auto& [coord, data] : gather()) {
        engine::Value blocked = engine::Value::array();
        std::vector<std::pair<int, int>> cells;
        for (const std::string& layer : _layer_order) {
            const auto found = data.layers.find(layer);
            if (found == data.layers.end() || layer == MANUAL_FOG) continue;
            for (const auto& [xy, t] : found->second) {
                const TileInfo* info = TerrainTiles::info_at(t);
                if (info && info->collision) cells.push_back(xy);
            }
        }
        // Sorting by row and then column puts equal cells side by side, which std::unique needs; a
        // cell blocked on two layers is then listed once.
        std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
            return a.second != b.second ? a.second < b.second : a.first < b.first;
        });
        cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
        for (const auto& [x, y] : cells) blocked.push_back({x, y, coord.z});
        engine::Value transitions = engine::Value::array();
        // Steps through the x, y, direction triples made by gather(). The direction becomes the
        // floor part of "move", so a way up at (3, 4) gives [0, 0, 1].
        for (std::size_t i = 0; i + 2 < data.transitions.size(); i += 3)
            transitions.push_back({{"x", data.transitions[i]},
                                   {"y", data.transitions[i + 1]},
                                   {"z", coord.z},
                                   {"stair", true},
                                   {"move", {0, 0, data.transitions[i + 2]}}});
        // A chunk with, say, only fog still gets an entry, with both lists empty.
        entries[coord] = engine::Value{{"blocked", blocked}, {"transitions", transitions}};
    }
    return entries;
}

std::map<std::string, std::vector<std::uint8_t>> MapBuilder::server_files(const std::string& name, int map_id) const {
    std::map<std::string, RegionFileWriter> regions;
    for (const auto& [coord, entry] : server_entries()) {
        const std::string text = entry.dump();
        const std::string file = "region_f" + std::to_string(coord.z) + "_x" + std::to_string(coord.x) + ".qsrv";
        // Grouped by the same floor and column as region_files(), so the two sets of files match
        // name for name apart from the ending.
        regions[file].add(coord, zlib_compress(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
    }
    std::map<std::string, std::vector<std::uint8_t>> out;
    for (const auto& [file, writer] : regions) out[file] = writer.build();
    const std::string index =
        engine::Value{{"name", name}, {"map_id", map_id}, {"chunk_size", game::ChunkCoord::CHUNK_SIZE}}.dump(1) + "\n";
    out["index.json"] = std::vector<std::uint8_t>(index.begin(), index.end());
    return out;
}

}  // namespace content
