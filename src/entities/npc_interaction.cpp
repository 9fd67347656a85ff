/*
 * Compares floors and cells to decide whether an NPC is close enough, with diagonals costing no
 * more than straight lines.
 */
#include "src/entities/npc_interaction.h"

#include <algorithm>
#include <cstdlib>

#include "src/entities/local_player.h"
#include "src/entities/npc_entity.h"

namespace game {

bool NpcInteraction::is_in_range(const NPCEntity* npc, const LocalPlayer* player) {
    if (!npc || !player || npc->is_queued_for_deletion() || player->is_queued_for_deletion()) return false;
    if (npc->current_z != player->current_z) return false;
    const engine::Vector2i from = player->authoritative_grid;
    const auto newest = npc->steps().newest();
    const engine::Vector2i to = newest ? newest->grid_pos : npc->target_grid;
    // Widened first, so the subtraction cannot overflow int. The larger axis decides: 3 across and
    // 3 down is in range, 4 across alone is not.
    const long long dx = std::llabs(static_cast<long long>(to.x) - from.x);
    const long long dy = std::llabs(static_cast<long long>(to.y) - from.y);
    return std::max(dx, dy) <= RANGE;
}

}  // namespace game
