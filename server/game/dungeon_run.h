#pragma once
// One run of a dungeon: its own instance of the dungeon's map (a WorldSim of its own, so
// runs never meet each other or the town), the members inside, what has fallen of its
// monsters and boss, the party's figures, and its clock: the time limit while it runs,
// the return to town once it is cleared. No sockets: the world moves the characters and
// sends what the run reports.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "server/game/dungeon_catalog.h"
#include "server/world/world_sim.h"

namespace lw {

class DungeonRun {
public:
    struct Stats {
        std::int64_t killed = 0, damage_dealt = 0, damage_taken = 0, healed = 0, gold_gained = 0;
    };

    DungeonRun(std::int64_t id, const DungeonDef& def, std::unique_ptr<WorldSim> sim, std::vector<std::int64_t> members,
               std::int64_t now_ms);
    ~DungeonRun();
    DungeonRun(const DungeonRun&) = delete;
    DungeonRun& operator=(const DungeonRun&) = delete;

    [[nodiscard]] std::int64_t id() const { return _id; }
    [[nodiscard]] const DungeonDef& def() const { return _def; }
    [[nodiscard]] WorldSim& sim() { return *_sim; }
    [[nodiscard]] const WorldSim& sim() const { return *_sim; }
    [[nodiscard]] const std::vector<std::int64_t>& members() const { return _members; }
    [[nodiscard]] bool has_member(std::int64_t id) const;
    void remove_member(std::int64_t id);

    // Its monsters and boss on their cells of the instance; false when the boss finds no cell.
    bool populate();
    // This tick's kills (taken from the instance) and its fight events; true when a monster of the run fell.
    bool absorb_tick(const std::vector<WorldSim::Kill>& kills);
    void add_gold(std::int64_t gold) { _stats.gold_gained += gold; }

    [[nodiscard]] bool goal_reached() const;
    // Marks the run cleared; its return falls due after the dungeon's delay.
    void complete(std::int64_t now_ms);
    [[nodiscard]] bool completed() const { return _completed_ms != 0; }
    [[nodiscard]] bool timed_out(std::int64_t now_ms) const;
    [[nodiscard]] bool return_due(std::int64_t now_ms) const;
    [[nodiscard]] std::int64_t return_in_ms(std::int64_t now_ms) const;
    [[nodiscard]] std::int64_t elapsed_ms(std::int64_t now_ms) const;
    [[nodiscard]] const Stats& stats() const { return _stats; }

    // The `dungeon_state` body and the `stats` of the summary.
    [[nodiscard]] engine::Value state(std::int64_t now_ms) const;
    [[nodiscard]] engine::Value stats_value() const;
    // The completion summary as it went out (kept for a replay's and a late member's sake).
    engine::Value summary = engine::Value::object();

private:
    std::int64_t _id;
    const DungeonDef& _def;
    std::unique_ptr<WorldSim> _sim;
    std::vector<std::int64_t> _members;
    std::int64_t _started_ms = 0, _completed_ms = 0;
    std::set<std::int64_t> _monsters;  // the entity ids of its monsters, boss apart
    std::int64_t _boss = 0;
    std::set<std::int64_t> _fallen;
    bool _boss_fallen = false;
    Stats _stats;
};

}  // namespace lw
