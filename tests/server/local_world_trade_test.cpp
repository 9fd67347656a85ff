// Trades between two players on real sockets: invitations and their refusals, both
// sides held still, offers shown mirrored to both with every change withdrawing the
// confirmations, the exchange of items and gold in the backpacks, and the ends of a
// trade (cancel, logout).

#include <gtest/gtest.h>

#include <functional>

#include "server/game/trades.h"
#include "tests/server/local_world_fixture.h"

namespace {

using engine::Value;
using worldtest::cell_of;
using worldtest::LocalWorldTest;
using worldtest::WorldBot;
namespace val = engine::val;

// One player as the tests see it: the socket client, the character id and the message received on
// entering. The spawn is a snapshot that later trades do not change, so iid_at tells what a slot
// held at entry, not what it holds now.
struct Trader {
    std::unique_ptr<WorldBot> bot;
    std::int64_t id = 0;
    Value spawn;
    // The iid in backpack slot `slot` at the spawn.
    [[nodiscard]] std::int64_t iid_at(int slot) const {
        const Value& bag = val::get_object(
            val::get_object(val::get_object(val::get_object(spawn, "player"), "inventory"), "inv"), "0");
        return val::get_int(val::get_object(bag, std::to_string(slot)), "iid");
    }
};

class LocalWorldTrade : public LocalWorldTest {
protected:
    // Signs in, creates a character and brings it into the world. The checks are EXPECT, since
    // gtest's ASSERT macros cannot be used in a function that returns a value; after a failure the
    // Trader still comes back, possibly with an empty spawn.
    Trader enter(const std::string& user, const std::string& name) {
        Trader t;
        t.bot = bot();
        EXPECT_TRUE(t.bot->sign_in(user, "long enough 1", true));
        t.id = t.bot->create_character(name);
        EXPECT_TRUE(t.bot->connect());
        const std::optional<Value> spawn = t.bot->enter(t.id);
        EXPECT_TRUE(spawn);
        if (spawn) t.spawn = *spawn;
        EXPECT_TRUE(t.bot->wait_for("aoi_update"));
        return t;
    }
    // `from` invites `to`, which accepts: both hear the trade open.
    static void open_trade(Trader& from, Trader& to) {
        // A failed ASSERT in this helper leaves the helper alone, and the calling test carries on
        // with its next line.
        ASSERT_TRUE(from.bot->send("trade_request", {{"target_id", to.id}}));
        const auto invite = to.bot->wait_for("trade_invite");
        ASSERT_TRUE(invite);
        EXPECT_EQ(val::get_int(*invite, "from_id"), from.id);
        ASSERT_TRUE(to.bot->send("trade_respond", {{"from_id", from.id}, {"accept", true}}));
        // Each side must be told the other's id, so a server that sent both the same partner_id
        // would fail for one of them.
        for (auto [side, partner] : {std::pair{&from, &to}, std::pair{&to, &from}}) {
            const auto opened = side->bot->wait_for("trade_opened");
            ASSERT_TRUE(opened);
            EXPECT_EQ(val::get_int(*opened, "partner_id"), partner->id);
        }
    }
    // Sends a request that should be turned down and returns the reason given. The bracketed texts
    // stand for a failed send or a missing trade_result, so a request that is silently accepted
    // shows up as a mismatch instead of passing.
    static std::string refusal(Trader& t, const std::string& request, const Value& data) {
        if (!t.bot->send(request, data)) return "<not sent>";
        const auto result = t.bot->wait_for("trade_result");
        return result ? val::get_string(*result, "reason") : "<no answer>";
    }
};

// Each axis is judged on its own: (3, 3) is near although its straight-line distance is about 4.2,
// while (4, 0) is too far. A different floor fails even on the same x and y.
TEST(TradeReach, PartnersTradeOnOneFloorWithinThreeCellsOnEitherAxis) {
    const struct {
        int dx, dy, dz;
        bool near;
    } cases[] = {{0, 0, 0, true}, {3, 3, 0, true}, {-3, 2, 0, true}, {4, 0, 0, false}, {0, -4, 0, false}, {0, 0, 1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(lw::Trades::within_reach(10, 10, 0, 10 + c.dx, 10 + c.dy, c.dz), c.near) << c.dx << "," << c.dy << "," << c.dz;
}

TEST_F(LocalWorldTrade, InvitationsAreRefusedForNobodyAndForTheBusyAndADeclineTellsTheInviter) {
    Trader ann = enter("ann", "Ann"), ben = enter("ben", "Ben"), cid = enter("cid", "Cid");
    const struct {
        std::int64_t target;
        const char* reason;
    } nobody[] = {{ann.id, "not_found"}, {0, "not_found"}, {987654, "not_found"}};
    // Inviting oneself, id 0 and an id no player here has all get the same answer.
    for (const auto& r : nobody) EXPECT_EQ(refusal(ann, "trade_request", {{"target_id", r.target}}), r.reason) << r.target;
    // Ben has not been invited yet, so accepting must fail; the same request is repeated below
    // after he has declined a real invitation.
    EXPECT_EQ(refusal(ben, "trade_respond", {{"from_id", ann.id}, {"accept", true}}), "not_invited");

    ASSERT_TRUE(ann.bot->send("trade_request", {{"target_id", ben.id}}));
    ASSERT_TRUE(ben.bot->wait_for("trade_invite"));
    ASSERT_TRUE(ben.bot->send("trade_respond", {{"from_id", ann.id}, {"accept", false}}));
    const auto declined = ann.bot->wait_for("trade_result");
    ASSERT_TRUE(declined);
    EXPECT_EQ(val::get_string(*declined, "reason"), "declined");
    EXPECT_EQ(refusal(ben, "trade_respond", {{"from_id", ann.id}, {"accept", true}}), "not_invited") << "answered once";

    // A decline does not bar a fresh invitation between the same two. With this trade open, busy
    // is checked both ways: for a target who is trading and for an inviter who is.
    open_trade(ann, ben);
    EXPECT_EQ(refusal(cid, "trade_request", {{"target_id", ann.id}}), "busy");
    EXPECT_EQ(refusal(ann, "trade_request", {{"target_id", cid.id}}), "busy");
}

TEST_F(LocalWorldTrade, BothSidesStandStillSeeTheOffersMirroredAndExchangeWhatTheyConfirmed) {
    Trader ann = enter("ann", "Ann"), ben = enter("ben", "Ben");
    open_trade(ann, ben);
    const std::int64_t potions = ann.iid_at(0), cap = ben.iid_at(2);
    ASSERT_NE(potions, 0);
    ASSERT_NE(cap, 0);

    // Held where they stand.
    ASSERT_TRUE(ann.bot->send("move", {{"direction", "E"}, {"seq", 1}}));
    // A held move is still confirmed under its seq, but with the spawn position, so the client
    // learns that it did not move.
    const auto still = ann.bot->confirmation(ann.id, 1);
    ASSERT_TRUE(still);
    EXPECT_EQ(cell_of(val::get_object(*still, "position")), cell_of(val::get_object(ann.spawn, "position")));

    // The limits are probed from just outside: slot 12 fails where 11 is accepted below, and 501
    // is one more than the 500 gold Ann carries. The cap is a real item, but it lies in Ben's
    // backpack.
    const struct {
        const char* request;
        Value data;
        const char* reason;
    } refused[] = {
        {"trade_offer_item", {{"iid", potions}, {"slot", 12}}, "slot_invalid"},
        {"trade_offer_item", {{"iid", potions}, {"slot", -1}}, "slot_invalid"},
        {"trade_offer_item", {{"iid", cap}, {"slot", 0}}, "not_in_backpack"},
        {"trade_remove_item", {{"slot", 3}}, "slot_empty"},
        {"trade_set_gold", {{"amount", 501}}, "no_gold"},
        {"trade_set_gold", {{"amount", -5}}, "gold_invalid"},
    };
    for (const auto& r : refused) EXPECT_EQ(refusal(ann, r.request, r.data), r.reason) << r.request << r.data.dump();

    // Each change reaches both sides, mirrored.
    ASSERT_TRUE(ann.bot->send("trade_offer_item", {{"iid", potions}, {"slot", 11}}));
    // The same offer appears under "mine" for Ann and "theirs" for Ben. A single entry also shows
    // that the refused requests above left nothing on the table. The top-level gold is what the
    // receiver carries, still 500 for each.
    for (auto [side, key] : {std::pair{&ann, "mine"}, std::pair{&ben, "theirs"}}) {
        const auto update = side->bot->wait_for("trade_update");
        ASSERT_TRUE(update);
        const Value& offered = val::get_array(val::get_object(*update, key), "slots");
        ASSERT_EQ(offered.size(), 1u);
        EXPECT_EQ(val::get_int(offered[0], "slot"), 11);
        EXPECT_EQ(val::get_string(offered[0], "item_id"), "health_potion");
        EXPECT_EQ(val::get_int(offered[0], "count"), 3);
        EXPECT_EQ(val::get_int(*update, "gold"), 500);
    }
    // An item already on the table is refused for a second slot, not moved there.
    EXPECT_EQ(refusal(ann, "trade_offer_item", {{"iid", potions}, {"slot", 4}}), "already_offered");
    ASSERT_TRUE(ben.bot->send("trade_offer_item", {{"iid", cap}, {"slot", 0}}));
    // Both sides take this update now, so that the next trade_update they wait for is the one
    // caused by the confirmation.
    ASSERT_TRUE(ann.bot->wait_for("trade_update") && ben.bot->wait_for("trade_update"));

    // A confirmation is withdrawn by the partner's change.
    ASSERT_TRUE(ann.bot->send("trade_confirm"));
    auto seen = ben.bot->wait_for("trade_update");
    ASSERT_TRUE(seen && ann.bot->wait_for("trade_update"));
    EXPECT_TRUE(val::get_bool(val::get_object(*seen, "theirs"), "confirmed"));
    // Ben changes his own offer, yet it is Ann's confirmation that must fall: she agreed to a
    // trade without the 120 gold.
    ASSERT_TRUE(ben.bot->send("trade_set_gold", {{"amount", 120}}));
    seen = ann.bot->wait_for("trade_update");
    ASSERT_TRUE(seen && ben.bot->wait_for("trade_update"));
    EXPECT_FALSE(val::get_bool(val::get_object(*seen, "mine"), "confirmed"));
    EXPECT_EQ(val::get_int(val::get_object(*seen, "theirs"), "gold"), 120);

    // Ann has to confirm again, as her first confirmation no longer counts. Ben's confirmation
    // then completes the pair and sets off the exchange, so inventory_update is awaited next.
    ASSERT_TRUE(ann.bot->send("trade_confirm"));
    ASSERT_TRUE(ben.bot->wait_for("trade_update") && ann.bot->wait_for("trade_update"));
    ASSERT_TRUE(ben.bot->send("trade_confirm"));
    // Items keep their ids across; gold goes both ways in one sum.
    const struct {
        Trader* side;
        std::int64_t gets;
        const char* def;
        std::int64_t gold;
    } exchanged[] = {{&ann, cap, "leather_cap", 620}, {&ben, potions, "health_potion", 380}};
    // Ann ends with 500 + 120 = 620 gold and Ben with 500 - 120 = 380. Each side must hear its new
    // inventory and then the close.
    for (const auto& e : exchanged) {
        const auto update = e.side->bot->wait_for("inventory_update");
        ASSERT_TRUE(update);
        EXPECT_EQ(val::get_int(*update, "gold"), e.gold);
        bool got = false;
        // Looks through all the changes for the received item, so the test depends neither on the
        // slot it lands in nor on the order of the list.
        for (const Value& change : val::get_array(*update, "inv"))
            got = got || (val::get_int(val::get(change, "item"), "iid") == e.gets &&
                          val::get_string(val::get(change, "item"), "def") == e.def);
        EXPECT_TRUE(got) << update->dump();
        const auto closed = e.side->bot->wait_for("trade_closed");
        ASSERT_TRUE(closed);
        EXPECT_EQ(val::get_string(*closed, "reason"), "completed");
    }
    // Let go again.
    ASSERT_TRUE(ann.bot->send("move", {{"direction", "E"}, {"seq", 2}}));
    ASSERT_TRUE(ann.bot->confirmation(ann.id, 2));
    // The completed trade is gone for Ann, so a late confirmation finds nothing to act on.
    EXPECT_EQ(refusal(ann, "trade_confirm", Value::object()), "not_trading");
}

TEST_F(LocalWorldTrade, ACancelBeingCarriedApartOrALogoutEndsTheTradeForBothSides) {
    Trader ann = enter("ann", "Ann"), ben = enter("ben", "Ben");
    // The order matters: a cancel leaves both where they stand, so the next trade can open, while
    // the dashes put them out of reach and must come last.
    const struct {
        const char* how;
        std::function<void()> end;
        const char* reason;
    } ends[] = {
        {"a cancel", [&] { ASSERT_TRUE(ben.bot->send("trade_cancel")); }, "cancelled"},
        // Held, they cannot walk; a dash each way still carries them four cells apart.
        {"dashes apart",
         [&] {
             // Each turns first, so that the two dashes lead in opposite directions. Four cells is
             // one more than the reach of three.
             ASSERT_TRUE(ann.bot->send("turn", {{"direction", "E"}}));
             ASSERT_TRUE(ben.bot->send("turn", {{"direction", "W"}}));
             ASSERT_TRUE(ann.bot->send("use_skill", {{"skill_id", "dash"}}));
             ASSERT_TRUE(ben.bot->send("use_skill", {{"skill_id", "dash"}}));
         },
         "too_far"},
    };
    for (const auto& e : ends) {
        open_trade(ann, ben);
        e.end();
        // Both sides get the same reason, including the one who cancelled.
        for (Trader* side : {&ann, &ben}) {
            const auto closed = side->bot->wait_for("trade_closed");
            ASSERT_TRUE(closed) << e.how;
            EXPECT_EQ(val::get_string(*closed, "reason"), e.reason) << e.how;
        }
        if (std::string(e.reason) == "too_far") {
            EXPECT_EQ(refusal(ann, "trade_request", {{"target_id", ben.id}}), "too_far") << "nor can they start one";
        }
    }
    // A logout: a newcomer on the spawn cell is within reach of Ann, two cells along.
    Trader cid = enter("cid", "Cid");
    open_trade(ann, cid);
    // Destroying the client is what ends Cid's session here. His Trader has no bot from now on, so
    // the close can be checked on Ann's side alone.
    cid.bot.reset();
    const auto left = ann.bot->wait_for("trade_closed");
    ASSERT_TRUE(left);
    EXPECT_EQ(val::get_string(*left, "reason"), "partner_left");
}

}  // namespace
