// A character's profession and the ranks of its profession skills, which the world
// raises once the local world has judged and paid for them.

#include <algorithm>

#include "server/world/world_sim.h"

namespace lw {

using engine::Value;
namespace val = engine::val;

bool WorldSim::set_profession(std::int64_t player_id, const std::string& profession) {
    Entity* p = find(Kind::PLAYER, player_id);
    if (!p) return false;
    p->profession = profession;
    // The pools follow the new rules; never above their new maxima.
    const DerivedStats d = derived(*p);
    p->hp = std::min(p->hp, d.max_hp);
    p->mana = std::min(p->mana, d.max_mana);
    p->stats_dirty = true;
    ++p->version;
    return true;
}

std::string WorldSim::raise_skill(std::int64_t player_id, const std::string& skill_id, std::int64_t max_rank) {
    Entity* p = find(Kind::PLAYER, player_id);
    if (!p) return "no_player";
    if (!p->skills.is_object()) p->skills = Value::object();
    const std::int64_t rank = val::get_int(p->skills, skill_id);
    if (rank >= max_rank) return "max_level";
    p->skills[skill_id] = rank + 1;
    p->stats_dirty = true;
    return {};
}

}  // namespace lw
