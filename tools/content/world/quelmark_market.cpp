#include "tools/content/world/quelmark_market.h"

#include "tools/content/world/market_objects.h"

namespace content::main_map_parts {

namespace {

using namespace object_ids;

// Where the local world's spawn, its people, goods and the crowd's homes stand (the
// world's content places them around the spawn): nothing of the market stands there.
bool in_the_crowd(const MarketSquare& s, int x, int y) {
    return x >= s.spawn_x - 12 && x <= s.spawn_x + 12 && y >= s.spawn_y - 7 && y <= s.spawn_y + 12;
}

}  // namespace

std::vector<MarketPiece> market_pieces(const MarketSquare& s) {
    std::vector<MarketPiece> pieces;
    const std::int32_t awnings[] = {STALL_RED, STALL_GREEN, STALL_BLUE};
    // Two rows of stalls along the north and the south side, three a side of the road from
    // the north gate, each counter three cells wide with a two-cell gap to the next; a
    // stack of crates stands in every gap's western cell, so the eastern one stays a way
    // through.
    int n = 0;
    for (const int y : {s.y0 + 6, s.y1 - 4}) {
        for (const int side : {-1, 1}) {
            for (int k = 0; k < 3; ++k) {
                const int x = s.road_x + side * (7 + k * 5);
                pieces.push_back({x, y, awnings[n++ % 3]});
                if (k < 2) pieces.push_back({x + side * (side < 0 ? 3 : 2), y, CRATE_STACK});
            }
        }
        pieces.push_back({s.x0 + 1, y + 1, SACKS});
        pieces.push_back({s.x1 - 2, y + 1, SACKS});
    }
    // Lamp posts at the corners, along the west and east sides and by the stalls' ends.
    for (const auto& [x, y] : {std::pair{s.x0 + 1, s.y0 + 1}, std::pair{s.x1 - 2, s.y0 + 1},
                               std::pair{s.x0 + 1, s.y1 - 2}, std::pair{s.x1 - 2, s.y1 - 2},
                               std::pair{s.x0 + 1, s.road_y - 6}, std::pair{s.x1 - 2, s.road_y - 6},
                               std::pair{s.x0 + 1, s.road_y + 6}, std::pair{s.x1 - 2, s.road_y + 6},
                               std::pair{s.road_x - 4, s.y0 + 8}, std::pair{s.road_x + 4, s.y0 + 8},
                               std::pair{s.road_x - 4, s.y1 - 2}, std::pair{s.road_x + 4, s.y1 - 2}})
        pieces.push_back({x, y, LAMP_POST});
    std::erase_if(pieces, [&s](const MarketPiece& p) { return in_the_crowd(s, p.x, p.y); });
    return pieces;
}

}  // namespace content::main_map_parts
