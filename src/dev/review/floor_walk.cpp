/*
 * Floods outward from the start breadth first, then rebuilds each target's walk by following the
 * remembered predecessors back. One flood answers a whole list of targets, and the single-target
 * call is a list of one.
 */
#include "src/dev/review/floor_walk.h"

#include <algorithm>
#include <deque>
#include <map>

namespace game {

std::optional<FloorWalk::Walk> FloorWalk::path(FloorCell start, FloorCell target) const {
    return paths(start, {target}).front();
}

std::vector<std::optional<FloorWalk::Walk>> FloorWalk::paths(FloorCell start, const std::vector<FloorCell>& targets) const {
    std::vector<std::optional<Walk>> walks(targets.size());
    if (!walkable(start)) return walks;
    // Each reached cell remembers the cell it was first reached from.
    std::map<FloorCell, FloorCell> came_from{{start, start}};
    std::deque<FloorCell> queue{start};
    while (!queue.empty()) {
        const FloorCell cell = queue.front();
        queue.pop_front();
        for (const FloorCell step : STEPS) {
            const FloorCell next = cell + step;
            if (!walkable(next) || came_from.contains(next)) continue;
            // Marked when queued, not when taken off, so a cell is queued once and keeps its first
            // predecessor.
            came_from.emplace(next, cell);
            queue.push_back(next);
        }
    }
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (targets[i].z != start.z || !came_from.contains(targets[i])) continue;
        // The start is its own predecessor, which ends the loop; a target equal to the start gives
        // one cell.
        Walk walk{targets[i]};
        while (walk.back() != start) walk.push_back(came_from.at(walk.back()));
        std::reverse(walk.begin(), walk.end());
        walks[i] = std::move(walk);
    }
    return walks;
}

}  // namespace game
