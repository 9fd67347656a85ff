/*
 * Connects the web socket service's signals to the systems that act on them, and handles those
 * that need several systems at once. News of other players goes mostly straight to the registry,
 * while combat, casts and floating text come to this node's own slots. A world update is applied
 * to the registry first, then players not yet shown are spawned, and only then are gaits,
 * conditions, casts and healing fields synced, so that the syncing finds the new nodes. The
 * lookups at the end turn wire ids into entities, and the floor checks tell whether something is
 * on the local character's floor.
 */
#include "src/systems/network_router.h"

#include <chrono>

#include "src/effects/transient_vfx_host.h"
#include "src/entities/projectile.h"
#include "src/entities/entity_text.h"
#include "src/entities/local_player.h"
#include "src/entities/monster.h"
#include "src/entities/npc_entity.h"
#include "src/entities/remote_player.h"
#include "src/map/game_map.h"
#include "src/systems/world_ui.h"
#include "src/services/web_socket_service_new.h"
#include "src/core/log.h"
#include "src/systems/entity_manager.h"
#include "src/entities/game_scene_links.h"
#include "src/systems/map_manager.h"

namespace game {

namespace val = engine::val;

NetworkRouter::NetworkRouter() : engine::Node(std::string(NODE_NAME)) {
    // A chat line's bubble goes over the speaker's display, which already shows the speaker's name.
    show_entity_chat = [this](Entity* speaker, const std::string& text, const std::string& /*speaker_name*/) {
        // world_ui is read when a line arrives, not when the router is built, so the overlay may
        // be set later; until then chat bubbles are dropped.
        if (auto* overlay = dynamic_cast<WorldUI*>(world_ui.get())) overlay->show_entity_chat(speaker, text);
    };
}

NetworkRouter::~NetworkRouter() = default;

// The registry, the map manager and the scene's root are read once, here. They must be in place
// before this call, since one that arrives later gets none of its connections.
void NetworkRouter::connect_websocket_new_signals(WebSocketServiceNew* ws) {
    if (!ws) return;
    EntityManager* registry = entity_manager.get();
    ws->world_update_received.connect(this, &NetworkRouter::_on_world_update_received);
    if (registry) {
        ws->player_moved.connect(registry, &EntityManager::on_other_player_moved);
        ws->player_faced.connect(registry, &EntityManager::on_other_player_faced);
        ws->player_outfit_updated.connect(registry, &EntityManager::on_player_outfit_updated);
        ws->player_shop_updated.connect(registry, &EntityManager::on_player_shop_updated);
        ws->trade_opened.connect(registry, &EntityManager::on_trade_opened);
        ws->trade_closed.connect(registry, &EntityManager::on_trade_closed);
        ws->player_despawned.connect(registry, &EntityManager::on_player_despawned);
    }
    ws->item_despawned.connect(this, &NetworkRouter::_on_item_despawned_new);
    // Connected ahead of the registry's own slot for the same signal, so that, with slots run in
    // connection order, casts are cleaned up while the entity can still be looked up.
    ws->entity_removed.connect(this, &NetworkRouter::_on_entity_removed_for_cast_cleanup);
    if (registry) ws->entity_removed.connect(registry, &EntityManager::on_entity_removed);
    ws->floating_text.connect(this, &NetworkRouter::_on_floating_text_new);
    ws->multi_hit_floating_text.connect(this, &NetworkRouter::_on_multi_hit_floating_text_new);
    ws->game_event_received.connect(this, &NetworkRouter::_on_game_event_received);
    ws->item_used.connect(this, &NetworkRouter::_on_item_used);
    ws->action_started.connect(this, &NetworkRouter::_on_action_started);
    ws->projectile_fired.connect(this, &NetworkRouter::_on_projectile_fired);
    ws->monster_attacked.connect(this, &NetworkRouter::_on_monster_attacked);
    ws->action_cancelled.connect(this, &NetworkRouter::_on_action_cancelled);
    ws->mobility_relocated.connect(this, &NetworkRouter::_on_mobility_relocated);
    ws->skill_used.connect(this, &NetworkRouter::_on_skill_used);
    ws->melee_attack_presented.connect(this, &NetworkRouter::_on_melee_attack_presented);
    ws->skill_cast_failed.connect(this, &NetworkRouter::_on_skill_cast_failed);
    ws->skill_multi_hit_resolved.connect(this, &NetworkRouter::_on_skill_multi_hit_resolved);
    ws->skill_aoe_used.connect(this, &NetworkRouter::_on_skill_aoe_used);
    ws->skill_cast_started.connect(this, &NetworkRouter::_on_skill_cast_started);
    ws->skill_cast_cancelled.connect(this, &NetworkRouter::_on_skill_cast_cancelled);
    ws->skill_cast_completed.connect(this, &NetworkRouter::_on_skill_cast_completed);
    ws->entity_hurt.connect(this, &NetworkRouter::_on_entity_hurt);
    ws->connection_lost.connect(this, &NetworkRouter::_on_game_connection_lost);
    // The scene's root joins its group before it wires the router; without it there is no one to give piles to.
    if (GameSceneLinks* root = GameSceneLinks::of_tree(get_tree())) {
        auto* root_node = dynamic_cast<engine::Node*>(root);
        // The lambda holds the root as a plain pointer, so the root's node is given as the
        // receiver, which ties the connection to the object it calls.
        ws->tile_stacks_received.connect(root_node, [root](const Value& update) { root->_on_tile_stacks(update); });
    }
    // The router's slot comes before the map manager's for the same reason: casts and transient
    // effects are dropped before the registry is emptied and the new map loaded.
    ws->map_changed_received.connect(this, &NetworkRouter::_on_map_changed);
    if (MapManager* follower = map_manager.get())
        ws->map_changed_received.connect(follower, &MapManager::on_map_changed);
}

// Returns 0 without a registry, so 0 stands for "not known" and callers must not match it against
// an entity's id.
std::int64_t NetworkRouter::_local_id() const {
    const EntityManager* registry = entity_manager.get();
    return registry ? val::get_int(registry->player_data(), "id") : 0;
}

// Flattens a world update's player entry into the record the registry spawns from: a position of
// {x: 3, y: 4} becomes pos_x 3 and pos_y 4, and hp becomes current_hp. Absent fields get defaults,
// such as level 1 and 100 of 100 hit points, so a partial entry would yield a plausible but false
// player. Names, party names and guild tags pass through EntityText::plain before they reach a
// display.
engine::Value NetworkRouter::build_remote_player_spawn(const Value& p) {
    const Value& position = val::get_object(p, "position");
    const Value& light = val::get(p, "light");
    return {{"id", val::get_int(p, "id")},
            {"pos_x", val::get_int(position, "x")},
            {"pos_y", val::get_int(position, "y")},
            {"pos_z", val::get_int(position, "z")},
            {"level", val::get_int(p, "level", 1)},
            {"current_hp", val::get_float(p, "hp", 100.0)},
            {"max_hp", val::get_float(p, "max_hp", 100.0)},
            {"name", EntityText::plain(val::get_string(p, "name"))},
            {"move_duration_ms", val::get_int(p, "move_duration_ms", EntityManager::DEFAULT_MOVE_MS)},
            {"pvp_zone", val::get_string(p, "pvp_zone")},
            {"is_playing_dead", val::get_bool(p, "is_playing_dead")},
            {"is_sitting", val::get_bool(p, "is_sitting")},
            {"light", light.is_object() ? light : Value::object()},
            {"party_name", EntityText::plain(val::get_string(p, "party_name"))},
            {"guild_tag", EntityText::plain(val::get_string(p, "guild_tag"))},
            {"facing", val::get_string(p, "facing")},
            {"step_remaining_ms", val::get_int(p, "step_remaining_ms")}};
}

void NetworkRouter::_on_world_update_received(const Value& update) {
    EntityManager* registry = entity_manager.get();
    if (!registry) return;
    // Applied before the loop below, which looks only for players the registry still lacks
    // afterwards.
    registry->_apply_world_update(update);
    const std::int64_t me = _local_id();
    for (const Value& entry : val::get_array(update, "players")) {
        const std::int64_t id = val::get_int(entry, "id");
        // Skips entries without a usable id, the local character, which has its own node, and
        // players already shown, who would otherwise be spawned again on each update.
        if (id == 0 || id == me || registry->other_players.contains(id)) continue;
        // The name marks a full entry. One without it carries only changes, and spawning from it
        // would show a nameless player with default hit points; the player waits for a full entry
        // instead.
        if (!val::has(entry, "name")) {
            if (Log* log = Log::get())
                log->warn_once("unseen_player_delta", "delta_for_unseen_entity", {{"type", "player"}, {"id", id}});
            continue;
        }
        const auto started = std::chrono::steady_clock::now();
        registry->on_other_player_spawned(build_remote_player_spawn(entry));
        GameMap::note_frame_detail("spawn player", std::chrono::duration_cast<std::chrono::microseconds>(
                                                       std::chrono::steady_clock::now() - started)
                                                       .count());
    }
    const Value& players = val::get(update, "players");
    const Value& monsters = val::get(update, "monsters");
    // From here on the whole lists are passed, not just the newcomers, so a player spawned above
    // gets its gait, conditions and running cast from this same update.
    _sync_gaits(players);
    _sync_swift_foot_conditions(players);
    _sync_entity_condition_vfx(players, "player");
    _sync_entity_condition_vfx(monsters, "monster");
    _sync_active_skill_casts(players);
    _sync_active_skill_casts(monsters);
    _sync_healing_fields(update);
}

void NetworkRouter::_on_item_despawned_new(std::int64_t item_id) {
    if (EntityManager* registry = entity_manager.get()) registry->on_item_despawned(item_id);
}

// The reason matters only for monsters: a player who goes out of range loses the cast, while a
// monster's is detached. Removals of other types, such as an item, touch no cast.
void NetworkRouter::_on_entity_removed_for_cast_cleanup(std::int64_t entity_id, const std::string& entity_type,
                                                        const std::string& reason) {
    // A monster leaving the view keeps its telegraph on the ground; any other removal ends the cast.
    if (entity_type == "monster" && reason == "out_of_range")
        _detach_skill_cast_actor(entity_id);
    else if (entity_type == "player" || entity_type == "monster")
        _clear_skill_cast_for_source(entity_id);
}

// The common part of a map change and a lost connection. Both callers empty _shader_casts first,
// so that ending the casts finds none still listed as holding a shader. The pending multi-hit
// details go too, or a hit arriving later could be paired with a skill from before the reset.
void NetworkRouter::_clear_casts_and_transients() {
    TransientVFXHost* host = effects_container.get();
    _clear_active_skill_casts();
    _pending_multi_hit_skill_details = Value::object();
    if (host) host->clear_transients();
    if (auto* overlay = dynamic_cast<WorldUI*>(world_ui.get())) overlay->clear_transient_feedback();
}

void NetworkRouter::_on_map_changed(const Value& /*map*/) {
    // The new map wears no action shader yet: whoever put the old one on no longer owns one.
    _shader_casts.clear();
    _clear_casts_and_transients();
}

void NetworkRouter::_on_game_connection_lost() {
    _shader_casts.clear();
    _clear_casts_and_transients();
}

void NetworkRouter::_on_monster_death_visual_requested(Monster* monster) {
    TransientVFXHost* host = effects_container.get();
    // The effect is made from the monster's node, so it must still be live and not already queued
    // for deletion. Deaths on another floor are not shown.
    if (!monster || monster->is_queued_for_deletion() || !host || !is_on_local_floor(monster)) return;
    host->spawn_monster_death(monster);
}

// --- lookups ---

Entity* NetworkRouter::find_player_node(std::int64_t id) const {
    const EntityManager* registry = entity_manager.get();
    if (!registry) return nullptr;
    // An entry whose node is gone counts as absent, and the search goes on to the local character.
    if (auto it = registry->other_players.find(id); it != registry->other_players.end() && it->second.get())
        return it->second.get();
    LocalPlayer* local = registry->local_player();
    // The test against 0 matters because _local_id also gives 0 when the id is unknown; without
    // it, id 0 would find the local character.
    return local && id == _local_id() && id != 0 ? local : nullptr;
}

Monster* NetworkRouter::find_monster(std::int64_t id) const {
    const EntityManager* registry = entity_manager.get();
    if (!registry) return nullptr;
    auto it = registry->monsters.find(id);
    // Null has two causes, an id that is not registered and an entry whose node is gone, so
    // callers must test the result even for an id the registry contains.
    return it != registry->monsters.end() ? it->second.get() : nullptr;
}

NPCEntity* NetworkRouter::find_npc(std::int64_t id) const {
    const EntityManager* registry = entity_manager.get();
    if (!registry) return nullptr;
    auto it = registry->npcs.find(id);
    return it != registry->npcs.end() ? it->second.get() : nullptr;
}

// Monsters are tried before players, so if monster 12 and player 12 both exist, 12 means the
// monster here. An id of 0 means no target and ends the search at once.
Entity* NetworkRouter::find_combat_target(std::int64_t id) const {
    if (id == 0) return nullptr;
    if (Monster* monster = find_monster(id)) return monster;
    return find_player_node(id);
}

// Same order as for a combat target, but without the early exit for 0.
Entity* NetworkRouter::find_mobility_source(std::int64_t id) const {
    if (Monster* monster = find_monster(id)) return monster;
    return find_player_node(id);
}

// Players come first here, the reverse of the two lookups above: with a monster and a player both
// numbered 12, the cast belongs to the player. Swapping the order would change whose cast it is.
Entity* NetworkRouter::find_cast_source(std::int64_t id) const {
    if (Entity* player = find_player_node(id)) return player;
    return find_monster(id);
}

// --- the local floor ---

bool NetworkRouter::is_on_local_floor(const Entity* node) const {
    const EntityManager* registry = entity_manager.get();
    const LocalPlayer* local = registry ? registry->local_player() : nullptr;
    // Without a live local character there is no floor to compare with, so everything counts as
    // being on it and callers do not drop visuals; a null node passes as well. Otherwise the
    // floors must be equal: 7 against 6 is false.
    if (!local || local->is_queued_for_deletion() || !node) return true;
    return node->current_z == local->current_z;
}

bool NetworkRouter::is_cell_on_local_floor(WireCell cell) const {
    const EntityManager* registry = entity_manager.get();
    const LocalPlayer* local = registry ? registry->local_player() : nullptr;
    // Keeps the same rule as the entity check, so a bare cell and an entity standing on it get the
    // same answer.
    if (!local || local->is_queued_for_deletion()) return true;
    return cell.z == local->current_z;
}

}  // namespace game
