#pragma once
// A chunk of 32 × 32 cells on one floor, addressed by chunk units and the floor.
// Cells map to chunks by floor division, so cell -1 lies in chunk -1 and cell -33 in -2.

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

namespace game {

struct ChunkCoord {
    static constexpr int CHUNK_SIZE = 32;

    int x = 0;
    int y = 0;
    int z = 0;

    [[nodiscard]] static constexpr int floor_div(int value, int divisor) {
        const int q = value / divisor;
        return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? q - 1 : q;
    }
    [[nodiscard]] static constexpr ChunkCoord of_cell(int cell_x, int cell_y, int floor) {
        return {floor_div(cell_x, CHUNK_SIZE), floor_div(cell_y, CHUNK_SIZE), floor};
    }
    // The chunk's text key, "cx,cy,cz".
    [[nodiscard]] std::string key() const {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%d,%d,%d", x, y, z);
        return buf;
    }
    constexpr bool operator==(const ChunkCoord&) const = default;
    constexpr auto operator<=>(const ChunkCoord&) const = default;
};

}  // namespace game

template <>
struct std::hash<game::ChunkCoord> {
    std::size_t operator()(const game::ChunkCoord& c) const noexcept {
        std::size_t h = static_cast<unsigned int>(c.x);
        h = h * 1000003u ^ static_cast<unsigned int>(c.y);
        h = h * 1000003u ^ static_cast<unsigned int>(c.z);
        return h;
    }
};
