// The game scene's root: its layout, the layer wired to the map and to the character
// containers before the scene runs, the scene's registration, and what a press means.

#include <gtest/gtest.h>

#include "engine/render/CanvasModulate.h"
#include "src/effects/daynight_cycle.h"
#include "src/effects/world_lighting.h"
#include "src/map/scene_lights.h"
#include "src/services/local_player_flags.h"
#include "src/world/world_assets.h"
#include "tests/support/fixtures/game_root_fixture.h"

namespace {

using engine::Vector2;
using engine::Vector2i;
using game::GameRoot;
using game::Tile;
using game::TileStack;
using game::TileStackThing;

class GameRootTest : public testfixture::GameRootFixture {};

TEST(GameRootWiring, TheLayerIsWiredBeforeTheSceneEntersATree) {
    const GameRoot scene;
    EXPECT_EQ(scene.get_name(), "Game");
    EXPECT_EQ(scene.get_node("World/SpriteObjects"), scene.sprite_objects());
    EXPECT_EQ(scene.get_node("World/GameMap"), scene.game_map());
    EXPECT_EQ(scene.get_node("World/Entities/Players"), scene.players());
    EXPECT_EQ(scene.get_node("World/Entities/Monsters"), scene.monsters());
    EXPECT_EQ(scene.get_node("World/Entities/WorldItems"), scene.world_items());
    // No chunk can have loaded yet: the map already knows its layer.
    EXPECT_EQ(scene.game_map()->sprite_objects.get(), scene.sprite_objects());
    EXPECT_TRUE(scene.game_map()->loaded_chunk_scenes.empty());
}

TEST(GameRootWiring, TheGameSceneIsRegisteredWhereTheWorldAssetsLookForIt) {
    engine::SceneTree tree;
    GameRoot::register_scene(tree);
    EXPECT_EQ(GameRoot::SCENE, game::WorldAssets::GAME_SCENE);
    ASSERT_TRUE(tree.has_scene(game::WorldAssets::GAME_SCENE));
    EXPECT_NE(dynamic_cast<GameRoot*>(tree.instantiate(game::WorldAssets::GAME_SCENE).get()), nullptr);
}

TEST_F(GameRootTest, TheHoursTintAndItsCycleStandBesideTheWorldAndTheCycleMakesTheLighting) {
    auto* modulate = dynamic_cast<engine::CanvasModulate*>(root->get_node("CanvasModulate"));
    auto* cycle = dynamic_cast<game::DayNightCycle*>(root->get_node("DayNightCycle"));
    ASSERT_NE(modulate, nullptr);
    ASSERT_NE(cycle, nullptr);
    EXPECT_EQ(cycle->canvas_modulate(), modulate);
    frame();
    auto* lighting = dynamic_cast<game::WorldLighting*>(root->get_node("World/Lighting"));
    ASSERT_NE(lighting, nullptr);
    EXPECT_EQ(lighting->cycle.get(), cycle);
    EXPECT_EQ(tree.get_nodes_in_group(game::WorldLighting::GROUP).size(), 1u) << "the root makes none of its own";
    // The shadows are laid over the world just before the smoothing pass, both beneath the interface.
    const engine::Node* shadows = root->find_child("WorldShadows", false);
    const engine::Node* smoothing = root->find_child("WorldSmoothing", false);
    ASSERT_NE(shadows, nullptr);
    ASSERT_NE(smoothing, nullptr);
    EXPECT_EQ(shadows->get_index() + 1, smoothing->get_index());
    EXPECT_LT(smoothing->get_index(), root->find_child("UI", false)->get_index());
    EXPECT_EQ(modulate->get_color(), cycle->sample_current().ambient);
    // The lights switch hides the tint; the cycle keeps setting its colour but never shows it.
    game::scene_lights::apply(root, false);
    frame();
    frame();
    EXPECT_FALSE(modulate->is_visible());
    root->toggle_shadows(false);
    EXPECT_FALSE(lighting->is_enabled());
}

TEST_F(GameRootTest, PlayersAndMonstersAreTheLayersSourcesAndGroundItemsAreNot) {
    game::Entity* hero = character(root->players(), {2, 2});
    game::Entity* wolf = character(root->monsters(), {3, 3}, 0, "Wolf");
    game::Entity* stray = character(root->world_items(), {4, 4}, 0, "Stray");
    frame();
    EXPECT_FALSE(in_layer(hero));  // nothing to draw them among yet
    place({testfixture::STUMP, 9, 9});
    frame();
    EXPECT_TRUE(in_layer(hero));
    EXPECT_TRUE(in_layer(wolf));
    EXPECT_FALSE(in_layer(stray));
    EXPECT_EQ(layer->actor_count(), 2u);
}

TEST_F(GameRootTest, APressMeansThePileUnderThePointerElseThePileOfTheObjectDrawnThere) {
    place({testfixture::TREE, 12, 10});  // anchored on (12, 10), its crown over (11..13, 7..9)
    game::Entity* hero = character(root->players(), {5, 5});
    hero->add_to_group(game::LocalPlayerFlags::GROUP);
    frame();
    const TileStackThing tree_thing = TileStack::object_thing(testfixture::TREE, {12, 10}, 0);
    const TileStackThing apple = TileStack::item_thing(500);
    const TileStackThing pear = TileStack::item_thing(501);
    const auto at = [](Vector2i cell) { return Vector2{cell.x * 32.0f + 5.0f, cell.y * 32.0f + 30.0f}; };

    EXPECT_EQ(root->_top_thing_at(at({12, 8})), tree_thing);  // the crown means the tree's anchor pile
    EXPECT_TRUE(root->_top_thing_at(at({20, 20})).empty());
    piles->put(900, {{Tile{12, 10, 0}, TileStack::UNKNOWN_TOP}}, {}, apple);
    EXPECT_EQ(root->_top_thing_at(at({12, 8})), apple);  // what lies on top of the anchor pile
    EXPECT_EQ(root->_top_thing_at(at({12, 10})), apple);
    piles->put(901, {{Tile{12, 8, 0}, 0}}, {}, pear);
    EXPECT_EQ(root->_top_thing_at(at({12, 8})), pear);  // a pile under the pointer comes first
    // Only the local character's floor counts.
    piles->put(902, {{Tile{20, 20, 1}, 0}}, {}, apple);
    EXPECT_TRUE(root->_top_thing_at(at({20, 20})).empty());
    hero->current_z = 1;
    EXPECT_EQ(root->_top_thing_at(at({20, 20})), apple);
    EXPECT_TRUE(root->_top_thing_at(at({12, 8})).empty());
    hero->remove_from_group(game::LocalPlayerFlags::GROUP);
    EXPECT_TRUE(root->_top_thing_at(at({20, 20})).empty());  // no local character, no floor to look on
}

}  // namespace
