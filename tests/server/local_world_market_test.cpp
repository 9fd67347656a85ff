// The market of the main map as the local world reads it: every cell the world's content
// puts someone or something on around the spawn (people, stalls, goods, the portal and
// its landing, the companions' homes, the monsters) is free and walkable from the spawn,
// and the crowd's homes about the spawn keep most of their cells to stand on.

#include <deque>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Value.h"
#include "engine/io/Files.h"
#include "server/game/crowd_bots.h"
#include "server/world/world_map.h"

namespace {

namespace fs = std::filesystem;
namespace val = engine::val;
using engine::Value;

const fs::path ROOT = SOURCE_ROOT;
constexpr const char* MAP = "quelmark-world";

struct Placed {
    std::string what;
    lw::Cell cell;
};

// The cells the content names relative to the map's spawn.
std::vector<Placed> placed_about(const Value& content, lw::Cell spawn) {
    std::vector<Placed> out;
    auto add = [&](const std::string& what, const Value& offset) {
        if (offset.is_array() && offset.size() >= 2)
            out.push_back({what, {spawn.x + offset[0].get<int>(), spawn.y + offset[1].get<int>(), spawn.z}});
    };
    for (const char* list : {"npcs", "stalls", "items", "monsters"})
        for (const Value& entry : val::get_array(content, list)) add(std::string(list) + " " + entry.dump(), val::get(entry, "offset"));
    for (const Value& portal : val::get_array(content, "portals")) {
        add("portal", val::get(portal, "offset"));
        add("portal landing", val::get(portal, "to_offset"));
    }
    for (const Value& companion : val::get_array(content, "companions"))
        add("companion " + val::get_string(companion, "name"), val::get(companion, "home"));
    return out;
}

TEST(LocalWorldMarket, WhatTheWorldPlacesAboutTheSpawnStandsFreeAndWithinReach) {
    lw::WorldMap map;
    ASSERT_EQ(map.load(ROOT / "data" / "maps", MAP, ROOT / "data" / "sprite_objects"), std::nullopt);
    const auto text = engine::Files::read_text(ROOT / "server" / "data" / "world_content.json");
    ASSERT_TRUE(text);
    const Value content = val::parse(*text);
    const Value& at = val::get(val::get_object(content, "spawns"), MAP);
    ASSERT_TRUE(at.is_array() && at.size() == 3);
    const lw::Cell spawn{at[0].get<int>(), at[1].get<int>(), at[2].get<int>()};
    ASSERT_TRUE(map.walkable(spawn));

    // Walk out from the spawn over the cells within the crowd's reach (its homes and
    // their strolls).
    constexpr int REACH = lw::CrowdBots::HOME_RADIUS + 8;
    std::set<std::pair<int, int>> reached{{spawn.x, spawn.y}};
    std::deque<lw::Cell> queue{spawn};
    while (!queue.empty()) {
        const lw::Cell c = queue.front();
        queue.pop_front();
        for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
            const lw::Cell n{c.x + dx, c.y + dy, c.z};
            if (std::abs(n.x - spawn.x) > REACH || std::abs(n.y - spawn.y) > REACH || !map.walkable(n) ||
                !reached.insert({n.x, n.y}).second)
                continue;
            queue.push_back(n);
        }
    }
    const std::vector<Placed> placed = placed_about(content, spawn);
    ASSERT_GE(placed.size(), 20u);
    for (const Placed& p : placed)
        EXPECT_TRUE(reached.contains({p.cell.x, p.cell.y})) << p.what << " at " << p.cell.x << "," << p.cell.y;

    int homes = 0, free = 0;
    const int r = lw::CrowdBots::HOME_RADIUS;
    for (int y = spawn.y - r; y <= spawn.y + r; ++y)
        for (int x = spawn.x - r; x <= spawn.x + r; ++x) {
            ++homes;
            free += reached.contains({x, y});
        }
    EXPECT_GE(free * 10, homes * 9) << free << " of " << homes << " cells about the spawn are free to stand on";
}

}  // namespace
