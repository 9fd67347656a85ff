/*
 * Carries a run from its first spawns to the return to town. populate fills the instance,
 * absorb_tick turns each tick's kills and events into the set of the fallen and the party's
 * figures, and goal_reached reads that set. Reaching the goal does not end the run by itself:
 * complete must be called, and the time it stamps stops the clock and starts the return delay.
 */
#include "server/game/dungeon_run.h"

#include <algorithm>

namespace lw {

using engine::Value;
namespace val = engine::val;

// The definition is held by reference, so it must outlive the run.
DungeonRun::DungeonRun(std::int64_t id, const DungeonDef& def, std::unique_ptr<WorldSim> sim,
                       std::vector<std::int64_t> members, std::int64_t now_ms)
    : _id(id), _def(def), _sim(std::move(sim)), _members(std::move(members)), _started_ms(now_ms) {}

DungeonRun::~DungeonRun() = default;

bool DungeonRun::has_member(std::int64_t id) const {
    return std::find(_members.begin(), _members.end(), id) != _members.end();
}

// An unknown id is ignored. What the member already added to the figures stays, but later events
// no longer count as the party's through this id.
void DungeonRun::remove_member(std::int64_t id) { std::erase(_members, id); }

bool DungeonRun::populate() {
    // A monster that finds no cell is left out of _monsters, so it neither raises the total nor
    // blocks goal_reached.
    for (const DungeonSpawn& spawn : _def.monsters)
        if (const std::optional<std::int64_t> id = _sim->place_event_monster(spawn.kind, spawn.at)) _monsters.insert(*id);
    const std::optional<std::int64_t> boss = _sim->place_event_monster(_def.boss.kind, _def.boss.at);
    if (!boss) return false;
    _boss = *boss;
    return true;
}

bool DungeonRun::absorb_tick(const std::vector<WorldSim::Kill>& kills) {
    bool fell = false;
    for (const WorldSim::Kill& kill : kills) {
        const bool ours = kill.monster_entity == _boss || _monsters.contains(kill.monster_entity);
        if (!ours || !_fallen.insert(kill.monster_entity).second) continue;  // one kill, however many struck it
        if (kill.monster_entity == _boss) _boss_fallen = true;
        // After completion a kill still enters _fallen, and so monsters_killed in state, but no
        // longer the summary's figure.
        if (!completed()) _stats.killed += 1;
        fell = true;
    }
    if (completed()) return fell;
    // The party's figures: what its members dealt, took and healed.
    for (const auto& [cell, event] : _sim->tick_events()) {
        const std::string type = val::get_string(event, "type");
        if (type != "damage" && type != "heal") continue;
        // A negative amount counts as 0, and the cap bounds what one event can add.
        const std::int64_t amount = std::clamp<std::int64_t>(val::get_int(val::get_object(event, "data"), "amount"), 0, 1'000'000'000);
        const bool by_member = has_member(val::get_int(event, "source_id"));
        const bool on_member = has_member(val::get_int(event, "target_id"));
        std::int64_t* figure = nullptr;
        // Healing counts by who receives it, whoever cast it. Damage between two members, or by a
        // member to themselves, fits neither damage branch and is left out.
        if (type == "heal" && on_member) figure = &_stats.healed;
        else if (type == "damage" && on_member && !by_member) figure = &_stats.damage_taken;
        else if (type == "damage" && by_member && !on_member) figure = &_stats.damage_dealt;
        if (figure) *figure = std::min<std::int64_t>(*figure + amount, DungeonCatalog::MAX_AMOUNT * 1000);
    }
    return fell;
}

bool DungeonRun::goal_reached() const {
    if (!_boss_fallen) return false;
    if (!_def.require_all_monsters) return true;
    // With no monsters placed this holds at once, leaving the boss as the whole goal.
    return std::all_of(_monsters.begin(), _monsters.end(), [this](std::int64_t id) { return _fallen.contains(id); });
}

void DungeonRun::complete(std::int64_t now_ms) {
    // The first completion time stands. It is at least 1 because 0 means the run is still going.
    if (!completed()) _completed_ms = std::max<std::int64_t>(now_ms, 1);
}

bool DungeonRun::timed_out(std::int64_t now_ms) const {
    return !completed() && _def.time_limit_ms() > 0 && now_ms - _started_ms >= _def.time_limit_ms();
}

bool DungeonRun::return_due(std::int64_t now_ms) const { return completed() && now_ms - _completed_ms >= _def.return_delay_ms; }

std::int64_t DungeonRun::return_in_ms(std::int64_t now_ms) const {
    // Cleared at 10,000 with a delay of 5,000, a run asked at 12,000 has 3,000 left; past 15,000
    // it stays at 0.
    return completed() ? std::max<std::int64_t>(0, _completed_ms + _def.return_delay_ms - now_ms) : 0;
}

std::int64_t DungeonRun::elapsed_ms(std::int64_t now_ms) const {
    return std::max<std::int64_t>(0, (completed() ? _completed_ms : now_ms) - _started_ms);
}

Value DungeonRun::state(std::int64_t now_ms) const {
    // Counted through _monsters because _fallen holds the boss as well, which has its own entry.
    const auto monsters_killed = std::count_if(_monsters.begin(), _monsters.end(), [this](std::int64_t id) { return _fallen.contains(id); });
    Value out{{"dungeon_id", _def.id},
              {"name_key", _def.name_key},
              {"completed", completed()},
              {"elapsed_ms", elapsed_ms(now_ms)},
              {"time_limit_ms", _def.time_limit_ms()},
              {"bosses_killed", _boss_fallen ? 1 : 0},
              {"bosses_total", 1},
              {"require_all_monsters", _def.require_all_monsters},
              {"monsters_killed", static_cast<std::int64_t>(monsters_killed)},
              {"monsters_total", static_cast<std::int64_t>(_monsters.size())}};
    if (completed()) out["return_in_ms"] = return_in_ms(now_ms);
    return out;
}

Value DungeonRun::stats_value() const {
    // Stays 0 until the run is completed, unlike elapsed_ms, which follows the clock meanwhile.
    return {{"duration_ms", _completed_ms != 0 ? _completed_ms - _started_ms : 0},
            {"killed", _stats.killed},
            {"damage_dealt", _stats.damage_dealt},
            {"damage_taken", _stats.damage_taken},
            {"healed", _stats.healed},
            {"gold_gained", _stats.gold_gained}};
}

}  // namespace lw
