#pragma once
// The pieces "gpt-atra" is painted from, shared by its lowlands and its mountains.

#include <cstdint>

#include "tools/content/world/map_builder.h"

namespace content::gpt_atra_parts {

constexpr int W = 400, H = 330;

// The capital inside its wall, its plaza and its cathedral.
constexpr int CITY_X0 = 64, CITY_Y0 = 52, CITY_X1 = 186, CITY_Y1 = 194;
constexpr int PLAZA_X = 128, PLAZA_Y = 124;
constexpr int CATHEDRAL_X = 129, CATHEDRAL_Y = 78;

// The dwarf city inside the mountain: every stair and hall the floor review walks lies in
// x 190..253, y 4..88. Its three flights rise floor 0 → 1 → 2 → 3; each up stair carries
// a character straight up onto its landing, the down stair beside the landing back down
// beside the up stair.
constexpr int DWARF_X0 = 190, DWARF_Y0 = 4, DWARF_X1 = 254, DWARF_Y1 = 89;
struct Flight {
    int x, y, z;  // the up stair; the down stair stands one cell south of it, a floor up
};
constexpr Flight FLIGHTS[3] = {{222, 66, 0}, {220, 44, 1}, {218, 30, 2}};

// The second dwarf town, east, above its dungeons on floors -1 and -2.
constexpr int DEEP_X0 = 288, DEEP_Y0 = 8, DEEP_X1 = 352, DEEP_Y1 = 80;

// Where the waterfall drops into its pool, and the river it feeds on through the gorge.
constexpr int FALLS_X = 245, FALLS_Y = 103;
[[nodiscard]] double river_x(int y);

// Paints the mountains, both dwarf places and the dungeons (floors -2 to 4).
void paint_mountains(MapBuilder& b, std::uint32_t seed);

}  // namespace content::gpt_atra_parts
