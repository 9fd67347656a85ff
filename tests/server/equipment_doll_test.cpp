#include <gtest/gtest.h>

#include "server/game/equipment_doll.h"

namespace lw {
namespace {

BackpackItem item(std::int64_t iid, const char* def, std::int64_t sockets = 0) {
    BackpackItem made;
    made.iid = iid;
    made.def = def;
    made.sockets = sockets;
    return made;
}

ItemFacts fact(std::string type, int hands, double weight) {
    ItemFacts made;
    made.type = std::move(type);
    made.hands = hands;
    made.weight = weight;
    return made;
}

ItemFacts facts_of(const std::string& def) {
    if (def == "axe") return fact("weapon", 2, 7.0);
    if (def == "sword") return fact("weapon", 1, 3.5);
    if (def == "shield") return fact("shield", 1, 5.0);
    if (def == "cap") return fact("helmet", 1, 0.5);
    if (def == "ruby") return fact("socket_attack", 1, 0.1);
    if (def == "opal") return fact("socket_defense", 1, 0.1);
    return {};
}

TEST(EquipmentDollTest, ATwoHandedItemSendsTheOffHandToTheBackpackOrIsRefused) {
    struct Case {
        const char* what;
        bool sword_worn;
        int filler;  // backpack slots filled besides the axe's
        std::string error;
        std::optional<int> shield_to;
    };
    const Case cases[] = {
        {"empty main hand: the shield takes the axe's place", false, 0, "", 0},
        {"sword worn: the sword takes the axe's place, the shield the first free slot", true, 0, "", 1},
        {"sword worn and a full backpack", true, Backpack::SLOTS - 1, "inventory_full", std::nullopt},
    };
    for (const Case& c : cases) {
        EquipmentDoll doll;
        Backpack bag;
        ASSERT_TRUE(bag.put(0, item(1, "axe")));
        for (int s = 1; s <= c.filler; ++s) ASSERT_TRUE(bag.put(s, item(100 + s, "cap")));
        ASSERT_TRUE(doll.put(EquipmentDoll::OFF_HAND, item(2, "shield")));
        if (c.sword_worn) {
            ASSERT_TRUE(doll.put(EquipmentDoll::MAIN_HAND, item(3, "sword")));
        }
        const EquipmentDoll::Change change = doll.equip(bag, 0, EquipmentDoll::ANY_SLOT, facts_of);
        EXPECT_EQ(change.error, c.error) << c.what;
        if (!c.shield_to) {
            EXPECT_EQ(doll.at(EquipmentDoll::OFF_HAND)->def, "shield") << c.what;
            EXPECT_EQ(bag.at(0)->def, "axe") << c.what;
            continue;
        }
        EXPECT_EQ(doll.at(EquipmentDoll::MAIN_HAND)->def, "axe") << c.what;
        EXPECT_EQ(doll.at(EquipmentDoll::OFF_HAND), nullptr) << c.what;
        ASSERT_NE(bag.at(*c.shield_to), nullptr) << c.what;
        EXPECT_EQ(bag.at(*c.shield_to)->def, "shield") << c.what;
        EXPECT_EQ(bag.at(*c.shield_to)->iid, 2) << c.what << ": the shield keeps its instance id";
    }
}

TEST(EquipmentDollTest, UpgradesGoIntoFreeSocketsOfAFittingWornItem) {
    struct Case {
        const char* what;
        const char* upgrade;
        int slot;
        std::string error;
    };
    const Case cases[] = {
        {"a ruby into the sword", "ruby", EquipmentDoll::MAIN_HAND, ""},
        {"an opal into the cap", "opal", 1, ""},
        {"a ruby into the cap", "ruby", 1, "socket_type_mismatch"},
        {"a cap is no upgrade", "cap", EquipmentDoll::MAIN_HAND, "invalid_socket_source"},
        {"into an empty slot", "ruby", 4, "invalid_socket_target"},
        {"into the shield without sockets", "opal", EquipmentDoll::OFF_HAND, "invalid_socket_target"},
    };
    for (const Case& c : cases) {
        EquipmentDoll doll;
        Backpack bag;
        BackpackItem upgrades = item(1, c.upgrade);
        upgrades.count = 2;
        ASSERT_TRUE(bag.put(0, upgrades));
        ASSERT_TRUE(doll.put(EquipmentDoll::MAIN_HAND, item(2, "sword", 1)));
        ASSERT_TRUE(doll.put(1, item(3, "cap", 1)));
        ASSERT_TRUE(doll.put(EquipmentDoll::OFF_HAND, item(4, "shield")));
        EXPECT_EQ(doll.socket(bag, 0, c.slot, facts_of).error, c.error) << c.what;
        const bool set = c.error.empty();
        EXPECT_EQ(bag.at(0)->count, set ? 1 : 2) << c.what;
        if (set) {
            EXPECT_EQ(doll.at(c.slot)->socketed, std::vector<std::string>{c.upgrade}) << c.what;
            EXPECT_EQ(doll.socket(bag, 0, c.slot, facts_of).error, "socket_full") << c.what << ", a second time";
        }
    }
}

TEST(EquipmentDollTest, UnequipTradesPlacesOnlyWithAnItemThatFits) {
    EquipmentDoll doll;
    Backpack bag;
    ASSERT_TRUE(doll.put(EquipmentDoll::MAIN_HAND, item(1, "sword")));
    ASSERT_TRUE(doll.put(EquipmentDoll::OFF_HAND, item(2, "shield")));
    ASSERT_TRUE(bag.put(0, item(3, "cap")));
    ASSERT_TRUE(bag.put(1, item(4, "axe")));
    EXPECT_EQ(doll.unequip(bag, EquipmentDoll::MAIN_HAND, 0, facts_of).error, "type_mismatch");
    EXPECT_EQ(doll.unequip(bag, EquipmentDoll::MAIN_HAND, 1, facts_of).error, "no_weapon_space")
        << "the axe would need the off hand empty";
    const EquipmentDoll::Change change = doll.unequip(bag, EquipmentDoll::OFF_HAND, 5, facts_of);
    EXPECT_EQ(change.error, "");
    EXPECT_EQ(change.bag, std::vector<int>{5});
    EXPECT_EQ(change.doll, std::vector<int>{EquipmentDoll::OFF_HAND});
    EXPECT_EQ(doll.unequip(bag, EquipmentDoll::MAIN_HAND, 1, facts_of).error, "");
    EXPECT_EQ(doll.at(EquipmentDoll::MAIN_HAND)->def, "axe");
    EXPECT_EQ(bag.at(1)->def, "sword");
    EXPECT_DOUBLE_EQ(doll.weight(facts_of), 7.0);
}

}  // namespace
}  // namespace lw
