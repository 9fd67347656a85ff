// What the held keys ask of the own character: a direction to walk, a direction to
// face without walking (a game master flies by teleport instead), and a gait that
// the gait skills "sprint" and "sneak" switch on and off.

#include "engine/core/Clock.h"
#include "src/entities/local_player.h"
#include "src/services/web_socket_service_new.h"
#include "src/core/global.h"

namespace game {

using engine::Vector2i;

namespace {

double now_s() { return static_cast<double>(engine::Clock::ticks_msec()) / 1000.0; }

}  // namespace

void LocalPlayer::_on_move_intent(const std::string& direction) {
    if (!input_enabled() || Entity::is_dead() || is_playing_dead()) return;
    _pending_turn_dir.clear();
    _gm_teleport_active = false;
    _gm_teleport_next_s = 0.0;
    if (direction.empty()) {
        buffered_input.clear();
        current_direction.clear();
        _manual_navigation_latched = false;
        _movement_feedback_latch.clear();
        // A follow keeps its latch: its own steps would probe the same wall again.
        if (navigation_owner != "follow") _collision_probe_latch.clear();
        return;
    }
    _take_manual_control("manual_move");
    if (!current_direction.empty() && current_direction != direction) {
        _movement_feedback_latch.clear();
        _collision_probe_latch.clear();
    }
    current_direction = direction;
    _gate_dispatch(direction);
}

// A key of the player's own takes over: the first one says so once, and any planned path,
// its owner and a pending interaction are given up.
void LocalPlayer::_take_manual_control(const char* reason) {
    if (!_manual_navigation_latched) {
        _manual_navigation_latched = true;
        manual_navigation_requested.emit();
    }
    if (!movement_path.empty() || !path_steps.empty()) {
        movement_path.clear();
        path_steps.clear();
        update_path_visualization();
    }
    navigation_owner.clear();
    cancel_pending_interact(reason);
}

void LocalPlayer::_on_turn_intent(const std::string& direction) {
    if (!input_enabled() || Entity::is_dead() || is_playing_dead()) return;
    _take_manual_control("manual_turn");
    buffered_input.clear();
    current_direction.clear();
    _movement_feedback_latch.clear();
    _collision_probe_latch.clear();
    if (is_animating || !pending_moves.empty()) {
        if (_vec_to_facing(_direction_to_vector(direction)) != facing()) _pending_turn_dir = direction;
        return;
    }
    if (const Global* global = Global::get(); global && global->is_gm) {
        _gm_fly(direction);
        return;
    }
    _apply_turn(direction);
}

void LocalPlayer::_apply_turn(const std::string& direction) {
    _pending_turn_dir.clear();
    const Vector2i step = _direction_to_vector(direction);
    if (step == Vector2i{0, 0}) return;
    const std::string facing_before = facing();
    const std::string diagonal_before = diagonal();
    _face_step(step);
    if (facing() == facing_before && diagonal() == diagonal_before) return;
    if (!is_animating) refresh_idle_facing_frame();
    if (_socket_connected()) WebSocketServiceNew::get()->send_turn(direction);
}

std::string LocalPlayer::gait_skill(const std::string& wanted, const std::string& current) {
    if (wanted == current) return {};
    if (wanted == "run") return "sprint";
    if (wanted == "slowwalk") return "sneak";
    if (wanted == "walk") {
        if (current == "run") return "sprint";
        if (current == "slowwalk") return "sneak";
    }
    return {};
}

void LocalPlayer::_on_gait_intent(const std::string& wanted) {
    if (wanted != _gait_wanted) {
        _gait_wanted = wanted;
        _gait_tries = 0;
        _gait_sent_ms = 0;
        _gait_settled = false;
    }
    if (_gait_settled || !input_enabled() || Entity::is_dead() || is_playing_dead()) return;
    const std::string skill = gait_skill(wanted, step_kind);
    if (skill.empty()) {
        _gait_settled = true;
        return;
    }
    // Not a try: sprint is asked for again as soon as the energy allows.
    if (wanted == "run" && energy < SPRINT_START_ENERGY) return;
    const auto now = static_cast<std::int64_t>(engine::Clock::ticks_msec());
    if (_gait_tries >= GAIT_MAX_TRIES || (_gait_tries > 0 && now - _gait_sent_ms < GAIT_RETRY_MS)) return;
    ++_gait_tries;
    _gait_sent_ms = now;
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) ws->send_use_skill(skill, 0);
}

// --- game-master flying ---

void LocalPlayer::_gm_fly(const std::string& direction) {
    const double now = now_s();
    const Vector2i step = _direction_to_vector(direction);
    if (_vec_to_facing(step) != facing()) {
        _apply_turn(direction);
        if (!_gm_teleport_active) {
            _gm_teleport_next_s = now + GM_FLY_TURN_DELAY_S;
            return;
        }
    }
    if (now < _gm_teleport_next_s) return;
    _gm_teleport_next_s = now + GM_TELEPORT_INTERVAL_S;
    if (_gm_teleport_active) _gm_teleport_to(_gm_teleport_cursor + step, _gm_teleport_cursor_z);
    else _gm_teleport_to(_drawn_cell() + step, current_z);
}

void LocalPlayer::_gm_teleport_to(Vector2i cell, int z) {
    if (!_socket_connected()) return;
    WebSocketServiceNew::get()->send_gm_command("teleport", {{"x", cell.x}, {"y", cell.y}, {"z", z}});
    _gm_teleport_cursor = cell;
    _gm_teleport_cursor_z = z;
    _gm_teleport_active = true;
}

void LocalPlayer::gm_change_floor(int delta_z) {
    if (_gm_teleport_active) _gm_teleport_to(_gm_teleport_cursor, _gm_teleport_cursor_z + delta_z);
    else _gm_teleport_to(_drawn_cell(), current_z + delta_z);
}

}  // namespace game
