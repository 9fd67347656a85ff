#pragma once
// A character's walk over a short route, at the pace of a level-1 character on the terrain of
// each cell: out to the route's far end, back to its start, and so on. Every step start and
// end calls the movement hook (the game's floor culling) with the cell reached; the walking
// benchmark times those calls.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/core/Vector2i.h"

namespace tools {

class WorldWalk {
public:
    // Cells farther from the standing cell than this are not reached.
    static constexpr int MAX_STEPS = 8;

    // Breadth-first from `start` through the cells `safe` admits, neighbours tried left, right,
    // up, down: the path to the first cell found at the greatest distance reached, start first.
    [[nodiscard]] static std::vector<engine::Vector2i> plan_route(engine::Vector2i start,
                                                                  const std::function<bool(engine::Vector2i)>& safe);
    // One cardinal step of a level-1 character on terrain (flat points, percent), in microseconds.
    [[nodiscard]] static std::uint64_t level_one_step_usec(std::pair<int, int> terrain);
    // "right", "left", "down" or "up" for a step between neighbouring cells.
    [[nodiscard]] static std::string facing(engine::Vector2i from, engine::Vector2i to);
    // The centre of a cell in world pixels.
    [[nodiscard]] static engine::Vector2 centre_of(engine::Vector2 cell);

    using Hook = std::function<void(engine::Vector2i cell)>;
    using StepTime = std::function<std::uint64_t(engine::Vector2i to)>;  // microseconds
    WorldWalk(std::vector<engine::Vector2i> route, StepTime step_time, Hook hook);

    // At the route's start, facing down, standing; one hook there.
    void stand();
    void begin_step(std::uint64_t now_usec);
    // Moves along the step under way; at its end a hook runs and the next step begins.
    void advance(std::uint64_t now_usec);

    [[nodiscard]] engine::Vector2 position() const { return _position; }
    // The animation the character plays: "idle_down" standing, else "walk_" and the facing.
    [[nodiscard]] const std::string& animation() const { return _animation; }
    [[nodiscard]] engine::Vector2i from() const { return _from; }
    [[nodiscard]] engine::Vector2i to() const { return _to; }
    [[nodiscard]] std::uint64_t step_usec() const { return _duration; }
    [[nodiscard]] const std::vector<engine::Vector2i>& route() const { return _route; }

private:
    std::vector<engine::Vector2i> _route;
    StepTime _step_time;
    Hook _hook;
    std::size_t _at = 0;
    int _direction = 1;
    engine::Vector2i _from, _to;
    std::uint64_t _start = 0;
    std::uint64_t _duration = 1;
    engine::Vector2 _position;
    std::string _animation = "idle_down";
};

}  // namespace tools
