#pragma once
// The reciprocal stair flights of a city and a route of them from the ground floor to the top:
// a flight carries a player from its approach onto the landing one floor up, and a stair beside
// the landing carries the player back to that same approach. The stairs and the cells where
// the server forbids standing come from the server's export; walking and the client's own
// collision are given by the caller.

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "src/dev/review/floor_cell.h"
#include "src/dev/review/floor_walk.h"
#include "src/dev/review/map_export.h"

namespace game {

class StairFlights {
public:
    struct Bounds {
        int x = 0, y = 0, width = 0, height = 0;
        [[nodiscard]] constexpr bool contains(int cx, int cy) const {
            return cx >= x && cx < x + width && cy >= y && cy < y + height;
        }
    };
    // The dwarf city of the saved map: x 190 to 253, y 4 to 88.
    static constexpr Bounds CITY_BOUNDS{190, 4, 64, 85};
    // Flights are tried nearest first by the taxicab distance from their approach to this
    // cell on their own floor.
    static constexpr int ANCHOR_X = 222, ANCHOR_Y = 70;
    static constexpr int TOP_FLOOR = 3;

    struct Flight {
        FloorCell up;        // the stair that rises
        FloorCell up_move;
        FloorCell down;      // the stair beside the landing that leads back
        FloorCell down_move;
        FloorCell approach;  // where a player stands before stepping onto `up`
        FloorCell landing;   // where `up` puts the player
    };
    struct Leg {
        Flight flight;
        FloorWalk::Walk walk;  // from the previous landing to this approach (the approach alone on floor 0)
    };
    using Route = std::vector<Leg>;

    // `client_blocked`: the client's collision on a cell.
    StairFlights(const MapExport& map, const FloorWalk& walk, std::function<bool(FloorCell)> client_blocked,
                 Bounds bounds = CITY_BOUNDS)
        : _map(map), _walk(walk), _client_blocked(std::move(client_blocked)), _bounds(bounds) {}

    // The flights rising from floor z, nearest the anchor first (ties in export order, then
    // by the side of the landing tried: south, west, east, north).
    [[nodiscard]] std::vector<Flight> flights_from(int z) const;
    // A depth-first route from floor z to the top floor, starting from the previous flight's
    // landing (ignored on floor 0): the first flight in `flights_from` order that a walk
    // reaches and from whose landing the rest of the route exists. Nothing when none does; an
    // empty route on the top floor.
    [[nodiscard]] std::optional<Route> route(int z, FloorCell previous) const;

private:
    using Memo = std::map<FloorCell, std::optional<Route>>;
    [[nodiscard]] std::optional<Route> _route(int z, FloorCell previous, Memo& memo) const;
    [[nodiscard]] bool _blocked(FloorCell cell) const { return _map.blocked(cell) || (_client_blocked && _client_blocked(cell)); }

    const MapExport& _map;
    const FloorWalk& _walk;
    std::function<bool(FloorCell)> _client_blocked;
    Bounds _bounds;
};

}  // namespace game
