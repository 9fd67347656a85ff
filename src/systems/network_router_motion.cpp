// The router's missiles and moves: a pool of projectiles that never holds more
// than MAX_ACTIVE_PROJECTILES nodes, the attack pose of monsters, and relocations
// by mobility skills, which place the character on its new tile and then glide it
// there or hand its picture to the relocation effect.

#include <algorithm>

#include "src/effects/transient_vfx_host.h"
#include "src/entities/entity.h"
#include "src/entities/local_player.h"
#include "src/entities/monster.h"
#include "src/entities/projectile.h"
#include "src/services/game_event_parsers.h"
#include "src/stores/skill_catalog.h"
#include "src/systems/entity_manager.h"
#include "src/systems/network_router.h"
#include "src/systems/network_router_lookups.h"

namespace game {

namespace val = engine::val;

namespace {

using router_lookups::live;

}  // namespace

// Takes a projectile from the pool or makes one, hangs it under the effects host and launches it.
// Shots on another floor are ignored, but that test applies only while there is a live local
// player.
void NetworkRouter::_on_projectile_fired(const std::string& projectile_id, engine::Vector2i from_tile,
                                         engine::Vector2i to_tile, std::int64_t tile_z, std::int64_t duration_ms) {
    TransientVFXHost* host = effects_container.get();
    if (!host || projectile_id.empty()) return;
    const EntityManager* registry = entity_manager.get();
    const LocalPlayer* local = registry ? registry->local_player() : nullptr;
    if (live(local) && local->current_z != tile_z) return;
    // Drops references to projectiles that were freed, are queued for deletion or no longer hang
    // under this host, so they do not count against the limit. The loop after it then recycles
    // from the front, the oldest first, until there is room for one more.
    std::erase_if(_active_projectiles, [host](const engine::ObjectRef<Projectile>& ref) {
        const Projectile* p = ref.get();
        return !p || p->is_queued_for_deletion() || p->get_parent() != host;
    });
    while (_active_projectiles.size() >= MAX_ACTIVE_PROJECTILES) _recycle_projectile(_active_projectiles.front().get());
    std::unique_ptr<Projectile> fresh;
    if (!_projectile_pool.empty()) {
        fresh = std::move(_projectile_pool.back());
        _projectile_pool.pop_back();
    } else {
        fresh = std::make_unique<Projectile>();
        // Connected once, when the projectile is made. A pooled one keeps its connection, and
        // connecting again on reuse would run the recycling more than once per flight.
        fresh->flight_finished.connect(this, [this](Projectile* done) { _recycle_projectile(done); });
        ++_projectiles_made;
    }
    // The host owns the node from here on and the router keeps only a reference. That reference is
    // recorded before launch, so a projectile whose launch fails is recycled like one that has
    // landed.
    auto* projectile = static_cast<Projectile*>(host->add_child(std::move(fresh)));
    _active_projectiles.emplace_back(projectile);
    if (!projectile->launch(projectile_id, from_tile, to_tile, tile_z, clamp_effect_ms(duration_ms)))
        _recycle_projectile(projectile);
}

// Moves a projectile from the scene back to the pool. Dead references are cleared along the way,
// so a null argument does only that cleaning. The flight is stopped and the picture cleared before
// parking, so the next use does not start with the old one.
void NetworkRouter::_recycle_projectile(Projectile* projectile) {
    std::erase_if(_active_projectiles, [projectile](const engine::ObjectRef<Projectile>& ref) {
        return !ref.get() || ref.get() == projectile;
    });
    if (!projectile) return;
    projectile->cancel_flight();
    projectile->set_visible(false);
    projectile->set_texture(nullptr);
    engine::Node* parent = projectile->get_parent();
    // This also guards ownership: a second entry in the pool for the same projectile would delete
    // it twice.
    if (!parent) return;  // already parked
    std::unique_ptr<engine::Node> node = parent->remove_child(projectile);
    // Ownership passes from the generic node pointer to the pool's typed one. The cast holds
    // because the node removed is the projectile passed in.
    if (node) _projectile_pool.emplace_back(static_cast<Projectile*>(node.release()));
}

// Projectiles in flight belong to the host and not to the router, so they are taken out here, and
// dropping the pointer returned by remove_child destroys them. _recycle_projectile is not used
// because it erases from the list being walked.
void NetworkRouter::_exit_tree() {
    for (const auto& ref : _active_projectiles) {
        Projectile* projectile = ref.get();
        if (!projectile) continue;
        projectile->cancel_flight();
        if (engine::Node* parent = projectile->get_parent()) parent->remove_child(projectile);
    }
    _active_projectiles.clear();
    _projectile_pool.clear();
}

void NetworkRouter::_on_monster_attacked(std::int64_t monster_id, engine::Vector2i from_tile, engine::Vector2i to_tile) {
    if (!entity_manager.get()) return;
    Monster* monster = find_monster(monster_id);
    // The difference of the tiles gives the direction of the attack: from (3, 4) to (4, 4) is (1,
    // 0).
    if (live(monster)) monster->play_action("attack", to_tile - from_tile);
}

void NetworkRouter::_on_mobility_relocated(std::int64_t source_id, const std::string& skill_id,
                                           const Value& relocation) {
    TransientVFXHost* host = effects_container.get();
    EntityManager* registry = entity_manager.get();
    if (!registry || !host) return;
    Entity* source = find_mobility_source(source_id);
    if (!live(source)) return;
    const WireCell from = GameEventParsers::to_wire_cell(val::get(relocation, "from"));
    const WireCell to = GameEventParsers::to_wire_cell(val::get(relocation, "to"));
    // Relocations that stay on the same cell, change floor or happen on another floor are not
    // shown.
    if (from == to || from.z != to.z || !is_cell_on_local_floor(from)) return;
    const engine::Vector2i from_cell{static_cast<int>(from.x), static_cast<int>(from.y)};
    const engine::Vector2i to_cell{static_cast<int>(to.x), static_cast<int>(to.y)};
    const engine::Vector2i travel = to_cell - from_cell;
    // The local player is told of its new cell through its own method, while others are placed
    // directly on the centre of the cell. Either way this comes before the animation, which
    // receives the old cell as its starting point.
    if (source == registry->local_player()) {
        source->prepare_authoritative_mobility(to_cell);
    } else {
        source->reset_position(Entity::cell_centre(to_cell));
        if (skill_id == "dash") source->apply_facing(Entity::_vec_to_facing(travel));
    }
    if (skill_id == "guardian_strike") source->refresh_idle_facing_frame();
    const SkillCatalog* skills = SkillCatalog::get();
    const std::string animation = skills && skills->has(skill_id) ? skills->get_skill(skill_id).animation : "";
    const bool monster = find_monster(source_id) == source;
    if (!animation.empty()) {
        if (monster) {
            // For a monster the animation may report that it did not play, and then the relocation
            // effect below takes over. For other characters the result is not looked at, and
            // having an animation name is enough to skip the effect.
            if (source->play_skill_move(animation, Entity::cell_centre(from_cell), travel)) return;
        } else {
            source->play_skill_move(animation, Entity::cell_centre(from_cell));
            return;
        }
    }
    host->spawn_mobility(source_id, skill_id, relocation, source);
}

}  // namespace game
