// The own character's steps: the dispatch gate, sending a predicted step or a
// collision probe, the price in action points and the failure lines, the step or
// glide being shown frame by frame with its end-of-step rules, and the roll-back
// of steps the server left unanswered.

#include <cstdio>

#include "engine/core/Clock.h"
#include "engine/i18n/TranslationServer.h"
#include "src/entities/local_player.h"
#include "src/entities/hud_links.h"
#include "src/services/web_socket_service_new.h"
#include "src/core/log.h"

namespace game {

using engine::Vector2i;

namespace {

// The log may be absent, so callers test the pointer before they write to it.
Log* log() { return Log::get(); }

engine::Value cell_value(Vector2i c) { return engine::Value::array({c.x, c.y}); }

bool is_diagonal_step(Vector2i step) { return step.x != 0 && step.y != 0; }

}  // namespace

// The glide back to a corrected place also runs with is_animating set, so is_reconciling has to be
// ruled out before the motion counts as ordinary walking.
bool LocalPlayer::is_regular_locomotion_active() const {
    return is_animating && !is_reconciling && !is_mobility_presentation_active();
}

// --- dispatch ---

bool LocalPlayer::_gate_dispatch(const std::string& direction) {
    if (is_mobility_presentation_active()) return false;
    // Standing still with nothing unanswered, the step goes out at once and the result of
    // _send_move is passed on.
    if (!is_animating && pending_moves.empty()) return _send_move(direction);
    // Late in a step one further direction may be held for _end_of_step. It is taken only while
    // exactly one move is unanswered and the buffer is free, so the first press wins and later
    // ones get false.
    if (is_animating && !is_reconciling && animation_progress >= BUFFER_SEND_THRESHOLD && pending_moves.size() == 1 &&
        buffered_input.empty()) {
        buffered_input = direction;
        return true;
    }
    return false;
}

bool LocalPlayer::_send_move(const std::string& direction) {
    if (is_mobility_presentation_active()) return false;
    const Vector2i step = _direction_to_vector(direction);
    if (step == Vector2i{0, 0}) return false;
    // The step starts from the predicted cell, not the confirmed one, so steps can run ahead of
    // the server: predicted (5,5) with offset (1,0) aims at (6,5).
    const Vector2i from = predicted_grid;
    const Vector2i to = from + step;
    const bool diagonal = is_diagonal_step(step);
    // A cell blocked on the local map is not simply refused: the server is asked through a probe,
    // and neither the prediction nor the action points change here.
    if (has_collision_at_grid(to)) {
        if (Log* l = log()) l->debug("move", "move_blocked_locally", {{"to", cell_value(to)}});
        return _send_collision_probe(direction, from, to, diagonal);
    }
    // The price is checked before any state changes, so a refusal leaves no record to undo. A
    // diagonal step costs the same single point as a straight one.
    if (!_can_afford(1)) {
        if (Log* l = log()) l->debug("move", "move_refused", {{"reason", "ap"}});
        _report_movement_failure_once("ap", direction, to, "ERROR_NOT_ENOUGH_AP");
        return false;
    }
    _consume(1);
    // An accepted step re-arms both latches: the same failure may be reported again and the same
    // blocked cell probed again.
    _movement_feedback_latch.clear();
    _collision_probe_latch.clear();

    const std::int64_t seq = next_seq++;
    // The prediction and its record change together. The record keeps both cells and the owner of
    // the navigation, which _confirmation_timeout reads if no answer comes.
    predicted_grid = to;
    pending_moves.push_back({seq, direction, from, to, diagonal, navigation_owner});

    // The facing is read before _face_step changes it, because the lead-in below depends on
    // whether this step turned the sprite.
    const std::string facing_before = sprite_facing();
    _face_step(step);
    const bool facing_changed = sprite_facing() != facing_before;
    move_started.emit(to, current_z);
    // If a motion is still being shown, the new step is only recorded and the running animation is
    // left alone. The lead-in is asked for only when the character stood still and had to turn.
    if (!is_animating) {
        current_move_duration_ms = get_step_duration_ms(diagonal, to);
        _start_step_animation(from, to, _walk_was_idle && facing_changed);
    }
    if (Log* l = log()) {
        // The fields are built only for a reader.
        if (l->on("move"))
            l->debug("move", "move_sent",
                     {{"seq", seq}, {"dir", direction}, {"from", cell_value(from)}, {"to", cell_value(to)},
                      {"pending", pending_moves.size()}});
        if (l->on("latency")) {
            char at[32];
            std::snprintf(at, sizeof at, "%.6f", engine::Clock::unix_time());
            l->debug("latency", "lat_send", {{"pid", player_id()}, {"seq", seq}, {"grid", cell_value(to)}, {"at", at}});
        }
    }
    // An installed sender takes the packet in place of the socket, and the connection is then not
    // checked here.
    if (_movement_packet_sender) {
        _movement_packet_sender(direction, seq);
    } else if (!_socket_connected()) {
        // The record stays: the timeout rolls the step back.
        if (Log* l = log()) l->debug("move", "move_not_sent", {{"reason", "not_connected"}});
    } else {
        WebSocketServiceNew::get()->send_move(direction, seq);
    }
    return true;
}

bool LocalPlayer::_send_collision_probe(const std::string& direction, Vector2i from, Vector2i to, bool diagonal,
                                        bool path_owned) {
    // The key joins direction and target cell, so pushing on against the same wall sends one probe
    // until an accepted step clears the latch.
    const std::string key = _failure_key("blocked", direction, to);
    if (key == _collision_probe_latch) return false;
    if (!_can_afford(1)) {
        _report_movement_failure_once("ap", direction, to, "ERROR_NOT_ENOUGH_AP");
        return false;
    }
    // The number is only borrowed here and used up after the hand-over: if 12 could not be sent,
    // the next move or probe still gets 12.
    const std::int64_t seq = next_seq;
    // A probe the socket did not take is not kept: nothing waits for an answer that cannot come.
    bool handed = false;
    if (_movement_packet_sender) handed = _movement_packet_sender(direction, seq);
    else if (_socket_connected()) handed = WebSocketServiceNew::get()->send_move(direction, seq);
    if (!handed) {
        if (Log* l = log()) l->debug("move", "move_not_sent", {{"reason", "probe_not_sent"}, {"seq", seq}});
        return false;
    }
    // Latched only after a successful hand-over, so a probe that was not sent can be tried again.
    _collision_probe_latch = key;
    ++next_seq;
    PendingMove probe{seq, direction, from, to, diagonal, navigation_owner};
    // The flag makes _confirmation_timeout drop this entry alone instead of rolling the whole
    // prediction back.
    probe.collision_probe = true;
    probe.ap_cost = 1;
    probe.path_owned = path_owned;
    pending_moves.push_back(std::move(probe));
    // Restarts the wait, so time already counted for earlier moves does not shorten the one for
    // this probe.
    time_since_last_confirm = 0.0;
    if (Log* l = log())
        l->debug("move", "move_probe_sent",
                 {{"seq", seq}, {"dir", direction}, {"from", cell_value(from)}, {"to", cell_value(to)}});
    return true;
}

// --- action points and failure lines ---

bool LocalPlayer::_can_afford(int cost) const {
    // An installed checker decides alone. With neither checker nor HUD every cost counts as
    // affordable.
    if (_movement_ap_checker) return _movement_ap_checker(cost);
    const HudLinks* hud = _hud();
    return !hud || hud->can_afford_ap(cost);
}

void LocalPlayer::_consume(int cost) {
    if (_movement_ap_consumer) {
        _movement_ap_consumer(cost);
        return;
    }
    if (HudLinks* hud = _hud()) hud->consume_ap(cost);
}

// The separators keep neighbouring numbers apart: cells (1,12) and (11,2) end in "1|12" and
// "11|2", which would be equal if simply joined.
std::string LocalPlayer::_failure_key(const std::string& reason, const std::string& direction, Vector2i cell) {
    return reason + "|" + direction + "|" + std::to_string(cell.x) + "|" + std::to_string(cell.y);
}

void LocalPlayer::_report_movement_failure_once(const std::string& reason, const std::string& direction, Vector2i cell,
                                                const std::string& message_key) {
    const std::string key = _failure_key(reason, direction, cell);
    // Only the latest failure is remembered. A held key gives one line, but two different failures
    // taking turns are each reported again.
    if (key == _movement_feedback_latch) return;
    _movement_feedback_latch = key;
    // The sender receives the untranslated key, while the HUD line is translated here.
    if (_movement_feedback_sender) {
        _movement_feedback_sender(message_key);
        return;
    }
    if (HudLinks* hud = _hud()) hud->add_game_log_line(engine::tr(message_key), "error");
}

// --- the step being shown ---

void LocalPlayer::_start_step_animation(Vector2i from, Vector2i to, bool lead_in) {
    // A playing action is cancelled first so that the walk can take over the sprite.
    _cancel_action();
    _walk_lead_in = lead_in;
    // Cleared here and set again by a frame without motion, so steps that follow each other
    // directly get no lead-in.
    _walk_was_idle = false;
    animation_from = cell_centre(from);
    animation_to = cell_centre(to);
    animation_progress = 0.0;
    is_animating = true;
    target_grid = to;
}

// Needs a non-empty pending_moves. It starts from the cell the character is drawn in, since a
// glide may have ended elsewhere than the recorded start of the step.
void LocalPlayer::_show_first_pending() {
    const PendingMove& first = pending_moves.front();
    current_move_duration_ms = get_step_duration_ms(first.is_diagonal, first.to_grid);
    _start_step_animation(_drawn_cell(), first.to_grid, false);
}

void LocalPlayer::_animation_stage(double delta) {
    _update_sprite_animation();
    if (!is_animating) {
        _walk_was_idle = true;
        return;
    }
    // A duration of zero or less falls back to a fixed time, which avoids dividing by zero. At 250
    // ms a frame of 0.05 s adds 0.2, a fifth of the way.
    const double seconds = current_move_duration_ms > 0 ? current_move_duration_ms / 1000.0 : FALLBACK_STEP_S;
    animation_progress += delta / seconds;
    if (animation_progress < 1.0) {
        const auto t = static_cast<float>(animation_progress);
        set_position(animation_from + (animation_to - animation_from) * t);
        return;
    }
    animation_progress = 1.0;
    // The end is set exactly, and any overshoot of the last frame is dropped.
    set_position(animation_to);
    is_animating = false;
    // Both flags are cleared before the signal and the follow-up calls, because these may start
    // the next step; the kind of motion is therefore saved first.
    const bool was_glide = is_reconciling;
    is_reconciling = false;

    position_changed.emit(_drawn_cell(), current_z);
    _check_interact_arrival();
    // After a glide, steps still unanswered are shown before anything new is sent. The buffer and
    // the held direction are not consulted here.
    if (was_glide) {
        if (!pending_moves.empty()) _show_first_pending();
        else _consume_path_step();
        return;
    }
    _end_of_step();
}

// At most one follow-up is taken, in fixed order: a waiting turn, the buffered press, the path,
// then the held direction.
void LocalPlayer::_end_of_step() {
    // With input disabled the buffer and the held direction are forgotten, so walking does not
    // resume by itself later.
    if (!input_enabled()) {
        buffered_input.clear();
        current_direction.clear();
        return;
    }
    if (!_pending_turn_dir.empty()) {
        _apply_turn(_pending_turn_dir);
        return;
    }
    if (!buffered_input.empty()) {
        // Emptied before sending, so the same press cannot be used twice; a moved-from string has
        // no guaranteed content, hence the explicit clear.
        const std::string direction = std::move(buffered_input);
        buffered_input.clear();
        _send_move(direction);
    } else if (!path_steps.empty()) {
        _consume_path_step();
    } else if (!current_direction.empty()) {
        _send_move(current_direction);
    }
}

// --- roll-back ---

void LocalPlayer::_confirmation_timeout(double delta) {
    // The caller must make sure that a move is pending, because front() is read below once the
    // limit has passed.
    time_since_last_confirm += delta;
    if (time_since_last_confirm <= SERVER_TIMEOUT_S) return;
    if (pending_moves.front().collision_probe) {
        // A probe nobody answers would freeze the character for good: it is given up.
        const PendingMove probe = pending_moves.front();
        pending_moves.pop_front();
        time_since_last_confirm = 0.0;
        if (Log* l = log()) l->debug("move", "move_probe_timeout", {{"seq", probe.seq}, {"to", cell_value(probe.to_grid)}});
        // The path is dropped only if it asked for this probe and its owner still steers; a newer
        // navigation is left alone.
        if (probe.path_owned && probe.path_owner == navigation_owner) _clear_blocked_path(probe.path_owner);
        return;
    }
    if (Log* l = log())
        l->debug("move", "move_timeout", {{"pending", pending_moves.size()}, {"auth", cell_value(authoritative_grid)}});
    // Copied before the list is cleared, since the choice between follow and plain roll-back still
    // needs it.
    const std::string owner = pending_moves.front().path_owner;
    pending_moves.clear();
    movement_path.clear();
    path_steps.clear();
    buffered_input.clear();
    // All predicted steps fall together: with (4,4) confirmed and (6,4) predicted, the character
    // is back on (4,4).
    predicted_grid = target_grid = authoritative_grid;
    is_animating = is_reconciling = false;
    animation_progress = 0.0;
    if (owner == "follow" && _has_follow_target()) {
        navigation_owner = "follow";
        // Records the failed plan's origin and target and sets a time before which following
        // should not retry, so the same plan is not sent again at once.
        _follow_last_plan_origin = authoritative_grid;
        _follow_last_plan_target = _interact_entity_grid(_follow_target_ref.get());
        _follow_has_plan_key = true;
        _follow_retry_not_before_msec = _follow_now_msec() + FOLLOW_REJECT_BACKOFF_MS;
    } else {
        navigation_owner.clear();
        _invalidate_follow_plan();
    }
    // The roll-back jumps without a glide, and listeners are told only after cells, flags and
    // position agree.
    set_position(cell_centre(authoritative_grid));
    time_since_last_confirm = 0.0;
    update_path_visualization();
    position_changed.emit(authoritative_grid, current_z);
}

}  // namespace game
