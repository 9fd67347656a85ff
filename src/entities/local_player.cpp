#include "src/entities/local_player.h"

#include <algorithm>

#include "src/systems/input_manager.h"

namespace game {

namespace val = engine::val;

LocalPlayer::LocalPlayer(std::string name) : Entity(std::move(name)) { add_new<InputManager>(); }

InputManager* LocalPlayer::input_manager() const {
    return dynamic_cast<InputManager*>(find_child(InputManager::NODE_NAME, false));
}

void LocalPlayer::_enter_tree() {
    Entity::_enter_tree();
    add_to_group("player");
}

void LocalPlayer::setup_player(const Value& data) {
    player_data = data;
    authoritative_grid = get_current_grid();
    target_grid = authoritative_grid;
    latest_server_grid = authoritative_grid;
    current_z = static_cast<int>(val::get_int(data, "pos_z"));
}

void LocalPlayer::_on_world_update_for_player(const Value& entry) {
    const Value& position = val::get(entry, "position");
    if (!position.is_object()) return;
    constexpr std::int64_t LIMIT = 1 << 24;
    const engine::Vector2i cell{static_cast<int>(std::clamp(val::get_int(position, "x"), -LIMIT, LIMIT)),
                                static_cast<int>(std::clamp(val::get_int(position, "y"), -LIMIT, LIMIT))};
    const int floor = static_cast<int>(std::clamp<std::int64_t>(val::get_int(position, "z", current_z), -64, 64));
    authoritative_grid = cell;
    latest_server_grid = cell;
    if (cell == target_grid && floor == current_z) return;
    move_started.emit(cell, floor);
    current_z = floor;
    target_grid = cell;
    set_position(cell_centre(cell));
    position_changed.emit(cell, floor);
}

void LocalPlayer::set_combat_flags(bool combat, bool locked) {
    in_combat = combat;
    pvp_locked = locked;
}

void LocalPlayer::_on_dead_changed() { LocalPlayerFlags::is_dead = Entity::is_dead(); }

void LocalPlayer::_update_sprite_animation() {
    if (Entity::is_dead() || _action_playing()) return;
    _play_standing();
}

void LocalPlayer::_process(double delta) {
    _update_sprite_animation();
    Entity::_process(delta);
}

}  // namespace game
