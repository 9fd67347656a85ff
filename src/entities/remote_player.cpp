#include "src/entities/remote_player.h"

namespace game {

RemotePlayer::RemotePlayer(std::string name) : Entity(std::move(name)) {}

std::int64_t RemotePlayer::player_id() const { return engine::val::get_int(player_data, "id"); }

void RemotePlayer::_enter_tree() {
    Entity::_enter_tree();
    add_to_group("player");
}

void RemotePlayer::setup_player(const Value& data) {
    player_data = data;
    target_grid = get_current_grid();
    latest_server_grid = target_grid;
}

void RemotePlayer::move_remote(engine::Vector2 world_pos, int duration_ms) {
    const engine::Vector2i cell = cell_at(world_pos);
    latest_server_grid = cell;
    _steps.push({world_pos, cell, duration_ms});
}

void RemotePlayer::reset_position(engine::Vector2 world_pos) {
    _steps.clear();
    set_position(world_pos);
    target_grid = get_current_grid();
    latest_server_grid = target_grid;
    position_changed.emit(target_grid, current_z);
}

void RemotePlayer::apply_facing(const std::string& facing) {
    if (facing.empty()) return;
    set_facing(facing);
}

void RemotePlayer::settle_authoritative_death_position() {
    reset_position(cell_centre(_steps.final_cell(target_grid)));
}

void RemotePlayer::_update_sprite_animation() {
    if (is_dead() || _action_playing() || _steps.walking()) return;
    _play_standing();
}

void RemotePlayer::_process(double delta) {
    _steps.advance(*this, delta);
    _update_sprite_animation();
    Entity::_process(delta);
}

}  // namespace game
