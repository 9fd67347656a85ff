// A character's picture stands on the pile of the cell it is in: it follows a change
// of that pile at most 160 px/s per axis, and takes the lift at once on a new floor.

#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"
#include "engine/render/AnimatedSprite2D.h"
#include "src/entities/entity.h"
#include "src/map/tile_stack.h"

namespace {

using engine::Vector2;
using game::Entity;
using game::Tile;
using game::TileStack;

class EntityLiftTest : public ::testing::Test {
protected:
    void SetUp() override {
        piles = tree.add_autoload_new<TileStack>(std::string(TileStack::NODE_NAME));
        hero = tree.get_root()->add_new<Entity>("Hero");
        picture = hero->add_new<engine::AnimatedSprite2D>(std::string(Entity::ANIM_NODE));
        hero->target_grid = {2, 3};
        hero->set_position(Entity::cell_centre({2, 3}));
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) tree.step(1.0 / 60.0);
    }
    // A table on (2, 3): x pixels left and y up for what stands on it.
    void put_table(int floor_z, engine::Vector2i lift, TileStack::Key key = 1) {
        piles->put(key, {{Tile{2, 3, floor_z}, 0}}, lift, TileStack::object_thing(9, {2, 3}, floor_z));
    }

    engine::SceneTree tree;
    TileStack* piles = nullptr;
    Entity* hero = nullptr;
    engine::AnimatedSprite2D* picture = nullptr;
};

TEST_F(EntityLiftTest, ThePictureFollowsThePileAtMost160PixelsASecondOnEachAxis) {
    frames(1);
    EXPECT_EQ(picture->get_offset(), (Vector2{}));
    put_table(0, {4, 20});
    frames(1);
    // 160 px/s at 60 fps: 2.67 px a frame on each axis, the short x first reaching its end.
    EXPECT_NEAR(picture->get_offset().x, -160.0f / 60.0f, 1e-4);
    EXPECT_NEAR(picture->get_offset().y, -160.0f / 60.0f, 1e-4);
    frames(1);
    EXPECT_NEAR(picture->get_offset().x, -4.0f, 1e-4);
    EXPECT_NEAR(picture->get_offset().y, -320.0f / 60.0f, 1e-4);
    frames(6);  // 8 frames: 21.3 px of travel, more than the 20 needed
    EXPECT_EQ(picture->get_offset(), (Vector2{-4.0f, -20.0f}));
    // Back down at the same rate when the table goes.
    piles->drop(1);
    frames(1);
    EXPECT_NEAR(picture->get_offset().y, -20.0f + 160.0f / 60.0f, 1e-4);
    EXPECT_NEAR(picture->get_offset().x, -4.0f + 160.0f / 60.0f, 1e-4);
}

TEST_F(EntityLiftTest, ItStandsOnTheCellItIsInOnItsOwnFloorAndJumpsOnAFloorChange) {
    put_table(1, {0, 30});
    // The cell it steps to and the same cell on another floor lift nothing.
    piles->put(2, {{Tile{3, 3, 0}, 0}}, {0, 12}, TileStack::object_thing(9, {3, 3}, 0));
    hero->target_grid = {3, 3};
    frames(10);
    EXPECT_EQ(picture->get_offset(), (Vector2{}));
    hero->current_z = 1;
    frames(1);
    EXPECT_EQ(picture->get_offset(), (Vector2{0.0f, -30.0f}));  // no slide from the old floor
    hero->current_z = 0;
    hero->set_position(Entity::cell_centre({3, 3}) + Vector2{-15.0f, 0.0f});  // drawn over (3, 3) now
    frames(1);
    EXPECT_EQ(picture->get_offset(), (Vector2{0.0f, -12.0f}));
}

}  // namespace
