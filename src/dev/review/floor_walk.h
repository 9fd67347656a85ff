#pragma once
// Walking on one floor over a set of walkable cells: the breadth-first search the floor review
// uses for every route it lists. Neighbours are tried south, west, east, north, so of several
// equally short walks the one that search meets first is listed.

#include <array>
#include <optional>
#include <set>
#include <vector>

#include "src/dev/review/floor_cell.h"

namespace game {

class FloorWalk {
public:
    using Walk = std::vector<FloorCell>;
    static constexpr std::array<FloorCell, 4> STEPS = {FloorCell{0, 1, 0}, FloorCell{-1, 0, 0}, FloorCell{1, 0, 0},
                                                       FloorCell{0, -1, 0}};

    explicit FloorWalk(std::set<FloorCell> walkable) : _walkable(std::move(walkable)) {}

    [[nodiscard]] bool walkable(FloorCell cell) const { return _walkable.contains(cell); }
    [[nodiscard]] const std::set<FloorCell>& cells() const { return _walkable; }
    // Every cell from start to target inclusive (one cell when they are the same); nothing when
    // either end is not walkable, they lie on different floors or no walk joins them.
    [[nodiscard]] std::optional<Walk> path(FloorCell start, FloorCell target) const;
    // The walks from one start to each of the targets, in one search (nothing for a target it
    // does not reach); the same walks `path` lists.
    [[nodiscard]] std::vector<std::optional<Walk>> paths(FloorCell start, const std::vector<FloorCell>& targets) const;

private:
    std::set<FloorCell> _walkable;
};

}  // namespace game
