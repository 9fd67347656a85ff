#pragma once
// The dungeons the local world offers (server/data/dungeons.json): who serves each, the
// levels it is meant for, its daily limit, time limit and goal, where its run starts on
// which map, its monsters and boss, its rewards and how long a cleared party stays before
// it is sent back. Read once at start, within bounds; entries that make no sense are left out.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "server/world/world_map.h"

namespace lw {

struct DungeonSpawn {
    engine::Value kind = engine::Value::object();  // as WorldSim::summon_monster reads it
    Cell at;
};

struct DungeonReward {
    std::string item_id;
    std::int64_t quantity = 1;
    double chance = 0.0;  // in per cent, 0 to 100
};

struct DungeonDef {
    std::string id, name_key, npc, map;
    std::int64_t min_level = 1, max_level = 1;
    std::int64_t daily_limit = 0;
    bool unlimited = false;
    std::int64_t time_limit_minutes = 0;  // 0: none
    bool require_all_monsters = false;
    std::int64_t return_delay_ms = 60'000;
    Cell entry;
    std::vector<DungeonSpawn> monsters;
    DungeonSpawn boss;
    std::int64_t gold = 0, exp = 0, job_exp = 0;
    std::vector<DungeonReward> items;

    // The listing the dungeon pages read, with the character's own figures.
    [[nodiscard]] engine::Value listing(std::int64_t used_today, std::int64_t clears, std::int64_t best_time_ms) const;
    [[nodiscard]] engine::Value rewards_value() const;
    [[nodiscard]] std::int64_t time_limit_ms() const { return time_limit_minutes * 60'000; }
};

class DungeonCatalog {
public:
    static constexpr std::size_t MAX_DUNGEONS = 32;
    static constexpr std::size_t MAX_MONSTERS = 24;
    static constexpr std::size_t MAX_REWARD_ITEMS = 8;
    static constexpr std::int64_t MAX_AMOUNT = 1'000'000'000;
    static constexpr std::int64_t MAX_TIME_LIMIT_MINUTES = 24 * 60;
    static constexpr std::int64_t MAX_RETURN_DELAY_S = 3600;

    DungeonCatalog() = default;
    // The file's "dungeons" list.
    explicit DungeonCatalog(const engine::Value& file);

    [[nodiscard]] const std::vector<DungeonDef>& all() const { return _dungeons; }
    [[nodiscard]] const DungeonDef* find(const std::string& id) const;
    // The dungeons an NPC kind serves, in the file's order.
    [[nodiscard]] std::vector<const DungeonDef*> served_by(const std::string& npc) const;
    // The maps the runs need loaded.
    [[nodiscard]] std::vector<std::string> maps() const;

private:
    std::vector<DungeonDef> _dungeons;
};

}  // namespace lw
