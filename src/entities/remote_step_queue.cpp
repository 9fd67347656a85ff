/*
 * Steps enter at the back in move_remote and leave at the front in _try_start_next_remote_move,
 * which makes one of them the running glide; _update_remote_animation moves the entity along it
 * and fetches the next when it ends. The entity's target_grid takes a step's cell as the step
 * starts, while its position follows over the step's duration. The end of a glide does not mark
 * the character as standing: the owner's drawing does, through mark_standing or animate, and the
 * lead-in depends on it.
 */
#include "src/entities/remote_step_queue.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/core/Clock.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/SpriteFrames.h"
#include "src/entities/entity.h"
#include "src/core/log.h"

namespace game {

namespace {

engine::Value cell_value(engine::Vector2i cell) { return engine::Value::array({cell.x, cell.y}); }

float distance(engine::Vector2 a, engine::Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

// With the player style, 0 gives 400 ms, 250 stays 250 and 12000 is cut to 10000.
int RemoteStepQueue::duration_of(int ms) const { return ms <= 0 ? _style.default_ms : std::min(ms, MAX_STEP_MS); }

std::optional<RemoteStep> RemoteStepQueue::newest() const {
    if (_pending.empty()) return std::nullopt;
    return _pending.back();
}

void RemoteStepQueue::move_remote(Entity& entity, engine::Vector2 world_pos, int duration_ms) {
    const engine::Vector2i cell = Entity::cell_at(world_pos);
    // This cell is set on receipt, so it can run several steps ahead of target_grid, which waits
    // for each step to start.
    if (_style.records_server_grid) entity.latest_server_grid = cell;
    // More than the cap waiting means a jump to the newest, so older ones past it never matter.
    if (_pending.size() > REMOTE_QUEUE_CAP) _pending.pop_front();
    // The pop above leaves five entries, so the deque holds six at most: one over the cap, which
    // is just what _process_remote_queue needs to see to make the jump.
    _pending.push_back({world_pos, cell, duration_ms});
    log_latency(entity, "lat_recv", cell);
}

// Touches the queue's own state and not the entity: its position and target_grid are for the
// caller to set.
void RemoteStepQueue::clear() {
    _pending.clear();
    _remote_is_animating = false;
    _remote_was_idle = true;
    _remote_lead_in = false;
    _remote_anim_progress = 0.0;
}

// The queue goes first, so a step started from standing already advances by this frame's delta.
void RemoteStepQueue::process(Entity& entity, double delta) {
    _process_remote_queue(entity);
    _update_remote_animation(entity, delta);
}

void RemoteStepQueue::_process_remote_queue(Entity& entity) {
    if (_pending.empty()) return;
    if (_pending.size() > REMOTE_QUEUE_CAP) {
        // Copied, because the clear below destroys the entry. A glide under way is given up for
        // the jump.
        const RemoteStep last = _pending.back();
        entity.set_position(last.world_pos);
        entity.target_grid = last.grid_pos;
        _pending.clear();
        _remote_is_animating = false;
        if (Log* log = step_log()) log->debug("entity", "remote_queue_overflow", {{"snapped_to", cell_value(last.grid_pos)}});
        return;
    }
    if (!_remote_is_animating) _try_start_next_remote_move(entity);
}

// Jumps and arrivals take no time, so one call works through as many of them as it meets and stops
// at the first step that needs a glide, or when nothing waits.
void RemoteStepQueue::_try_start_next_remote_move(Entity& entity) {
    while (!_pending.empty()) {
        const RemoteStep step = _pending.front();
        _pending.pop_front();
        const int ms = duration_of(step.move_duration_ms);
        // Measured from the drawn position rather than from target_grid. A step 250 px away jumps;
        // one of exactly 200 px still glides.
        const float away = distance(entity.get_position(), step.world_pos);
        if (away > JUMP_PX) {
            entity.set_position(step.world_pos);
            entity.target_grid = step.grid_pos;
            _remote_is_animating = false;
            entity.position_changed.emit(entity.get_current_grid(), entity.current_z);
            continue;
        }
        if (away < ARRIVED_PX) {
            entity.set_position(step.world_pos);
            entity.target_grid = step.grid_pos;
            continue;
        }
        // Taken between cells, so a small pixel offset cannot change the facing: from target_grid
        // (4, 7) to (5, 8) it is (1, 1). A zero difference keeps the facing as it is.
        const engine::Vector2i direction = step.grid_pos - entity.target_grid;
        const std::string before = _style.lead_in_on_drawn_facing ? entity.sprite_facing() : entity.facing();
        if (direction != engine::Vector2i{0, 0}) {
            if (_style.diagonal_pose) entity._face_step(direction);
            else entity.set_facing(Entity::_vec_to_facing(direction));
        }
        const std::string after = _style.lead_in_on_drawn_facing ? entity.sprite_facing() : entity.facing();
        // True just for a turn out of standing. Clearing the idle flag next is what keeps the
        // following steps of an unbroken walk free of a lead-in.
        _remote_lead_in = _remote_was_idle && after != before;
        _remote_was_idle = false;
        // Saved before target_grid is overwritten; the step record reports it as the start cell.
        _move_from_grid = entity.target_grid;
        entity.target_grid = step.grid_pos;
        if (_style.cancels_actions) entity._cancel_action();
        // The glide starts where the character is drawn, so an offset from the cell centre is
        // smoothed out instead of showing as a snap.
        _remote_anim_from = entity.get_position();
        _remote_anim_to = step.world_pos;
        _remote_anim_cell = step.grid_pos;
        _remote_anim_progress = 0.0;
        _remote_anim_duration_ms = ms;
        _remote_is_animating = true;
        _move_start_ms = engine::Clock::ticks_msec();
        log_latency(entity, "lat_anim", step.grid_pos);
        return;
    }
    _remote_is_animating = false;
}

void RemoteStepQueue::_update_remote_animation(Entity& entity, double delta) {
    if (!_remote_is_animating) return;
    // delta is in seconds: for a 400 ms step a frame of 0.1 s adds 0.25, so four such frames
    // finish it. The fallback also keeps the divisor above zero.
    const double seconds = (_remote_anim_duration_ms > 0 ? _remote_anim_duration_ms : _style.default_ms) / 1000.0;
    _remote_anim_progress += delta / seconds;
    if (_remote_anim_progress < 1.0) {
        entity.set_position(_remote_anim_from + (_remote_anim_to - _remote_anim_from) * static_cast<float>(_remote_anim_progress));
        return;
    }
    // Placed exactly on the end. Time past it is dropped and not handed to the next step: 0.95 +
    // 0.1 counts as 1.0.
    entity.set_position(_remote_anim_to);
    _remote_anim_progress = 1.0;
    _remote_is_animating = false;
    entity.position_changed.emit(_remote_anim_cell, entity.current_z);
    if (Log* log = step_log())
        log->debug("entity", "remote_step_done",
                       {{"from", cell_value(_move_from_grid)},
                        {"to", cell_value(_remote_anim_cell)},
                        {"ms", static_cast<std::int64_t>(engine::Clock::ticks_msec() - _move_start_ms)}});
    // The next step starts now; its glide begins with the next frame.
    _try_start_next_remote_move(entity);
}

Log* RemoteStepQueue::step_log() const {
    // The record is built only for a log that writes it: a crowd ends steps every frame.
    if (!_style.writes_step_log) return nullptr;
    Log* log = Log::get();
    return log && log->on("entity") ? log : nullptr;
}

void RemoteStepQueue::log_latency(const Entity& entity, const char* event, engine::Vector2i cell) const {
    if (!_style.writes_step_log) return;
    Log* log = Log::get();
    if (!log || !log->on("latency")) return;
    const engine::Value& id = engine::val::get(entity.player_data, "id");
    // Wall-clock seconds, unlike the ticks that time a step, so the value can be set beside times
    // taken by another process.
    const double at =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // A present-day time such as 1700000000.123456 needs 17 characters and the terminator.
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", at);
    log->debug("latency", event,
               {{"pid", id.is_number_integer() ? engine::Value(id) : engine::Value("")},
                {"grid", cell_value(cell)},
                {"at", text}});
}

void RemoteStepQueue::animate(Entity& entity, const std::string& pose) {
    engine::AnimatedSprite2D* sprite = entity.anim();
    if (!sprite || !sprite->get_sprite_frames()) return;
    const std::string name = (_remote_is_animating ? "walk_" : "idle_") + pose;
    // The animation shown already, with frames, is known to be there.
    const bool shown = sprite->get_animation() == name && sprite->get_frame_count() > 0;
    if (!shown && !sprite->get_sprite_frames()->has_animation(name)) return;
    if (_remote_is_animating) {
        entity._show_walk_frame(*sprite, name, _remote_anim_progress, _remote_lead_in, false);
        return;
    }
    mark_standing();
    sprite->set_speed_scale(1.0);
    // Played just when another animation is set or this one has stopped; calling play every frame
    // is avoided while the idle loop runs.
    if (sprite->get_animation() != name || !sprite->is_playing()) sprite->play(name);
}

}  // namespace game
