/*
 * Moves stacks between the slots of a bag and checks which slots are reported as touched and what
 * both ends hold afterwards. The table test builds a new bag for each row, so rows can be added or
 * reordered freely. The second test takes one bag through a sequence in which each step needs the
 * one before. In both, an empty list of touched slots means that the move changed nothing.
 */
#include <gtest/gtest.h>

#include "server/game/backpack.h"

namespace lw {
namespace {

BackpackItem item(std::int64_t iid, const char* def, std::int64_t count = 1) {
    BackpackItem made;
    made.iid = iid;
    made.def = def;
    made.count = count;
    return made;
}

Backpack bag_of(std::initializer_list<std::pair<int, BackpackItem>> items) {
    Backpack bag;
    // A refused put, such as a slot given twice, fails the test here and not later as a puzzling
    // count.
    for (const auto& [slot, item] : items) EXPECT_TRUE(bag.put(slot, item));
    return bag;
}

TEST(BackpackTest, MovesSplitsMergesAndSwaps) {
    const BackpackItem potions = item(1, "health_potion", 5);
    const BackpackItem more_potions = item(2, "health_potion", 2);
    const BackpackItem torch = item(3, "torch");
    struct Case {
        const char* what;
        int from, to;
        // 0 asks for the whole stack, and so in effect does more than the stack holds.
        std::int64_t quantity;
        std::vector<int> touched;
        std::int64_t count_from, count_to;  // -1: empty afterwards
        // 0 when the target slot is empty or outside the bag.
        std::int64_t iid_to;
    };
    // Slot 0 holds 5 potions with id 1, slot 1 has 2 with id 2 and slot 2 a torch with id 3. A
    // merge keeps the target's id: 5 + 2 gives 7 under id 2. A split of 2 leaves 3 under id 1 and
    // gives the part the id 99.
    const Case cases[] = {
        {"whole stack to an empty slot", 0, 4, 0, {0, 4}, -1, 5, 1},
        {"part to an empty slot gets a new id", 0, 4, 2, {0, 4}, 3, 2, 99},
        {"more than the stack moves the stack", 0, 4, 9, {0, 4}, -1, 5, 1},
        {"onto an equal stack merges", 0, 1, 0, {0, 1}, -1, 7, 2},
        {"part onto an equal stack merges that part", 0, 1, 3, {0, 1}, 2, 5, 2},
        {"whole stack swaps with another item", 0, 2, 0, {0, 2}, 1, 5, 1},
        {"a part never swaps", 0, 2, 2, {}, 5, 1, 3},
        {"onto itself", 0, 0, 0, {}, 5, 5, 1},
        {"from an empty slot", 7, 4, 0, {}, -1, -1, 0},
        {"beyond the backpack", 0, Backpack::SLOTS, 0, {}, 5, -1, 0},
    };
    for (const Case& c : cases) {
        Backpack bag = bag_of({{0, potions}, {1, more_potions}, {2, torch}});
        EXPECT_EQ(bag.move(c.from, c.to, c.quantity, 99), c.touched) << c.what;
        const BackpackItem* from = bag.at(c.from);
        const BackpackItem* to = bag.at(c.to);
        // A null pointer stands for an empty slot and for a slot beyond the last, so both read as
        // -1.
        EXPECT_EQ(from ? from->count : -1, c.count_from) << c.what;
        EXPECT_EQ(to ? to->count : -1, c.count_to) << c.what;
        EXPECT_EQ(to ? to->iid : 0, c.iid_to) << c.what;
    }
}

TEST(BackpackTest, AFullStackTakesNoMoreAndTheDeltaNamesEmptiedPlaces) {
    Backpack bag = bag_of({{0, item(1, "arrow", 10)},
                           {1, item(2, "arrow", Backpack::MAX_STACK - 4)}});
    // The target has room for 4, so 4 of the 10 arrows move and 6 stay.
    EXPECT_EQ(bag.move(0, 1, 0, 5), (std::vector<int>{0, 1}));
    EXPECT_EQ(bag.at(0)->count, 6);  // only what fitted moved
    EXPECT_EQ(bag.at(1)->count, Backpack::MAX_STACK);
    EXPECT_TRUE(bag.move(0, 1, 0, 5).empty());
    // Empties slot 0, so the delta below covers one emptied and one filled place.
    ASSERT_TRUE(bag.take(0));
    const engine::Value delta = bag.delta({0, 1});
    EXPECT_FALSE(delta[0].contains("item"));
    EXPECT_EQ(delta[1]["item"]["def"], "arrow");
    // The argument is an item id, not a slot: id 2 lies in slot 1, and no item has id 0.
    EXPECT_EQ(bag.slot_of(2), 1);
    EXPECT_FALSE(bag.slot_of(0));
    EXPECT_FALSE(bag.put(1, item(9, "torch")));
}

}  // namespace
}  // namespace lw
