#include "src/entities/remote_step_queue.h"

#include <algorithm>

#include "src/entities/entity.h"

namespace game {

void RemoteStepQueue::push(RemoteStep step) {
    if (_steps.size() >= MAX_STEPS) _steps.pop_front();
    _steps.push_back(step);
}

void RemoteStepQueue::clear() {
    _steps.clear();
    _active = false;
    _elapsed_ms = 0.0;
}

engine::Vector2i RemoteStepQueue::final_cell(engine::Vector2i fallback) const {
    if (!_steps.empty()) return _steps.back().grid_pos;
    return _active ? _current.grid_pos : fallback;
}

bool RemoteStepQueue::advance(Entity& entity, double delta) {
    if (!_active) {
        if (_steps.empty()) return false;
        _current = _steps.front();
        _steps.pop_front();
        _from = entity.get_position();
        _elapsed_ms = 0.0;
        _active = true;
        entity._cancel_action();
        const engine::Vector2 d = _current.world_pos - _from;
        if (d.x != 0.0f || d.y != 0.0f)
            entity._face_step({d.x > 0 ? 1 : (d.x < 0 ? -1 : 0), d.y > 0 ? 1 : (d.y < 0 ? -1 : 0)});
        entity.target_grid = _current.grid_pos;
    }
    _elapsed_ms += delta * 1000.0;
    const double progress = _current.move_duration_ms <= 0 ? 1.0 : std::min(1.0, _elapsed_ms / _current.move_duration_ms);
    const float t = static_cast<float>(progress);
    entity.set_position(_from + (_current.world_pos - _from) * t);
    entity._set_walk_frame("walk_" + entity.sprite_facing(), progress, false, false);
    if (progress < 1.0) return false;
    _active = false;
    entity.position_changed.emit(_current.grid_pos, entity.current_z);
    return true;
}

}  // namespace game
