#pragma once
// Walks another player back and forth between two cells the way the server would:
// one queued step (move_remote) at a time, each STEP_MS long, turning where a cell
// cannot be entered. The map test scene and the benchmarks walk their characters
// with it; it is the child "Route" of the player it walks.

#include <functional>

#include "engine/core/Node.h"
#include "engine/core/Vector2i.h"

namespace game {

class RemotePlayer;

class RouteWalker : public engine::Node {
public:
    static constexpr int STEP_MS = 450;

    RouteWalker(engine::Vector2i from, engine::Vector2i to);

    // Starts over on this route, placing the player on `from`.
    void set_route(engine::Vector2i from, engine::Vector2i to);
    // Cells the walker may step onto besides those without collision; unset: any.
    std::function<bool(engine::Vector2i cell, int floor_z)> can_enter;

    void _enter_tree() override;
    void _process(double delta) override;

private:
    [[nodiscard]] RemotePlayer* player() const;
    void _next_step(RemotePlayer& player);

    engine::Vector2i _ends[2];
    int _heading = 1;  // toward _ends[1]
    engine::Vector2i _cell;
};

}  // namespace game
