/*
 * Steers the own character toward the nearest living monster of a kind on its floor, with or
 * without clicking it, and answers yes-or-no questions about what the scene shows at the moment.
 * Nothing is stored between calls: the prey is read back from the root's current target, so
 * repeating a call carries on with it. The picture checks scan the direct children of
 * World/Effects and tell effects apart by dynamic type, state and progress. Where the registry,
 * the player or the effects node is absent, a call does nothing or answers false.
 */
#include "src/dev/fight_showcase.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "src/effects/aoe_indicator_vfx.h"
#include "src/effects/blessing_vfx.h"
#include "src/effects/resurrection_vfx.h"
#include "src/effects/class_skill_vfx.h"
#include "src/effects/cleric_area_vfx.h"
#include "src/effects/flame_wave_vfx.h"
#include "src/entities/local_player.h"
#include "server/world/world_sim.h"
#include "src/entities/monster.h"
#include "src/entities/world_item.h"
#include "src/game/game_root.h"
#include "src/ui/overlays/trade_invite_dialog.h"
#include "src/systems/entity_manager.h"

namespace game {

using engine::Vector2i;

namespace {

// A diagonal step counts as one, so (2, 5) and (4, 6) are max(2, 1) = 2 apart, and a result of 1
// covers all eight neighbours.
int cells_apart(Vector2i a, Vector2i b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }

int sign(int v) { return (v > 0) - (v < 0); }

// Null when no monster fits. The strict comparison keeps the first one met when two are equally
// near.
Monster* nearest_live(EntityManager& registry, const LocalPlayer& local, std::string_view kind) {
    Monster* nearest = nullptr;
    int best = std::numeric_limits<int>::max();
    for (auto& [id, ref] : registry.monsters) {
        Monster* m = ref.get();
        // An entry may outlive its monster, so the reference is tested before use. Dead monsters
        // and those on another floor are passed over however near they are.
        if (!m || m->monster_type != kind || m->current_hp <= 0 || m->current_z != local.current_z) continue;
        if (const int d = cells_apart(m->get_current_grid(), local.authoritative_grid); d < best) best = d, nearest = m;
    }
    return nearest;
}

// The world swings only while the two stand side by side: to the prey's cell on the own side.
void walk_beside(GameRoot& root, const LocalPlayer& local, const Monster& prey) {
    const Vector2i from = local.authoritative_grid;
    const Vector2i at = prey.get_current_grid();
    // Standing on the prey's own cell counts as beside it too. Past this line at least one axis
    // differs, so the goal below can't be the prey's own cell.
    if (cells_apart(at, from) <= 1) return;
    // From (10, 10) to prey at (14, 7) the signs are -1 and 1, so the goal is (13, 8), the prey's
    // neighbour facing the walker.
    root.walk_to_cell(at + Vector2i{sign(from.x - at.x), sign(from.y - at.y)});
}

}  // namespace

void FightShowcase::fight_nearest(GameRoot& root, std::string_view kind) {
    EntityManager* registry = root.entity_manager();
    LocalPlayer* local = registry ? registry->local_player() : nullptr;
    if (!local) return;
    // The prey held already stays the prey while it lives.
    auto* prey = dynamic_cast<Monster*>(root.current_target());
    // A new click is sent only when the held target is no monster, is of another kind or is dead.
    // Otherwise a repeated call would hop to whichever monster is nearer by then.
    if (!prey || prey->monster_type != kind || prey->current_hp <= 0) {
        prey = nearest_live(*registry, *local, kind);
        if (!prey) return;
        root._on_monster_clicked(prey->monster_id, "left");
    }
    // Runs for a prey held from before as well, which is what brings the character back after the
    // prey moved off.
    walk_beside(root, *local, *prey);
}

void FightShowcase::stand_beside_nearest(GameRoot& root, std::string_view kind) {
    EntityManager* registry = root.entity_manager();
    LocalPlayer* local = registry ? registry->local_player() : nullptr;
    if (!local || local->is_dead()) return;
    // The nearest is chosen afresh at each call and the root's current target is left as it is.
    if (const Monster* prey = nearest_live(*registry, *local, kind)) walk_beside(root, *local, *prey);
}

bool FightShowcase::loot_lies(GameRoot& root) {
    const EntityManager* registry = root.entity_manager();
    if (!registry) return false;
    // Ids up to and including the base are not counted as dropped loot.
    for (const auto& [id, ref] : registry->world_items)
        if (ref.get() && id > lw::WorldSim::DROPPED_ITEM_BASE_ID) return true;
    return false;
}

bool FightShowcase::area_picture_shows(GameRoot& root) {
    const engine::Node* host = root.get_node("World/Effects");
    if (!host) return false;
    for (const auto& child : host->children()) {
        const auto* fx = dynamic_cast<const EffectNode*>(child.get());
        if (!fx || !fx->is_configured() || fx->is_queued_for_deletion()) continue;
        const auto* class_picture = dynamic_cast<const ClassSkillVFX*>(fx);
        const auto* footprint = dynamic_cast<const AoEIndicatorVFX*>(fx);
        // A class picture counts only with a radius above zero, and a footprint only when it is
        // neither a cast countdown nor an aim preview. A new kind of area effect has to be added
        // here to be noticed.
        const bool ground = (class_picture && class_picture->effect_radius > 0) ||
                            dynamic_cast<const ClericAreaVFX*>(fx) || dynamic_cast<const FlameWaveVFX*>(fx) ||
                            (footprint && !footprint->is_cast_countdown && !footprint->is_aim_preview);
        // An effect that fails the test doesn't end the search, since a later child may be further
        // along.
        if (ground && fx->progress() >= 0.35) return true;
    }
    return false;
}

bool FightShowcase::support_ring_shows(GameRoot& root) {
    const engine::Node* host = root.get_node("World/Effects");
    if (!host) return false;
    for (const auto& child : host->children()) {
        const auto* ring = dynamic_cast<const BlessingVFX*>(child.get());
        // A ring already finishing is left out even if its progress is past one half.
        if (ring && ring->is_configured() && !ring->finishing && ring->progress() >= 0.5) return true;
    }
    return false;
}

bool FightShowcase::resurrection_shows(GameRoot& root) {
    const engine::Node* host = root.get_node("World/Effects");
    if (!host) return false;
    for (const auto& child : host->children()) {
        const auto* seal = dynamic_cast<const ResurrectionVFX*>(child.get());
        if (seal && seal->is_configured() && !seal->finishing && seal->progress() >= 0.5) return true;
    }
    return false;
}

void FightShowcase::decline_trade_invite(GameRoot& root) {
    // A lambda has no name for itself inside its body, so it is handed itself as the first
    // argument to recurse through the whole tree.
    const auto visit = [](const auto& self, engine::Node& node) -> void {
        if (auto* invite = dynamic_cast<TradeInviteDialog*>(&node); invite && invite->is_visible_in_tree()) invite->decline();
        for (const auto& child : node.children()) self(self, *child);
    };
    visit(visit, root);
}

}  // namespace game
