#pragma once
// The pure parts of the map render benchmark: the statistics written for every counter, the
// walking route through walkable cells and the cells of a flight.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector2i.h"

namespace tools {

struct MapRenderBenchmarkPlan {
    // Frames slower than these count in `over_ms`: the 60, 30 and 20 frames-a-second lines.
    static constexpr double OVER_60_MS = 16.667;
    static constexpr double OVER_30_MS = 33.0;
    static constexpr double OVER_20_MS = 50.0;

    // {count, mean, p50, p95, p99, max} at indices n/2, 0.95n and 0.99n of the sorted values,
    // and with `over` the frame counts above the three lines. Never called with none.
    [[nodiscard]] static engine::Value statistics(const std::vector<double>& values, bool over);

    // Breadth-first from `start` (right, down, left, up), looking no further than `reach` steps;
    // to the considered cell farthest in a straight line (the first found wins a tie) and back:
    // a target d steps away gives 2d + 1 cells. Only `start` when nothing else is reachable.
    [[nodiscard]] static std::vector<engine::Vector2i> route(engine::Vector2i start, int reach,
                                                             const std::function<bool(engine::Vector2i)>& walkable);

    // The cell after each jump: `distance` jumps along each leg in turn.
    [[nodiscard]] static std::vector<engine::Vector2i> flight(engine::Vector2i start,
                                                              const std::vector<engine::Vector2i>& legs, int distance);

    // The middle of a cell in world pixels.
    [[nodiscard]] static engine::Vector2 cell_centre(engine::Vector2i cell) {
        return {cell.x * 32.0f + 16.0f, cell.y * 32.0f + 16.0f};
    }

    // "(x, y)"
    [[nodiscard]] static std::string cell_text(engine::Vector2i cell);
};

}  // namespace tools
