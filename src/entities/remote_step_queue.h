#pragma once
// Queued server steps of a character the client does not steer: each glides the
// node from where it is drawn to the step's cell centre over the step's duration.
// The full queue of other characters' steps (catching up, turning lead-ins, the
// walk frames) grows from here.

#include <deque>

#include "engine/core/Vector2.h"
#include "engine/core/Vector2i.h"

namespace game {

class Entity;

struct RemoteStep {
    engine::Vector2 world_pos;
    engine::Vector2i grid_pos;
    int move_duration_ms = 0;
};

class RemoteStepQueue {
public:
    // Longest queue kept: a server that floods steps only moves the character faster.
    static constexpr std::size_t MAX_STEPS = 32;

    void push(RemoteStep step);
    void clear();
    [[nodiscard]] bool walking() const { return _active || !_steps.empty(); }
    [[nodiscard]] std::size_t size() const { return _steps.size() + (_active ? 1 : 0); }
    // The cell the last queued step ends on, or the entity's target when none.
    [[nodiscard]] engine::Vector2i final_cell(engine::Vector2i fallback) const;
    // Moves the entity; true when a step ended in this frame.
    bool advance(Entity& entity, double delta);

private:
    std::deque<RemoteStep> _steps;
    RemoteStep _current;
    engine::Vector2 _from;
    double _elapsed_ms = 0.0;
    bool _active = false;
};

}  // namespace game
