// Player stalls in the local world, two players on real sockets: a stall opens under a
// trimmed name and its keeper stands still, items of the backpack are listed with
// refusals for bad requests, another player browses and buys (item and gold change
// hands), a keeper's ware is made for its buyer, and closing tells the world.

#include <gtest/gtest.h>

#include "server/local_world.h"
#include "tests/server/local_world_fixture.h"
#include "tests/server/world_bot.h"
#include "tests/support/fixtures/temp_user_folder.h"

namespace {

using engine::Value;
using worldtest::cell_of;
using worldtest::WorldBot;
using worldtest::world_options;
namespace val = engine::val;

// The predicate does two jobs: it decides which update ends the wait and copies the matching entry
// into `own`, so the entry outlives the update it came from. The result of wait_for is ignored,
// because `own` stays empty exactly when no update within the 5000 ms held an accepted entry for
// `self`.
std::optional<Value> own_entry(WorldBot& bot, std::int64_t self, const std::function<bool(const Value&)>& accept) {
    std::optional<Value> own;
    bot.wait_for("aoi_update", 5000, [&](const Value& update) {
        for (const Value& p : val::get_array(update, "players"))
            if (val::get_int(p, "id") == self && accept(p)) {
                own = p;
                return true;
            }
        return false;
    });
    return own;
}

// Sends one shop request and takes the next shop_result as its answer, so an earlier request's
// result must be read before calling it. Both failure texts are in angle brackets; an EXPECT_EQ on
// the reason then shows whether the request never left or nobody replied.
std::string reason_of(WorldBot& bot, const std::string& request, const Value& data) {
    if (!bot.send(request, data)) return "<not sent>";
    const std::optional<Value> result = bot.wait_for("shop_result");
    return result ? val::get_string(*result, "reason") : "<no answer>";
}

TEST(LocalWorldStalls, APlayerOpensListsAndSellsToAnotherAndAKeeperSellsItsWares) {
    const auto dir = testfixture::open_user_folder("local_world_stalls");
    lw::LocalWorld world(world_options(dir / "w.db", true));
    ASSERT_EQ(world.start(), std::nullopt);
    WorldBot seller(world.auth_url(), world.game_ws());
    ASSERT_TRUE(seller.sign_in("seller", "long enough 1", true));
    const std::int64_t seller_id = seller.create_character("Seller");
    ASSERT_TRUE(seller.connect());
    const std::optional<Value> spawn = seller.enter(seller_id);
    ASSERT_TRUE(spawn);
    // The path player, inventory, inv, "0" leads to the first bag, whose slots are keyed by
    // strings. The reference points into `spawn`, which lives to the end of the test; the torch's
    // id is read from it much later.
    const Value& bag = val::get_object(val::get_object(val::get_object(val::get_object(*spawn, "player"), "inventory"), "inv"), "0");
    const std::int64_t potions = val::get_int(bag["0"], "iid");
    ASSERT_NE(potions, 0) << bag.dump();

    // Opened under the trimmed name: the own entry says so, then the empty snapshot follows.
    EXPECT_EQ(reason_of(seller, "shop_open", {{"name", "   "}}), "name_invalid");
    // Two ways to fail the name check: nothing left after trimming, and 25 characters. Both
    // requests leave the stall closed, otherwise the valid opening that follows would be answered
    // with already_open.
    EXPECT_EQ(reason_of(seller, "shop_open", {{"name", std::string(25, 'a')}}), "name_invalid");
    ASSERT_TRUE(seller.send("shop_open", {{"name", "  Herbs  "}}));
    const auto opened = own_entry(seller, seller_id, [](const Value& p) { return val::get_bool(val::get(p, "shop"), "open"); });
    ASSERT_TRUE(opened);
    EXPECT_EQ(val::get_string(val::get(*opened, "shop"), "name"), "Herbs");
    const auto first = seller.wait_for("shop_opened");
    ASSERT_TRUE(first);
    EXPECT_EQ(val::get_string(*first, "name"), "Herbs");
    // Eight slots means the valid indexes run from 0 to 7, which is why the refusals below use
    // slot 8 as the first one out of range.
    ASSERT_EQ(val::get_array(*first, "slots").size(), 8u);
    EXPECT_EQ(reason_of(seller, "shop_open", {{"name", "Again"}}), "already_open");

    // The keeper of an open stall takes no step.
    ASSERT_TRUE(seller.send("move", {{"direction", "E"}, {"seq", 1}}));
    // The step is still acknowledged under its seq; what shows the refusal is the position, which
    // must equal the spawn's.
    const auto still = seller.confirmation(seller_id, 1);
    ASSERT_TRUE(still);
    EXPECT_EQ(cell_of(val::get_object(*still, "position")), cell_of(val::get_object(*spawn, "position")));

    struct Refusal {
        Value request;
        const char* reason;
    };
    // Each row spoils one field of the listing that succeeds right after the loop (the potions'
    // iid, slot 2, a positive price), so the reason can only come from that field: a price of 0,
    // slot 8, or an iid the backpack does not hold.
    const Refusal refusals[] = {
        {{{"iid", potions}, {"slot", 2}, {"price", 0}}, "price_invalid"},
        {{{"iid", potions}, {"slot", 8}, {"price", 5}}, "slot_invalid"},
        {{{"iid", 987654}, {"slot", 2}, {"price", 5}}, "not_in_backpack"},
    };
    for (const Refusal& r : refusals) EXPECT_EQ(reason_of(seller, "shop_list_item", r.request), r.reason) << r.request.dump();
    // The price is for the whole stack: 40 gold for all 3 potions, not 40 each, as the purchase
    // below confirms when 40 gold moves and the stack keeps its iid. A successful listing is
    // answered with a fresh shop_opened snapshot.
    ASSERT_TRUE(seller.send("shop_list_item", {{"iid", potions}, {"slot", 2}, {"price", 40}}));
    const auto listed = seller.wait_for("shop_opened");
    ASSERT_TRUE(listed);
    const Value& slot2 = val::get_array(*listed, "slots")[2];
    EXPECT_EQ(val::get_string(slot2, "item_id"), "health_potion");
    EXPECT_EQ(val::get_int(slot2, "iid"), potions);
    EXPECT_EQ(val::get_int(slot2, "price"), 40);
    EXPECT_EQ(val::get_int(slot2, "count"), 3);
    // Slot 3 is free, so this refusal is about the item: one iid cannot stand in two slots at
    // once.
    EXPECT_EQ(reason_of(seller, "shop_list_item", {{"iid", potions}, {"slot", 3}, {"price", 5}}), "already_listed");
    EXPECT_EQ(reason_of(seller, "shop_unlist", {{"slot", 5}}), "slot_empty");
    EXPECT_EQ(reason_of(seller, "shop_buy", {{"owner_id", seller_id}, {"slot", 2}}), "own_stall");

    // Another player browses and buys: the stack and its id move, 40 gold goes across.
    WorldBot buyer(world.auth_url(), world.game_ws());
    ASSERT_TRUE(buyer.sign_in("buyer", "long enough 1", true));
    const std::int64_t buyer_id = buyer.create_character("Buyer");
    ASSERT_TRUE(buyer.connect());
    ASSERT_TRUE(buyer.enter(buyer_id));
    ASSERT_TRUE(buyer.send("shop_browse", {{"owner_id", seller_id}}));
    const auto view = buyer.wait_for("shop_view");
    ASSERT_TRUE(view);
    EXPECT_EQ(val::get_int(*view, "owner_id"), seller_id);
    EXPECT_EQ(val::get_string(val::get_array(*view, "slots")[2], "item_id"), "health_potion");
    ASSERT_TRUE(buyer.send("shop_buy", {{"owner_id", seller_id}, {"slot", 2}}));
    // The amounts trace back to 500 gold on each side: the buyer ends with 500 - 40 = 460 and the
    // seller with 500 + 40 = 540.
    const auto bought = buyer.wait_for("inventory_update");
    ASSERT_TRUE(bought);
    EXPECT_EQ(val::get_int(*bought, "gold"), 460);
    const Value& got = val::get_array(*bought, "inv")[0];
    EXPECT_EQ(val::get_string(val::get_object(got, "item"), "def"), "health_potion");
    EXPECT_EQ(val::get_int(val::get_object(got, "item"), "iid"), potions);
    // Reading the success answer here matters for what follows: left unread, it could be taken by
    // reason_of for the reply to the second purchase of the same slot.
    const auto ok = buyer.wait_for("shop_result");
    ASSERT_TRUE(ok);
    EXPECT_TRUE(val::get_bool(*ok, "ok"));
    const auto paid = seller.wait_for("inventory_update");
    ASSERT_TRUE(paid);
    EXPECT_EQ(val::get_int(*paid, "gold"), 540);
    EXPECT_FALSE(val::get_array(*paid, "inv")[0].contains("item")) << "the slot it left is empty";
    const auto after = seller.wait_for("shop_opened");
    ASSERT_TRUE(after);
    EXPECT_EQ(val::get_string(val::get_array(*after, "slots")[2], "item_id"), "");
    // A slot emptied by a sale answers "sold" in a stall that is still open, whereas slot 7 of the
    // keeper's stall further down answers "not_found".
    EXPECT_EQ(reason_of(buyer, "shop_buy", {{"owner_id", seller_id}, {"slot", 2}}), "sold");

    // A keeper's ware is a new item for the buyer. The keeper came into view with the buyer's
    // first update, which may have arrived while the buyer waited for the answers above.
    const auto keeper_in = [](const Value& u) {
        for (const Value& p : val::get_array(u, "players"))
            if (val::get_string(val::get(p, "shop"), "name") == "Hilda's Herbs") return true;
        return false;
    };
    // The updates already in the inbox are searched first and the earliest match kept; only if
    // none shows the keeper does the test wait for a new one. Waiting alone could time out, since
    // the keeper may not be announced again.
    std::optional<Value> update;
    for (const game::WireMessage& m : buyer.inbox)
        if (!update && m.type == "aoi_update" && keeper_in(m.data)) update = m.data;
    if (!update) update = buyer.wait_for("aoi_update", 5000, keeper_in);
    ASSERT_TRUE(update);
    std::int64_t keeper = 0;
    for (const Value& p : val::get_array(*update, "players"))
        if (val::get_string(val::get(p, "shop"), "name") == "Hilda's Herbs") keeper = val::get_int(p, "id");
    ASSERT_TRUE(buyer.send("shop_buy", {{"owner_id", keeper}, {"slot", 1}}));
    const auto torch = buyer.wait_for("inventory_update");
    ASSERT_TRUE(torch);
    // The torch costs 4, so 460 - 4 = 456. That remainder is the price asked for the seller's
    // torch below.
    EXPECT_EQ(val::get_int(*torch, "gold"), 456);
    // `inv[0]` is the first entry the update carries, not slot 0 of the bag: one purchase ago it
    // was the potions, now it is the torch.
    EXPECT_EQ(val::get_string(val::get_object(val::get_array(*torch, "inv")[0], "item"), "def"), "torch");
    ASSERT_TRUE(buyer.wait_for("shop_result"));
    EXPECT_EQ(reason_of(buyer, "shop_buy", {{"owner_id", keeper}, {"slot", 7}}), "not_found");

    // A price of all the buyer's gold leaves it 0, and the update says 0.
    const std::int64_t torch_iid = val::get_int(bag["1"], "iid");
    ASSERT_TRUE(seller.send("shop_list_item", {{"iid", torch_iid}, {"slot", 0}, {"price", 456}}));
    ASSERT_TRUE(seller.wait_for("shop_opened"));
    ASSERT_TRUE(buyer.send("shop_buy", {{"owner_id", seller_id}, {"slot", 0}}));
    const auto broke = buyer.wait_for("inventory_update");
    ASSERT_TRUE(broke);
    // The key is asserted before its value, so that an update which leaves gold out cannot pass
    // for one that states 0 (456 - 456).
    ASSERT_TRUE(broke->contains("gold")) << broke->dump();
    EXPECT_EQ(val::get_int(*broke, "gold"), 0);
    ASSERT_TRUE(buyer.wait_for("shop_result"));

    // Closing: the world update says so, and the stall is gone for browsers.
    ASSERT_TRUE(seller.send("shop_close"));
    // The entry must carry a shop whose open flag is false. An entry with no shop at all does not
    // count, so the closing has to be announced and not merely dropped from the update.
    ASSERT_TRUE(own_entry(seller, seller_id, [](const Value& p) {
        return p.contains("shop") && !val::get_bool(val::get(p, "shop"), "open");
    }));
    EXPECT_EQ(reason_of(buyer, "shop_browse", {{"owner_id", seller_id}}), "not_found");
    EXPECT_EQ(reason_of(seller, "shop_close", Value::object()), "not_open");
    // The world is stopped before its folder is given up, because w.db lies in that folder.
    world.stop();
    testfixture::close_user_folder(dir);
}

}  // namespace
