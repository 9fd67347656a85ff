// Walk-then-act: requests that need the character next to their object (pick up,
// throw, shove, a map object's action, a skill that closes in on its target) go at
// once within reach; otherwise the local navigation walks there carrying a payload
// and hands it back on arrival or cancellation. The server keeps the same reach
// and stays the judge.

#include <algorithm>
#include <climits>
#include <cmath>

#include "src/entities/local_player.h"
#include "src/entities/monster.h"
#include "src/entities/remote_player.h"
#include "src/game/game_root.h"
#include "src/map/sprite_object_layer.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/actions.h"
#include "src/core/store_text.h"
#include "src/systems/entity_manager.h"
#include "src/world/sprite_object_db.h"

namespace game {

namespace val = engine::val;
using engine::Vector2i;
using engine::Value;

namespace {

// Stands in for a distance when one side is missing, so that a range test fails.
constexpr std::int64_t FAR = INT_MAX;

WebSocketServiceNew* socket() { return WebSocketServiceNew::get(); }

// Counts the larger of the two axis gaps, so a diagonal step costs one: (3,4) to (5,5) has gaps 2
// and 1 and gives 2. Widening to 64 bits before subtracting keeps the INT_MAX cell of a missing
// entity from overflowing.
std::int64_t chebyshev(Vector2i a, Vector2i b) {
    return std::max(std::abs(static_cast<std::int64_t>(a.x) - b.x), std::abs(static_cast<std::int64_t>(a.y) - b.y));
}

Vector2i cell_of(const Value& payload, std::string_view x, std::string_view y) {
    return {static_cast<int>(val::get_int(payload, x)), static_cast<int>(val::get_int(payload, y))};
}

int use_distance(const Value& target) {
    const Actions* actions = Actions::get();
    // Never below 1, so an adjacent cell is within reach even without the Actions store or with a
    // configured distance of 0.
    return std::max(1, actions ? actions->action_use_distance(val::get_int(target, "action_id")) : 1);
}

// Monsters carry their id in a field, other entities in player_data. Null gives 0, which
// request_entity_skill_cast refuses as a target id.
std::int64_t entity_identity(const Entity* entity) {
    if (!entity) return 0;
    if (const auto* monster = dynamic_cast<const Monster*>(entity)) return monster->monster_id;
    return val::get_int(entity->player_data, "id");
}

Vector2i entity_cell(const Entity* entity) {
    return entity ? entity->get_latest_server_grid() : Vector2i{INT_MAX, INT_MAX};
}

void send_pickup(std::int64_t id, const Value& to, std::int64_t quantity) {
    if (WebSocketServiceNew* ws = socket()) ws->send_pickup_item(id, to.is_object() ? to : Value::object(), quantity);
}

void send_ground_move(std::int64_t id, Vector2i target, std::int64_t quantity) {
    if (WebSocketServiceNew* ws = socket()) ws->send_move_ground_item(id, target.x, target.y, quantity);
}

void send_object_move(std::int64_t id, Vector2i cell, int z, Vector2i target) {
    if (WebSocketServiceNew* ws = socket()) ws->send_move_object(id, cell.x, cell.y, z, target.x, target.y);
}

// Takes the wide integer so that an oversized value is limited before it is narrowed to int. A
// range of 0 becomes 1, and anything above the strike's initiation range becomes that range.
int clamp_range(std::int64_t range) {
    return static_cast<int>(std::clamp<std::int64_t>(range, 1, GameRoot::GUARDIAN_STRIKE_INITIATION_RANGE));
}

}  // namespace

// --- items and objects ---

bool GameRoot::request_item_pickup(std::int64_t item_id, Vector2i tile, int item_z, const Value& to, std::int64_t quantity) {
    LocalPlayer* local = local_player();
    // False means no character or an item on another floor. True covers both a request sent now
    // and a walk just asked for, so it does not mean the item was picked up.
    if (!local || item_z != local->current_z) return false;
    if (chebyshev(local->get_current_grid(), tile) <= 1) {
        send_pickup(item_id, to, quantity);
        return true;
    }
    // The payload has to hold everything the later send needs, because _on_reached_interact_target
    // rebuilds the request from it alone and picks the branch by "kind". The final 1 is the same
    // reach as the direct test above.
    local->navigate_and_interact(
        tile, {{"kind", "pickup"}, {"id", item_id}, {"to", to.is_object() ? to : Value::object()}, {"quantity", quantity}}, 1);
    return true;
}

void GameRoot::request_ground_move(std::int64_t item_id, Vector2i item_tile, int item_z, Vector2i target,
                                   std::int64_t quantity) {
    LocalPlayer* local = local_player();
    if (!local || item_z != local->current_z) return;
    if (chebyshev(local->get_current_grid(), item_tile) <= 1) return send_ground_move(item_id, target, quantity);
    // The walk goes to where the item lies; x and y in the payload are its destination and are
    // only used for the send on arrival.
    local->navigate_and_interact(
        item_tile, {{"kind", "ground_move"}, {"id", item_id}, {"x", target.x}, {"y", target.y}, {"quantity", quantity}}, 1);
}

void GameRoot::request_object_move(std::int32_t object_id, Vector2i cell, int floor_z, Vector2i target) {
    LocalPlayer* local = local_player();
    if (!local || floor_z != local->current_z || target == cell) return;
    SpriteObjectDB* db = sprite_objects() ? sprite_objects()->object_db() : nullptr;
    // Seeded with the object's own cell, so reach can still be judged when there is no object
    // database.
    std::vector<Vector2i> occupied{cell};
    if (db)
        for (const OccupancyCell& part : db->occupancy(static_cast<std::int32_t>(object_id)))
            occupied.push_back(cell + part.offset);
    const Vector2i here = local->get_current_grid();
    // Touching any part is enough. For an object at (10,10) with a part at offset (1,0), a
    // character at (12,10) is two cells from the origin but one from (11,10), so the move is sent
    // at once.
    if (std::any_of(occupied.begin(), occupied.end(), [&](Vector2i c) { return chebyshev(here, c) <= 1; }))
        return send_object_move(object_id, cell, floor_z, target);
    // The walk aims at the object's own cell, not its nearest part.
    local->navigate_and_interact(cell,
                                 {{"kind", "object_move"}, {"id", object_id}, {"cell", Value::array({cell.x, cell.y})},
                                  {"z", floor_z}, {"x", target.x}, {"y", target.y}},
                                 1);
}

// --- tile actions ---

bool GameRoot::_in_tile_action_range(const Value& target) const {
    const LocalPlayer* local = local_player();
    if (!local || val::get_int(target, "z") != local->current_z) return false;
    return chebyshev(local->get_current_grid(), cell_of(target, "x", "y")) <= use_distance(target);
}

void GameRoot::_send_tile_action(const Value& target) {
    if (WebSocketServiceNew* ws = socket())
        ws->send_action(val::get_int(target, "action_id"), val::get_int(target, "x"), val::get_int(target, "y"),
                        val::get_int(target, "z"), 0, val::get_int(target, "object_id"));
}

void GameRoot::_request_tile_action(const Value& target) {
    LocalPlayer* local = local_player();
    if (!local || !target.is_object()) return;
    if (_in_tile_action_range(target)) return _send_tile_action(target);
    // The target itself is the payload. No "kind" is added to it, and both callbacks treat a
    // payload without one as a tile action.
    local->navigate_and_interact(cell_of(target, "x", "y"), target, use_distance(target));
}

// --- arrival and cancellation ---

void GameRoot::_on_reached_interact_target(const Value& payload) {
    if (!payload.is_object()) return;
    const std::string kind = val::get_string(payload, "kind");
    if (kind == "pickup") {
        send_pickup(val::get_int(payload, "id"), val::get(payload, "to"), val::get_int(payload, "quantity"));
    } else if (kind == "ground_move") {
        send_ground_move(val::get_int(payload, "id"), cell_of(payload, "x", "y"), val::get_int(payload, "quantity"));
    } else if (kind == "object_move") {
        const Value& cell = val::get(payload, "cell");
        // The pair is checked before it is read as ints, since get<int>() on a value of the wrong
        // type would throw. A malformed payload is dropped without a send.
        const bool pair = cell.is_array() && cell.size() == 2 && cell[0].is_number_integer() && cell[1].is_number_integer();
        if (!pair) return;
        send_object_move(val::get_int(payload, "id"), {cell[0].get<int>(), cell[1].get<int>()},
                         static_cast<int>(val::get_int(payload, "z")), cell_of(payload, "x", "y"));
    } else if (kind == "entity_skill") {
        _entity_skill_arrived(payload);
    } else {
        // Every payload that matches no kind above ends here, which is how plain tile actions
        // arrive.
        _send_tile_action(payload);
    }
}

void GameRoot::_on_pending_interact_cancelled(const Value& payload, const std::string& reason) {
    if (!payload.is_object()) return;
    const std::string kind = val::get_string(payload, "kind");
    // Cancelled pickups, ground moves and object moves match neither branch and are simply
    // forgotten. For a skill whose approach was already ended, the call finds nothing pending and
    // does nothing.
    if (kind == "entity_skill") {
        _end_entity_skill_approach(reason);
    } else if (kind.empty() && reason == "no_path") {
        // No path there: the action goes anyway and the server judges the distance.
        _send_tile_action(payload);
    }
}

// --- the entity skill approach ---

Entity* GameRoot::_resolve_entity_skill_target(std::int64_t target_id) const {
    const EntityManager* registry = entity_manager();
    if (!registry || target_id == 0) return nullptr;
    // Monsters are searched first, so a monster wins if a player has the same id. An entry whose
    // node is gone does not count as found, and the search goes on to the players.
    if (const auto found = registry->monsters.find(target_id); found != registry->monsters.end() && found->second.get())
        return found->second.get();
    if (const auto found = registry->other_players.find(target_id);
        found != registry->other_players.end() && found->second.get())
        return found->second.get();
    return nullptr;
}

bool GameRoot::_valid_entity_skill_target(const Entity* target, std::int64_t target_id) const {
    const LocalPlayer* local = local_player();
    // The target must also still be the current combat target. Identity is compared by id as well,
    // so an entity that now carries another id is not accepted for the old request.
    return target && !target->is_queued_for_deletion() && !target->is_dead() && entity_identity(target) == target_id &&
           target == current_target() && local && target->current_z == local->current_z;
}

std::int64_t GameRoot::_entity_skill_live_distance(const Entity* target) const {
    const LocalPlayer* local = local_player();
    if (!target || !local) return FAR;
    // Uses the authoritative cell of the character and the latest server cell of the target,
    // unlike item and tile reach, which start from get_current_grid().
    return chebyshev(local->authoritative_grid, entity_cell(target));
}

bool GameRoot::_local_entity_skill_movement_settled() const {
    const LocalPlayer* local = local_player();
    // Both the running step and the list of pending moves must be finished, otherwise a cast would
    // be announced in the middle of a walk.
    return local && !local->is_animating && local->pending_moves.empty();
}

bool GameRoot::request_entity_skill_cast(const std::string& skill_id, std::int64_t target_id, int cast_range) {
    const std::string skill = store_text::trimmed(skill_id);
    // False means the request is not handled here: another skill, or no target. Once past this
    // line the result is true even if the approach fails, and the outcome is told by the two
    // signals.
    if (skill != GUARDIAN_STRIKE || target_id == 0) return false;
    // Ends an earlier approach first, so its cancellation is reported before anything about the
    // new request. This also applies when the same skill and target are asked for again.
    cancel_pending_entity_skill("new_skill");
    Entity* target = _resolve_entity_skill_target(target_id);
    if (!_valid_entity_skill_target(target, target_id)) {
        entity_skill_approach_cancelled.emit(skill, target_id, "target_lost");
        return true;
    }
    const int range = clamp_range(cast_range);
    const Value payload = {{"kind", "entity_skill"}, {"skill_id", skill}, {"target_id", target_id}, {"cast_range", range}};
    // Being in range is not enough while the character still moves; that case goes through the
    // navigation too and is tested again on arrival.
    if (_entity_skill_live_distance(target) <= range && _local_entity_skill_movement_settled()) {
        entity_skill_cast_ready.emit(skill, target_id);
        return true;
    }
    // Must be set before navigating: the navigation may call back at once, and
    // _entity_skill_arrived ignores an arrival when nothing is pending.
    _pending_entity_skill = payload;
    LocalPlayer* local = local_player();
    const bool walking = local && local->navigate_and_interact_entity(target, payload, range);
    // The navigation may have handed the payload back already (arrival or its own cancellation).
    if (!walking && !_pending_entity_skill.empty()) _end_entity_skill_approach("no_path");
    return true;
}

void GameRoot::_entity_skill_arrived(const Value& payload) {
    if (_pending_entity_skill.empty()) return;
    const std::string skill = val::get_string(payload, "skill_id");
    const std::int64_t target_id = val::get_int(payload, "target_id");
    // A stale arrival: an approach that was already replaced.
    if (skill != val::get_string(_pending_entity_skill, "skill_id") ||
        target_id != val::get_int(_pending_entity_skill, "target_id"))
        return;
    const int range = clamp_range(val::get_int(payload, "cast_range", 1));
    // The payload carries only the id, so the entity is looked up anew; it may have died, changed
    // floor or lost the selection during the walk.
    Entity* target = _resolve_entity_skill_target(target_id);
    if (!_valid_entity_skill_target(target, target_id)) return _end_entity_skill_approach("target_lost");
    // The target can move while the character walks. With range 3 and the target now 5 cells away,
    // the same payload is sent on another walk and the approach stays pending.
    if (_entity_skill_live_distance(target) > range || !_local_entity_skill_movement_settled()) {
        LocalPlayer* local = local_player();
        const bool walking = local && local->navigate_and_interact_entity(target, payload, range);
        if (!walking && !_pending_entity_skill.empty()) _end_entity_skill_approach("no_path");
        return;
    }
    // Cleared before the signal, so a listener that starts another cast does not first cancel this
    // finished one.
    _pending_entity_skill = Value::object();
    entity_skill_cast_ready.emit(skill, target_id);
}

void GameRoot::_end_entity_skill_approach(const std::string& reason) {
    if (_pending_entity_skill.empty()) return;
    // The pending approach is taken out before the signal is sent. A listener or walk callback
    // that comes back here finds it empty, so each approach is reported as cancelled at most once.
    const Value pending = std::exchange(_pending_entity_skill, Value::object());
    entity_skill_approach_cancelled.emit(val::get_string(pending, "skill_id"), val::get_int(pending, "target_id"), reason);
}

bool GameRoot::cancel_pending_entity_skill(const std::string& reason) {
    // Leaving here keeps a walk for a pickup or tile action alive, because cancel_pending_interact
    // below is reached only when a skill approach was pending.
    if (_pending_entity_skill.empty()) return false;
    _end_entity_skill_approach(reason);
    // The walk's own cancellation then finds nothing pending.
    if (LocalPlayer* local = local_player()) local->cancel_pending_interact(reason);
    return true;
}

void GameRoot::_entity_skill_on_target_changed(Entity* new_target) {
    if (_pending_entity_skill.empty()) return;
    // Selecting the same target again keeps the approach. Clearing the selection gives identity 0,
    // which cannot equal a pending id, so the approach is cancelled.
    if (entity_identity(new_target) != val::get_int(_pending_entity_skill, "target_id"))
        cancel_pending_entity_skill("target_changed");
}

void GameRoot::_entity_skill_on_target_invalidated(Entity* target, const std::string& reason) {
    if (_pending_entity_skill.empty() || !target) return;
    // Compared by id against the pending request, so losing some other entity leaves the approach
    // alone.
    if (entity_identity(target) == val::get_int(_pending_entity_skill, "target_id"))
        cancel_pending_entity_skill(reason.empty() ? "target_lost" : reason);
}

// --- click to walk ---

void GameRoot::_move_player_to_position(engine::Vector2 world_pos) { walk_to_cell(Entity::cell_at(world_pos)); }

}  // namespace game
