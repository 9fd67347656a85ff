// Combining in the local world: the judge's refusals on a small backpack, and a
// player who combines the five starter caps over the real socket.

#include "server/game/combine_rules.h"
#include "tests/server/local_world_fixture.h"

namespace worldtest {
namespace {

lw::BackpackItem cap(std::int64_t iid) {
    lw::BackpackItem made;
    made.iid = iid;
    made.def = "leather_cap";
    made.sockets = 1;
    return made;
}

Value places(std::initializer_list<int> slots) {
    Value list = Value::array();
    for (int slot : slots) list.push_back({{"loc", "inv"}, {"tab", 0}, {"slot", slot}});
    return list;
}

std::string type_of(const std::string& def) {
    if (def == "leather_cap") return "helmet";
    if (def == "small_backpack") return "container";
    return def == "health_potion" ? "consumable" : "";
}

TEST(CombineRulesTest, RefusalsLeaveTheBackpackAsItWas) {
    struct Case {
        const char* what;
        std::function<void(lw::BackpackItem& base, lw::BackpackItem& copy)> change;
        Value items;
        const char* reason;
    };
    const Case cases[] = {
        {"four places", {}, places({0, 1, 2, 3}), lw::CombineRules::INVALID_SELECTION},
        {"another tab", {}, Value::array({{{"loc", "inv"}, {"tab", 1}, {"slot", 0}}, places({1})[0], places({2})[0],
                                          places({3})[0], places({4})[0]}),
         lw::CombineRules::INVALID_SELECTION},
        {"the equipment", {}, Value::array({{{"loc", "equip"}, {"tab", 0}, {"slot", 0}}, places({1})[0],
                                            places({2})[0], places({3})[0], places({4})[0]}),
         lw::CombineRules::INVALID_SELECTION},
        {"a place twice", {}, places({0, 1, 2, 3, 3}), lw::CombineRules::DUPLICATE_PLACE},
        {"an empty place", {}, places({0, 1, 2, 3, 9}), lw::CombineRules::EMPTY_PLACE},
        {"a potion base", [](auto& b, auto&) { b.def = "health_potion"; }, places({0, 1, 2, 3, 4}), lw::CombineRules::INVALID_BASE},
        {"a container base", [](auto& b, auto&) { b.def = "small_backpack"; }, places({0, 1, 2, 3, 4}), lw::CombineRules::INVALID_BASE},
        {"a stacked base", [](auto& b, auto&) { b.count = 2; }, places({0, 1, 2, 3, 4}), lw::CombineRules::INVALID_BASE},
        {"a socketed base", [](auto& b, auto&) { b.socketed = {"ruby_shard"}; }, places({0, 1, 2, 3, 4}), lw::CombineRules::INVALID_BASE},
        {"another quality", [](auto&, auto& c) { c.quality = "rare"; }, places({0, 1, 2, 3, 4}), lw::CombineRules::NOT_IDENTICAL},
        {"other sockets", [](auto&, auto& c) { c.sockets = 2; }, places({0, 1, 2, 3, 4}), lw::CombineRules::NOT_IDENTICAL},
        {"a stacked copy", [](auto&, auto& c) { c.count = 2; }, places({0, 1, 2, 3, 4}), lw::CombineRules::NOT_IDENTICAL},
        {"a socketed copy", [](auto&, auto& c) { c.socketed = {"ruby_shard"}; }, places({0, 1, 2, 3, 4}), lw::CombineRules::NOT_IDENTICAL},
        {"the top grade", [](auto& b, auto& c) { b.quality = c.quality = "mythic"; }, places({0, 1, 2, 3, 4}),
         lw::CombineRules::MAX_QUALITY},
    };
    for (const Case& c : cases) {
        lw::BackpackItem base = cap(1), odd = cap(5);
        if (c.change) c.change(base, odd);
        // Slots 1 to 3 hold exact copies of the base, slot 4 the copy the case changed.
        lw::Backpack bag;
        ASSERT_TRUE(bag.put(0, base));
        for (int slot = 1; slot < 4; ++slot) {
            lw::BackpackItem copy = base;
            copy.iid = slot + 1;
            ASSERT_TRUE(bag.put(slot, copy));
        }
        ASSERT_TRUE(bag.put(4, odd));
        const lw::CombineRules::Outcome out = lw::CombineRules::combine(bag, c.items, type_of);
        EXPECT_FALSE(out.ok) << c.what;
        EXPECT_EQ(out.reason, c.reason) << c.what;
        EXPECT_EQ(bag.items().size(), 5u) << c.what;
        EXPECT_EQ(bag.at(0)->quality, base.quality) << c.what;
    }
    EXPECT_EQ(lw::CombineRules::next_grade("poor"), "common");
    EXPECT_EQ(lw::CombineRules::next_grade("legendary"), "mythic");
    EXPECT_FALSE(lw::CombineRules::next_grade("shiny"));
}

TEST_F(LocalWorldTest, FiveStarterCapsCombineIntoOneOfTheNextGrade) {
    auto player = bot();
    ASSERT_TRUE(player->sign_in("smith", "long enough 1", true));
    const std::int64_t id = player->create_character("Smith");
    ASSERT_TRUE(player->connect());
    const std::optional<Value> spawn = player->enter(id);
    ASSERT_TRUE(spawn);
    ASSERT_TRUE(player->wait_for("aoi_update"));
    const Value bag = val::get_object(val::get_object(val::get_object(val::get_object(*spawn, "player"), "inventory"), "inv"), "0");
    ASSERT_EQ(val::get_string(bag["2"], "def"), "leather_cap");
    const std::int64_t base_iid = val::get_int(bag["4"], "iid");

    // The potion as base is refused with a reason, and nothing changes.
    ASSERT_TRUE(player->send("combine_items", {{"items", places({0, 2, 3, 5, 6})}}));
    std::optional<Value> result = player->wait_for("combine_result");
    ASSERT_TRUE(result);
    EXPECT_FALSE(val::get_bool(*result, "ok"));
    EXPECT_EQ(val::get_string(*result, "reason"), "invalid_base");

    // A cap in the middle as base: the four others leave, the base rises one grade in its place.
    ASSERT_TRUE(player->send("combine_items", {{"items", places({4, 2, 3, 5, 6})}}));
    const std::optional<Value> update = player->wait_for("inventory_update");
    result = player->wait_for("combine_result");
    ASSERT_TRUE(update && result);
    EXPECT_TRUE(val::get_bool(*result, "ok"));
    EXPECT_EQ(val::get_string(*result, "quality"), "uncommon");
    int emptied = 0;
    for (const Value& change : val::get_array(*update, "inv")) {
        if (val::get_int(change, "slot") == 4) {
            EXPECT_EQ(val::get_int(change["item"], "iid"), base_iid) << "the base keeps its instance";
            EXPECT_EQ(val::get_string(change["item"], "quality"), "uncommon");
        } else {
            EXPECT_FALSE(change.contains("item"));
            ++emptied;
        }
    }
    EXPECT_EQ(emptied, 4);

    // The copies are gone: the same request finds empty places.
    ASSERT_TRUE(player->send("combine_items", {{"items", places({4, 2, 3, 5, 6})}}));
    result = player->wait_for("combine_result");
    ASSERT_TRUE(result);
    EXPECT_EQ(val::get_string(*result, "reason"), "empty_place");
}

}  // namespace
}  // namespace worldtest
