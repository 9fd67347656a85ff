// What staff may do to the world directly: set a player down elsewhere, add a monster
// beside someone, make a player invulnerable, overwrite statistics, and find things by name;
// and the monsters of a wave event, which appear on their cells and never come back.

#include <algorithm>
#include <cctype>

#include "server/world/world_sim.h"

namespace lw {

using engine::Value;
namespace val = engine::val;

namespace {

constexpr std::int64_t SUMMONED_STEP_MS = 800;  // as the world's own monsters walk

// Works byte by byte, so both sides of a name comparison must go through it.
std::string lower(std::string_view text) {
    std::string out(text);
    // tolower is undefined for a negative value, which a plain char can hold for bytes above 127,
    // hence the cast first.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// Returns false only when the player is not in the world. The pending action and target go because
// they belonged to the old place.
bool WorldSim::teleport_player(std::int64_t player_id, Cell cell) {
    Entity* player = find(Kind::PLAYER, player_id);
    if (!player) return false;
    place(*player, cell);
    // The next view_update sends the position to the player as authoritative, then clears this
    // flag, so the correction goes out once.
    player->teleported = true;
    player->target = 0;
    _actions.erase(player_id);
    // Viewers who already know the player skip an entry whose version has not changed.
    ++player->version;
    return true;
}

// Tries the four straight neighbours before the diagonals, on the same floor. From (10, 10) the
// order starts (10, 11), (11, 10), (10, 9), (9, 10), then (11, 11). The cell itself is not a
// candidate, and nothing comes back when all eight are taken.
std::optional<Cell> WorldSim::free_cell_beside(Cell at) const {
    static constexpr std::pair<int, int> AROUND[] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    for (const auto& [dx, dy] : AROUND) {
        const Cell cell{at.x + dx, at.y + dy, at.z};
        if (walkable(cell) && !occupied_by_blocker(cell)) return cell;
    }
    return std::nullopt;
}

// Gives one more than the highest id seen or issued so far. With monsters 7 and 12 the result is
// 13; if 13 is then removed, the next is still 14, because the stored maximum outlives the
// monster.
std::int64_t WorldSim::new_monster_id() {
    std::int64_t id = _highest_monster_id;
    for (const Entity& e : _others)
        if (e.kind == Kind::MONSTER) id = std::max(id, e.id);
    _highest_monster_id = id == 0 ? 2'000'000 : id + 1;
    return _highest_monster_id;
}

// Builds the entity without adding it to the world, but does use up an id, so callers find a cell
// first.
WorldSim::Entity WorldSim::staff_monster(const Value& kind, Cell cell) {
    Entity e;
    e.kind = Kind::MONSTER;
    e.id = new_monster_id();
    e.cell = e.home = cell;
    const std::string look = val::get_string(kind, "monster_id");
    // Without a "kind" the rules are looked up by "monster_id"; if they know neither, the monster
    // gets 30 health and level 1.
    e.monster_kind = _rules.monster(val::get_string(kind, "kind", look));
    const std::int64_t hp = e.monster_kind ? e.monster_kind->hp : 30;
    e.hp = e.max_hp = hp;
    const std::string behavior = val::get_string(kind, "behavior", "passive");
    e.full = {{"monster_id", look}, {"name", val::get_string(kind, "name")},
              {"hp", hp}, {"max_hp", hp}, {"level", e.monster_kind ? e.monster_kind->level : 1},
              {"behavior", behavior},
              {"classification", val::get_string(kind, "classification", "normal")},
              {"disposition", val::get_string(kind, "disposition", behavior == "aggressive" ? "aggressive" : "passive")},
              {"move_duration_ms", SUMMONED_STEP_MS}, {"pushable", val::get_bool(kind, "pushable")}};
    return e;
}

std::optional<std::int64_t> WorldSim::summon_monster(const Value& kind, Cell at) {
    if (_summoned >= MAX_SUMMONED) return std::nullopt;
    const std::optional<Cell> cell = free_cell_beside(at);
    if (!cell) return std::nullopt;
    _others.push_back(staff_monster(kind, *cell));
    ++_summoned;
    return _others.back().id;
}

// Unlike a summon, this tries the given cell itself before its neighbours and does not count
// towards MAX_SUMMONED.
std::optional<std::int64_t> WorldSim::place_event_monster(const Value& kind, Cell at) {
    const std::optional<Cell> cell =
        walkable(at) && !occupied_by_blocker(at) ? std::optional<Cell>(at) : free_cell_beside(at);
    if (!cell) return std::nullopt;
    Entity e = staff_monster(kind, *cell);
    e.respawns = false;
    _others.push_back(std::move(e));
    return _others.back().id;
}

WorldSim::Presence WorldSim::monster_presence(std::int64_t id) const {
    const Entity* m = find_const(Kind::MONSTER, id);
    // Hidden is tested before dead, so a corpse already cleared away counts as gone, just like an
    // unknown id.
    if (!m || m->hidden) return Presence::GONE;
    return m->dead ? Presence::DEAD : Presence::ALIVE;
}

// Clears what is stored under the id as well: its cast, its shared view entry and the players'
// targets.
bool WorldSim::remove_monster(std::int64_t id) {
    const auto it = std::find_if(_others.begin(), _others.end(),
                                 [id](const Entity& e) { return e.kind == Kind::MONSTER && e.id == id; });
    if (it == _others.end()) return false;
    _others.erase(it);
    _casts.erase(id);
    _deltas.erase(key_of(Kind::MONSTER, id));
    for (auto& [player_id, p] : _players)
        if (p.target == id) p.target = 0;
    return true;
}

bool WorldSim::set_godmode(std::int64_t player_id, bool enabled) {
    if (!find(Kind::PLAYER, player_id)) return false;
    if (enabled) _godmode.insert(player_id);
    else _godmode.erase(player_id);
    return true;
}

// Fields left unset keep their values; a named attribute is overwritten, or added if new.
bool WorldSim::set_staff_stats(std::int64_t player_id, const StaffStats& stats) {
    Entity* player = find(Kind::PLAYER, player_id);
    if (!player) return false;
    if (stats.level) player->progress.level = std::max<std::int64_t>(1, *stats.level);
    if (stats.experience) player->progress.experience = std::max<std::int64_t>(0, *stats.experience);
    if (stats.job_level) player->progress.job_level = std::max<std::int64_t>(1, *stats.job_level);
    for (const auto& [name, value] : stats.attributes) {
        auto it = std::find_if(player->attributes.begin(), player->attributes.end(),
                               [&](const auto& a) { return a.first == name; });
        if (it != player->attributes.end()) it->second = value;
        else player->attributes.emplace_back(name, value);
    }
    // Computed after the level and attributes are written, so the limits below reflect the new
    // values.
    const DerivedStats d = derived(*player);
    if (stats.hp) player->hp = *stats.hp;
    if (stats.mana) player->mana = *stats.mana;
    // Runs even when no health was given, so a lower maximum trims the current value. With a
    // maximum of 150, 999 becomes 150, and 0 becomes 1 for a living player.
    player->hp = std::clamp<std::int64_t>(player->hp, player->dead ? 0 : 1, d.max_hp);
    player->mana = std::clamp<std::int64_t>(player->mana, 0, d.max_mana);
    player->full["level"] = player->progress.level;
    player->stats_dirty = true;
    ++player->version;
    return true;
}

// Matches whole names regardless of case, players first, then NPCs, then monsters that are neither
// dead nor hidden. Players with a stall are passed over.
std::optional<WorldSim::Named> WorldSim::find_named(std::string_view query, std::int64_t except_player) const {
    const std::string wanted = lower(query);
    if (wanted.empty()) return std::nullopt;
    for (const auto& [id, p] : _players)
        if (id != except_player && !_stalls.contains(id) && lower(val::get_string(p.full, "name")) == wanted)
            return Named{p.cell, val::get_string(p.full, "name"), id};
    for (const Entity& e : _others) {
        if (e.kind != Kind::NPC) continue;
        const std::string name = val::get_string(e.full, "name_key");
        // A match on "npc_id" still reports the "name_key".
        if (lower(name) == wanted || lower(val::get_string(e.full, "npc_id")) == wanted) return Named{e.cell, name, e.id};
    }
    for (const Entity& e : _others) {
        if (e.kind != Kind::MONSTER || e.dead || e.hidden) continue;
        const std::string name = val::get_string(e.full, "name");
        if (lower(name) == wanted || lower(val::get_string(e.full, "monster_id")) == wanted)
            return Named{e.cell, name, e.id};
    }
    return std::nullopt;
}

// Steps through the living players in the order _players gives them and wraps round. With 3, 7 and
// 9 in that order, after 7 comes 9, and after 9 comes 3 again. A sole candidate is returned every
// time.
std::optional<WorldSim::Named> WorldSim::next_player(std::int64_t after, std::int64_t except) const {
    std::optional<Named> first;
    for (const auto& [id, p] : _players) {
        if (id == except || p.dead || _stalls.contains(id)) continue;
        const Named named{p.cell, val::get_string(p.full, "name"), id};
        if (id > after) return named;
        if (!first) first = named;
    }
    return first;
}

}  // namespace lw
