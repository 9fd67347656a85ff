#pragma once
// The market of Quelmark: stalls, crates, sacks and lamp posts laid out on the square,
// clear of the middle where the local world's spawn, people and crowd stand.

#include <cstdint>
#include <vector>

namespace content::main_map_parts {

struct MarketSquare {
    int x0, y0, x1, y1;  // the cobbled square, x1 and y1 past its last cells
    int road_x, road_y;  // the roads through it
    int spawn_x, spawn_y;
};

struct MarketPiece {
    int x, y;  // the object's anchor cell
    std::int32_t id;
};

[[nodiscard]] std::vector<MarketPiece> market_pieces(const MarketSquare& square);

}  // namespace content::main_map_parts
