/*
 * Finds pairs of stairs that lead up and back again, and chains them into a climb to the top
 * floor. Each floor's candidates come sorted by distance, and a depth-first search takes the first
 * one that can be walked to and continued. The map and the walker are held by reference and must
 * outlive this object.
 */
#include "src/dev/review/stair_flights.h"

#include <algorithm>

namespace game {

std::vector<StairFlights::Flight> StairFlights::flights_from(int z) const {
    std::vector<Flight> flights;
    for (const MapExport::Stair& up : _map.stairs()) {
        if (up.trigger.z != z || up.move.z != 1 || !_bounds.contains(up.trigger.x, up.trigger.y)) continue;
        const FloorCell landing = up.trigger + up.move;
        if (!_walk.walkable(landing) || _blocked(up.trigger)) continue;
        for (const FloorCell step : FloorWalk::STEPS) {
            const FloorCell down = landing + step;
            const auto back = _map.stair_move(down);
            if (!back || *back != -up.move) continue;
            // Equals the up stair plus the same step, so the approach lies beside that stair on
            // floor z. With the stair at (200, 50, 0), move (0, 1, 1) and step (1, 0), the landing
            // is (200, 51, 1), the way down (201, 51, 1) and the approach (201, 50, 0). One stair
            // can yield several flights.
            const FloorCell approach = down - up.move;
            if (!_walk.walkable(approach) || _blocked(down)) continue;
            flights.push_back({up.trigger, up.move, down, *back, approach, landing});
        }
    }
    const FloorCell anchor{ANCHOR_X, ANCHOR_Y, z};
    std::stable_sort(flights.begin(), flights.end(), [&](const Flight& a, const Flight& b) {
        return FloorCell::taxicab(a.approach, anchor) < FloorCell::taxicab(b.approach, anchor);
    });
    return flights;
}

std::optional<StairFlights::Route> StairFlights::route(int z, FloorCell previous) const {
    Memo memo;
    return _route(z, previous, memo);
}

std::optional<StairFlights::Route> StairFlights::_route(int z, FloorCell previous, Memo& memo) const {
    if (z >= TOP_FLOOR) return Route{};
    // Above the ground floor the same landing always leads on the same way.
    const FloorCell key = z == 0 ? FloorCell{0, 0, 0} : previous;
    if (const auto known = memo.find(key); known != memo.end()) return known->second;
    const std::vector<Flight> flights = flights_from(z);
    std::vector<FloorCell> approaches;
    for (const Flight& flight : flights) approaches.push_back(flight.approach);
    // Read below by flight index, so the walks must come back one per approach and in the same
    // order.
    const auto walks = z == 0 ? std::vector<std::optional<FloorWalk::Walk>>() : _walk.paths(previous, approaches);
    std::optional<Route> found;
    for (std::size_t i = 0; i < flights.size() && !found; ++i) {
        const auto walk = z == 0 ? std::optional(FloorWalk::Walk{flights[i].approach}) : walks[i];
        if (!walk) continue;
        Route route{{flights[i], *walk}};
        if (z + 1 < TOP_FLOOR) {
            const auto rest = _route(z + 1, flights[i].landing, memo);
            // From floor 0 the rest must hold two legs, from floor 1 one. A failure moves on to
            // the next flight.
            if (!rest || static_cast<int>(rest->size()) != TOP_FLOOR - 1 - z) continue;
            route.insert(route.end(), rest->begin(), rest->end());
        }
        found = std::move(route);
    }
    // Dead ends are stored as well, so a landing reached by several flights is searched once.
    memo.emplace(key, found);
    return found;
}

}  // namespace game
