#include "src/entities/npc_entity.h"

#include <algorithm>
#include <cmath>

#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputEventMouseButton.h"
#include "src/entities/entity_text.h"

namespace game {

namespace val = engine::val;

NPCEntity::NPCEntity(std::string name) : Entity(std::move(name)) {}

void NPCEntity::_enter_tree() {
    Entity::_enter_tree();
    add_to_group("npcs");
}

void NPCEntity::setup_npc(const Value& data) { _apply(data, true); }

void NPCEntity::update_npc(const Value& data) { _apply(data, false); }

void NPCEntity::_apply(const Value& data, bool first) {
    if (first) {
        npc_id = val::get_int(data, "id");
        npc_external_id = val::get_string(data, "npc_id");
    }
    if (val::has(data, "name_key")) name_key = val::get_string(data, "name_key");
    if (val::has(data, "name")) npc_name = EntityText::plain(val::get_string(data, "name"));
    if (!name_key.empty()) npc_name = EntityText::plain(engine::tr(name_key));
    if (npc_name.empty()) npc_name = npc_external_id;
    plate_name = npc_name;
    const Value& position = val::get(data, "position");
    if (!position.is_object()) return;
    const engine::Vector2i cell{static_cast<int>(std::clamp<std::int64_t>(val::get_int(position, "x"), -(1 << 24), 1 << 24)),
                                static_cast<int>(std::clamp<std::int64_t>(val::get_int(position, "y"), -(1 << 24), 1 << 24))};
    current_z = static_cast<int>(std::clamp<std::int64_t>(val::get_int(position, "z"), -64, 64));
    const engine::Vector2 target = cell_centre(cell);
    const engine::Vector2 d = target - get_position();
    if (first || std::hypot(d.x, d.y) > TILE_SIZE * 2.0f) reset_position(target);
    else if (cell != latest_server_grid)
        move_remote(target, static_cast<int>(std::clamp<std::int64_t>(val::get_int(data, "move_duration_ms", 400), 0, 10000)));
}

void NPCEntity::move_remote(engine::Vector2 world_pos, int duration_ms) {
    latest_server_grid = cell_at(world_pos);
    _steps.push({world_pos, latest_server_grid, duration_ms});
}

void NPCEntity::reset_position(engine::Vector2 world_pos) {
    _steps.clear();
    set_position(world_pos);
    target_grid = get_current_grid();
    latest_server_grid = target_grid;
    position_changed.emit(target_grid, current_z);
}

void NPCEntity::_update_sprite_animation() {
    if (_action_playing() || _steps.walking()) return;
    _play_standing();
}

void NPCEntity::_input_event(engine::InputEvent& event, int /*shape_idx*/) {
    const auto* button = dynamic_cast<const engine::InputEventMouseButton*>(&event);
    if (!button || !button->pressed) return;
    if (button->button == engine::MouseButton::LEFT) npc_clicked.emit(this, "left");
    else if (button->button == engine::MouseButton::RIGHT) npc_clicked.emit(this, "right");
    else return;
    event.set_handled(true);
}

void NPCEntity::_process(double delta) {
    _steps.advance(*this, delta);
    _update_sprite_animation();
    Entity::_process(delta);
}

}  // namespace game
