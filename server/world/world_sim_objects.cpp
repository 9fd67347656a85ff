// Shoves of map objects: judged here, kept by MapObjects.

#include <algorithm>

#include "server/world/world_sim.h"

namespace lw {

// An empty answer means the object has moved; any other is the reason it was refused. Nothing
// changes before the last call, so a shove turned down by an earlier check leaves the objects as
// they were.
std::string WorldSim::move_object(std::int64_t player_id, std::int32_t object_id, Cell from, Cell to) {
    const Entity* player = find_const(Kind::PLAYER, player_id);
    if (!player) return "not_found";
    if (player->dead) return "dead";
    const std::vector<std::int32_t> here = _objects_now.objects_at(from);
    if (std::find(here.begin(), here.end(), object_id) == here.end()) return "not_found";
    const int range = _map.object_kind(object_id).move_range;
    if (range <= 0) return "fixed";
    if (from.z != player->cell.z || to.z != from.z || to == from || cell_distance(from, to) > range) return "too_far";
    // Reach is judged from the nearest cell of the object, not from its anchor, so a wide one can
    // be shoved from any side.
    const std::vector<std::pair<Cell, bool>> now = _objects_now.footprint(object_id, from);
    if (std::none_of(now.begin(), now.end(), [&](const auto& c) { return cell_distance(c.first, player->cell) <= 1; }))
        return "too_far";
    // No one ends up inside it: not the shover, another player, a monster or an NPC.
    const auto someone_on = [&](Cell cell) {
        for (const auto& [id, p] : _players)
            if (p.cell == cell) return true;
        return occupied_by_blocker(cell);
    };
    // Each cell of the new footprint must be walkable, but people matter only on cells that block.
    for (const auto& [cell, blocks] : _objects_now.footprint(object_id, to))
        if (!_objects_now.walkable_without(cell, from, object_id) || (blocks && someone_on(cell))) return "blocked";
    if (!_objects_now.move(object_id, from, to)) return "tile_full";
    return {};
}

}  // namespace lw
