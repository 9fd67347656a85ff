#pragma once
// A world cell on a floor, as the floor review walks it: ordered (floor, row, column) so sets
// of cells list a floor row by row.

#include <compare>
#include <cstdlib>
#include <string>

namespace game {

struct FloorCell {
    int x = 0;
    int y = 0;
    int z = 0;

    friend constexpr auto operator<=>(const FloorCell& a, const FloorCell& b) {
        if (const auto c = a.z <=> b.z; c != 0) return c;
        if (const auto c = a.y <=> b.y; c != 0) return c;
        return a.x <=> b.x;
    }
    friend constexpr bool operator==(const FloorCell&, const FloorCell&) = default;
    friend constexpr FloorCell operator+(FloorCell a, FloorCell b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr FloorCell operator-(FloorCell a, FloorCell b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    [[nodiscard]] constexpr FloorCell operator-() const { return {-x, -y, -z}; }

    // |dx| + |dy| + |dz|.
    [[nodiscard]] static int taxicab(FloorCell a, FloorCell b) {
        return std::abs(a.x - b.x) + std::abs(a.y - b.y) + std::abs(a.z - b.z);
    }
    // "(x, y, z)".
    [[nodiscard]] std::string text() const {
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + ")";
    }
};

}  // namespace game
