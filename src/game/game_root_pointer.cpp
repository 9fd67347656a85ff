// The pointer over the world: which gesture leads where and in which order the
// checks run. Targeting asks first, then the radial menu, playing dead, drags,
// the two-button look, the left press (a point query, then arming a drag of what
// lies on top of the tile), the left release (walk, follow off) and the right
// release (the context menu). A press the interface took never walks: the input
// stage clears the press flags, and only an unhandled press sets them again.

#include <algorithm>
#include <memory>

#include "engine/core/SceneTree.h"
#include "engine/input/Input.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/input/InputMap.h"
#include "engine/physics/CollisionObject2D.h"
#include "engine/physics/PhysicsSpace2D.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/Texture2D.h"
#include "src/entities/local_player.h"
#include "src/entities/world_item.h"
#include "src/game/game_root.h"
#include "src/services/web_socket_service_new.h"
#include "src/ui/drag_manager.h"
#include "src/stores/items_db.h"
#include "src/stores/team_pings.h"
#include "src/systems/entity_manager.h"
#include "src/world/sprite_object_db.h"

namespace game {

using engine::InputEventMouseButton;
using engine::MouseButton;
using engine::Vector2;
using engine::Vector2i;

namespace {

constexpr int PICK_HITS = 10;

SpriteObjectDB* object_db(const engine::Node& node) {
    engine::SceneTree* tree = node.get_tree();
    return tree ? dynamic_cast<SpriteObjectDB*>(tree->get_autoload(SpriteObjectDB::NODE_NAME)) : nullptr;
}

bool pickable_in_group_at(engine::SceneTree* tree, Vector2 world, std::string_view group) {
    const engine::PhysicsSpace2D* space = engine::PhysicsSpace2D::of_tree(tree);
    if (!space) return false;
    for (engine::CollisionObject2D* hit : space->intersect_point(world, PICK_HITS, true, true))
        if (hit->is_in_group(group) && hit->is_pickable()) return true;
    return false;
}

}  // namespace

Vector2 GameRoot::world_point(Vector2 screen) const {
    const engine::Node2D* world = _world.get();
    return world ? world->get_canvas_transform().affine_inverse().xform(screen) : screen;
}

void GameRoot::_input(engine::InputEvent& event) {
    if (engine::InputMap::get().event_is_action_pressed(event, "ui_cancel")) {
        // Cancelling a tile pick takes the key, so the pause stays shut.
        if (_skill_target.active) {
            cancel_skill_tile_targeting(true);
            event.set_handled(true);
        }
        return;
    }
    const auto* button = dynamic_cast<const InputEventMouseButton*>(&event);
    if (!button) return;
    // Held buttons are followed here, where every press and release passes, also those the
    // interface takes: the two-button look asks for both.
    if (button->button == MouseButton::LEFT) _left_held = button->pressed;
    if (button->button == MouseButton::RIGHT) _right_held = button->pressed;
    if (button->button == MouseButton::LEFT && button->pressed) {
        lmb_started_on_world = false;
        lmb_started_on_monster = false;
        lmb_started_on_player = false;
    }
}

void GameRoot::_unhandled_input(engine::InputEvent& event) {
    if (engine::InputMap::get().event_is_action_pressed(event, "ui_cancel")) {
        // Left unhandled: the root hears the key last, and listeners that only watch it
        // (a pending NPC greeting) still do.
        if (!_leaving) _toggle_pause();
        return;
    }
    auto* button = dynamic_cast<InputEventMouseButton*>(&event);
    const auto* motion = dynamic_cast<const engine::InputEventMouseMotion*>(&event);
    if (!button && !motion) return;
    const Vector2 at = world_point(button ? button->position : motion->position);

    if (button && _skill_target_wants_mouse() && _handle_skill_target_mouse_button(event, at)) {
        event.set_handled(true);
        return;
    }
    if (_radial_menu_takes_input(event)) return;
    if (const LocalPlayer* local = local_player(); local && local->is_playing_dead()) return;
    if (motion) {
        const std::uint32_t left_bit = 1u << (static_cast<unsigned>(MouseButton::LEFT) - 1);
        _maybe_start_world_drag(at, (motion->button_mask & left_bit) != 0 ||
                                        engine::Input::get().is_mouse_button_pressed(MouseButton::LEFT));
        return;
    }
    const bool left = button->button == MouseButton::LEFT;
    const bool right = button->button == MouseButton::RIGHT;
    if (!left && !right) return;  // the wheel belongs to the camera

    if (button->pressed && _left_held && _right_held) {
        look_action_triggered = true;
        _world_drag.reset();
        _look_at_position(at);
        event.set_handled(true);
        return;
    }
    if (left && button->pressed) {
        lmb_started_on_world = true;
        lmb_started_on_monster = pickable_in_group_at(get_tree(), at, "monsters");
        lmb_started_on_player = pickable_in_group_at(get_tree(), at, "other_players");
        _arm_world_drag(at);
        return;  // the entity under the pointer gets the press too
    }
    if (button->pressed) return;
    if (look_action_triggered) {
        // The releases of the look neither walk nor open a menu.
        if (!_left_held && !_right_held) look_action_triggered = false;
        event.set_handled(true);
        return;
    }
    if (left) {
        _world_drag.reset();
        const bool walks = lmb_started_on_world && !lmb_started_on_monster && !lmb_started_on_player;
        lmb_started_on_world = false;
        if (walks) walk_to_cell(Entity::cell_at(at));
        return;
    }
    _handle_right_click(at);
    event.set_handled(true);
}

// --- drags of what lies on top of a tile ---

WorldItem* GameRoot::_ground_item_of(const TileStackThing& thing) const {
    if (thing.kind != TileStack::ITEM) return nullptr;
    const EntityManager* registry = entity_manager();
    if (!registry) return nullptr;
    const auto found = registry->world_items.find(thing.item_id);
    WorldItem* item = found == registry->world_items.end() ? nullptr : found->second.get();
    return item && !item->is_queued_for_deletion() && item->interactive ? item : nullptr;
}

void GameRoot::_arm_world_drag(Vector2 world_pos) {
    _world_drag.reset();
    const TileStackThing thing = _top_thing_at(world_pos);
    bool movable = _ground_item_of(thing) != nullptr;
    if (!movable && thing.kind == TileStack::OBJECT)
        if (SpriteObjectDB* objects = object_db(*this)) movable = objects->move_range(thing.id) > 0;
    if (movable) _world_drag = ArmedWorldDrag{thing, world_pos};
}

void GameRoot::_maybe_start_world_drag(Vector2 world_pos, bool left_held) {
    DragManager* drags = DragManager::get();
    if (!_world_drag || !drags || drags->is_dragging()) return;
    const TeamPings* pings = TeamPings::get();
    if ((pings && pings->is_gesture_active()) || !left_held) {
        _world_drag.reset();
        return;
    }
    if (world_pos.distance_to(_world_drag->press) <= WORLD_DRAG_START_PX) return;
    const TileStackThing thing = _world_drag->thing;
    _world_drag.reset();
    if (thing.kind == TileStack::OBJECT) {
        drags->start_drag_object(thing.id, thing.cell, thing.floor, _object_drag_icon(thing.id));
        return;
    }
    WorldItem* item = _ground_item_of(thing);
    if (!item) return;
    // Its own picture, else the catalog's icon for its kind.
    const engine::Sprite2D* picture = item->picture();
    std::shared_ptr<const engine::Texture2D> icon = picture ? picture->get_texture() : nullptr;
    if (!icon)
        if (ItemsDB* items = ItemsDB::get()) icon = items->icon_for(item->def_id, Value{{"quality", item->quality}});
    if (drags->start_drag_world_item(item, item->item_id, icon)) {
        // Drawn faded while it travels; the end of the drag brings its own tint back.
        item->_on_drag_started();
        const std::int64_t id = item->item_id;
        drags->drag_ended.connect(this, [this, id](const DragManager::DragData&) { _on_world_drag_ended(id); },
                                  engine::CONNECT_ONE_SHOT);
    }
}

void GameRoot::_on_world_drag_ended(std::int64_t item_id) {
    const EntityManager* registry = entity_manager();
    if (!registry) return;
    const auto found = registry->world_items.find(item_id);
    if (WorldItem* item = found == registry->world_items.end() ? nullptr : found->second.get())
        item->_on_drag_ended();
}

std::shared_ptr<const engine::Texture2D> GameRoot::_object_drag_icon(std::int32_t id) const {
    SpriteObjectDB* objects = object_db(*this);
    const PropSpec* prop = objects ? objects->prop_spec(id) : nullptr;
    if (!prop || !prop->texture) return nullptr;
    const Vector2 frame = (prop->size * 32).to_float();
    const Vector2 whole = prop->texture->get_size();
    // A strip of frames shows its first one.
    if (prop->frames <= 1 || (whole.x <= frame.x && whole.y <= frame.y)) return prop->texture;
    return engine::AtlasTexture::create(prop->texture, {{0.0f, 0.0f}, frame});
}

DragDropLinks::GroundItem GameRoot::ground_item_state(std::int64_t item_id) const {
    const EntityManager* registry = entity_manager();
    if (!registry) return {};
    const auto found = registry->world_items.find(item_id);
    const WorldItem* item = found == registry->world_items.end() ? nullptr : found->second.get();
    if (!item || item->is_queued_for_deletion()) return {};
    return {true, item->tile(), item->floor(), item->quantity, item->is_floating};
}

}  // namespace game
