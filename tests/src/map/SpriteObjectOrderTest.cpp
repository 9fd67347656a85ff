// Depth keys, actor geometry, covering and insertion places of map objects, characters
// and lifted ground items on one floor.

#include <gtest/gtest.h>

#include <vector>

#include "src/map/sprite_object_order.h"

namespace {

using engine::Rect2;
using engine::Vector2;
using engine::Vector2i;
using game::OrderVoter;
using game::SpriteObjectOrder;

const Vector2 CELL_SIZE{32.0f, 32.0f};

TEST(SpriteObjectOrderTest, ObjectKeysOrderByDiagonalThenColumnAndGroundFirst) {
    // A tree on (12, 10) and a wall on (11, 11) share diagonal 22: the tree (greater x) draws later.
    EXPECT_GT(SpriteObjectOrder::object_key({12, 10}), SpriteObjectOrder::object_key({11, 11}));
    EXPECT_EQ(SpriteObjectOrder::object_key({12, 10}), 22 * 4096 + 12);
    // A smaller diagonal lies further back, whatever the column.
    EXPECT_LT(SpriteObjectOrder::object_key({20, 1}), SpriteObjectOrder::object_key({0, 22}));
    // A campfire on the ground sorts before every upright object, even far behind it.
    EXPECT_LT(SpriteObjectOrder::object_key({500, 500}, "ground"), SpriteObjectOrder::object_key({0, 0}));
    EXPECT_LT(SpriteObjectOrder::object_key({-3, -3}), SpriteObjectOrder::object_key({0, 0}));
    // Characters: by row, then column.
    EXPECT_LT(SpriteObjectOrder::character_key({30, 4}), SpriteObjectOrder::character_key({0, 5}));
}

TEST(SpriteObjectOrderTest, GeometryOfPicturesAndActors) {
    EXPECT_EQ(SpriteObjectOrder::art_origin({1, 3}, {10, 10}), (Vector2{288.0f, 224.0f}));
    EXPECT_EQ(SpriteObjectOrder::sprite_offset({1, 3}), (Vector2{-32.0f, -96.0f}));
    EXPECT_EQ(SpriteObjectOrder::painted_rect({10, 10}, {1, 3}, {3, 4}), (Rect2{288.0f, 224.0f, 96.0f, 128.0f}));
    // An actor's box stands on its cell's bottom-right corner.
    EXPECT_EQ(SpriteObjectOrder::actor_rect({2, 2}, {32.0f, 48.0f}), (Rect2{64.0f, 48.0f, 32.0f, 48.0f}));
    EXPECT_EQ(SpriteObjectOrder::actor_span({2, 2}, {2, 3}, CELL_SIZE), (Rect2{64.0f, 64.0f, 32.0f, 64.0f}));
    EXPECT_EQ(SpriteObjectOrder::actor_span({2, 2}, {2, 2}, CELL_SIZE), (Rect2{64.0f, 64.0f, 32.0f, 32.0f}));
}

TEST(SpriteObjectOrderTest, StepsAreSortedByTheCellFurtherForward) {
    // South from (4, 4) to (4, 5): by the target from the first frame.
    EXPECT_EQ(SpriteObjectOrder::sort_cell({4, 4}, {4, 5}), (Vector2i{4, 5}));
    // North from (4, 5) to (4, 4): by (4, 5) while drawn there.
    EXPECT_EQ(SpriteObjectOrder::sort_cell({4, 5}, {4, 4}), (Vector2i{4, 5}));
    EXPECT_EQ(SpriteObjectOrder::sort_cell({4, 4}, {4, 4}), (Vector2i{4, 4}));
}

TEST(SpriteObjectOrderTest, ActorsCoverObjectsByStance) {
    const std::vector<Vector2i> wall{{11, 11}};
    struct Case {
        Vector2i actor;
        bool covers;
    };
    for (const Case& c : std::vector<Case>{{{11, 12}, true}, {{11, 10}, false}, {{11, 11}, true},
                                           {{12, 11}, true}, {{10, 11}, false}})
        EXPECT_EQ(SpriteObjectOrder::actor_covers(c.actor, wall, "upright"), c.covers)
            << c.actor.x << "," << c.actor.y;
    // Under a tree's crown (the row above its trunk) the actor is behind it.
    const std::vector<Vector2i> trunk{{5, 8}};
    EXPECT_FALSE(SpriteObjectOrder::actor_covers({5, 7}, trunk, "upright"));
    EXPECT_FALSE(SpriteObjectOrder::actor_covers({6, 7}, trunk, "upright"));
    // A two-row object: a row between its top and bottom without a base cell is behind.
    const std::vector<Vector2i> tall{{3, 3}, {4, 5}};
    EXPECT_FALSE(SpriteObjectOrder::actor_covers({4, 4}, tall, "upright"));
    // Doorway on (5, 5): over it only when strictly in front of its whole base.
    const std::vector<Vector2i> door{{5, 5}};
    EXPECT_FALSE(SpriteObjectOrder::actor_covers({5, 5}, door, "doorway"));
    EXPECT_TRUE(SpriteObjectOrder::actor_covers({6, 5}, door, "doorway"));
    EXPECT_TRUE(SpriteObjectOrder::actor_covers({5, 6}, door, "doorway"));
    EXPECT_TRUE(SpriteObjectOrder::actor_covers({4, 6}, door, "doorway"));
    // Ground objects and objects without base cells never hide an actor.
    EXPECT_TRUE(SpriteObjectOrder::actor_covers({0, 0}, door, "ground"));
    EXPECT_TRUE(SpriteObjectOrder::actor_covers({0, 0}, {}, "upright"));
}

TEST(SpriteObjectOrderTest, InsertIndexFollowsVotersAndResolvesContradictions) {
    const Rect2 span = SpriteObjectOrder::actor_rect({5, 5}, CELL_SIZE);
    // No voters: the natural position clamped into the sequence.
    EXPECT_EQ(SpriteObjectOrder::insert_index({}, {5, 5}, span, 4, 9), (game::InsertPlace{3, false}));
    EXPECT_EQ(SpriteObjectOrder::insert_index({}, {5, 5}, span, 4, -2), (game::InsertPlace{0, false}));

    // A voter at 3 covers the actor, the actor covers a voter at 5: a contradiction, placed at 3.
    std::vector<OrderVoter> voters(2);
    voters[0].index = 3;
    voters[0].rect = span;
    voters[0].covers = false;
    voters[1].index = 5;
    voters[1].rect = span;
    voters[1].covers = true;
    EXPECT_EQ(SpriteObjectOrder::insert_index(voters, {5, 5}, span, 8, 0), (game::InsertPlace{3, true}));
    // Standing on the voter at 5: just after it.
    voters[1].on_cell = true;
    EXPECT_EQ(SpriteObjectOrder::insert_index(voters, {5, 5}, span, 8, 0), (game::InsertPlace{6, true}));

    // Only overlapping voters count; rectangles that merely touch do not.
    std::vector<OrderVoter> touching(1);
    touching[0].index = 1;
    touching[0].rect = Rect2{span.end().x, span.position.y, 32.0f, 32.0f};
    touching[0].covers = false;
    EXPECT_EQ(SpriteObjectOrder::insert_index(touching, {5, 5}, span, 4, 3), (game::InsertPlace{3, false}));

    // Covering decided from base cells and stance when not given.
    const std::vector<Vector2i> tree{{5, 6}};
    std::vector<OrderVoter> crown(1);
    crown[0].index = 2;
    crown[0].rect = Rect2{128.0f, 96.0f, 96.0f, 160.0f};
    crown[0].cells = tree;
    EXPECT_EQ(SpriteObjectOrder::insert_index(crown, {5, 5}, span, 6, 5).index, 2);  // behind the tree
    EXPECT_EQ(SpriteObjectOrder::insert_index(crown, {5, 7}, SpriteObjectOrder::actor_rect({5, 7}, CELL_SIZE), 6, 0)
                  .index,
              3);  // in front of it
}

TEST(SpriteObjectOrderTest, KeyInsertIndexPutsEqualKeysAfterTheOnesPresent) {
    const std::vector<std::int64_t> keys{10, 20, 20, 30};
    EXPECT_EQ(SpriteObjectOrder::key_insert_index(keys, 20), 3);
    EXPECT_EQ(SpriteObjectOrder::key_insert_index(keys, 5), 0);
    EXPECT_EQ(SpriteObjectOrder::key_insert_index(keys, 30), 4);
    EXPECT_EQ(SpriteObjectOrder::key_insert_index({}, 7), 0);
}

}  // namespace
