// The merchant's shop in the local world, a player on a real socket: the greeting offers
// the trade page, purchases and sales move gold and items (stacks topped up, the carried
// gold in the inventory update), and every refusal has its reason code.

#include <gtest/gtest.h>

#include "server/local_world.h"
#include "tests/server/local_world_fixture.h"
#include "tests/server/world_bot.h"
#include "tests/support/fixtures/temp_user_folder.h"

namespace {

using engine::Value;
using worldtest::WorldBot;
using worldtest::world_options;
namespace val = engine::val;

struct Answer {
    bool ok = false;
    std::string reason;
    std::int64_t gold = -1;
};

Answer ask(WorldBot& bot, const std::string& request, const Value& data) {
    if (!bot.send(request, data)) return {false, "<not sent>"};
    const std::optional<Value> result = bot.wait_for("npc_trade_result");
    if (!result) return {false, "<no answer>"};
    return {val::get_bool(*result, "ok"), val::get_string(*result, "reason"), val::get_int(*result, "gold", -1)};
}

// The backpack entry of a definition in an inventory update; null when the update does not carry it.
const Value* slot_with(const Value& update, const std::string& def) {
    for (const Value& entry : val::get_array(update, "inv"))
        if (val::get_string(val::get_object(entry, "item"), "def") == def) return &entry;
    return nullptr;
}

TEST(LocalWorldNpcShop, TheMerchantSellsAndBuysAndRefusesWithReasons) {
    const auto dir = testfixture::open_user_folder("local_world_npc_shop");
    lw::LocalWorld world(world_options(dir / "w.db", true));
    ASSERT_EQ(world.start(), std::nullopt);
    WorldBot player(world.auth_url(), world.game_ws());
    ASSERT_TRUE(player.sign_in("buyer", "long enough 1", true));
    const std::int64_t id = player.create_character("Buyer");
    ASSERT_TRUE(player.connect());
    const std::optional<Value> spawn = player.enter(id);
    ASSERT_TRUE(spawn);
    const Value& bag = val::get_object(val::get_object(val::get_object(val::get_object(*spawn, "player"), "inventory"), "inv"), "0");
    const std::int64_t potions = val::get_int(bag["0"], "iid");  // three health potions
    const std::int64_t sword = val::get_int(bag["8"], "iid");    // the merchant does not buy swords
    ASSERT_EQ(val::get_string(bag["8"], "def"), "iron_sword") << bag.dump();
    const auto first = player.wait_for("aoi_update");
    ASSERT_TRUE(first);
    std::int64_t merchant = 0, elder = 0;
    for (const Value& npc : val::get_array(*first, "npcs"))
        (val::get_string(npc, "npc_id") == "merchant" ? merchant : elder) = val::get_int(npc, "id");
    ASSERT_TRUE(merchant != 0 && elder != 0) << first->dump();

    // The greeting says which pages the merchant offers.
    ASSERT_TRUE(player.send("npc_talk_request", {{"npc_id", merchant}, {"topic_id", ""}}));
    const auto greeting = player.wait_for("npc_talk_response");
    ASSERT_TRUE(greeting);
    EXPECT_TRUE(val::get_bool(*greeting, "has_trade"));
    EXPECT_FALSE(val::get_bool(*greeting, "has_bank"));

    // A torch bought: 10 gold off, the new stack in the update with the gold.
    ASSERT_TRUE(player.send("npc_buy_request", {{"npc_id", merchant}, {"item_id", "torch"}, {"quantity", 1}}));
    const auto bought = player.wait_for("npc_trade_result");
    ASSERT_TRUE(bought);
    EXPECT_TRUE(val::get_bool(*bought, "ok")) << bought->dump();
    EXPECT_EQ(val::get_int(*bought, "gold"), 490);
    const auto update = player.wait_for("inventory_update");
    ASSERT_TRUE(update);
    EXPECT_EQ(val::get_int(*update, "gold"), 490);
    ASSERT_NE(slot_with(*update, "torch"), nullptr) << update->dump();

    // Two potions join the carried stack of three.
    ASSERT_TRUE(ask(player, "npc_buy_request", {{"npc_id", merchant}, {"item_id", "health_potion"}, {"quantity", 2}}).ok);
    const auto topped = player.wait_for("inventory_update");
    ASSERT_TRUE(topped);
    const Value* stack = slot_with(*topped, "health_potion");
    ASSERT_NE(stack, nullptr) << topped->dump();
    EXPECT_EQ(val::get_int(val::get_object(*stack, "item"), "count"), 5);
    EXPECT_EQ(val::get_int(val::get_object(*stack, "item"), "iid"), potions);

    // Selling the potions: 5 x 12 back.
    const Answer sold = ask(player, "npc_sell_request", {{"npc_id", merchant}, {"iid", potions}});
    EXPECT_TRUE(sold.ok) << sold.reason;
    EXPECT_EQ(sold.gold, 440 + 60);

    struct Case {
        const char* what;
        const char* request;
        Value data;
        const char* reason;
    };
    const Case cases[] = {
        {"a quantity of 0", "npc_buy_request", {{"npc_id", merchant}, {"item_id", "torch"}, {"quantity", 0}}, "invalid"},
        {"a quantity of 1000", "npc_buy_request", {{"npc_id", merchant}, {"item_id", "torch"}, {"quantity", 1000}}, "invalid"},
        {"more than the gold", "npc_buy_request", {{"npc_id", merchant}, {"item_id", "iron_sword"}, {"quantity", 3}}, "no_gold"},
        {"goods it does not sell", "npc_buy_request", {{"npc_id", merchant}, {"item_id", "war_axe"}, {"quantity", 1}}, "not_found"},
        {"torches past the free slots", "npc_buy_request", {{"npc_id", merchant}, {"item_id", "torch"}, {"quantity", 9}}, "inventory_full"},
        {"an NPC without a shop", "npc_trade_request", {{"npc_id", elder}}, "not_trading"},
        {"an unknown NPC", "npc_trade_request", {{"npc_id", 999999}}, "not_found"},
        {"an item it does not buy", "npc_sell_request", {{"npc_id", merchant}, {"iid", sword}}, "invalid"},
        {"an item already sold", "npc_sell_request", {{"npc_id", merchant}, {"iid", potions}}, "not_found"},
        {"no item", "npc_sell_request", {{"npc_id", merchant}, {"iid", 0}}, "not_found"},
    };
    for (const Case& c : cases) {
        const Answer answer = ask(player, c.request, c.data);
        EXPECT_FALSE(answer.ok) << c.what;
        EXPECT_EQ(answer.reason, c.reason) << c.what;
        EXPECT_EQ(answer.gold, 500) << c.what << ": nothing was paid";
    }

    // Selling all: the caps, rubies, arrows and both torches go; the sword, axe and shield stay.
    const Answer all = ask(player, "npc_sell_all_request", {{"npc_id", merchant}});
    EXPECT_TRUE(all.ok) << all.reason;
    EXPECT_EQ(all.gold, 500 + 5 * 20 + 2 * 35 + 50 * 1 + 2 * 4);
    EXPECT_EQ(ask(player, "npc_sell_all_request", {{"npc_id", merchant}}).reason, "not_found");
}

}  // namespace
