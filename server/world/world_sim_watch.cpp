// Staff watching another character: the watcher's view is built around the watched one, so
// its client hears of everything near that one as if it stood there.

#include "server/world/world_sim.h"

namespace lw {

namespace val = engine::val;

void WorldSim::set_view_focus(std::int64_t viewer_id, std::int64_t player_id, std::int64_t npc_id) {
    if (!_players.contains(viewer_id)) return;
    _focus[viewer_id] = {player_id, player_id != 0 ? 0 : npc_id};
}

Cell WorldSim::view_centre(const Entity& viewer) const {
    const auto it = _focus.find(viewer.id);
    if (it == _focus.end()) return viewer.cell;
    const auto [player_id, npc_id] = it->second;
    const Entity* watched = player_id != 0 ? find_const(Kind::PLAYER, player_id) : find_const(Kind::NPC, npc_id);
    return watched ? watched->cell : viewer.cell;
}

std::optional<std::pair<std::int64_t, Cell>> WorldSim::npc_of_kind(std::string_view kind) const {
    for (const Entity& e : _others)
        if (e.kind == Kind::NPC && val::get_string(e.full, "npc_id") == kind) return std::make_pair(e.id, e.cell);
    return std::nullopt;
}

}  // namespace lw
