#pragma once
// A covered hall on the top floor of a city that a player can walk to: a walkable cell with
// walkable cells on all four sides, under a floor that the game's culling draws over it and
// that the floor above covers, reached on foot from a landing. The nearest such cell to the
// hall's expected place wins.

#include <functional>
#include <optional>
#include <vector>

#include "src/dev/review/floor_cell.h"
#include "src/dev/review/floor_walk.h"

namespace game {

class HallSearch {
public:
    static constexpr FloorCell TARGET{223, 15, 3};

    struct Hall {
        FloorCell cell;
        FloorWalk::Walk walk;  // from the landing
    };
    // `top_visible`: the top floor the game draws seen from the cell; `covers(x, y, z)`: floor z
    // has a tile over the cell.
    HallSearch(const FloorWalk& walk, std::function<int(FloorCell)> top_visible, std::function<bool(int, int, int)> covers)
        : _walk(walk), _top_visible(std::move(top_visible)), _covers(std::move(covers)) {}

    // The candidates of the target's floor, nearest the target first (ties row by row).
    [[nodiscard]] std::vector<FloorCell> candidates() const;
    // The first candidate covered from above that a walk from the landing reaches.
    [[nodiscard]] std::optional<Hall> find(FloorCell landing) const;

private:
    const FloorWalk& _walk;
    std::function<int(FloorCell)> _top_visible;
    std::function<bool(int, int, int)> _covers;
};

}  // namespace game
