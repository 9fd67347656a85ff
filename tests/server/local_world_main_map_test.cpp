// The local world on the main map: newcomers spread over free cells of the market, the
// town is safe, and the monsters live in the fields, the forest, the hills and the caves,
// stronger the farther they are from town.

#include <gtest/gtest.h>

#include <set>

#include "tests/server/local_world_fixture.h"

namespace {

using engine::Value;
using worldtest::cell_of;
using worldtest::WorldBot;
namespace val = engine::val;

TEST(LocalWorldMainMap, NewcomersSpreadOverTheMarketAndMonstersLiveOutsideTown) {
    const auto dir = testfixture::open_user_folder("local_world_main_map");
    lw::LocalWorld::Options o = worldtest::world_options(dir / "w.db", true);
    o.map = "quelmark-world";
    lw::LocalWorld world(o);
    ASSERT_EQ(world.start(), std::nullopt);
    EXPECT_EQ(world.map().zone_at(world.spawn_cell()), "LOCATION_QUELMARK_MARKET");
    // Holds x and y of each newcomer's first cell. A set drops duplicates, so two newcomers on one
    // cell would leave fewer than three entries at the end.
    std::set<std::pair<int, int>> cells;
    std::vector<std::unique_ptr<WorldBot>> bots;
    std::optional<Value> view;
    for (const char* name : {"Ann", "Bea", "Cid"}) {
        auto bot = std::make_unique<WorldBot>(world.auth_url(), world.game_ws());
        ASSERT_TRUE(bot->sign_in(std::string(name) + "_account", "long enough 1", true));
        const std::int64_t id = bot->create_character(name);
        ASSERT_TRUE(bot->connect());
        const std::optional<Value> spawned = bot->enter(id);
        ASSERT_TRUE(spawned);
        const lw::Cell at = cell_of(val::get_object(*spawned, "position"));
        cells.insert({at.x, at.y});
        EXPECT_LE(lw::cell_distance(at, world.spawn_cell()), 16) << name;
        EXPECT_FALSE(world.map().zone_at(at).empty()) << name << " stands in town";
        // The bot of this round is not in the vector yet, hence the 1 added: the first round waits
        // for 0 + 1 players, the third for 2 + 1. The count also shows that the earlier bots are
        // still in the world.
        ASSERT_TRUE(worldtest::pump_until([&] { return world.players_in_world() == bots.size() + 1; }));
        // The newcomer's own entry decides: once its id is found, the answer is whether its zone
        // reads safe. An update that does not list the newcomer is passed over.
        view = bot->wait_for("aoi_update", 5000, [&](const Value& u) {
            for (const Value& p : val::get_array(u, "players"))
                if (val::get_int(p, "id") == id) return val::get_string(p, "pvp_zone") == "safe";
            return false;
        });
        EXPECT_TRUE(view) << name << " is told the town is safe";
        // Kept beyond the round so that the bot stays connected and goes on holding its cell while
        // the next newcomer is placed. Dropped here, it would leave nothing for the later ones to
        // avoid.
        bots.push_back(std::move(bot));
    }
    EXPECT_EQ(cells.size(), 3u) << "each on a cell of its own";
    // The world's database lies in this folder, so the world stops before the folder is closed.
    world.stop();
    testfixture::close_user_folder(dir);
}

// Drives the simulation directly, with no server or client. All the monsters are of one kind, so a
// difference in level or hit points comes from where they stand.
TEST(LocalWorldMainMap, MonstersAreStrongerTheFartherFromTown) {
    lw::WorldMap map;
    ASSERT_EQ(map.load(std::filesystem::path(SOURCE_ROOT) / "data" / "maps", "quelmark-world",
                       std::filesystem::path(SOURCE_ROOT) / "data" / "sprite_objects"),
              std::nullopt);
    lw::WorldSim sim(map, 3, lw::GameRules::from({{"monster_kinds", {{{"id", "wolf"}, {"level", 2}, {"hp", 60}}}}}));
    const lw::Cell town{300, 258, 0};
    sim.populate({{"monster_areas",
                   {{"quelmark-world",
                     {{{"monster_id", "wolf"}, {"zone", "LOCATION_QUELMARK_FIELDS"}, {"count", 6}},
                      {{"monster_id", "wolf"}, {"zone", "LOCATION_GREY_HILLS"}, {"count", 6}},
                      {{"monster_id", "wolf"}, {"zone", "LOCATION_QUELMARK_CAVES"}, {"count", 6}}}}}}},
                 town);
    const auto monsters = sim.monsters();
    // Three areas of 6 wolves each. The check comes before front() is taken below, which needs a
    // vector that is not empty.
    ASSERT_EQ(monsters.size(), 18u);
    // Both point into the vector above and start at its first element; the strict comparisons in
    // the loop keep the earlier monster when two are equally far.
    const lw::WorldSim::MonsterInfo* nearest = &monsters.front();
    const lw::WorldSim::MonsterInfo* farthest = &monsters.front();
    for (const auto& m : monsters) {
        const std::string& zone = map.zone_at(m.cell);
        EXPECT_TRUE(zone == "LOCATION_QUELMARK_FIELDS" || zone == "LOCATION_GREY_HILLS" ||
                    zone == "LOCATION_QUELMARK_CAVES")
            << zone;
        // A level for every 50 cells from town.
        EXPECT_EQ(m.level, 2 + lw::cell_distance(m.cell, town) / 50) << zone;
        if (lw::cell_distance(m.cell, town) < lw::cell_distance(nearest->cell, town)) nearest = &m;
        if (lw::cell_distance(m.cell, town) > lw::cell_distance(farthest->cell, town)) farthest = &m;
    }
    // Strictly greater, so the wolves have to span at least one step of 50 cells; at distances of
    // 10 and 45 both would be level 2 and this would fail.
    EXPECT_GT(farthest->level, nearest->level);
    EXPECT_GT(farthest->hp, nearest->hp);
}

}  // namespace
