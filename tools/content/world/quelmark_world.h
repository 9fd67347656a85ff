#pragma once
// The main map "quelmark-world" (map number 8): an island of 16 × 16 chunks framed by
// sea, with the town of Quelmark and its market, roads, a forest, a river with a bridge,
// fields, hills and caves on two floors below. Painted from a seed; the same seed always
// yields the same bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "tools/content/world/map_builder.h"

namespace content {

struct MainMap {
    static constexpr const char* NAME = "quelmark-world";
    static constexpr int MAP_ID = 8;
    static constexpr int SIZE = 512;  // cells across floor 0, from 0
    static constexpr int SPAWN_X = 300;
    static constexpr int SPAWN_Y = 258;
    static constexpr int SPAWN_Z = 0;
    // The town's notice board (server/data "notice_boards" names the same cell).
    static constexpr int NOTICE_BOARD_X = 306;
    static constexpr int NOTICE_BOARD_Y = 254;

    MapBuilder builder;
    // "map_info.json" beside the region files: number, spawn and the ground items the
    // world server lays out at start.
    engine::Value info;
    // "review_spots.json" beside it: named places the developer tools build the world
    // around ({"name", "x", "y", "z"}, and "inside" for a spot that looks into a house).
    engine::Value review_spots;
    // Zone names and descriptions are translation keys: key, Polish, English.
    std::vector<std::vector<std::string>> texts;
};

[[nodiscard]] MainMap main_map(std::uint32_t seed = 8);

}  // namespace content
