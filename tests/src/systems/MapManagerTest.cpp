// When the local character's cell changes the map's window and floors follow it and
// the map-object layer is told whose covering objects to fade.

#include <gtest/gtest.h>

#include <filesystem>

#include "src/services/local_player_flags.h"
#include "src/systems/map_manager.h"
#include "tests/support/fixtures/game_root_fixture.h"

namespace {

using engine::Vector2i;

class MapManagerTest : public testfixture::GameRootFixture {};

TEST_F(MapManagerTest, TheWindowAndFloorsFollowTheCellAndTheLayerFadesForTheLocalCharacter) {
    game::GameMap* map = root->game_map();
    // A map without region files: the window moves, every chunk reads as void.
    map->current_map_dir = "empty";
    map->maps_root = (std::filesystem::temp_directory_path() / "no_maps_here").string();
    map->read_off_thread = false;
    place({testfixture::TREE, 12, 10});
    game::Entity* hero = character(root->players(), {12, 9});  // under the tree's crown
    hero->add_to_group(game::LocalPlayerFlags::GROUP);
    frame();
    engine::Node2D* tree_sprite = dynamic_cast<engine::Node2D*>(
        layer->floor_node(0)->find_child(game::SpriteObjectLayer::object_name(testfixture::TREE, {12, 10})));
    ASSERT_NE(tree_sprite, nullptr);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(layer->fading_count(), 0u);  // nobody told the layer who the local character is

    root->map_manager()->on_local_player_position_changed({12, 9}, 0);
    EXPECT_EQ(map->_window.x, 0);
    EXPECT_EQ(map->_window.y, 0);
    EXPECT_EQ(map->_player_floor, 0);
    EXPECT_EQ(layer->top_visible_floor(), map->_top_visible_floor);
    for (int i = 0; i < 12; ++i) frame();
    EXPECT_EQ(layer->fading_count(), 1u);
    EXPECT_LT(tree_sprite->get_modulate().a, 0.99f);

    root->map_manager()->on_local_player_position_changed({40, 70}, 1);
    EXPECT_EQ(map->_window.x, 1);
    EXPECT_EQ(map->_window.y, 2);
    EXPECT_EQ(map->_window.z, 1);
    EXPECT_EQ(map->_player_floor, 1);
}

}  // namespace
