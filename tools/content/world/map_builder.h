#pragma once
// Paints a map in world cells and floors, then cuts it into chunk records and region
// files. Terrain collision comes from the tiles' "collision" data.

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Value.h"
#include "src/world/chunk_coord.h"
#include "tools/content/world/terrain_tiles.h"

namespace content {

class MapBuilder {
public:
    // Layer names the map's chunk builder knows, drawn in this order.
    static constexpr const char* GROUND = "Ground";
    static constexpr const char* OVERLAY = "GroundOverlay";
    static constexpr const char* OVERLAY2 = "GroundOverlay2";
    static constexpr const char* MANUAL_FOG = "ManualFog";

    void tile(const char* layer, int floor, int x, int y, TileRef tile);
    [[nodiscard]] const TileRef* tile_at(const char* layer, int floor, int x, int y) const;
    void erase(const char* layer, int floor, int x, int y);
    void sort_line(const char* layer, int floor, int x, int y, int value);
    void object(int floor, int x, int y, std::int32_t id);
    // +1 a way up, -1 a way down.
    void transition(int floor, int x, int y, int direction);
    void fog(int floor, int x, int y, int density);
    void weather(int floor, int x, int y, int kind);
    void zone(int floor, int x, int y, const std::string& name, const std::string& description);
    void manual_collision(int floor, int x, int y, int value);

    // What has been painted, for generators that check their own map.
    [[nodiscard]] const std::vector<std::tuple<int, int, int, std::int32_t>>& objects() const { return _objects; }
    // Painted cells of a layer (floor, x, y), in order.
    [[nodiscard]] std::vector<std::tuple<int, int, int>> cells(const char* layer) const;
    [[nodiscard]] int transition_at(int floor, int x, int y) const { return value_at(_transitions, floor, x, y, 0); }
    [[nodiscard]] int manual_at(int floor, int x, int y) const { return value_at(_manual, floor, x, y, -1); }

    // Chunk records of every chunk that has any content.
    [[nodiscard]] std::map<game::ChunkCoord, std::vector<std::uint8_t>> records() const;
    // Region file name (without folder) to its bytes: one region per floor and column of
    // chunks, so every map has several.
    [[nodiscard]] std::map<std::string, std::vector<std::uint8_t>> region_files() const;
    // The local world's own data of the map, by file name: "index.json" and one
    // "region_f<floor>_x<column>.qsrv" per region file, whose records are deflated JSON
    // objects with the chunk's "blocked" cells and floor "transitions".
    [[nodiscard]] std::map<std::string, std::vector<std::uint8_t>> server_files(const std::string& name, int map_id) const;
    // The same entries before they are deflated: per chunk {"blocked": [[x, y, z]...] chunk-local,
    // "transitions": [{"x", "y", "z", "stair", "move": [dx, dy, dz]}...]}.
    [[nodiscard]] std::map<game::ChunkCoord, engine::Value> server_entries() const;

private:
    using Cell = std::tuple<int, int, int>;  // floor, x, y
    struct Triple {
        int x, y, value;
    };
    struct ChunkData {
        std::map<std::string, std::vector<std::pair<std::pair<int, int>, TileRef>>> layers;
        std::map<std::string, std::vector<std::int32_t>> sort_lines;
        std::vector<std::int32_t> objects, transitions, fog, weather, manual;
        engine::Value zones = engine::Value::array();
    };
    [[nodiscard]] std::map<game::ChunkCoord, ChunkData> gather() const;
    [[nodiscard]] static int value_at(const std::map<Cell, int>& cells, int floor, int x, int y, int otherwise) {
        const auto it = cells.find({floor, x, y});
        return it == cells.end() ? otherwise : it->second;
    }

    std::vector<std::string> _layer_order;
    std::map<std::string, std::map<Cell, TileRef>> _tiles;
    std::map<std::string, std::map<Cell, int>> _sort_lines;
    std::vector<std::tuple<int, int, int, std::int32_t>> _objects;
    std::map<Cell, int> _transitions, _fog, _weather, _manual;
    std::map<Cell, std::pair<std::string, std::string>> _zones;
};

}  // namespace content
