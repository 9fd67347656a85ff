// The banker and the carrier in the local world, a player on a real socket: gold goes into
// the vault, back out and into Lyra's vault, the vault stays across a restart, refusals
// carry their reasons; the carrier lists its places with fares, takes the player to the
// hosted map Olimp for the fare and back again.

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

// Finds the first NPC of a kind in an "aoi_update" and returns its numeric id. Inside the update
// "npc_id" is the kind, such as "banker", and "id" is the number; in the requests the tests send,
// "npc_id" carries that number instead. 0 stands for "not in this update", which the tests check
// before they use the id.
std::int64_t npc_named(const Value& update, const std::string& kind) {
    for (const Value& npc : val::get_array(update, "npcs"))
        if (val::get_string(npc, "npc_id") == kind) return val::get_int(npc, "id");
    return 0;
}

// Sends one bank request and waits for its result. A failed send or a missing answer becomes a
// value that holds only a reason in angle brackets, so callers need no optional and the dump in a
// failed check tells which of the two happened.
Value bank(WorldBot& bot, const std::string& request, const Value& data) {
    if (!bot.send(request, data)) return {{"reason", "<not sent>"}};
    return bot.wait_for("npc_bank_result").value_or(Value{{"reason", "<no answer>"}});
}

TEST(LocalWorldBankTravel, TheBankerKeepsTheVaultAndSendsGoldToLyra) {
    const auto dir = testfixture::open_user_folder("local_world_bank");
    // Declared outside the block because the second half enters the restarted world with the same
    // character.
    std::int64_t id = 0;
    {
        // The block bounds the first run: at its end the player goes first and then the world,
        // before a second world opens the same w.db.
        lw::LocalWorld world(world_options(dir / "w.db", true));
        ASSERT_EQ(world.start(), std::nullopt);
        WorldBot player(world.auth_url(), world.game_ws());
        ASSERT_TRUE(player.sign_in("saver", "long enough 1", true));
        id = player.create_character("Saver");
        ASSERT_TRUE(player.connect());
        ASSERT_TRUE(player.enter(id));
        const auto first = player.wait_for("aoi_update");
        ASSERT_TRUE(first);
        const std::int64_t banker = npc_named(*first, "banker"), merchant = npc_named(*first, "merchant");
        ASSERT_NE(banker, 0) << first->dump();

        ASSERT_TRUE(player.send("npc_talk_request", {{"npc_id", banker}, {"topic_id", ""}}));
        const auto greeting = player.wait_for("npc_talk_response");
        ASSERT_TRUE(greeting);
        EXPECT_TRUE(val::get_bool(*greeting, "has_bank"));

        // The starting point for all sums below: nothing in the vault, 500 carried.
        const Value opened = bank(player, "npc_bank_request", {{"npc_id", banker}});
        EXPECT_TRUE(val::get_bool(opened, "ok")) << opened.dump();
        EXPECT_EQ(val::get_string(opened, "op"), "open");
        EXPECT_EQ(val::get_int(opened, "bank"), 0);
        EXPECT_EQ(val::get_int(opened, "gold"), 500);

        // Vault 0 + 300 = 300, carried 500 - 300 = 200.
        const Value in = bank(player, "npc_bank_deposit", {{"npc_id", banker}, {"amount", 300}});
        EXPECT_TRUE(val::get_bool(in, "ok")) << in.dump();
        EXPECT_EQ(val::get_int(in, "bank"), 300);
        EXPECT_EQ(val::get_int(in, "gold"), 200);
        // Besides the bank's own answer, the new carried sum has to arrive as an ordinary
        // inventory update, with the same 200.
        const auto update = player.wait_for("inventory_update");
        ASSERT_TRUE(update);
        EXPECT_EQ(val::get_int(*update, "gold"), 200);

        // Vault 300 - 100 = 200, carried 200 + 100 = 300.
        const Value out = bank(player, "npc_bank_withdraw", {{"npc_id", banker}, {"amount", 100}});
        EXPECT_TRUE(val::get_bool(out, "ok")) << out.dump();
        EXPECT_EQ(val::get_int(out, "bank"), 200);
        EXPECT_EQ(val::get_int(out, "gold"), 300);

        // A transfer is paid from the carried gold and not from the vault: 300 - 40 = 260 carried,
        // while the vault stays at 200.
        const Value sent = bank(player, "npc_bank_transfer", {{"npc_id", banker}, {"to_name", "Lyra"}, {"amount", 40}});
        EXPECT_TRUE(val::get_bool(sent, "ok")) << sent.dump();
        EXPECT_EQ(val::get_string(sent, "op"), "transfer");
        EXPECT_EQ(val::get_int(sent, "gold"), 260);
        EXPECT_EQ(val::get_int(sent, "bank"), 200);

        // One refused request with the reason expected for it; the first field only names the row
        // in failure messages.
        struct Case {
            const char* what;
            const char* request;
            Value data;
            const char* reason;
        };
        // The rows build on the balances left above, 260 carried and 200 in the vault, so 261 and
        // 201 are each one coin too many. A change to the sums before this table has to be carried
        // into these rows. INT64_MIN has its own row because its negation doesn't fit in 64 bits,
        // so it can't be handled by simply flipping the sign.
        const Case cases[] = {
            {"more than carried", "npc_bank_deposit", {{"npc_id", banker}, {"amount", 261}}, "no_gold"},
            {"more than the vault", "npc_bank_withdraw", {{"npc_id", banker}, {"amount", 201}}, "no_bank_gold"},
            {"a sum of 0", "npc_bank_deposit", {{"npc_id", banker}, {"amount", 0}}, "invalid"},
            {"a negative sum", "npc_bank_withdraw", {{"npc_id", banker}, {"amount", -5}}, "invalid"},
            {"the lowest 64-bit sum", "npc_bank_withdraw", {{"npc_id", banker}, {"amount", INT64_MIN}}, "invalid"},
            {"nobody of that name", "npc_bank_transfer", {{"npc_id", banker}, {"to_name", "Nobody"}, {"amount", 5}}, "not_found"},
            {"oneself", "npc_bank_transfer", {{"npc_id", banker}, {"to_name", "Saver"}, {"amount", 5}}, "self"},
            {"a transfer past the carried gold", "npc_bank_transfer",
             {{"npc_id", banker}, {"to_name", "Lyra"}, {"amount", 999999}}, "no_gold"},
            {"an NPC without a bank", "npc_bank_deposit", {{"npc_id", merchant}, {"amount", 5}}, "not_banking"},
            {"an unknown NPC", "npc_bank_request", {{"npc_id", 999999}}, "not_found"},
        };
        // A refusal still reports both balances, so each row can prove that no gold moved. The
        // rows run one after another in the same world, so gold moved by one of them would also
        // show in those after it.
        for (const Case& c : cases) {
            const Value answer = bank(player, c.request, c.data);
            EXPECT_FALSE(val::get_bool(answer, "ok")) << c.what;
            EXPECT_EQ(val::get_string(answer, "reason"), c.reason) << c.what;
            EXPECT_EQ(val::get_int(answer, "gold"), 260) << c.what << ": nothing moved";
            EXPECT_EQ(val::get_int(answer, "bank"), 200) << c.what << ": nothing moved";
        }
    }
    // The vault is in the store: after a restart it holds what it held.
    lw::LocalWorld world(world_options(dir / "w.db", true));
    ASSERT_EQ(world.start(), std::nullopt);
    WorldBot player(world.auth_url(), world.game_ws());
    // The account was made in the first half, so the last argument is false here, where the first
    // sign-in passed true.
    ASSERT_TRUE(player.sign_in("saver", "long enough 1", false));
    ASSERT_TRUE(player.connect());
    ASSERT_TRUE(player.enter(id));
    const auto first = player.wait_for("aoi_update");
    ASSERT_TRUE(first);
    // The banker's id is read from this world's own update, not carried over from the run before.
    const Value again = bank(player, "npc_bank_request", {{"npc_id", npc_named(*first, "banker")}});
    // The vault's 200 and the carried 260 make 460: the 500 of the start less the 40 sent to Lyra.
    EXPECT_EQ(val::get_int(again, "bank"), 200) << again.dump();
    EXPECT_EQ(val::get_int(again, "gold"), 260);
}

TEST(LocalWorldBankTravel, TheCarrierTakesThePlayerToOlimpAndBack) {
    const auto dir = testfixture::open_user_folder("local_world_travel");
    lw::LocalWorld world(world_options(dir / "w.db", true));
    ASSERT_EQ(world.start(), std::nullopt);
    WorldBot player(world.auth_url(), world.game_ws());
    ASSERT_TRUE(player.sign_in("rider", "long enough 1", true));
    const std::int64_t id = player.create_character("Rider");
    ASSERT_TRUE(player.connect());
    ASSERT_TRUE(player.enter(id));
    const auto first = player.wait_for("aoi_update");
    ASSERT_TRUE(first);
    const std::int64_t carrier = npc_named(*first, "carrier"), banker = npc_named(*first, "banker");
    ASSERT_NE(carrier, 0) << first->dump();

    ASSERT_TRUE(player.send("npc_travel_request", {{"npc_id", carrier}}));
    const auto listed = player.wait_for("npc_travel_response");
    ASSERT_TRUE(listed);
    EXPECT_EQ(val::get_int(*listed, "npc_id"), carrier);
    EXPECT_EQ(val::get_int(*listed, "gold"), 500);
    EXPECT_TRUE(val::has(val::get(*listed, "origin"), "map_id"));
    // On this map the town's places of another map are not served; the square is where the player stands.
    std::map<std::string, Value> places;
    // Keyed by destination id so the checks don't depend on the order of the list. The size is
    // checked before the lookups, because operator[] adds an empty value for an id that wasn't
    // listed.
    for (const Value& d : val::get_array(*listed, "destinations")) places[val::get_string(d, "id")] = d;
    ASSERT_EQ(places.size(), 2u) << listed->dump();
    EXPECT_TRUE(val::get_bool(places["radezedore_square"], "is_current"));
    EXPECT_FALSE(val::get_bool(places["olimp"], "is_current"));
    EXPECT_EQ(val::get_int(places["olimp"], "price"), 50);
    EXPECT_EQ(val::get_string(places["olimp"], "label_key"), "TRAVEL_OLIMP");
    // Different map ids show that this trip changes the map and isn't just a move within one.
    EXPECT_NE(val::get_int(places["olimp"], "map_id"), val::get_int(places["radezedore_square"], "map_id"));

    // Gives the reason of a refused trip. An accepted trip and a missing answer both come back as
    // "<ok>", which equals none of the expected reasons, so either one fails the check.
    const auto refused = [&](const Value& data) {
        if (!player.send("npc_travel_to", data)) return std::string("<not sent>");
        const auto result = player.wait_for("npc_travel_result");
        return result && !val::get_bool(*result, "ok") ? val::get_string(*result, "reason") : std::string("<ok>");
    };
    EXPECT_EQ(refused({{"npc_id", carrier}, {"destination_id", "nowhere"}}), "not_found");
    // A real destination, but one of the other map: the last test of this file finds it in the
    // carrier's list there.
    EXPECT_EQ(refused({{"npc_id", carrier}, {"destination_id", "quelmark_fields"}}), "not_found");
    // The place is valid and the NPC exists, but the banker doesn't offer travel.
    EXPECT_EQ(refused({{"npc_id", banker}, {"destination_id", "olimp"}}), "not_found");
    // The place where the player already stands is listed, yet can't be travelled to, and the
    // reason differs from that of an unknown place.
    EXPECT_EQ(refused({{"npc_id", carrier}, {"destination_id", "radezedore_square"}}), "invalid");

    // To Olimp: the fare paid, the map changed, the carrier of Olimp beside the player.
    ASSERT_TRUE(player.send("npc_travel_to", {{"npc_id", carrier}, {"destination_id", "olimp"}}));
    const auto went = player.wait_for("npc_travel_result");
    ASSERT_TRUE(went);
    EXPECT_TRUE(val::get_bool(*went, "ok")) << went->dump();
    // 500 - 50 = 450, which also shows that the four refused trips cost nothing.
    const auto paid = player.wait_for("inventory_update");
    ASSERT_TRUE(paid);
    EXPECT_EQ(val::get_int(*paid, "gold"), 450);
    // The condition passes over updates that still show the old map.
    const auto arrived = player.wait_for("aoi_update", 5000, [](const Value& u) {
        return val::get_string(val::get(u, "map"), "name") == "olimp";
    });
    ASSERT_TRUE(arrived);
    std::int64_t far_carrier = npc_named(*arrived, "carrier_olimp");
    // The first update from Olimp need not list the carrier yet; in that case a later one must.
    if (far_carrier == 0) {
        const auto next = player.wait_for("aoi_update", 3000, [](const Value& u) { return npc_named(u, "carrier_olimp") != 0; });
        ASSERT_TRUE(next);
        far_carrier = npc_named(*next, "carrier_olimp");
    }
    ASSERT_TRUE(player.send("npc_talk_request", {{"npc_id", far_carrier}, {"topic_id", ""}}));
    const auto greeting = player.wait_for("npc_talk_response");
    ASSERT_TRUE(greeting);
    EXPECT_TRUE(val::get_bool(*greeting, "has_travel")) << greeting->dump();

    ASSERT_TRUE(player.send("npc_travel_request", {{"npc_id", far_carrier}}));
    const auto there = player.wait_for("npc_travel_response");
    ASSERT_TRUE(there);
    // Stays false when Olimp is missing from the list, so a missing entry fails the check just as
    // a wrong flag does.
    bool olimp_current = false;
    for (const Value& d : val::get_array(*there, "destinations"))
        if (val::get_string(d, "id") == "olimp") olimp_current = val::get_bool(d, "is_current");
    EXPECT_TRUE(olimp_current) << there->dump();

    // And back to the square for its fare.
    ASSERT_TRUE(player.send("npc_travel_to", {{"npc_id", far_carrier}, {"destination_id", "radezedore_square"}}));
    // The way back is asked of the carrier on Olimp, by the id found after the arrival.
    const auto back = player.wait_for("npc_travel_result");
    ASSERT_TRUE(back);
    EXPECT_TRUE(val::get_bool(*back, "ok")) << back->dump();
    const auto repaid = player.wait_for("inventory_update");
    ASSERT_TRUE(repaid);
    // 450 - 15 = 435: the way back has its own fare, not the 50 of the way out.
    EXPECT_EQ(val::get_int(*repaid, "gold"), 435) << "the fare of 15 paid";
    // The map is called "radezedore", while the destination on it has the id "radezedore_square".
    const auto home = player.wait_for("aoi_update", 5000, [](const Value& u) {
        return val::get_string(val::get(u, "map"), "name") == "radezedore";
    });
    ASSERT_TRUE(home);
}

}  // namespace

namespace {

TEST(LocalWorldBankTravel, OnTheMainMapTheCarrierServesTheTownsPlacesAndOlimp) {
    const auto dir = testfixture::open_user_folder("local_world_travel_main");
    lw::LocalWorld::Options options = world_options(dir / "w.db", true);
    // The map has to be set before the world is built from these options; the other tests here
    // keep the map that world_options gives.
    options.map = "quelmark-world";
    lw::LocalWorld world(options);
    ASSERT_EQ(world.start(), std::nullopt);
    WorldBot player(world.auth_url(), world.game_ws());
    ASSERT_TRUE(player.sign_in("walker", "long enough 1", true));
    const std::int64_t id = player.create_character("Walker");
    ASSERT_TRUE(player.connect());
    ASSERT_TRUE(player.enter(id));
    const auto first = player.wait_for("aoi_update");
    ASSERT_TRUE(first);
    const std::int64_t carrier = npc_named(*first, "carrier");
    ASSERT_NE(carrier, 0) << "the carrier stands by the spawn";
    ASSERT_NE(npc_named(*first, "banker"), 0) << "so does the banker";
    ASSERT_TRUE(player.send("npc_travel_request", {{"npc_id", carrier}}));
    const auto listed = player.wait_for("npc_travel_response");
    ASSERT_TRUE(listed);
    std::vector<std::string> ids;
    for (const Value& d : val::get_array(*listed, "destinations")) ids.push_back(val::get_string(d, "id"));
    // Comparing whole vectors checks the order too and allows no extra place: "radezedore_square",
    // offered on the other map, must not appear here.
    EXPECT_EQ(ids, (std::vector<std::string>{"quelmark_square", "quelmark_fields", "grey_hills", "olimp"})) << listed->dump();
}

}  // namespace
