// The scene root's own two selections beside the combat target: the support target
// (another player the HUD casts supportive skills on) and the follow target (what
// the own character walks after: the combat target in the tracking kind, or one
// chosen player). Both keep their ring on the entity and are dropped within a frame
// once they die, play dead, leave the floor or are freed. Also the walk a left
// click on the world asks for.

#include "src/entities/local_player.h"
#include "src/entities/remote_player.h"
#include "src/game/game_root.h"
#include "src/systems/entity_manager.h"

namespace game {

namespace {

// A node queued for deletion still reads as non-null until it is actually freed, so the null test
// alone would let a ring be switched on a dying node.
bool live(const Entity* entity) { return entity && !entity->is_queued_for_deletion(); }

}  // namespace

// --- validity ---

bool GameRoot::_valid_follow_target(const Entity* target) const {
    // Monsters pass here as well as players, since following in the tracking kind may run after
    // whatever is the combat target.
    if (!live(target) || target->is_dead() || target->is_playing_dead()) return false;
    const LocalPlayer* local = local_player();
    // Without a local player there is no floor to compare with, so the target is accepted.
    return !local || target->current_z == local->current_z;
}

// Stricter than the follow check it builds on: the own character is refused, and so is an entity
// whose player_data holds no non-zero id.
bool GameRoot::_valid_player_selection(const Entity* target) const {
    if (!_valid_follow_target(target) || target == local_player()) return false;
    return target->player_data.is_object() && engine::val::get_int(target->player_data, "id") != 0;
}

// --- support ---

bool GameRoot::set_support_target(Entity* target) {
    // Null skips this check because it means "clear the selection". A refused candidate returns
    // before anything is touched, so the previous selection and its ring stay.
    if (target && !_valid_player_selection(target)) return false;
    Entity* old = _support_target.get();
    if (old == target) return true;
    if (live(old)) old->set_support_targeted(false);
    // Stored before the signal goes out, so a listener that asks support_target_id() already gets
    // the new selection.
    _support_target = target;
    if (target) target->set_support_targeted(true);
    support_target_changed.emit(old, target);
    return true;
}

bool GameRoot::toggle_support_target(Entity* target) {
    // Choosing the selected player again clears the selection; with A selected, A gives none and B
    // gives B.
    return set_support_target(target && target == _support_target.get() ? nullptr : target);
}

bool GameRoot::toggle_support_target_by_id(std::int64_t player_id) {
    const EntityManager* registry = entity_manager();
    if (player_id == 0 || !registry) return false;
    const auto found = registry->other_players.find(player_id);
    // An entry can still be in the map while its node is gone, so the handle is tested as well as
    // the key.
    if (found == registry->other_players.end() || !found->second.get()) return false;
    return toggle_support_target(found->second.get());
}

std::int64_t GameRoot::support_target_id() const {
    const Entity* target = _support_target.get();
    // Checked again on reading: a target that died since the last prune already yields 0, although
    // the selection still holds it.
    return _valid_player_selection(target) ? engine::val::get_int(target->player_data, "id") : 0;
}

// --- follow ---

Entity* GameRoot::follow_target() const { return _follow_target.get(); }

// Moves the ring and reports the change, but neither validates the target nor touches the mode
// flags or the walk. Callers follow it with _sync_follow_target or a cancel.
void GameRoot::_set_follow_player_target(Entity* target) {
    Entity* old = _follow_target.get();
    if (old == target) return;
    if (live(old)) old->set_follow_targeted(false);
    _follow_target = target;
    if (live(target)) target->set_follow_targeted(true);
    follow_player_target_changed.emit(old, target);
}

// Brings the local player's walk in line with the selection. A null target counts as invalid, so
// passing one stops the walk.
void GameRoot::_sync_follow_target(Entity* target) {
    LocalPlayer* local = local_player();
    if (!live(local)) return;
    if (!_follow_target_enabled || !_valid_follow_target(target)) local->cancel_follow_target("target_lost");
    else local->begin_follow_target(target);
}

void GameRoot::set_follow_target_enabled(bool enabled) {
    // Nothing changes the mode here, so no mode signal is sent. The walk is still started again or
    // cancelled, which covers a local player that is out of step with the flag.
    if (enabled == _follow_target_enabled) {
        if (enabled) {
            _sync_follow_target(_follow_target.get());
        } else if (LocalPlayer* local = local_player()) {
            local->cancel_follow_target("mode_disabled");
        }
        return;
    }
    _follow_target_enabled = enabled;
    if (enabled) {
        // Switching on through this method begins in the tracking kind; only
        // toggle_follow_player_target selects one fixed player.
        _follow_target_tracks_combat_selection = true;
        _set_follow_player_target(current_target());
        _sync_follow_target(_follow_target.get());
    } else {
        _follow_target_tracks_combat_selection = false;
        _set_follow_player_target(nullptr);
        if (LocalPlayer* local = local_player()) local->cancel_follow_target("mode_disabled");
    }
    follow_target_mode_changed.emit(enabled);
}

bool GameRoot::toggle_follow_player_target(Entity* target) {
    // Only a fixed selection is switched off by a second request. If P is followed merely as the
    // combat target, the request falls through and fixes P, so later combat target changes no
    // longer move the follow.
    if (_follow_target_enabled && !_follow_target_tracks_combat_selection && target &&
        target == _follow_target.get()) {
        set_follow_target_enabled(false);
        return true;
    }
    if (!_valid_player_selection(target)) return false;
    // Read before the flag is overwritten: going from player A to player B reports a new target
    // but no mode change.
    const bool was_on = _follow_target_enabled;
    _follow_target_enabled = true;
    _follow_target_tracks_combat_selection = false;
    _set_follow_player_target(target);
    _sync_follow_target(target);
    if (!was_on) follow_target_mode_changed.emit(true);
    return true;
}

void GameRoot::_on_combat_target_changed(Entity* /*old_target*/, Entity* new_target) {
    // A fixed player is kept whatever happens to the combat target.
    if (_follow_target_enabled && _follow_target_tracks_combat_selection) {
        _set_follow_player_target(new_target);
        _sync_follow_target(new_target);
    }
    _entity_skill_on_target_changed(new_target);
}

void GameRoot::_on_combat_target_invalidated(Entity* target, const std::string& reason) {
    // One entity can be the support and the follow target at once, so each role is checked
    // separately.
    if (target && target == _support_target.get()) set_support_target(nullptr);
    if (target && target == _follow_target.get()) {
        // Tracking merely loses its target and stays enabled for the next combat target, while
        // losing a fixed player ends the whole mode.
        if (_follow_target_tracks_combat_selection) {
            _set_follow_player_target(nullptr);
            if (LocalPlayer* local = local_player()) local->cancel_follow_target(reason.empty() ? "target_lost" : reason);
        } else {
            set_follow_target_enabled(false);
        }
    }
    _entity_skill_on_target_invalidated(target, reason);
}

void GameRoot::_on_manual_navigation_requested() { set_follow_target_enabled(false); }

void GameRoot::_prune_player_selections() {
    // A freed node reads as null here already; its ring went with it.
    if (_support_target.get() && !_valid_player_selection(_support_target.get())) set_support_target(nullptr);
    // The looser follow check is used on purpose: the player check would drop a followed monster
    // that has no player id.
    if (Entity* followed = _follow_target.get(); followed && !_valid_follow_target(followed)) {
        if (_follow_target_tracks_combat_selection) {
            _set_follow_player_target(nullptr);
            if (LocalPlayer* local = local_player()) local->cancel_follow_target("target_lost");
        } else {
            set_follow_target_enabled(false);
        }
    } else if (!followed && _follow_target_enabled && !_follow_target_tracks_combat_selection) {
        set_follow_target_enabled(false);  // the chosen player was freed
    }
}

// --- the walk of a click ---

void GameRoot::walk_to_cell(engine::Vector2i cell) {
    LocalPlayer* local = local_player();
    if (!local) return;
    // Follow ends first, so that its cancel reaches the local player before the new walk is
    // started.
    set_follow_target_enabled(false);
    local->move_to_grid(cell);
}

}  // namespace game

namespace game {

Entity* GameRoot::combat_local_player() const { return local_player(); }

const CombatViewLinks::MonsterMap* GameRoot::combat_monsters() const {
    const EntityManager* registry = entity_manager();
    // Hands out the registry's own map, not a copy, and null while there is no entity manager.
    return registry ? &registry->monsters : nullptr;
}

}  // namespace game

namespace game {

Entity* GameRoot::minimap_local_player() const { return local_player(); }

const EntityRegistries* GameRoot::minimap_entities() const { return entity_manager(); }

}  // namespace game
