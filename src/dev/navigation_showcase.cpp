/*
 * Picks a target out of the live game state and hands it to the root: a cell for a walk, or a
 * player to follow. Both calls quietly do nothing when the object they need is absent.
 */
#include "src/dev/navigation_showcase.h"

#include <algorithm>

#include "src/entities/local_player.h"
#include "src/entities/remote_player.h"
#include "src/game/game_root.h"
#include "src/stores/collision_service.h"
#include "src/systems/entity_manager.h"

namespace game {

using engine::Vector2i;

void NavigationShowcase::walk_around_wall(GameRoot& root) {
    LocalPlayer* local = root.local_player();
    const CollisionService* walls = CollisionService::get();
    if (!local || !walls) return;
    const Vector2i from = local->authoritative_grid;
    const auto blocked = [&](Vector2i c) { return walls->has_collision(c.x, c.y, local->current_z); };
    // The nearest wall on a straight line from the character, then the first cell behind it
    // that a path reaches (a closed room behind the wall is passed over).
    constexpr Vector2i LINES[] = {{0, -1}, {1, 0}, {-1, 0}, {0, 1}};
    // Distance is the outer loop, so a wall two cells to the right wins over one three cells up.
    // With a wall at (0, -3) the goals tried run from (0, -4) to (0, -19), and blocked ones are
    // skipped.
    for (int reach = 1; reach <= 8; ++reach)
        for (const Vector2i line : LINES) {
            if (!blocked(from + Vector2i{line.x * reach, line.y * reach})) continue;
            for (int beyond = reach + 1; beyond <= reach + 16; ++beyond) {
                const Vector2i goal = from + Vector2i{line.x * beyond, line.y * beyond};
                if (blocked(goal)) continue;
                root.walk_to_cell(goal);
                // The walk call's outcome is read from the character: planned steps or a running
                // step animation end the search, otherwise the next cell is tried.
                if (!local->path_steps.empty() || local->is_animating) return;
            }
        }
    // Fallback when no wall stands within eight cells or no tried cell behind one started a walk.
    root.walk_to_cell(from + Vector2i{7, 3});
}

void NavigationShowcase::follow_first_player(GameRoot& root) {
    EntityManager* registry = root.entity_manager();
    if (!registry) return;
    // The lowest player id wins, so the choice does not depend on the order in which the registry
    // is iterated.
    RemotePlayer* first = nullptr;
    for (auto& [id, ref] : registry->other_players)
        if (RemotePlayer* p = ref.get(); p && (!first || p->player_id() < first->player_id())) first = p;
    if (first) root.toggle_follow_player_target(first);
}

}  // namespace game
