// The server's answers to the own character's steps, read from its own entry of
// every world update: confirmations by `last_processed_seq`, corrections (a glide
// under 80 px, a snap beyond), settled probes, pushes and authoritative snaps.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "src/entities/local_player.h"
#include "src/map/game_map.h"
#include "src/stores/game_sfx.h"
#include "src/core/log.h"

namespace game {

namespace val = engine::val;
using engine::Vector2i;

namespace {

Log* log() { return Log::get(); }

engine::Value cell_value(Vector2i c) { return engine::Value::array({c.x, c.y}); }

// Applied in 64 bits before the narrowing to int, so a huge coordinate cannot wrap. Two clamped
// cells differ by at most 33,554,432, which an int holds.
constexpr std::int64_t MAX_CELL = 1 << 24;

int clamp_cell(std::int64_t v) { return static_cast<int>(std::clamp(v, -MAX_CELL, MAX_CELL)); }

}  // namespace

// Fields that stand on their own (speed, death, facing, level, conditions, floor) are applied
// first, since the position branches below return early. An authoritative position comes next,
// then a bare change of pace, and last the confirmations of queued steps.
void LocalPlayer::_on_world_update_for_player(const Value& delta) {
    const std::int64_t last_seq = std::max<std::int64_t>(0, val::get_int(delta, "last_processed_seq"));
    const Value& position = val::get(delta, "position");
    const bool has_position = position.is_object();
    // A duration outside 1..10,000 ms would stall or race a step: bounded before it times one.
    std::int64_t duration = val::get_int(delta, "move_duration_ms");
    // Zero stands for "no usable duration" from here on: -5 becomes 0, and the branches below test
    // `duration > 0`.
    duration = duration > 0 ? std::min(duration, MAX_SERVER_STEP_MS) : 0;
    if (val::has(delta, "movement_speed")) {
        const double points = val::get_float(delta, "movement_speed");
        // The test for a positive value also keeps NaN away from the clamp. A value such as 0.4 is
        // raised to 1.
        if (points > 0.0) apply_move_speed_points(std::clamp(points, 1.0, MAX_SPEED_POINTS));
    }

    if (val::get_bool(delta, "is_dead")) {
        cancel_pending_interact("death");
        if (navigation_owner == "follow") {
            buffered_input.clear();
            movement_path.clear();
            path_steps.clear();
        }
        // The follow target itself is kept. With the plan key gone, `_update_follow` plans a fresh
        // route once the character can act again.
        _invalidate_follow_plan();
    }
    bool had_facing = false;
    if (const std::string facing = val::get_string(delta, "facing");
        facing == "up" || facing == "down" || facing == "left" || facing == "right") {
        set_facing(facing);
        // Remembered for a push further down: a facing named by the server wins over one derived
        // from the push's direction.
        had_facing = true;
        if (!is_animating) refresh_idle_facing_frame();
    }
    if (val::has(delta, "level"))
        level = static_cast<int>(std::clamp<std::int64_t>(val::get_int(delta, "level", level), 0, 100000));
    if (val::has(delta, "active_conditions")) _sync_follow_action_locks(val::get(delta, "active_conditions"));

    bool floor_changed = false;
    if (has_position && val::has(position, "z")) {
        const int z = static_cast<int>(std::clamp<std::int64_t>(val::get_int(position, "z"), -64, 64));
        if (z != current_z) {
            cancel_pending_interact("floor_changed");
            current_z = z;
            set_z_index(z * GameMap::FLOOR_Z_BAND);
            // A floor change rules out the push animation below, so an authoritative move to
            // another floor is a snap.
            floor_changed = true;
        }
    }
    // A coordinate the entry lacks keeps its last authoritative value, and an entry without a
    // position stands for the cell already known.
    const Vector2i server_cell = has_position ? Vector2i{clamp_cell(val::get_int(position, "x", authoritative_grid.x)),
                                                         clamp_cell(val::get_int(position, "y", authoritative_grid.y))}
                                              : authoritative_grid;

    // This branch does not look at `last_processed_seq`: both ways out of it empty the whole queue
    // of pending moves.
    if (has_position && val::get_bool(delta, "position_authoritative")) {
        _collision_probe_latch.clear();
        cancel_pending_interact("authoritative_move");
        // Measured from the cell the character is drawn in, because that is where an animation
        // would have to start.
        const Vector2i drawn = _drawn_cell();
        const Vector2i offset{server_cell.x - drawn.x, server_cell.y - drawn.y};
        const int chebyshev = std::max(std::abs(offset.x), std::abs(offset.y));
        // Exactly one cell away is drawn as a step. From a drawn (5, 5), a server cell of (6, 6)
        // gives a distance of 1 and is animated, while (7, 5) gives 2 and snaps. A distance of 0
        // snaps too, which clears any half-drawn step.
        if (duration > 0 && !floor_changed && !_gm_teleport_active && !val::get_bool(delta, "teleport") &&
            chebyshev == 1) {
            _animate_server_push(drawn, server_cell, offset, duration, had_facing);
            return;
        }
        if (Log* l = log()) l->debug("move", "move_snap", {{"to", cell_value(server_cell)}});
        _snap_to(server_cell, duration);
        return;
    }
    // Without a position, a duration is just a new pace; such an entry confirms no queued step.
    if (!has_position && duration > 0) {
        apply_move_duration_ms(duration);
        return;
    }
    // An entry that neither confirms nor places anything must not reset the confirmation timer
    // below.
    if (last_seq == 0 && !has_position) return;

    time_since_last_confirm = 0.0;
    bool popped = false;
    bool last_diagonal = false;
    bool mismatch = false;
    std::string mismatch_owner;
    std::optional<PendingMove> probe;
    // The queue is in sending order, so one answer can settle several steps. With 4, 5 and 6
    // pending and `last_seq` 5, steps 4 and 5 are popped, only 5 is compared with the server's
    // cell, and 6 stays in flight.
    while (!pending_moves.empty() && pending_moves.front().seq <= last_seq) {
        PendingMove record = std::move(pending_moves.front());
        pending_moves.pop_front();
        if (Log* l = log())
            l->debug("move", "move_confirmed",
                     {{"seq", record.seq}, {"to", cell_value(record.to_grid)}, {"server", cell_value(server_cell)}});
        popped = true;
        last_diagonal = record.is_diagonal;
        // Only the record the server named is compared: earlier ones may have been overtaken.
        if (!record.collision_probe && record.seq == last_seq && record.to_grid != server_cell) {
            mismatch = true;
            mismatch_owner = record.path_owner;
        }
        // The move comes last because it empties the record, whose fields are read above.
        if (record.collision_probe) probe = std::move(record);
    }
    // Set before anything is settled, since the arrival check measures from `authoritative_grid`.
    // `predicted_grid` is left alone here: steps still in flight lead on from it.
    authoritative_grid = latest_server_grid = server_cell;

    if (probe) {
        _settle_collision_probe(*probe, server_cell, duration);
        _check_interact_arrival();
        return;
    }
    // A diagonal step's duration is not taken as the base pace, because step durations are worked
    // out separately for diagonals.
    if (duration > 0 && popped && !last_diagonal) apply_move_duration_ms(duration);
    // One sound per update, however many steps it confirmed, and none for a refused one.
    if (popped && !mismatch) _play_footstep();
    if (mismatch) {
        if (Log* l = log()) l->debug("move", "move_mismatch", {{"server", cell_value(server_cell)}});
        _count_mismatch();
        _reconcile(server_cell, mismatch_owner);
    }
    _check_interact_arrival();
    // A path step that waited for the queue to empty goes now.
    if (pending_moves.empty() && !is_animating && !path_steps.empty() && input_enabled()) _consume_path_step();
}

void LocalPlayer::_play_footstep() {
    ++footsteps_played;
    if (GameSFX* sfx = GameSFX::get()) sfx->play_footstep();
}

// No timer closes the window. The first mismatch opens it, later ones are counted, and the first
// to arrive after RECONCILE_SUMMARY_S writes the summary, is included in its count and starts the
// next window at zero.
void LocalPlayer::_count_mismatch() {
    ++_mismatch_count;
    if (_mismatch_window_started_s < 0.0) {
        _mismatch_window_started_s = _clock_s;
        return;
    }
    const double open_for = _clock_s - _mismatch_window_started_s;
    if (open_for < RECONCILE_SUMMARY_S) return;
    if (Log* l = log())
        l->info("move_reconcile_summary",
                {{"count", _mismatch_count}, {"seconds", static_cast<std::int64_t>(std::floor(open_for))}});
    _mismatch_count = 0;
    _mismatch_window_started_s = _clock_s;
}

// Puts the character back on the server's cell after a refused step. `rejected_owner` is the owner
// of that step, which may differ from the present `navigation_owner` if the player chose another
// goal while it was in flight.
void LocalPlayer::_reconcile(Vector2i server_cell, const std::string& rejected_owner) {
    const bool superseding =
        rejected_owner == "follow" && (navigation_owner == "user" || navigation_owner == "interact");
    // Later steps were predicted from the refused cell, so they fall with it. If steps to (6, 5)
    // and (7, 5) are queued and the server answers (5, 5), both go and prediction restarts at (5,
    // 5).
    pending_moves.clear();
    movement_path.clear();
    path_steps.clear();
    buffered_input.clear();
    predicted_grid = target_grid = server_cell;
    if (!superseding) {
        if (rejected_owner == "follow" && _has_follow_target()) {
            // A refused follow keeps its ownership but waits, otherwise it could send the same
            // refused step again on the next update.
            navigation_owner = "follow";
            _follow_retry_not_before_msec = _follow_now_msec() + FOLLOW_REJECT_BACKOFF_MS;
        } else {
            navigation_owner.clear();
        }
    }
    update_path_visualization();
    const engine::Vector2 centre = cell_centre(server_cell);
    const engine::Vector2 from = get_position();
    const float distance = std::hypot(centre.x - from.x, centre.y - from.y);
    if (distance < RECONCILIATION_SNAP_THRESHOLD) {
        animation_from = from;
        animation_to = centre;
        animation_progress = 0.0;
        // The glide has its own length, so the correction does not depend on the walking pace.
        current_move_duration_ms = GLIDE_MS;
        is_animating = is_reconciling = true;
    } else {
        is_animating = is_reconciling = false;
        animation_progress = 0.0;
        set_position(centre);
    }
    // Must come after `predicted_grid` is corrected, because `move_to_grid` plans from that cell.
    if (superseding) _replan_superseding_navigation_after_follow_settlement(rejected_owner);
    position_changed.emit(_drawn_cell(), current_z);
}

// Settles a step that was sent although its cell looked blocked locally. Nothing has been drawn
// for it yet, so an accepted probe starts its animation, cost and sound here, and a refused one
// just reports the block.
void LocalPlayer::_settle_collision_probe(const PendingMove& probe, Vector2i server_cell, std::int64_t duration_ms) {
    predicted_grid = target_grid = server_cell;
    if (server_cell != probe.to_grid) {
        if (probe.path_owned && probe.path_owner == navigation_owner) _clear_blocked_path(probe.path_owner);
        _report_movement_failure_once("blocked", probe.direction, probe.to_grid, "ERROR_BLOCKED_MOVEMENT");
        const engine::Vector2 centre = cell_centre(server_cell);
        // Taken before the position is set; afterwards the difference would be zero and the signal
        // below would never fire.
        const engine::Vector2 d = get_position() - centre;
        is_animating = is_reconciling = false;
        animation_progress = 0.0;
        set_position(centre);
        if (std::hypot(d.x, d.y) > 0.5f) position_changed.emit(server_cell, current_z);
        if (probe.path_owner == "follow") _replan_superseding_navigation_after_follow_settlement(probe.path_owner);
        return;
    }
    // Only acceptance clears the latches here. A refusal leaves the probe latch as it is.
    _movement_feedback_latch.clear();
    _collision_probe_latch.clear();
    if (probe.path_owned && probe.path_owner == navigation_owner) {
        // The path still holds this step, because `_consume_path_step` returns after sending a
        // probe. The comparisons protect a path that was planned anew in the meantime and starts
        // differently.
        if (!path_steps.empty() && path_steps.front() == probe.direction) path_steps.erase(path_steps.begin());
        if (!movement_path.empty() && movement_path.front() == probe.to_grid) movement_path.erase(movement_path.begin());
        update_path_visualization();
    }
    _consume(probe.ap_cost);
    if (duration_ms > 0 && !probe.is_diagonal) apply_move_duration_ms(duration_ms);
    current_move_duration_ms =
        duration_ms > 0 ? static_cast<int>(duration_ms) : get_step_duration_ms(probe.is_diagonal, probe.to_grid);
    const std::string facing_before = sprite_facing();
    _face_step(_direction_to_vector(probe.direction));
    const bool facing_changed = sprite_facing() != facing_before;
    move_started.emit(probe.to_grid, current_z);
    _start_step_animation(probe.from_grid, probe.to_grid, _walk_was_idle && facing_changed);
    _play_footstep();
    if (probe.path_owner == "follow") _replan_superseding_navigation_after_follow_settlement(probe.path_owner);
}

void LocalPlayer::_animate_server_push(Vector2i from, Vector2i to, Vector2i offset, std::int64_t duration_ms,
                                       bool had_facing) {
    pending_moves.clear();
    movement_path.clear();
    path_steps.clear();
    navigation_owner.clear();
    _invalidate_follow_plan();
    buffered_input.clear();
    is_reconciling = false;
    authoritative_grid = latest_server_grid = predicted_grid = to;
    if (!had_facing) set_facing(_vec_to_facing(offset));
    apply_move_duration_ms(duration_ms);
    // Set after the base pace, so this push lasts exactly as long as the server said, even when it
    // is diagonal.
    current_move_duration_ms = static_cast<int>(duration_ms);
    _start_step_animation(from, to, false);
    time_since_last_confirm = 0.0;
    update_path_visualization();
    if (Log* l = log()) l->debug("move", "move_pushed", {{"from", cell_value(from)}, {"to", cell_value(to)}});
}

// Brings all the grid cells, the drawn position and the path into agreement at once. The signal
// goes out last, when the new state is complete.
void LocalPlayer::_snap_to(Vector2i cell, std::int64_t duration_ms) {
    pending_moves.clear();
    movement_path.clear();
    path_steps.clear();
    navigation_owner.clear();
    _invalidate_follow_plan();
    buffered_input.clear();
    authoritative_grid = latest_server_grid = predicted_grid = target_grid = cell;
    is_animating = is_reconciling = false;
    animation_progress = 0.0;
    set_position(cell_centre(cell));
    time_since_last_confirm = 0.0;
    apply_move_duration_ms(duration_ms);
    update_path_visualization();
    position_changed.emit(cell, current_z);
}

}  // namespace game
