/*
 * Joins a step queue and a push gesture to one character. Server reports come in through
 * move_remote, reset_position and apply_facing; _process advances the queue before it picks the
 * sprite frame, so the picture fits the position of the same frame. Pointer input runs apart from
 * that: _input_event begins a gesture, and _input follows it and turns its release into a push
 * request or a support-target toggle. A push request moves nothing here.
 */
#include "src/entities/remote_player.h"

#include "engine/core/SceneTree.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "src/services/web_socket_service_new.h"
#include "src/entities/game_scene_links.h"

namespace game {

// Input processing is needed for _input, which carries the gesture on and ends it; _input_event
// can just begin one.
RemotePlayer::RemotePlayer(std::string name) : Entity(std::move(name)) { set_process_input(true); }

std::int64_t RemotePlayer::player_id() const { return engine::val::get_int(player_data, "id"); }

void RemotePlayer::_enter_tree() {
    Entity::_enter_tree();
    add_to_group("player");
    if (engine::AnimatedSprite2D* sprite = anim(); sprite && sprite->get_sprite_frames() &&
                                                   sprite->get_sprite_frames()->has_animation("idle_down"))
        sprite->play("idle_down");
    // Looked up by name first, so entering the tree again does not add a second shape.
    if (!find_child("PickShape", false)) add_pick_shape();
    _create_selection_ring();
}

// Both grid cells are taken from where the character stands now, so it has to be placed before
// this call. A record without an outfit object leaves the look as it was.
void RemotePlayer::setup_player(const Value& data) {
    player_data = data;
    target_grid = get_current_grid();
    latest_server_grid = target_grid;
    set_pickable(true);
    const Value& outfit = engine::val::get(data, "outfit");
    if (outfit.is_object()) apply_outfit_from_data(outfit);
}

void RemotePlayer::move_remote(engine::Vector2 world_pos, int duration_ms) {
    _steps.move_remote(*this, world_pos, duration_ms);
}

// The queue is cleared first; a glide left running would draw the character back onto its old path
// in the next frame.
void RemotePlayer::reset_position(engine::Vector2 world_pos) {
    _steps.clear();
    set_position(world_pos);
    target_grid = cell_at(world_pos);
    latest_server_grid = target_grid;
    position_changed.emit(target_grid, current_z);
}

void RemotePlayer::apply_facing(const std::string& facing) {
    if (facing.empty()) return;
    set_facing(facing);
    // During a glide the new facing is stored but no idle animation starts, as that would replace
    // the walk frame.
    if (_steps.remote_is_animating()) return;
    engine::AnimatedSprite2D* sprite = anim();
    if (sprite && sprite->get_sprite_frames() && sprite->get_sprite_frames()->has_animation("idle_" + facing))
        sprite->play("idle_" + facing);
}

// Settles on the furthest reported place: the newest waiting step, else the end of the running
// glide, else the present position. While gliding to A with B and C waiting, it settles on C. The
// choice is made before reset_position, which empties the queue.
void RemotePlayer::settle_authoritative_death_position() {
    engine::Vector2 destination = _steps.remote_is_animating() ? _steps.remote_anim_to() : get_position();
    if (const auto newest = _steps.newest()) destination = newest->world_pos;
    reset_position(destination);
}

void RemotePlayer::_update_sprite_animation() {
    engine::AnimatedSprite2D* sprite = anim();
    if (is_dead() || !sprite) return;
    if (_action_playing()) return;
    if (_steps.remote_is_animating()) {
        if (sprite->get_sprite_frames())
            _show_walk_frame(*sprite, "walk_" + sprite_facing(), _steps.remote_anim_progress(), _steps.remote_lead_in(),
                             false);
        return;
    }
    // Reached just when no step is shown and no action plays; this is what lets the next turning
    // step have its lead-in.
    _steps.mark_standing();
    _play_standing();
}

void RemotePlayer::_process(double delta) {
    // Runs before the death check, so elevation keeps updating for a dead character.
    _update_elevation(delta);
    if (is_dead() || is_playing_dead()) return;  // the queue waits; the death presentation holds the sprite
    _steps.process(*this, delta);
    _update_sprite_animation();
}

void RemotePlayer::_input_event(engine::InputEvent& event, int /*shape_idx*/) {
    const auto* button = dynamic_cast<const engine::InputEventMouseButton*>(&event);
    if (!button) return;
    // Set for every mouse button event that arrives here, releases and other buttons included,
    // though just a left press begins a gesture.
    event.set_handled(true);
    if (button->button == engine::MouseButton::LEFT && button->pressed) _push.press(get_canvas_transform().affine_inverse().xform(button->position));
}

void RemotePlayer::_input(engine::InputEvent& event) {
    const PushGesture::Release done = _push.take_input(*this, event);
    if (!done.ended) return;
    if (done.line_shown) {
        _send_push(done.direction);
        event.set_handled(true);
        return;
    }
    if (GameSceneLinks* root = GameSceneLinks::of_tree(get_tree())) root->toggle_support_target(this);
    event.set_handled(true);
}

// Without a connected service the request is dropped; it is not kept for later.
void RemotePlayer::_send_push(int direction) {
    auto* ws = dynamic_cast<WebSocketServiceNew*>(get_node("/root/WebSocketServiceNew"));
    if (!ws || !ws->is_connected_to_server()) return;
    ws->send_message("push_player", {{"target_player_id", player_id()}, {"direction", direction}});
}

}  // namespace game
