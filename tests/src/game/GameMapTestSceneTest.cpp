// The map test scene streams the packaged sample map around the cell it is given.

#include "src/game/game_map_test_scene.h"

#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"
#include "src/game/game_map.h"

namespace {

// Gives null both when the path leads nowhere and when the node there is of another type; the test
// asserts on it before use.
game::GameMap* map_of(engine::Node* scene) { return dynamic_cast<game::GameMap*>(scene->get_node("World/GameMap")); }

TEST(GameMapTestScene, StreamsTheSampleHouseWithItsFloors) {
    // The arguments are the map's folder followed by the cell and its floor, all as text.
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
        // No frame is stepped before this, so the scene must have streamed everything around the
        // cell by the time it is added to the tree.
        EXPECT_EQ(map->streaming_backlog(), 0) << c.where;
        // All three cells need this chunk; at() throws if it was never registered, and the null
        // check catches an entry without a scene.
        EXPECT_NE(map->loaded_chunk_scenes.at("1,0,0").node.get(), nullptr) << c.where;
        EXPECT_EQ(map->location_zones.current_location().name, c.location) << c.where;
    }
}

}  // namespace
