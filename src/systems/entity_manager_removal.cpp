// The registry's removals: the table of what each removal does, the 1.5 s grace
// of characters that left the view, finalising, and clearing on a map change.

#include <chrono>
#include <vector>

#include "src/entities/local_player.h"
#include "src/entities/monster.h"
#include "src/entities/npc_entity.h"
#include "src/entities/remote_player.h"
#include "src/entities/world_item.h"
#include "src/map/game_map.h"
#include "src/core/log.h"
#include "src/systems/entity_manager.h"

namespace game {

namespace {

// Kinds are compared by address, not by text, so _finalise, _remove_now and id_field must be given
// one of these constants; an equal string from elsewhere might not match.
constexpr const char* PLAYER = "player";
constexpr const char* MONSTER = "monster";
constexpr const char* NPC = "npc";

// Gives a despawned log line the same id field that the despawn_scheduled line uses for that kind.
// Whatever is neither PLAYER nor MONSTER counts as an NPC.
const char* id_field(const char* kind) {
    if (kind == PLAYER) return "player_id";
    return kind == MONSTER ? "monster" : "npc";
}

// True while the entry is held, even if node_of gives null because the node behind it is gone.
template <class T>
bool registered(const EntityManager::Registry<T>& registry, std::int64_t id) {
    return registry.contains(id);
}

template <class T>
T* node_of(const EntityManager::Registry<T>& registry, std::int64_t id) {
    auto it = registry.find(id);
    return it != registry.end() ? it->second.get() : nullptr;
}

}  // namespace

// Null and characters that are not the target fall through, so callers can pass the result of
// node_of unchecked. The targeted mark is taken off here because _set_target only swaps the
// reference and emits signals.
void EntityManager::_drop_if_target(Entity* entity) {
    if (!entity || current_target() != entity) return;
    entity->set_targeted(false);
    _set_target(nullptr, "target_lost");
}

// Writes the full grace even over a running timer, so a second call for the same id starts the
// wait again. Callers that must let a running timer go on check the table first.
void EntityManager::_schedule(std::unordered_map<std::int64_t, double>& table, std::int64_t id, const char* field) {
    table[id] = DESPAWN_GRACE_S;
    if (Log* l = Log::get()) l->debug("entity", "despawn_scheduled", {{field, id}});
}

// Players wait out the grace only for out_of_range, and monsters skip it only for death_cleanup.
// NPCs wait whatever the reason, items go at once, and other types are ignored.
void EntityManager::on_entity_removed(std::int64_t entity_id, const std::string& entity_type, const std::string& reason) {
    if (entity_type == "player") {
        if (!registered(other_players, entity_id)) return;
        if (reason == "out_of_range") {
            _drop_if_target(node_of(other_players, entity_id));
            // A repeated out_of_range gives the player the whole grace again, unlike the monster
            // and NPC branches below.
            _schedule(pending_despawn, entity_id, "player_id");
        } else {
            // Without this the old timer would run out later and finalise the id again, taking a
            // player registered under it in the meantime.
            pending_despawn.erase(entity_id);
            _remove_now(PLAYER, entity_id);
        }
    } else if (entity_type == "monster") {
        if (reason == "death_cleanup") {
            pending_despawn_monsters.erase(entity_id);
            _remove_now(MONSTER, entity_id);
        } else if (registered(monsters, entity_id) && !pending_despawn_monsters.contains(entity_id)) {
            _drop_if_target(node_of(monsters, entity_id));
            _schedule(pending_despawn_monsters, entity_id, "monster");
        }
    } else if (entity_type == "npc") {
        if (registered(npcs, entity_id) && !pending_despawn_npcs.contains(entity_id))
            _schedule(pending_despawn_npcs, entity_id, "npc");
    } else if (entity_type == "item") {
        on_item_despawned(entity_id);
    }
}

void EntityManager::on_player_despawned(std::int64_t player_id) {
    if (registered(other_players, player_id) && !pending_despawn.contains(player_id))
        _schedule(pending_despawn, player_id, "player_id");
}

void EntityManager::on_item_despawned(std::int64_t item_id) {
    auto it = world_items.find(item_id);
    if (it == world_items.end()) return;
    if (WorldItem* item = it->second.get()) item->queue_free();
    world_items.erase(it);
}

void EntityManager::_remove_now(const char* kind, std::int64_t id) { _finalise(kind, id); }

// The registry entry goes even when the node is gone or already queued; the log line, target drop,
// display removal and freeing need a node not yet queued.
void EntityManager::_finalise(const char* kind, std::int64_t id) {
    Entity* node = nullptr;
    if (kind == PLAYER) node = node_of(other_players, id);
    else if (kind == MONSTER) node = node_of(monsters, id);
    else node = node_of(npcs, id);
    if (node && !node->is_queued_for_deletion()) {
        if (Log* l = Log::get()) l->debug("entity", "despawned", {{id_field(kind), id}});
        if (kind != NPC) _drop_if_target(node);
        _drop_display(node);
        node->queue_free();
    }
    if (kind == PLAYER) other_players.erase(id);
    else if (kind == MONSTER) monsters.erase(id);
    else npcs.erase(id);
}

// Due ids are gathered first because erasing inside the loop would invalidate its iterator. With a
// grace of 1.5 and ticks of 0.5, an entry falls to 1.0, 0.5 and 0.0 and is finalised on the third
// tick.
void EntityManager::_tick_pending(std::unordered_map<std::int64_t, double>& table, double delta, const char* kind) {
    if (table.empty()) return;
    std::vector<std::int64_t> due;
    for (auto& [id, left] : table) {
        left -= delta;
        // The margin absorbs rounding from repeated subtraction, so a tiny remainder does not hold
        // an entry for another tick.
        if (left <= 1e-9) due.push_back(id);
    }
    for (std::int64_t id : due) {
        table.erase(id);
        _finalise(kind, id);
    }
}

void EntityManager::_process(double delta) {
    const auto started = std::chrono::steady_clock::now();
    _tick_pending(pending_despawn, delta, PLAYER);
    _tick_pending(pending_despawn_monsters, delta, MONSTER);
    _tick_pending(pending_despawn_npcs, delta, NPC);
    GameMap::note_frame_cost("entities", std::chrono::duration_cast<std::chrono::microseconds>(
                                             std::chrono::steady_clock::now() - started)
                                             .count());
}

// Frees the nodes directly, since _finalise would erase from the map being walked. No grace
// applies and no despawn is logged.
void EntityManager::clear_all_entities() {
    for (auto& [id, ref] : other_players)
        if (Entity* node = ref.get()) {
            _drop_display(node);
            node->queue_free();
        }
    other_players.clear();
    for (auto& [id, ref] : monsters)
        if (Entity* node = ref.get()) {
            _drop_display(node);
            node->queue_free();
        }
    monsters.clear();
    for (auto& [id, ref] : npcs)
        if (Entity* node = ref.get()) {
            _drop_display(node);
            node->queue_free();
        }
    npcs.clear();
    pending_despawn_npcs.clear();
    for (auto& [id, ref] : world_items)
        if (WorldItem* item = ref.get()) item->queue_free();
    world_items.clear();
    if (current_target()) _set_target(nullptr, "");
}

}  // namespace game
