// The ground items' container is kept by row, then column, then pile position, with
// one re-sort at the end of a frame however many piles changed in it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CallQueue.h"
#include "engine/core/SceneTree.h"
#include "src/entities/world_item.h"
#include "src/systems/entity_manager.h"
#include "src/map/tile_stack.h"

namespace {

using game::EntityManager;
using game::Tile;
using game::TileStack;
using game::WorldItem;

// Builds a bare scene tree with the pile store, an item container and the manager, then checks the
// order of the container's children. Items are added in a deliberately wrong order, and stepping
// the tree runs the queued re-sort. The pile store is registered before the manager is created,
// and the manager is given its container before any item exists.
class EntityManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        piles = tree.add_autoload_new<TileStack>(std::string(TileStack::NODE_NAME));
        items = tree.get_root()->add_new<engine::Node2D>("WorldItems");
        manager = tree.get_root()->add_new<EntityManager>();
        manager->set_world_items(items);
    }
    WorldItem* item(std::int64_t id, engine::Vector2i tile) {
        auto* made = items->add_new<WorldItem>(id, "Item" + std::to_string(id));
        made->set_tile(tile);
        return made;
    }
    std::vector<std::string> order() const {
        std::vector<std::string> names;
        for (const auto& child : items->children()) names.push_back(child->get_name());
        return names;
    }

    engine::SceneTree tree;
    TileStack* piles = nullptr;
    engine::Node2D* items = nullptr;
    EntityManager* manager = nullptr;
};

TEST_F(EntityManagerTest, ItemsAreSortedByRowThenColumnThenPilePosition) {
    item(1, {5, 1});
    item(2, {1, 2});
    item(3, {2, 1});
    item(4, {2, 1});
    item(5, {0, 1});
    // Puts item 4 before item 3 on their shared cell, against the order they were added in. Row 1
    // then reads 5 (x 0), 4, 3 (x 2), 1 (x 5), and item 2 follows from row 2.
    piles->set_order({2, 1, 0}, engine::Value::parse(R"([{"i": 4}, {"i": 3}])"));
    tree.step(1.0 / 60.0);
    EXPECT_EQ(order(), (std::vector<std::string>{"Item5", "Item4", "Item3", "Item1", "Item2"}));
}

TEST_F(EntityManagerTest, SeveralChangedTilesInOneFrameScheduleOneResort) {
    item(1, {3, 3});
    item(2, {1, 1});
    tree.step(1.0 / 60.0);
    // A baseline, so calls queued by others do not matter: four signals may add only one entry.
    const std::size_t queued = engine::CallQueue::main().size();
    for (int x = 0; x < 4; ++x) piles->tile_changed.emit(Tile{x, 0, 0});
    EXPECT_EQ(engine::CallQueue::main().size(), queued + 1);
    items->move_child(items->get_child(1), 0);  // out of order until the end of the frame
    EXPECT_EQ(order(), (std::vector<std::string>{"Item1", "Item2"}));
    tree.step(1.0 / 60.0);
    EXPECT_EQ(order(), (std::vector<std::string>{"Item2", "Item1"}));
    // The next frame's change schedules again.
    piles->tile_changed.emit(Tile{0, 0, 0});
    // One more entry again shows that the finished re-sort allowed a new one to be queued.
    EXPECT_EQ(engine::CallQueue::main().size(), queued + 1);
}

}  // namespace
