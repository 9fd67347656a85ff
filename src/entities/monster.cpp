#include "src/entities/monster.h"

#include <algorithm>
#include <cmath>

#include "engine/input/InputEventMouseButton.h"

namespace game {

namespace val = engine::val;

Monster::Monster(std::string name) : Entity(std::move(name)) {}

void Monster::_enter_tree() {
    Entity::_enter_tree();
    add_to_group("monsters");
}

void Monster::setup_monster(const Value& data) { _apply(data, true); }

void Monster::update_monster(const Value& data) { _apply(data, false); }

void Monster::_apply(const Value& data, bool first) {
    if (first) {
        monster_id = val::get_int(data, "id");
        monster_type = val::get_string(data, "monster_id");
    }
    if (val::has(data, "max_hp")) max_hp = val::get_float(data, "max_hp", max_hp);
    if (val::has(data, "hp")) hp = val::get_float(data, "hp", hp);
    if (val::has(data, "behavior")) behavior = val::get_string(data, "behavior", behavior);
    const Value& position = val::get(data, "position");
    if (position.is_object()) {
        const engine::Vector2i cell{static_cast<int>(std::clamp<std::int64_t>(val::get_int(position, "x"), -(1 << 24), 1 << 24)),
                                    static_cast<int>(std::clamp<std::int64_t>(val::get_int(position, "y"), -(1 << 24), 1 << 24))};
        current_z = static_cast<int>(std::clamp<std::int64_t>(val::get_int(position, "z"), -64, 64));
        const engine::Vector2 target = cell_centre(cell);
        const engine::Vector2 d = target - get_position();
        if (first || std::hypot(d.x, d.y) > TILE_SIZE * 2.0f) {
            reset_position(target);
        } else if (cell != latest_server_grid) {
            const int ms = static_cast<int>(std::clamp<std::int64_t>(val::get_int(data, "move_duration_ms", DEFAULT_MOVE_MS), 0, 10000));
            move_remote(target, ms);
        }
    }
    const bool dead = val::get_bool(data, "is_dead", hp <= 0);
    if (dead != is_dead()) {
        set_dead(dead);
        if (dead) death_visual_requested.emit(this);
    }
}

void Monster::move_remote(engine::Vector2 world_pos, int duration_ms) {
    latest_server_grid = cell_at(world_pos);
    _steps.push({world_pos, latest_server_grid, duration_ms});
}

void Monster::reset_position(engine::Vector2 world_pos) {
    _steps.clear();
    set_position(world_pos);
    target_grid = get_current_grid();
    latest_server_grid = target_grid;
    position_changed.emit(target_grid, current_z);
}

void Monster::_update_sprite_animation() {
    if (is_dead() || _action_playing() || _steps.walking()) return;
    _play_standing();
}

void Monster::_input_event(engine::InputEvent& event, int /*shape_idx*/) {
    const auto* button = dynamic_cast<const engine::InputEventMouseButton*>(&event);
    if (!button || !button->pressed) return;
    if (button->button == engine::MouseButton::LEFT) monster_clicked.emit(monster_id, "left");
    else if (button->button == engine::MouseButton::RIGHT) monster_clicked.emit(monster_id, "right");
    else return;
    event.set_handled(true);
}

void Monster::_process(double delta) {
    _steps.advance(*this, delta);
    _update_sprite_animation();
    Entity::_process(delta);
}

}  // namespace game
