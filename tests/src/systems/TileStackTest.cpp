// Tile piles: positions and lifts, the top of a pile, the server's pile order and
// the end-of-frame announcements of tiles that hold ground items.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/core/Value.h"
#include "src/map/tile_stack.h"

namespace {

using engine::Vector2i;
using game::Tile;
using game::TileStack;

class TileStackTest : public ::testing::Test {
protected:
    void SetUp() override {
        stack = tree.add_autoload_new<TileStack>(std::string(TileStack::NODE_NAME));
        stack->tile_changed.connect([this](Tile tile) { announced.push_back(tile); });
    }
    // Runs the end of the frame, where announcements go out.
    std::vector<Tile> frame() {
        announced.clear();
        tree.step(1.0 / 60.0);
        return announced;
    }
    // A pallet of elevation (0, 6) anchored on (3, 4) with base cells (3, 4) and (4, 4).
    void put_pallet(TileStack::Key key = 1) {
        stack->put(key, {{Tile{4, 4, 0}, -1}, {Tile{3, 4, 0}, 0}}, {0, 6}, TileStack::object_thing(21, {3, 4}, 0));
    }

    engine::SceneTree tree;
    TileStack* stack = nullptr;
    std::vector<Tile> announced;
};

TEST_F(TileStackTest, ThingsOnAPalletAreLiftedByWhatLiesBelowThem) {
    put_pallet();
    EXPECT_EQ(stack->total_at({3, 4, 0}), (Vector2i{0, 6}));
    EXPECT_EQ(stack->total_at({4, 4, 0}), (Vector2i{0, 6}));
    // The pallet lies at -1 on its base cell, so an apple at position 0 there lies on it.
    EXPECT_EQ(stack->below({4, 4, 0}, 0), (Vector2i{0, 6}));
    // On the anchor the pallet is at 0: what shares position 0 is not lifted, what lies above is.
    EXPECT_EQ(stack->below({3, 4, 0}, 0), (Vector2i{}));
    EXPECT_EQ(stack->below({3, 4, 0}, 1), (Vector2i{0, 6}));
    stack->put(2, {{Tile{3, 4, 0}, 1}}, {2, 3}, TileStack::object_thing(22, {3, 4}, 0));
    EXPECT_EQ(stack->total_at({3, 4, 0}), (Vector2i{2, 9}));
    EXPECT_EQ(stack->below({3, 4, 0}, 5), (Vector2i{2, 9}));
    // Another floor holds nothing.
    EXPECT_EQ(stack->total_at({3, 4, 1}), (Vector2i{}));
}

TEST_F(TileStackTest, TopIsTheHighestPositionThenTheGreaterKey) {
    EXPECT_TRUE(stack->top({1, 1, 0}).empty());
    stack->put(10, {{Tile{1, 1, 0}, 2}}, {}, TileStack::item_thing(500));
    stack->put(7, {{Tile{1, 1, 0}, 2}}, {}, TileStack::item_thing(501));
    stack->put(30, {{Tile{1, 1, 0}, 1}}, {}, TileStack::item_thing(502));
    EXPECT_EQ(stack->top({1, 1, 0}).item_id, 500);
    stack->drop(10);
    EXPECT_EQ(stack->top({1, 1, 0}).item_id, 501);
    const engine::Value thing = TileStack::object_thing(5, {2, 3}, 1).to_value();
    EXPECT_EQ(thing["kind"], "object");
    EXPECT_EQ(thing["cell"], engine::Value::array({2, 3}));
}

TEST_F(TileStackTest, AnnouncesTilesWithItemsAtTheEndOfTheFrame) {
    // Objects alone announce nothing, and an unchanged put is silent.
    put_pallet();
    EXPECT_TRUE(frame().empty());
    // An item put down: announced once, not before the end of the frame.
    stack->put(2, {{Tile{4, 4, 0}, 0}}, {}, TileStack::item_thing(9));
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(frame(), (std::vector<Tile>{{4, 4, 0}}));
    stack->put(2, {{Tile{4, 4, 0}, 0}}, {}, TileStack::item_thing(9));
    EXPECT_TRUE(frame().empty());
    // Moved: both tiles. A change to the pallet now also announces the tile that holds the item.
    stack->put(2, {{Tile{5, 4, 0}, 0}}, {}, TileStack::item_thing(9));
    EXPECT_EQ(frame(), (std::vector<Tile>{{5, 4, 0}, {4, 4, 0}}));
    stack->put(2, {{Tile{4, 4, 0}, 0}}, {}, TileStack::item_thing(9));
    frame();
    stack->drop(1);
    EXPECT_EQ(frame(), (std::vector<Tile>{{4, 4, 0}}));
    EXPECT_EQ(stack->total_at({3, 4, 0}), (Vector2i{}));
    // Dropping an unknown key does nothing.
    stack->drop(999);
    EXPECT_TRUE(frame().empty());
}

TEST_F(TileStackTest, ServerOrderGivesItemsTheirPlace) {
    const Tile tile{6, 6, 0};
    EXPECT_EQ(stack->item_position(tile, 5), TileStack::UNKNOWN_TOP);
    stack->set_order(tile, engine::Value::parse(R"([{"o": 12}, {"i": 5}, {"o": 5}, {"i": 7}])"));
    EXPECT_EQ(stack->item_position(tile, 5), 1);  // "o" entries never match
    EXPECT_EQ(stack->item_position(tile, 7), 3);
    EXPECT_EQ(stack->item_position(tile, 8), TileStack::UNKNOWN_TOP);
    // Set orders are always announced, even without items.
    EXPECT_EQ(frame(), (std::vector<Tile>{tile}));
    stack->clear_orders();
    EXPECT_EQ(stack->item_position(tile, 5), TileStack::UNKNOWN_TOP);
    EXPECT_TRUE(frame().empty());
    // A pile longer than the cap keeps its bottom entries only.
    engine::Value long_pile = engine::Value::array();
    for (std::size_t i = 0; i < TileStack::MAX_ORDER_ENTRIES + 10; ++i) long_pile.push_back({{"i", i}});
    stack->set_order(tile, long_pile);
    EXPECT_EQ(stack->item_position(tile, TileStack::MAX_ORDER_ENTRIES - 1), int(TileStack::MAX_ORDER_ENTRIES - 1));
    EXPECT_EQ(stack->item_position(tile, TileStack::MAX_ORDER_ENTRIES), TileStack::UNKNOWN_TOP);
}

}  // namespace
