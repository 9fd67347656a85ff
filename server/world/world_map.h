#pragma once
// The walkable cells of one packaged map, read through the client's own map reader:
// a cell can be stood on when its chunk has a ground tile there and neither the
// terrain collision, the objects standing on it nor the painted collision block it.
// Built once at start; read-only afterwards, so any thread may ask. What the objects
// moved while the world runs change is MapObjects' (map_objects.h).

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "src/world/chunk_coord.h"

namespace lw {

struct Cell {
    std::int32_t x = 0, y = 0, z = 0;
    bool operator==(const Cell&) const = default;
};

// Steps between two cells of a floor, diagonals counting one; in 64 bits, since a
// requested cell can lie anywhere in the 32-bit range.
[[nodiscard]] inline std::int64_t cell_distance(const Cell& a, const Cell& b) {
    const std::int64_t dx = static_cast<std::int64_t>(a.x) - b.x, dy = static_cast<std::int64_t>(a.y) - b.y;
    return std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
}

// One cell an object covers, from its anchor; `blocks` when no one can stand there.
struct Footprint {
    int dx = 0, dy = 0;
    bool blocks = false;
};

class WorldMap {
public:
    // An object on the map: the cells it covers and how far a player may shove it (0: fixed).
    struct ObjectKind {
        std::vector<Footprint> footprint{Footprint{}};
        int move_range = 0;
    };

    // Reads data/maps/<name> and the object packs under `objects_dir`. Returns an
    // error text when the map has no readable chunk.
    [[nodiscard]] std::optional<std::string> load(const std::filesystem::path& maps_root, const std::string& name,
                                                  const std::filesystem::path& objects_dir);

    [[nodiscard]] const std::string& name() const { return _name; }
    [[nodiscard]] bool walkable(Cell cell) const;
    // The walkable cell nearest to `near` on its floor (searching outward), or nullopt.
    [[nodiscard]] std::optional<Cell> nearest_walkable(Cell near, int max_radius = 64) const;
    // The middle of the floor's chunks: where a new character starts looking for a spot.
    [[nodiscard]] Cell centre(int floor) const;
    [[nodiscard]] std::size_t chunk_count() const { return _chunks.size(); }

    // Marks a cell (for tests and for what the server itself places there).
    void set_walkable(Cell cell, bool walkable);

    // What a cell is made of before its objects decide: ground there, the terrain's
    // collision, and the painted collision (which overrides the objects) if any.
    [[nodiscard]] bool has_ground(Cell cell) const;
    [[nodiscard]] bool terrain_blocks(Cell cell) const;
    [[nodiscard]] std::optional<bool> painted_blocks(Cell cell) const;
    // An object of the catalog; an unknown id covers its anchor alone, without blocking, and is fixed.
    [[nodiscard]] const ObjectKind& object_kind(std::int32_t object_id) const;
    [[nodiscard]] bool knows_object(std::int32_t object_id) const { return _kinds.contains(object_id); }
    void set_object_kind(std::int32_t object_id, ObjectKind kind);
    // The farthest any object's footprint reaches from its anchor, along one axis.
    [[nodiscard]] int footprint_reach() const { return _footprint_reach; }

    // A way to another floor on this cell (stairs, a hole, a ladder): above 0 up, below 0
    // down, 0 none. Stepping onto it lands on the same cell of that floor.
    [[nodiscard]] int transition_at(Cell cell) const;
    void set_transition(Cell cell, int direction);

    // The map objects whose anchor is this cell, in the chunk record's order (bottom first).
    [[nodiscard]] std::vector<std::int32_t> objects_at(Cell cell) const;
    // Sets an object on the cell as a chunk's record would (tests): its blocking cells close.
    // Give its kind first.
    void add_object(Cell cell, std::int32_t object_id);

    // The named place a cell lies in ("LOCATION_QUELMARK"), empty outside every place.
    [[nodiscard]] const std::string& zone_at(Cell cell) const;
    void set_zone(Cell cell, const std::string& name);
    // Up to `limit` walkable cells of a named place, in no particular order.
    [[nodiscard]] std::vector<Cell> zone_cells(const std::string& name, std::size_t limit) const;

private:
    // Bit y*32+x: the cell can be stood on.
    using Bits = std::array<std::uint64_t, 16>;
    std::string _name;
    std::unordered_map<game::ChunkCoord, Bits> _chunks;
    std::unordered_map<game::ChunkCoord, Bits> _ground, _terrain;
    // Per chunk: local cell (y*32+x) -> the painted collision blocks it.
    std::unordered_map<game::ChunkCoord, std::unordered_map<int, bool>> _painted;
    std::unordered_map<std::int32_t, ObjectKind> _kinds;
    int _footprint_reach = 0;
    // Per chunk: local cell (y*32+x) -> direction.
    std::unordered_map<game::ChunkCoord, std::unordered_map<int, int>> _transitions;
    // Per chunk: local anchor cell (y*32+x) -> object ids.
    std::unordered_map<game::ChunkCoord, std::unordered_map<int, std::vector<std::int32_t>>> _objects;
    // Per chunk: local cell (y*32+x) -> index into _zone_names.
    std::unordered_map<game::ChunkCoord, std::unordered_map<int, std::uint16_t>> _zones;
    std::vector<std::string> _zone_names;
};

}  // namespace lw
