/*
 * Filters the walkable cells down to open ones seen from the right floor, ranks them by distance
 * to the expected place, and takes the first covered one that a walk from the landing reaches.
 */
#include "src/dev/review/hall_search.h"

#include <algorithm>

namespace game {

std::vector<FloorCell> HallSearch::candidates() const {
    std::vector<FloorCell> cells;
    for (const FloorCell cell : _walk.cells()) {
        if (cell.z != TARGET.z) continue;
        const bool open = std::all_of(FloorWalk::STEPS.begin(), FloorWalk::STEPS.end(),
                                      [&](FloorCell step) { return _walk.walkable(cell + step); });
        if (open && _top_visible(cell) == TARGET.z) cells.push_back(cell);
    }
    // Stable, so equally distant cells keep the set's row order: (223, 14, 3) stays ahead of (222,
    // 15, 3).
    std::stable_sort(cells.begin(), cells.end(), [](FloorCell a, FloorCell b) {
        return FloorCell::taxicab(a, TARGET) < FloorCell::taxicab(b, TARGET);
    });
    return cells;
}

std::optional<HallSearch::Hall> HallSearch::find(FloorCell landing) const {
    std::vector<FloorCell> covered;
    for (const FloorCell cell : candidates())
        if (_covers(cell.x, cell.y, cell.z + 1)) covered.push_back(cell);
    // Walks share the indexes of the covered cells, so the first one present belongs to the cell
    // nearest the target, however long its walk.
    auto walks = _walk.paths(landing, covered);
    for (std::size_t i = 0; i < covered.size(); ++i)
        if (walks[i]) return Hall{covered[i], std::move(*walks[i])};
    return std::nullopt;
}

}  // namespace game
