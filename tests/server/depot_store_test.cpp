// A storage grid and moves between it and the backpack: every kind of move, what a
// refusal leaves (nothing changed), the size cap and the rows kept aside.

#include <gtest/gtest.h>

#include "server/game/depot_store.h"

namespace lw {
namespace {

BackpackItem item(std::int64_t iid, const char* def, std::int64_t count = 1, std::int64_t sockets = 0) {
    BackpackItem made;
    made.iid = iid;
    made.def = def;
    made.count = count;
    made.sockets = sockets;
    return made;
}

TEST(DepotStoreTest, MovesBetweenBackpackAndDepotMergeSplitSwapOrChangeNothing) {
    struct Case {
        const char* what;
        int from, to;  // backpack slot -> depot slot
        std::int64_t quantity;
        bool moved;
        std::int64_t left_in_bag, in_depot;  // -1: empty afterwards
        std::int64_t iid_in_depot;
        const char* def_in_bag;  // what the backpack slot holds afterwards ("" empty)
    };
    // Backpack: 0 potions x5, 1 a socketed cap. Depot: 10 potions x2, 11 a torch, 12 arrows at the stack limit.
    const Case cases[] = {
        {"whole stack into a free slot", 0, 20, 0, true, -1, 5, 1, ""},
        {"a part into a free slot gets a new id", 0, 20, 2, true, 3, 2, 99, "health_potion"},
        {"onto an equal stack merges", 0, 10, 0, true, -1, 7, 2, ""},
        {"a part onto an equal stack", 0, 10, 4, true, 1, 6, 2, "health_potion"},
        {"a whole stack swaps with another item", 0, 11, 0, true, 1, 5, 1, "torch"},
        {"a part never swaps", 0, 11, 2, false, 5, 1, 3, "health_potion"},
        {"more than the stack holds", 0, 20, 6, false, 5, -1, 0, "health_potion"},
        {"a negative quantity", 0, 20, -1, false, 5, -1, 0, "health_potion"},
        {"from an empty slot", 5, 20, 0, false, -1, -1, 0, ""},
        {"beyond the grid", 0, DepotStore::SLOTS, 0, false, 5, -1, 0, "health_potion"},
        {"onto a full stack", 0, 12, 0, false, 5, Backpack::MAX_STACK, 4, "health_potion"},
        {"an item with sockets swaps, never merges", 1, 13, 0, true, 1, 1, 5, "leather_cap"},
    };
    for (const Case& c : cases) {
        Backpack bag;
        ASSERT_TRUE(bag.put(0, item(1, "health_potion", 5)));
        ASSERT_TRUE(bag.put(1, item(5, "leather_cap", 1, 1)));
        DepotStore depot;
        ASSERT_TRUE(depot.put(10, item(2, "health_potion", 2)));
        ASSERT_TRUE(depot.put(11, item(3, "torch")));
        ASSERT_TRUE(depot.put(12, item(4, "health_potion", Backpack::MAX_STACK)));
        ASSERT_TRUE(depot.put(13, item(6, "leather_cap", 1, 1)));
        EXPECT_EQ(transfer(bag, c.from, depot, c.to, c.quantity, 99), c.moved) << c.what;
        const BackpackItem* left = bag.at(c.from);
        const BackpackItem* there = depot.at(c.to);
        EXPECT_EQ(left ? left->count : -1, c.left_in_bag) << c.what;
        EXPECT_EQ(left ? left->def : "", c.def_in_bag) << c.what;
        EXPECT_EQ(there ? there->count : -1, c.in_depot) << c.what;
        EXPECT_EQ(there ? there->iid : 0, c.iid_in_depot) << c.what;
    }
}

TEST(DepotStoreTest, WithinOneGridAndBackToTheBackpack) {
    DepotStore depot;
    ASSERT_TRUE(depot.put(0, item(1, "torch", 3)));
    EXPECT_FALSE(transfer(depot, 0, depot, 0, 0, 9)) << "onto itself";
    EXPECT_TRUE(transfer(depot, 0, depot, 40, 1, 9));
    EXPECT_EQ(depot.at(0)->count, 2);
    EXPECT_EQ(depot.at(40)->iid, 9);
    Backpack bag;
    EXPECT_FALSE(transfer(depot, 0, bag, Backpack::SLOTS, 0, 10)) << "beyond the backpack";
    EXPECT_TRUE(transfer(depot, 0, bag, 3, 0, 10));
    EXPECT_EQ(bag.at(3)->iid, 1) << "a whole stack keeps its id";
    EXPECT_EQ(depot.at(0), nullptr);
}

TEST(DepotStoreTest, SizeIsCappedAndRowsBeyondItAreKeptAsOverflow) {
    EXPECT_EQ(DepotStore(5000).slots(), DepotStore::MAX_SLOTS);
    EXPECT_EQ(DepotStore(0).slots(), 1);
    DepotStore small(30);
    EXPECT_FALSE(small.put(30, item(1, "torch")));
    small.keep_aside(30, item(1, "torch"));
    small.keep_aside(45, item(2, "torch"));
    EXPECT_EQ(small.overflow(), 2);
    EXPECT_TRUE(small.snapshot().empty()) << "what does not fit is not shown";
    for (int slot = 0; slot < 30; ++slot) ASSERT_TRUE(small.put(slot, item(10 + slot, "torch")));
    EXPECT_EQ(small.first_free(), std::nullopt);
    EXPECT_EQ(small.snapshot().size(), 30u);
}

}  // namespace
}  // namespace lw
