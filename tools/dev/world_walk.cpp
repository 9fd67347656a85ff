/*
 * Plans a short route over admitted cells and moves a position back and forth along it by
 * timestamps in microseconds. The constructor takes a route, stand puts the walker at its start,
 * begin_step sets the target and timing of a step, and advance interpolates and starts the next
 * step itself. The hook and the step time are optional callbacks.
 */
#include "tools/dev/world_walk.h"

#include <algorithm>
#include <deque>
#include <map>

#include "src/entities/movement_speed.h"

namespace tools {

using engine::Vector2;
using engine::Vector2i;

// The start is never tested with safe, so a start with no admitted neighbour gives a route of that
// one cell.
std::vector<Vector2i> WorldWalk::plan_route(Vector2i start, const std::function<bool(Vector2i)>& safe) {
    struct Seen {
        Vector2i parent;
        int distance = 0;
    };
    const auto key = [](Vector2i c) { return std::pair{c.x, c.y}; };
    std::map<std::pair<int, int>, Seen> seen{{key(start), {start, 0}}};
    std::deque<Vector2i> queue{start};
    Vector2i far = start;
    int far_distance = 0;
    static constexpr Vector2i NEIGHBOURS[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    while (!queue.empty()) {
        const Vector2i cell = queue.front();
        queue.pop_front();
        const int distance = seen[key(cell)].distance;
        // Cells at the limit are kept but not expanded, so a route holds at most MAX_STEPS + 1
        // cells.
        if (distance >= MAX_STEPS) continue;
        for (const Vector2i step : NEIGHBOURS) {
            const Vector2i next = cell + step;
            if (seen.contains(key(next)) || !safe(next)) continue;
            // Marked when queued, not when taken out, so a cell reached from two sides enters the
            // queue once.
            seen[key(next)] = {cell, distance + 1};
            // Breadth-first finds the distances in order: the first cell at a new distance is the far end.
            if (distance + 1 > far_distance) {
                far = next;
                far_distance = distance + 1;
            }
            queue.push_back(next);
        }
    }
    // Follows the parents back from the far end, then reverses the list to put the start first.
    std::vector<Vector2i> route{far};
    while (route.back() != start) route.push_back(seen[key(route.back())].parent);
    std::reverse(route.begin(), route.end());
    return route;
}

std::uint64_t WorldWalk::level_one_step_usec(std::pair<int, int> terrain) {
    const double points =
        game::MovementSpeed::apply_terrain(game::MovementSpeed::speed_points_for_level(1), terrain.first, terrain.second);
    const int ms = game::MovementSpeed::step_duration_ms_for_points(points, false);
    // A negative duration would turn into a huge unsigned number, hence the floor at 0; 250 ms
    // gives 250000.
    return static_cast<std::uint64_t>(std::max(ms, 0)) * 1000u;
}

// x is compared before y, and equal cells give "up".
std::string WorldWalk::facing(Vector2i from, Vector2i to) {
    if (to.x > from.x) return "right";
    if (to.x < from.x) return "left";
    if (to.y > from.y) return "down";
    return "up";
}

// Cell (2, 3) gives (80, 112).
Vector2 WorldWalk::centre_of(Vector2 cell) { return {cell.x * 32.0f + 16.0f, cell.y * 32.0f + 16.0f}; }

WorldWalk::WorldWalk(std::vector<Vector2i> route, StepTime step_time, Hook hook)
    : _route(std::move(route)), _step_time(std::move(step_time)), _hook(std::move(hook)) {
    // Keeps the route non-empty, which front() and the indexing by _at rely on.
    if (_route.empty()) _route.push_back({0, 0});
    _from = _to = _route.front();
    _position = centre_of(_from.to_float());
}

void WorldWalk::stand() {
    _at = 0;
    _direction = 1;
    _from = _to = _route.front();
    _position = centre_of(_from.to_float());
    _animation = "idle_down";
    if (_hook) _hook(_from);
}

void WorldWalk::begin_step(std::uint64_t now_usec) {
    _from = _route[_at];
    const auto next = static_cast<long>(_at) + _direction;
    // Turns at either end without repeating the end cell: three cells are visited as 0, 1, 2, 1,
    // 0, 1.
    if (next < 0 || next >= static_cast<long>(_route.size())) _direction = -_direction;
    // A one-cell route has nowhere to go: the step stays on its cell.
    if (_route.size() > 1) _at = static_cast<std::size_t>(static_cast<long>(_at) + _direction);
    _to = _route[_at];
    _start = now_usec;
    // At least 1, because advance divides by it; the time is that of the cell being entered.
    _duration = std::max<std::uint64_t>(1, _step_time ? _step_time(_to) : 1);
    _animation = "walk_" + facing(_from, _to);
    if (_hook) _hook(_to);
}

void WorldWalk::advance(std::uint64_t now_usec) {
    // The times are unsigned, so a clock reading before the start counts as 0 instead of wrapping.
    const double elapsed = now_usec > _start ? static_cast<double>(now_usec - _start) : 0.0;
    const double progress = std::clamp(elapsed / static_cast<double>(_duration), 0.0, 1.0);
    const Vector2 from = centre_of(_from.to_float()), to = centre_of(_to.to_float());
    _position = from + (to - from) * static_cast<float>(progress);
    if (progress < 1.0) return;
    if (_hook) _hook(_to);
    // Starts from now, not from the planned end: a 500000 step noticed at 516000 is followed by
    // one starting at 516000. One call therefore ends at most one step, and the hook runs twice in
    // it, for the reached cell and for the next target.
    begin_step(now_usec);
}

}  // namespace tools
