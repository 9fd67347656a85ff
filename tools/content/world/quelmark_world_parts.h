#pragma once
// The pieces the main map is painted from, shared by its surface and its caves.

#include <cstdint>
#include <set>
#include <tuple>
#include <vector>

#include "tools/content/world/map_builder.h"

namespace content::main_map_parts {

constexpr int SIZE = 512;
// The cave's way down on floor 0, in the eastern hills.
constexpr int CAVE_X = 440, CAVE_Y = 146;

// Cells of floor 0 where no tree or rock may stand (roads, town, fields, doors).
class Reserved {
public:
    Reserved() : _cells(static_cast<std::size_t>(SIZE) * SIZE, 0) {}
    void mark(int x0, int y0, int x1, int y1) {
        for (int y = std::max(0, y0); y < std::min(SIZE, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(SIZE, x1); ++x) _cells[index(x, y)] = 1;
    }
    [[nodiscard]] bool at(int x, int y) const {
        return x < 0 || y < 0 || x >= SIZE || y >= SIZE || _cells[index(x, y)] != 0;
    }

private:
    static std::size_t index(int x, int y) { return static_cast<std::size_t>(y) * SIZE + static_cast<std::size_t>(x); }
    std::vector<std::uint8_t> _cells;
};

struct Cave {
    int entrance_x = 0, entrance_y = 0;  // the way down from floor 0
    int magma_x = 0, magma_y = 0;        // the middle of the magma pool on floor -1
};

// The caves on floors -1 and -2 under the eastern hills; the entrance's stairs on
// floor 0 are painted too.
Cave paint_caves(MapBuilder& b, std::uint32_t seed);

// Cells that stand in the way of walking: terrain collision, painted collision and the
// map objects' collision cells.
[[nodiscard]] bool blocked(const MapBuilder& b, const std::set<std::tuple<int, int, int>>& object_cells, int z, int x,
                           int y);
[[nodiscard]] std::set<std::tuple<int, int, int>> object_collision_cells(const MapBuilder& b);

// Walkable cells the spawn cannot reach (pockets among rocks and trees) are painted
// blocked, so every cell that looks open can be walked to.
void close_pockets(MapBuilder& b, int spawn_x, int spawn_y, int spawn_z);

}  // namespace content::main_map_parts
