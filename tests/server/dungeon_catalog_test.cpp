// The dungeon catalog: what it keeps of a file within bounds, the listing the dungeon pages
// read, and the world's own file against its maps, monsters, items, keepers and texts.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/core/Value.h"
#include "server/game/dungeon_catalog.h"
#include "server/game/dungeon_ready_check.h"
#include "server/game/game_rules.h"
#include "server/world/world_map.h"

namespace {

using engine::Value;
namespace val = engine::val;

const std::filesystem::path ROOT = SOURCE_ROOT;

Value read_json(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return val::parse(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

Value dungeon(const Value& changes = Value::object()) {
    Value d{{"id", "cave"}, {"name_key", "DUNGEON_NAME_CAVE"}, {"npc", "keeper"}, {"map", "bigdungeon"},
            {"entry", {20, 16, -1}}, {"daily_limit", 2}, {"boss", {{"monster_id", "wolf"}, {"at", {27, 16}}}}};
    if (changes.is_object()) d.update(changes);
    return d;
}

TEST(DungeonCatalog, EntriesThatMakeNoSenseAreLeftOutAndFiguresAreKeptInBounds) {
    struct Case {
        const char* what;
        Value entry;
        bool kept;
    };
    const Case cases[] = {
        {"a plain dungeon", dungeon(), true},
        {"no boss: a run would never end", dungeon({{"boss", nullptr}}), false},
        {"an id with a path in it", dungeon({{"id", "../cave"}}), false},
        {"an entry that is no cell", dungeon({{"entry", {1, "x"}}}), false},
        {"no name", dungeon({{"name_key", ""}}), false},
    };
    for (const Case& c : cases) {
        const lw::DungeonCatalog catalog(Value{{"dungeons", Value::array({c.entry})}});
        EXPECT_EQ(catalog.all().size(), c.kept ? 1u : 0u) << c.what;
    }
    const lw::DungeonCatalog bounded(Value{{"dungeons", Value::array({dungeon(
        {{"min_level", -4}, {"max_level", -9}, {"time_limit_minutes", 1'000'000}, {"return_delay_s", -5},
         {"rewards", {{"gold", 1e15}, {"items", {{{"item_id", "ruby_shard"}, {"chance", 250.0}, {"quantity", 0}},
                                                  {{"item_id", "Bad Id"}, {"chance", 5}}}}}}})})}});
    ASSERT_EQ(bounded.all().size(), 1u);
    const lw::DungeonDef& d = bounded.all()[0];
    EXPECT_EQ(d.min_level, 1);
    EXPECT_EQ(d.max_level, 1);
    EXPECT_EQ(d.time_limit_minutes, lw::DungeonCatalog::MAX_TIME_LIMIT_MINUTES);
    EXPECT_EQ(d.return_delay_ms, 0);
    EXPECT_EQ(d.gold, lw::DungeonCatalog::MAX_AMOUNT) << "an amount is capped";
    ASSERT_EQ(d.items.size(), 1u) << "an item id outside [a-z0-9_] is left out";
    EXPECT_DOUBLE_EQ(d.items[0].chance, 100.0);
    EXPECT_EQ(d.items[0].quantity, 1);
    // Two entries of one id: the first is kept.
    const lw::DungeonCatalog twice(Value{{"dungeons", Value::array({dungeon(), dungeon({{"daily_limit", 9}})})}});
    ASSERT_EQ(twice.all().size(), 1u);
    EXPECT_EQ(twice.all()[0].daily_limit, 2);
}

TEST(DungeonCatalog, AListingCarriesTheCharactersFiguresAndNoLimitWhenUnlimited) {
    const lw::DungeonCatalog catalog(Value{{"dungeons", Value::array({dungeon(), dungeon({{"id", "open"}, {"unlimited", true}})})}});
    const Value limited = catalog.find("cave")->listing(1, 3, 65'000);
    EXPECT_EQ(val::get_int(limited, "daily_limit"), 2);
    EXPECT_EQ(val::get_int(limited, "used_today"), 1);
    EXPECT_EQ(val::get_int(limited, "clears"), 3);
    EXPECT_EQ(val::get_int(limited, "best_time_ms"), 65'000);
    const Value open = catalog.find("open")->listing(7, 0, 0);
    EXPECT_TRUE(val::get_bool(open, "unlimited"));
    EXPECT_FALSE(val::has(open, "daily_limit"));
}

TEST(DungeonReadyCheck, EveryYesEntersOneNoEndsItAndTheTimeRestartsAtEachYes) {
    using Outcome = lw::DungeonReadyCheck::Outcome;
    lw::DungeonReadyCheck check("entry", "cave", {1, 2, 3}, 0);
    EXPECT_EQ(check.vote(9, true, 10), Outcome::PENDING) << "no vote from outside";
    EXPECT_EQ(check.vote(1, true, 20'000), Outcome::PENDING);
    EXPECT_EQ(check.outcome(20'000 + lw::DungeonReadyCheck::VOTE_MS - 1), Outcome::PENDING) << "a yes restarts the time";
    EXPECT_EQ(check.outcome(20'000 + lw::DungeonReadyCheck::VOTE_MS), Outcome::EXPIRED);
    EXPECT_EQ(check.vote(2, true, 20'000 + lw::DungeonReadyCheck::VOTE_MS), Outcome::EXPIRED) << "too late to change it";
    lw::DungeonReadyCheck declined("entry", "cave", {1, 2}, 0);
    EXPECT_EQ(declined.vote(2, false, 5), Outcome::DECLINED);
    EXPECT_EQ(declined.decliner(), 2);
    EXPECT_EQ(declined.vote(1, true, 6), Outcome::DECLINED);
    lw::DungeonReadyCheck all("replay", "cave", {1, 2}, 0);
    EXPECT_EQ(all.vote(1, true, 5), Outcome::PENDING);
    EXPECT_TRUE(all.ready(1));
    EXPECT_FALSE(all.ready(2));
    EXPECT_EQ(all.vote(2, true, 6), Outcome::ALL_READY);
}

// The world's own dungeons: each stands on cells of its map, fights monsters the rules
// know, rewards items that exist, is served by a keeper of the world and has its texts.
TEST(DungeonCatalog, TheWorldsDungeonsFitItsMapsMonstersItemsKeepersAndTexts) {
    const lw::DungeonCatalog catalog(read_json(ROOT / "server" / "data" / "dungeons.json"));
    ASSERT_GE(catalog.all().size(), 2u);
    const lw::GameRules rules = lw::GameRules::from(read_json(ROOT / "server" / "data" / "game_rules.json"));
    const Value content = read_json(ROOT / "server" / "data" / "world_content.json");
    std::set<std::string> keys;
    for (const auto& file : std::filesystem::directory_iterator(ROOT / "translations")) {
        std::ifstream in(file.path());
        std::string line;
        while (std::getline(in, line))
            if (const auto comma = line.find(','); comma != std::string::npos) keys.insert(line.substr(0, comma));
    }
    for (const lw::DungeonDef& d : catalog.all()) {
        lw::WorldMap map;
        ASSERT_EQ(map.load(ROOT / "data" / "maps", d.map, ROOT / "data" / "sprite_objects"), std::nullopt) << d.id;
        EXPECT_TRUE(map.walkable(d.entry)) << d.id << " entry";
        for (const lw::DungeonSpawn& spawn : d.monsters) {
            EXPECT_TRUE(map.walkable(spawn.at)) << d.id << " monster";
            EXPECT_NE(rules.monster(val::get_string(spawn.kind, "kind")), nullptr) << d.id;
        }
        EXPECT_TRUE(map.walkable(d.boss.at)) << d.id << " boss";
        EXPECT_NE(rules.monster(val::get_string(d.boss.kind, "kind")), nullptr) << d.id;
        for (const lw::DungeonReward& item : d.items)
            EXPECT_TRUE(std::filesystem::exists(ROOT / "data" / "items" / (item.item_id + ".json"))) << item.item_id;
        bool served = false;
        for (const Value& npc : val::get_array(content, "npcs"))
            served = served || (val::get_string(npc, "npc_id") == d.npc && val::get_bool(npc, "has_dungeons"));
        EXPECT_TRUE(served) << d.id << ": its keeper stands in the world";
        EXPECT_TRUE(keys.contains(d.name_key)) << d.name_key;
    }
    // The keeper stands where its offset puts it on every map the world starts on, not pushed
    // off into a corner by a wall.
    for (const Value& npc : val::get_array(content, "npcs")) {
        if (!val::get_bool(npc, "has_dungeons")) continue;
        for (const auto& [name, spawn] : val::get_object(content, "spawns").items()) {
            lw::WorldMap map;
            ASSERT_EQ(map.load(ROOT / "data" / "maps", name, ROOT / "data" / "sprite_objects"), std::nullopt) << name;
            const Value& offset = val::get_array(npc, "offset");
            const lw::Cell wanted{spawn[0].get<int>() + offset[0].get<int>(), spawn[1].get<int>() + offset[1].get<int>(),
                                  spawn[2].get<int>()};
            const std::optional<lw::Cell> placed = map.nearest_walkable(wanted, 12);
            ASSERT_TRUE(placed) << name;
            EXPECT_LE(lw::cell_distance(*placed, wanted), 1) << name << ": the keeper's cell is free ground";
        }
    }
}

}  // namespace
