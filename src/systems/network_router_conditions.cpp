// What each world update re-states from the server's lists: walking gaits and
// swift-foot trails from players' conditions, the stunned and frozen overlays,
// and the healing fields on the local floor; and the channelled actions of
// players, with their bar and the shader on the map object they work on.

#include <algorithm>
#include <unordered_set>

#include "src/effects/transient_vfx_host.h"
#include "src/entities/entity.h"
#include "src/entities/local_player.h"
#include "src/entities/monster.h"
#include "src/map/game_map.h"
#include "src/systems/world_ui.h"
#include "src/services/game_event_parsers.h"
#include "src/stores/actions.h"
#include "src/core/log.h"
#include "src/systems/entity_manager.h"
#include "src/systems/map_manager.h"
#include "src/systems/network_router.h"
#include "src/systems/network_router_lookups.h"
#include "src/stores/condition_visuals.h"

namespace game {

namespace val = engine::val;

namespace {

using router_lookups::live;

// Gives each player's bar its own name, for example "action:42" for player 42. Start and cancel
// must build it the same way, or the cancel would not name the bar that was started.
std::string action_token(std::int64_t player_id) { return "action:" + std::to_string(player_id); }

}  // namespace

// The first matching condition in list order decides: with "sneak" before "sprint" the result is
// "slowwalk". Entries that are not objects are skipped, and a value that is not a list gives
// "walk".
std::string NetworkRouter::gait_for(const Value& conditions) {
    if (!conditions.is_array()) return "walk";
    for (const Value& condition : conditions) {
        if (!condition.is_object()) continue;
        const std::string key = ConditionVisuals::condition_key(condition);
        if (key == "sprint") return "run";
        if (key == "sneak") return "slowwalk";
    }
    return "walk";
}

// Only the first swift_foot entry counts, with its time passed through clamp_effect_ms. A result
// of 0 also stands for a player without the condition.
std::int64_t NetworkRouter::swift_foot_remaining_ms(const Value& conditions) {
    if (!conditions.is_array()) return 0;
    for (const Value& condition : conditions)
        if (condition.is_object() && ConditionVisuals::condition_key(condition) == "swift_foot")
            return clamp_effect_ms(GameEventParsers::wire_int_at(condition, "remaining_ms"));
    return 0;
}

// An entry without active_conditions leaves the gait as it was, while an empty list sets it back
// to "walk". Updates that leave the field out therefore do not interrupt a sprint.
void NetworkRouter::_sync_gaits(const Value& players) {
    if (!players.is_array()) return;
    for (const Value& entry : players) {
        if (!entry.is_object() || !entry.contains("active_conditions")) continue;
        if (Entity* player = find_player_node(GameEventParsers::wire_int_at(entry, "id")); live(player))
            player->step_kind = gait_for(entry["active_conditions"]);
    }
}

// Players whose list has no swift_foot are still reported, with 0 ms, so the host hears that the
// condition is absent. Only entries without the list or without an id are skipped.
void NetworkRouter::_sync_swift_foot_conditions(const Value& players) {
    TransientVFXHost* host = effects_container.get();
    if (!host || !players.is_array()) return;
    for (const Value& entry : players) {
        const std::int64_t id = GameEventParsers::wire_int_at(entry, "id");
        if (!entry.is_object() || !entry.contains("active_conditions") || id == 0) continue;
        Entity* player = find_player_node(id);
        // The id is passed even when no live node exists. A node queued for deletion is replaced
        // by null so the host is not given one about to vanish.
        host->sync_swift_foot_condition(id, live(player) ? player : nullptr,
                                        swift_foot_remaining_ms(entry["active_conditions"]));
    }
}

// Any entity_type other than "monster" is looked up among the players. As with swift-foot, a
// missing node is passed as null and the conditions are still handed over.
void NetworkRouter::_sync_entity_condition_vfx(const Value& entities, const std::string& entity_type) {
    TransientVFXHost* host = effects_container.get();
    if (!host || !entities.is_array()) return;
    for (const Value& entry : entities) {
        const std::int64_t id = GameEventParsers::wire_int_at(entry, "id");
        if (!entry.is_object() || !entry.contains("active_conditions") || id == 0) continue;
        Entity* node = entity_type == "monster" ? static_cast<Entity*>(find_monster(id)) : find_player_node(id);
        host->sync_entity_conditions(id, live(node) ? node : nullptr, entry["active_conditions"]);
    }
}

// Joins two sources: activations found among the update's events, and the list of fields currently
// standing. Both are limited to the local floor and to MAX_HEALING_FIELDS entries.
void NetworkRouter::_sync_healing_fields(const Value& update) {
    TransientVFXHost* host = effects_container.get();
    if (!host) return;
    const EntityManager* registry = entity_manager.get();
    const LocalPlayer* local = registry ? registry->local_player() : nullptr;
    // Without a live local player, floor 0 is assumed.
    const std::int64_t floor = live(local) ? local->current_z : 0;
    const auto on_floor = [floor](const Value& field) { return val::get_int(val::get(field, "tile"), "z") == floor; };
    Value activations = Value::array();
    std::unordered_set<std::int64_t> taken;
    for (const Value& event : val::get_array(update, "events")) {
        if (activations.size() >= MAX_HEALING_FIELDS) break;
        Value activation = GameEventParsers::parse_healing_field_activation(event);
        if (activation.empty() || !on_floor(activation)) continue;
        // Each field id is activated once per update, so a repeated event for the same id is
        // dropped.
        if (!taken.insert(val::get_int(activation, "id")).second) continue;
        activations.push_back(std::move(activation));
    }
    // A missing list is different from an empty one. If it is missing, only the activations are
    // played and no list is synced; if it is present but empty, the host is still synced, with no
    // fields.
    if (!update.is_object() || !update.contains("healing_fields")) {
        for (const Value& activation : activations) host->activate_healing_field(activation);
        return;
    }
    Value fields = Value::array();
    const Value parsed = GameEventParsers::parse_healing_field_snapshots(update["healing_fields"]);
    for (const Value& field : parsed) {
        // The floor test comes before the cap, so fields on other floors neither use up places nor
        // cause the warning.
        if (!on_floor(field)) continue;
        if (fields.size() >= MAX_HEALING_FIELDS) {
            if (Log* log = Log::get())
                log->warn_once("healing_fields_capped", "healing_fields_capped", {{"limit", MAX_HEALING_FIELDS}});
            break;
        }
        Value kept = field;
        kept["remaining_ms"] = clamp_effect_ms(val::get_int(field, "remaining_ms"));
        fields.push_back(std::move(kept));
    }
    host->sync_healing_fields(fields, activations);
}

// Shows the progress bar and, where the action has one, a shader on the map object. The two are
// independent: without an overlay the shader is still tried, and without a shader the bar still
// runs. The bar takes seconds, so a clamped duration of 2500 ms becomes 2.5.
void NetworkRouter::_on_action_started(std::int64_t player_id, std::int64_t duration_ms, WireCell tile,
                                       std::int64_t action_id) {
    Entity* player = find_action_character(player_id);
    if (!live(player)) return;
    if (auto* overlay = dynamic_cast<WorldUI*>(world_ui.get()))
        overlay->show_progress_bar(player, clamp_effect_ms(duration_ms) / 1000.0, -1.0, action_token(player_id));
    const Actions* actions = Actions::get();
    const std::string shader = actions ? actions->action_shader(action_id) : "";
    MapManager* follower = map_manager.get();
    GameMap* map = follower ? follower->map() : nullptr;
    if (shader.empty() || !map) return;
    // Ownership changes only when the map reports the shader as shown. If it refuses, the earlier
    // owner stays recorded and can still clear its shader.
    if (map->show_object_shader(static_cast<int>(tile.x), static_cast<int>(tile.y), static_cast<int>(tile.z), shader)) {
        // The map shows one action shader at a time: the newest one's player owns it.
        _shader_casts.clear();
        _shader_casts[player_id] = true;
    }
}

// Hiding the bar needs a live player, but the shader part below runs without one, so a shader does
// not outlast a player who has left.
void NetworkRouter::_on_action_cancelled(std::int64_t player_id) {
    Entity* player = find_action_character(player_id);
    if (auto* overlay = dynamic_cast<WorldUI*>(world_ui.get()); overlay && live(player))
        overlay->hide_progress_bar(player, action_token(player_id));
    // Erasing nothing means this player does not own the shader on show. If player 7 starts and
    // then player 9 starts with a shader, cancelling 7 removes only its bar, and cancelling 9
    // hides the shader.
    if (_shader_casts.erase(player_id) == 0) return;
    MapManager* follower = map_manager.get();
    if (GameMap* map = follower ? follower->map() : nullptr) map->hide_object_shader();
}

}  // namespace game
