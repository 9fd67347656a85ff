/*
 * Applies server snapshots to an NPC and turns clicks on it into a signal. setup_npc fills the
 * fields and places the NPC outright; update_npc then changes only what a snapshot carries. Both
 * pass positions through _apply_position, which either places the NPC or hands the step to the
 * queue that _process advances frame by frame. setup_npc belongs first, since updates fall back on
 * the floor and step time it stored.
 */
#include "src/entities/npc_entity.h"

#include <algorithm>
#include <cmath>

#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputEventMouseButton.h"
#include "src/entities/entity_text.h"
#include "src/entities/monster.h"
#include "src/map/sprite_object_layer.h"
#include "src/core/log.h"

namespace game {

namespace val = engine::val;

namespace {

// Limits come before the narrowing casts, so a 64-bit number too big for int ends at the bound
// instead of wrapping to an unrelated value.
int clamp_cell(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -(1 << 24), 1 << 24)); }
int clamp_floor(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -64, 64)); }
int clamp_ms(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, RemoteStepQueue::MAX_STEP_MS)); }

}  // namespace

NPCEntity::NPCEntity(std::string name) : Entity(std::move(name)) {}

void NPCEntity::_enter_tree() {
    Entity::_enter_tree();
    add_to_group("npcs");
    // A shape that is already a direct child is kept, so entering the tree again need not add
    // another.
    if (!find_child("PickShape", false)) add_pick_shape();
}

bool NPCEntity::is_name_key(const std::string& key) {
    // The empty key is refused here because all_of below would accept it.
    if (key.empty() || key.size() > MAX_NAME_KEY) return false;
    return std::all_of(key.begin(), key.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; });
}

std::string NPCEntity::resolve_name() const {
    if (is_name_key(name_key)) {
        const std::string translated = engine::tr(name_key);
        // Getting the key itself back counts as having no translation, so the raw key is not
        // shown.
        if (translated != name_key) return EntityText::plain(translated);
    }
    return EntityText::plain(Monster::title_words(npc_def_id));
}

void NPCEntity::setup_npc(const Value& data) {
    set_pickable(true);  // the registry narrows it to the contact floor
    npc_external_id = val::get_int(data, "id");
    npc_def_id = val::get_string(data, "npc_id");
    name_key = val::get_string(data, "name_key");
    // Needs name_key and npc_def_id from the lines above.
    npc_name = resolve_name();
    plate_name = npc_name;
    has_trade = val::get_bool(data, "has_trade");
    has_travel = val::get_bool(data, "has_travel");
    has_bank = val::get_bool(data, "has_bank");
    move_duration_ms = val::has(data, "move_duration_ms") ? clamp_ms(val::get_int(data, "move_duration_ms")) : DEFAULT_MOVE_MS;
    _apply_position(val::get(data, "position"), true, move_duration_ms);
    const Value& outfit = val::get(data, "outfit");
    if (outfit.is_object()) {
        apply_outfit_from_data(outfit);
    } else if (Log* log = Log::get()) {
        log->warn_once("npc_outfit:" + std::to_string(npc_external_id), "npc_snapshot_without_outfit",
                       {{"npc", npc_external_id}});
    }
}

void NPCEntity::update_npc(const Value& data) {
    const Value& position = val::get(data, "position");
    if (position.is_object()) {
        // A time sent with the position already applies to this step; the field is stored further
        // down, also for snapshots without a position.
        const int ms = val::has(data, "move_duration_ms") ? clamp_ms(val::get_int(data, "move_duration_ms")) : move_duration_ms;
        _apply_position(position, false, ms);
    }
    if (val::has(data, "move_duration_ms")) move_duration_ms = clamp_ms(val::get_int(data, "move_duration_ms"));
    if (val::has(data, "has_trade")) has_trade = val::get_bool(data, "has_trade");
    if (val::has(data, "has_travel")) has_travel = val::get_bool(data, "has_travel");
    if (val::has(data, "has_bank")) has_bank = val::get_bool(data, "has_bank");
    const Value& outfit = val::get(data, "outfit");
    if (outfit.is_object()) apply_outfit_from_data(outfit);
}

void NPCEntity::_apply_position(const Value& position, bool first, int duration_ms) {
    const engine::Vector2i cell{clamp_cell(val::get_int(position, "x")), clamp_cell(val::get_int(position, "y"))};
    // An update without z keeps the floor.
    const int floor = first || val::has(position, "z") ? clamp_floor(val::get_int(position, "z")) : current_z;
    if (first || floor != current_z) {
        current_z = floor;
        set_z_index(current_z * SpriteObjectLayer::FLOOR_Z_BAND);
    }
    const engine::Vector2 target = cell_centre(cell);
    if (first) {
        set_position(target);
        target_grid = cell;
        return;
    }
    if (Log* log = Log::get())
        log->debug("entity", "npc_step", {{"npc", npc_external_id}, {"x", cell.x}, {"y", cell.y}, {"z", current_z}, {"ms", duration_ms}});
    // Measured from where the NPC is drawn, not from its last cell. Beyond 200 px the queued steps
    // are dropped before placing it, or they would walk it on toward older cells.
    const engine::Vector2 d = target - get_position();
    if (std::hypot(d.x, d.y) > POSITION_JUMP_PX) {
        _steps.clear();
        set_position(target);
        target_grid = cell;
        return;
    }
    move_remote(target, duration_ms);
}

void NPCEntity::move_remote(engine::Vector2 world_pos, int duration_ms) { _steps.move_remote(*this, world_pos, duration_ms); }

void NPCEntity::_update_sprite_animation() {
    if (!is_dead()) _steps.animate(*this, facing());
}

void NPCEntity::_process(double delta) {
    _update_elevation(delta);
    _steps.process(*this, delta);
    // Comes after the queue has moved on, so the picture fits this frame's step state.
    _update_sprite_animation();
}

void NPCEntity::_input_event(engine::InputEvent& event, int /*shape_idx*/) {
    const auto* button = dynamic_cast<const engine::InputEventMouseButton*>(&event);
    if (!button || !button->pressed) return;
    // Any press is used up here, the middle button too, though only left and right emit; releases
    // pass through.
    event.set_handled(true);
    if (button->button == engine::MouseButton::LEFT) npc_clicked.emit(this, "left");
    else if (button->button == engine::MouseButton::RIGHT) npc_clicked.emit(this, "right");
}

}  // namespace game
