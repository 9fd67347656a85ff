/*
 * Computes the benchmark's numbers and cell lists from plain arguments, with no scene or renderer
 * involved. One part condenses a list of measurements into a statistics object, and the others
 * produce the cells a walk or a flight passes through. The functions share no state, so they can
 * be called in any order.
 */
#include "tools/dev/map_render_benchmark_plan.h"

#include <algorithm>
#include <deque>
#include <numeric>
#include <unordered_map>

#include "src/dev/bench_stats.h"

namespace tools {

using engine::Value;
using engine::Vector2i;

Value MapRenderBenchmarkPlan::statistics(const std::vector<double>& values, bool over) {
    using game::PercentileRule;
    const double n = static_cast<double>(values.size());
    Value stats = Value::object();
    stats["count"] = values.size();
    stats["max"] = game::percentile(values, 1.0, PercentileRule::FloorIndex);
    // The mean of an empty list is written as 0.0, which avoids dividing zero by zero.
    stats["mean"] = values.empty() ? 0.0 : std::accumulate(values.begin(), values.end(), 0.0) / n;
    if (over) {
        const auto above = [&](double line) {
            return std::count_if(values.begin(), values.end(), [line](double v) { return v > line; });
        };
        // The counts overlap and the comparison is strict: a 40 ms frame counts under "16.7" and
        // "33", and a frame of exactly 50 ms does not count under "50".
        stats["over_ms"] = {{"16.7", above(OVER_60_MS)}, {"33", above(OVER_30_MS)}, {"50", above(OVER_20_MS)}};
    }
    stats["p50"] = game::percentile(values, 0.5, PercentileRule::FloorIndex);
    stats["p95"] = game::percentile(values, 0.95, PercentileRule::FloorIndex);
    stats["p99"] = game::percentile(values, 0.99, PercentileRule::FloorIndex);
    return stats;
}

std::vector<Vector2i> MapRenderBenchmarkPlan::route(Vector2i start, int reach,
                                                    const std::function<bool(Vector2i)>& walkable) {
    struct Seen {
        Vector2i from;
        int steps;
    };
    const auto key = [](Vector2i c) {
        // Packs both coordinates into one key, x in the high half and y in the low. The cast to
        // unsigned keeps a negative y from spreading its sign bits over x.
        return (static_cast<std::int64_t>(c.x) << 32) ^ static_cast<std::uint32_t>(c.y);
    };
    // The start is entered without asking `walkable`, so a route always has at least that cell.
    std::unordered_map<std::int64_t, Seen> seen{{key(start), {start, 0}}};
    std::deque<Vector2i> queue{start};
    Vector2i target = start;
    long best = -1;
    static constexpr Vector2i NEIGHBOURS[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    while (!queue.empty()) {
        const Vector2i cell = queue.front();
        queue.pop_front();
        const int steps = seen[key(cell)].steps;
        // Cells one step beyond `reach` still get queued but are dropped here, before they can
        // become the target or be expanded. This also ends the search when `walkable` has no
        // bounds of its own.
        if (steps > reach) continue;
        const long dx = cell.x - start.x, dy = cell.y - start.y;
        if (dx * dx + dy * dy > best) best = dx * dx + dy * dy, target = cell;
        for (const Vector2i step : NEIGHBOURS) {
            const Vector2i next = cell + step;
            if (seen.contains(key(next)) || !walkable(next)) continue;
            // Marking a cell as it is queued lets it enter the queue only once, and its `from`
            // link lies on a shortest way back to the start.
            seen[key(next)] = {cell, steps + 1};
            queue.push_back(next);
        }
    }
    std::vector<Vector2i> there{target};
    while (there.back() != start) there.push_back(seen[key(there.back())].from);
    std::reverse(there.begin(), there.end());
    std::vector<Vector2i> path = there;
    // The way back skips the target, which is already the last cell: S, A, T becomes S, A, T, A,
    // S. With only the start there is nothing to add.
    path.insert(path.end(), there.rbegin() + 1, there.rend());
    return path;
}

std::vector<Vector2i> MapRenderBenchmarkPlan::flight(Vector2i start, const std::vector<Vector2i>& legs, int distance) {
    std::vector<Vector2i> cells;
    Vector2i at = start;
    // The start itself is not listed. From (5, 5) with legs right and down and a distance of 2 the
    // cells are (6, 5), (7, 5), (7, 6) and (7, 7).
    for (const Vector2i leg : legs)
        for (int i = 0; i < distance; ++i) cells.push_back(at = at + leg);
    return cells;
}

std::string MapRenderBenchmarkPlan::cell_text(Vector2i cell) {
    return "(" + std::to_string(cell.x) + ", " + std::to_string(cell.y) + ")";
}

}  // namespace tools
