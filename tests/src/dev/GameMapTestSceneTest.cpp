// The map test scene streams the packaged sample map around the cell it is given.

#include "src/dev/game_map_test_scene.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/SceneTree.h"
#include "src/map/game_map.h"
#include "src/entities/remote_player.h"
#include "src/effects/daynight_cycle.h"
#include "src/map/tile_light.h"
#include "src/stores/collision_service.h"
#include "src/stores/world_clock.h"

namespace {

game::GameMap* map_of(engine::Node* scene) { return dynamic_cast<game::GameMap*>(scene->get_node("World/GameMap")); }

TEST(GameMapTestScene, StreamsTheSampleHouseWithItsFloors) {
    const struct {
        std::vector<std::string> args;
        int top;
        const char* location;
        const char* where;
    } cases[] = {
        {{"radezedore", "40", "20", "0"}, 4, "Radezedore", "before the house: every floor draws"},
        {{"radezedore", "42", "14", "0"}, 0, "Radezedore", "inside, under the upper storey"},
        {{"radezedore", "39", "11", "2"}, 6, "Radezedore Lookout", "on the roof terrace"},
    };
    for (const auto& c : cases) {
        engine::SceneTree tree;
        game::GameMapTestScene::register_scene(tree, c.args);
        ASSERT_TRUE(tree.has_scene(game::GameMapTestScene::PATH));
        engine::Node* scene = tree.get_root()->add_child(tree.instantiate(game::GameMapTestScene::PATH));
        game::GameMap* map = map_of(scene);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->current_map_dir, "radezedore");
        EXPECT_EQ(map->_top_visible_floor, c.top) << c.where;
        EXPECT_EQ(map->streaming_backlog(), 0) << c.where;
        EXPECT_NE(map->loaded_chunk_scenes.at("1,0,0").node.get(), nullptr) << c.where;
        EXPECT_EQ(map->location_zones.current_location().name, c.location) << c.where;
    }
}

// The stand-in characters start where a character can stand: ground of their own floor
// and no collision, on a small roof terrace and beside the main map's river alike, and on
// the nearest ground of the floor when the asked cell lies far out in the sea or deep in
// rock; and walking keeps them there.
TEST(GameMapTestScene, StandInCharactersStartAndStayOnWalkableCells) {
    const std::vector<std::vector<std::string>> spots = {
        {"radezedore", "39", "11", "2"},    {"quelmark-world", "141", "230", "0"}, {"quelmark-world", "249", "216", "1"},
        {"quelmark-world", "40", "40", "0"}, {"quelmark-world", "445", "180", "-2"}};
    for (const auto& args : spots) {
        SCOPED_TRACE(args[0] + " " + args[1] + "," + args[2] + " floor " + args[3]);
        engine::SceneTree tree;
        game::GameMapTestScene::register_scene(tree, args);
        engine::Node* scene = tree.get_root()->add_child(tree.instantiate(game::GameMapTestScene::PATH));
        game::GameMap* map = map_of(scene);
        ASSERT_NE(map, nullptr);
        const auto* collision = game::CollisionService::get();
        ASSERT_NE(collision, nullptr);
        for (int frame = 0; frame <= 40; frame += 20) {
            for (int i = 0; i < 4; ++i) {
                const auto* walker = dynamic_cast<game::RemotePlayer*>(scene->find_child("Walker" + std::to_string(i)));
                ASSERT_NE(walker, nullptr);
                EXPECT_TRUE(walker->is_visible()) << "walker " << i;
                const engine::Vector2i c = walker->target_grid;  // the step it shows now
                EXPECT_TRUE(map->_floor_covers_cell(c.x, c.y, walker->current_z)) << "walker " << i << " in mid-air at " << c.x << "," << c.y << " frame " << frame;
                EXPECT_FALSE(collision->has_collision(c.x, c.y, walker->current_z)) << "walker " << i << " in a wall";
            }
            for (int step = 0; step < 20; ++step) tree.step(0.25);
        }
    }
}

// The words after the floor hold the world clock at a moment: noon of day 0 by default,
// "night" 23:00 of day 0, "hour=" and "day=" any other, with that day's moon.
TEST(GameMapTestScene, TheWordsSetTheClocksHourAndCalendarDay) {
    const struct {
        std::vector<std::string> words;
        double hour, day;
        bool lamps_lit;
    } cases[] = {
        {{}, 12.0, 0.0, false},
        {{"night"}, 23.0, 0.0, true},
        {{"close", "hour=18.5"}, 18.5, 0.0, true},  // dusk: the lamps are already on
        {{"hour=23", "day=84"}, 23.0, 84.0, true},
        {{"night", "hour=6", "day=9"}, 6.0, 9.0, true},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"radezedore", "40", "20", "0"};
        args.insert(args.end(), c.words.begin(), c.words.end());
        SCOPED_TRACE(testing::PrintToString(c.words));
        engine::SceneTree tree;
        game::GameMapTestScene::register_scene(tree, args);
        engine::Node* scene = tree.get_root()->add_child(tree.instantiate(game::GameMapTestScene::PATH));
        tree.step(0.016);
        const game::WorldClock* clock = game::WorldClock::get();
        ASSERT_NE(clock, nullptr);
        EXPECT_NEAR(clock->get_game_hour(), c.hour, 1e-6);
        auto* cycle = dynamic_cast<game::DayNightCycle*>(scene->get_node("DayNightCycle"));
        ASSERT_NE(cycle, nullptr);
        const game::DayNightSample sample = cycle->sample_current();
        EXPECT_NEAR(sample.moon_phase, std::fmod(c.day / 12.0, 1.0), 1e-3);
        EXPECT_NEAR(sample.light_multiplier, game::DayNightCycle::sample_at_hour(c.hour).light_multiplier, 1e-9);
        int lit = 0;
        for (engine::Node* node : tree.get_nodes_in_group(game::TileLight::GROUP))
            if (auto* light = dynamic_cast<game::TileLight*>(node); light && light->is_enabled()) ++lit;
        EXPECT_EQ(lit > 0, c.lamps_lit) << lit << " lights on";
    }
}

}  // namespace
