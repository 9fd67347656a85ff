// Lyra trades with a player over the wire, on the manual clock: she answers an
// invitation a second later, offers her stock, confirms a second after the player did,
// changes one offered item on every third trade of a visit, and invites a player who
// stays within reach once.

#include <gtest/gtest.h>

#include "tests/server/manual_world_fixture.h"

namespace {

using engine::Value;
using worldtest::ManualWorldTest;
using worldtest::WorldBot;
namespace val = engine::val;

constexpr int QUIET_MS = 150;  // long enough for a message a tick sent to arrive

class CompanionTrade : public ManualWorldTest {
protected:
    void SetUp() override {
        ManualWorldTest::SetUp();
        const auto lyra = world->companion("Lyra");
        ASSERT_TRUE(lyra);
        lyra_id = lyra->first;
        player = std::make_unique<WorldBot>(world->auth_url(), world->game_ws());
        ASSERT_TRUE(player->sign_in("buyer", "long enough 1", true));
        id = player->create_character("Buyer");
        ASSERT_TRUE(player->connect());
        const auto spawned = player->enter(id);
        ASSERT_TRUE(spawned);
        potion_iid = val::get_int(
            val::get_object(val::get_object(val::get_object(val::get_object(val::get_object(*spawned, "player"), "inventory"),
                                                            "inv"),
                                            "0"),
                            "0"),
            "iid");
        ASSERT_TRUE(worldtest::pump_until([&] { return world->players_in_world() == 1; }));
        advance(100);
    }
    // Asks Lyra to trade; she has opened it a second later.
    void open_with_lyra() {
        ASSERT_TRUE(player->send("trade_request", {{"target_id", lyra_id}}));
        settle();
        advance(900);
        EXPECT_FALSE(player->wait_for("trade_opened", QUIET_MS)) << "she takes a second";
        advance(200);
        const auto opened = player->wait_for("trade_opened");
        ASSERT_TRUE(opened);
        EXPECT_EQ(val::get_int(*opened, "partner_id"), lyra_id);
        EXPECT_EQ(val::get_string(*opened, "partner_name"), "Lyra");
        advance(100);  // her offer comes with the next tick
    }
    // The world has handled what was sent before: requests are answered in order, and a
    // cancel with no open trade changes nothing.
    void settle() {
        ASSERT_TRUE(player->send("trade_cancel"));
        ASSERT_TRUE(player->wait_for("trade_result", 3000, [](const Value& r) {
            return val::get_string(r, "reason") == "not_trading";
        }));
    }
    static std::vector<std::string> defs(const Value& offer) {
        std::vector<std::string> out;
        for (const Value& slot : val::get_array(offer, "slots")) out.push_back(val::get_string(slot, "item_id"));
        return out;
    }
    // The player confirms and she answers a second later: with the trade completed, or with
    // the update that changed her offer instead.
    std::optional<Value> confirm_and_wait() {
        EXPECT_TRUE(player->send("trade_confirm"));
        EXPECT_TRUE(player->wait_for("trade_update")) << "the confirmation is shown";
        advance(900);
        EXPECT_FALSE(player->wait_for("trade_closed", QUIET_MS)) << "she confirms a second later";
        const std::size_t mark = player->inbox.size();
        advance(200);
        if (const auto closed = player->wait_for("trade_closed", 500)) {
            EXPECT_EQ(val::get_string(*closed, "reason"), "completed");
            return std::nullopt;
        }
        for (std::size_t i = mark; i < player->inbox.size(); ++i)
            if (player->inbox[i].type == "trade_update") return player->inbox[i].data;
        ADD_FAILURE() << "neither completed nor changed";
        return Value::object();
    }

    std::unique_ptr<WorldBot> player;
    std::int64_t id = 0, lyra_id = 0, potion_iid = 0;
};

TEST_F(CompanionTrade, SheAcceptsASecondLaterOffersHerStockAndConfirmsASecondAfterThePlayer) {
    open_with_lyra();
    const auto offered = player->wait_for("trade_update", 1000, [](const Value& u) {
        return !val::get_array(val::get_object(u, "theirs"), "slots").empty();
    });
    ASSERT_TRUE(offered);
    const Value& theirs = val::get_object(*offered, "theirs");
    EXPECT_EQ(defs(theirs), (std::vector<std::string>{"mana_potion", "silver_ring"}));
    EXPECT_EQ(val::get_int(theirs, "gold"), 40);

    ASSERT_TRUE(player->send("trade_offer_item", {{"iid", potion_iid}, {"slot", 0}}));
    ASSERT_TRUE(player->wait_for("trade_update"));
    ASSERT_FALSE(confirm_and_wait());
    // Both sides' stores follow: her stock in the player's backpack, the potions in hers.
    std::vector<std::string> mine;
    for (const lw::ItemRow& row : world->database().inventory(id)) mine.push_back(row.def);
    for (const char* def : {"mana_potion", "silver_ring"})
        EXPECT_NE(std::find(mine.begin(), mine.end(), def), mine.end()) << def;
    EXPECT_EQ(std::find(mine.begin(), mine.end(), "health_potion"), mine.end());
    EXPECT_EQ(world->database().gold(id), 540);
    bool she_has_potions = false;
    for (const lw::ItemRow& row : world->database().inventory(lyra_id)) she_has_potions |= row.def == "health_potion";
    EXPECT_TRUE(she_has_potions);
}

TEST_F(CompanionTrade, OnTheThirdTradeOfAVisitSheChangesOneItemAfterThePlayerConfirmedAndTheConfirmationIsWithdrawn) {
    const struct {
        int trade;
        bool changes;
    } trades[] = {{1, false}, {2, false}, {3, true}};
    for (const auto& t : trades) {
        open_with_lyra();
        ASSERT_TRUE(player->wait_for("trade_update", 1000));
        const std::optional<Value> changed = confirm_and_wait();
        ASSERT_EQ(changed.has_value(), t.changes) << "trade " << t.trade;
        if (!changed) continue;
        EXPECT_FALSE(val::get_bool(val::get_object(*changed, "mine"), "confirmed")) << "withdrawn";
        EXPECT_FALSE(val::get_bool(val::get_object(*changed, "theirs"), "confirmed"));
        EXPECT_EQ(defs(val::get_object(*changed, "theirs")),
                  (std::vector<std::string>{"mana_potion", "travel_boots"}));
        // Seen and confirmed again, the trade goes through.
        EXPECT_FALSE(confirm_and_wait());
    }
    bool boots = false;
    for (const lw::ItemRow& row : world->database().inventory(id)) boots |= row.def == "travel_boots";
    EXPECT_TRUE(boots);
}

TEST_F(CompanionTrade, SheInvitesAPlayerWhoStaysWithinReachOnceAfterThreeSeconds) {
    advance(2700);
    EXPECT_FALSE(player->wait_for("trade_invite", QUIET_MS));
    advance(400);
    const auto invite = player->wait_for("trade_invite");
    ASSERT_TRUE(invite);
    EXPECT_EQ(val::get_int(*invite, "from_id"), lyra_id);
    EXPECT_EQ(val::get_string(*invite, "from_name"), "Lyra");
    ASSERT_TRUE(player->send("trade_respond", {{"from_id", lyra_id}, {"accept", false}}));
    settle();
    advance(8000);
    EXPECT_FALSE(player->wait_for("trade_invite", QUIET_MS)) << "once";
}

TEST_F(CompanionTrade, HerInvitationAcceptedOpensTheTradeWithHerStock) {
    advance(3100);
    ASSERT_TRUE(player->wait_for("trade_invite"));
    ASSERT_TRUE(player->send("trade_respond", {{"from_id", lyra_id}, {"accept", true}}));
    const auto opened = player->wait_for("trade_opened");
    ASSERT_TRUE(opened);
    EXPECT_EQ(val::get_int(*opened, "partner_id"), lyra_id);
    advance(100);
    const auto offered = player->wait_for("trade_update", 1000, [](const Value& u) {
        return !val::get_array(val::get_object(u, "theirs"), "slots").empty();
    });
    ASSERT_TRUE(offered);
    EXPECT_EQ(defs(val::get_object(*offered, "theirs")).size(), 2u);
}

}  // namespace
