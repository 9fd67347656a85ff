// The premium ledger decides every purchase itself: the offer as it stands, the price the
// player was shown, the balance and what is owned. Then the same over the local world's
// account routes, with the ledger kept in its store, and the looks an account may wear.

#include <gtest/gtest.h>

#include "server/game/premium_ledger.h"
#include "tests/server/local_world_fixture.h"

namespace {

using engine::Value;
namespace val = engine::val;
using lw::PremiumLedger;

// Both ledger tests are built on these numbers. Offer 1 sells 30 days for 250 coins, the noble
// outfit costs 400, and an account made by opened() starts with 1000. The case table repeats the
// prices in its bodies and balances, so a price changed here has to be changed there too.
const Value SHOP = {{"starter_coins", 1000},
                    {"premium_offers", Value::array({{{"id", 1}, {"premium_days", 30}, {"price_coins", 250}}})},
                    {"outfit_offers", Value::array({{{"outfit", "noble"}, {"price_coins", 400}}})}};
// The ledger is handed the moment of each purchase in seconds, so the sums on time left are exact
// and come out the same on every run.
constexpr std::int64_t NOW = 1'800'000'000;

// One row is one purchase on a new account. `outfit` chooses buy_outfit over buy_premium, `coins`
// and `owns_noble` set the account up, and the last two fields say what must hold afterwards. In a
// refused row `coins_after` equals `coins`, because a refusal takes nothing.
struct PurchaseCase {
    const char* name;
    bool outfit;
    Value body;
    std::int64_t coins;
    bool owns_noble;
    const char* error;  // "" when it is made
    std::int64_t coins_after;
};

TEST(PremiumLedgerTest, PurchasesAreCheckedAgainstOfferPriceBalanceAndOwnership) {
    // The rows sit on the edges of each rule: 250 coins buy the offer of 250 and leave 0, while
    // 249 are refused and stay 249. The text "250" is not converted to a number but counts as a
    // changed offer. A missing offer id is answered like an unknown one, yet a missing outfit name
    // is a bad request.
    const PurchaseCase cases[] = {
        {"premium bought", false, {{"offer_id", 1}, {"price_coins", 250}}, 1000, false, "", 750},
        {"exact balance", false, {{"offer_id", 1}, {"price_coins", 250}}, 250, false, "", 0},
        {"premium short", false, {{"offer_id", 1}, {"price_coins", 250}}, 249, false, "insufficient_coins", 249},
        {"shown a lower price", false, {{"offer_id", 1}, {"price_coins", 1}}, 1000, false, "offer_changed", 1000},
        {"price as text", false, {{"offer_id", 1}, {"price_coins", "250"}}, 1000, false, "offer_changed", 1000},
        {"unknown offer", false, {{"offer_id", 9}, {"price_coins", 250}}, 1000, false, "offer_not_found", 1000},
        {"no offer id", false, {{"price_coins", 250}}, 1000, false, "offer_not_found", 1000},
        {"outfit bought", true, {{"outfit", "noble"}, {"price_coins", 400}}, 1000, false, "", 600},
        {"outfit owned", true, {{"outfit", "noble"}, {"price_coins", 400}}, 1000, true, "already_owned", 1000},
        {"outfit short", true, {{"outfit", "noble"}, {"price_coins", 400}}, 399, false, "insufficient_coins", 399},
        {"outfit repriced", true, {{"outfit", "noble"}, {"price_coins", 0}}, 1000, false, "offer_changed", 1000},
        {"outfit not sold", true, {{"outfit", "Knight"}, {"price_coins", 0}}, 1000, false, "offer_not_found", 1000},
        {"no outfit named", true, {{"price_coins", 400}}, 1000, false, "bad_request", 1000},
    };
    // One ledger serves every row. It is const and the account is passed in, so no row can leave
    // coins or ownership behind for the next.
    const PremiumLedger ledger(SHOP);
    for (const PurchaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        PremiumLedger::Account a;
        a.coins = c.coins;
        // The owned row has enough coins and the right price, which leaves ownership as the one
        // reason to refuse it.
        if (c.owns_noble) a.owned = {"noble"};
        const auto outcome = c.outfit ? ledger.buy_outfit(a, c.body, NOW) : ledger.buy_premium(a, c.body, NOW);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(a.coins, c.coins_after);
        // The account is default constructed and not made by opened(), so it has no grant entry: a
        // purchase made leaves exactly one entry, a refusal none.
        EXPECT_EQ(a.history.size(), outcome.error.empty() ? 1u : 0u) << "only a purchase made is written";
        if (outcome.error.empty()) {
            // The entry keeps the balance after the purchase: for the first row it must say 750,
            // the same as the account itself.
            EXPECT_EQ(val::get_int(a.history.at(0), "coins_after"), c.coins_after);
        }
        // Comparing the two booleans checks both directions: a refusal with status 200 fails, and
        // so does a purchase made with another status.
        EXPECT_EQ(outcome.status == 200, outcome.error.empty()) << "a refusal is never answered as a success";
    }
}

TEST(PremiumLedgerTest, TimeIsAddedAfterWhatIsLeftAndHistoryIsNewestFirstAndCapped) {
    const PremiumLedger ledger(SHOP);
    // Here the account comes from opened(), which gives the starting coins and writes them down as
    // a grant. The checks on it are fatal because the sums below build on them.
    PremiumLedger::Account a = ledger.opened(NOW);
    ASSERT_EQ(a.coins, 1000);
    ASSERT_EQ(val::get_string(a.history.at(0), "kind"), "grant");
    const Value body = {{"offer_id", 1}, {"price_coins", 250}};
    ASSERT_TRUE(ledger.buy_premium(a, body, NOW).error.empty());
    // The second purchase comes ten seconds later, while the first 30 days are still running.
    ASSERT_TRUE(ledger.buy_premium(a, body, NOW + 10).error.empty());
    // The first purchase lasts until NOW + 30 days and the second moves that to NOW + 60 days, so
    // 60 days less 10 seconds are left at NOW + 10. If the second were counted from its own
    // moment, just 30 days would be left.
    EXPECT_EQ(val::get_int(PremiumLedger::balance(a, NOW + 10), "premium_seconds_left"), 60 * PremiumLedger::DAY_S - 10);
    // By now premium ended a day ago. The time left stops at zero and does not go negative.
    EXPECT_EQ(val::get_int(PremiumLedger::balance(a, NOW + 61 * PremiumLedger::DAY_S), "premium_seconds_left"), 0);
    EXPECT_EQ(val::get_int(a.history.at(0), "created_at"), NOW + 10);
    EXPECT_EQ(val::get_int(a.history.at(0), "coins_delta"), -250);

    // What is stored reads back the same.
    PremiumLedger::Account back;
    ASSERT_TRUE(PremiumLedger::parse(PremiumLedger::stored(a), back));
    EXPECT_EQ(back.coins, a.coins);
    EXPECT_EQ(back.premium_until, a.premium_until);
    EXPECT_EQ(back.history, a.history);
    EXPECT_FALSE(PremiumLedger::parse("not a ledger", back));

    // After two purchases 500 coins are left, enough for two more. The 250 purchases below cost
    // 62,500 together, so the balance is raised to keep a shortage from ending the loop early.
    a.coins = 1'000'000;
    // Each purchase gets its own second, from NOW + 100 to NOW + 349, so the entry at the front
    // can be told from the others.
    for (int i = 0; i < 250; ++i) ASSERT_TRUE(ledger.buy_premium(a, body, NOW + 100 + i).error.empty());
    // By now 253 entries have been written: the grant, the first two purchases and these 250. The
    // history must have been cut to the cap.
    EXPECT_EQ(a.history.size(), PremiumLedger::MAX_HISTORY);
    // The newest entry survives the cut, so entries are dropped from the old end.
    EXPECT_EQ(val::get_int(a.history.at(0), "created_at"), NOW + 349);
}

using worldtest::LocalWorldTest;

TEST_F(LocalWorldTest, PremiumRoutesSellFromTheAccountsStoredLedger) {
    const auto port = worldtest::port_of(world->auth_url());
    using worldtest::http_call;
    namespace http = worldtest::http;
    ASSERT_EQ(http_call(port, http::verb::post, "/auth/register",
                        {{"username", "buyer"}, {"email", "b@example.org"}, {"password", "long enough 1"}}).status, 201);
    const auto login = http_call(port, http::verb::post, "/auth/login", {{"username", "buyer"}, {"password", "long enough 1"}});
    ASSERT_EQ(login.status, 200);
    const std::string access = val::get_string(login.body, "access_token");

    const auto status = http_call(port, http::verb::get, "/auth/premium", nullptr, access);
    ASSERT_EQ(status.status, 200);
    EXPECT_EQ(val::get_int(status.body, "coins"), 1000);
    EXPECT_EQ(val::get_int(status.body, "premium_seconds_left"), 0);
    // The offer is taken from the server's answer, so this purchase does not depend on what the
    // world charges for it, as long as 1000 coins cover it and the outfit.
    const Value offer = val::get_array(status.body, "premium_offers").at(0);
    const Value bought = http_call(port, http::verb::post, "/auth/premium/purchase",
                                   {{"offer_id", offer["id"]}, {"price_coins", offer["price_coins"]}}, access).body;
    EXPECT_EQ(val::get_int(bought, "coins"), 1000 - val::get_int(offer, "price_coins"));
    EXPECT_GT(val::get_int(bought, "premium_seconds_left"), 0);

    // The world sells this outfit as "Noble" with a capital, unlike the test shop above. Its price
    // is written out here, so the test has to follow if the world's price changes.
    const auto outfit = http_call(port, http::verb::post, "/auth/premium/outfits/purchase",
                                  {{"outfit", "Noble"}, {"price_coins", 400}}, access);
    EXPECT_EQ(outfit.status, 200);
    const auto again = http_call(port, http::verb::post, "/auth/premium/outfits/purchase",
                                 {{"outfit", "Noble"}, {"price_coins", 400}}, access);
    EXPECT_EQ(val::get_string(again.body, "error"), "already_owned");
    const auto cheap = http_call(port, http::verb::post, "/auth/premium/purchase",
                                 {{"offer_id", offer["id"]}, {"price_coins", 0}}, access);
    EXPECT_EQ(val::get_string(cheap.body, "error"), "offer_changed");

    const auto after = http_call(port, http::verb::get, "/auth/premium", nullptr, access).body;
    // The price of the offer and 400 for one outfit are gone. The repeated and the underpaid
    // purchase took nothing.
    EXPECT_EQ(val::get_int(after, "coins"), 1000 - val::get_int(offer, "price_coins") - 400);
    EXPECT_EQ(val::get_array(after, "owned_outfits"), Value::array({"Noble"}));
    const Value entries = val::get_array(http_call(port, http::verb::get, "/auth/premium/history", nullptr, access).body,
                                         "entries");
    ASSERT_EQ(entries.size(), 3u) << "the grant and the two purchases made";
    EXPECT_EQ(val::get_string(entries.at(0), "outfit"), "Noble");
    EXPECT_EQ(val::get_string(entries.at(2), "kind"), "grant");
    // http_call leaves out the Authorization header when the token is empty, so this is a request
    // from nobody.
    EXPECT_EQ(http_call(port, http::verb::get, "/auth/premium", nullptr, "").status, 401);
}

TEST_F(LocalWorldTest, ANewLookReachesEveryViewerAndIsStoredWithTheCharacter) {
    auto wearer = bot(), viewer = bot();
    ASSERT_TRUE(wearer->sign_in("wearer", "long enough 1", true));
    ASSERT_TRUE(viewer->sign_in("viewer", "long enough 2", true));
    const std::int64_t wearer_id = wearer->create_character("Wearer");
    const std::int64_t viewer_id = viewer->create_character("Viewer");
    ASSERT_TRUE(wearer->connect() && viewer->connect());
    ASSERT_TRUE(wearer->enter(wearer_id));
    // wait_for moves the bot's reading mark past the message it returns, and what came before that
    // is not looked at again. The waits must therefore follow the order in which the server
    // answers.
    const auto access = wearer->wait_for("outfit_access");
    ASSERT_TRUE(access) << "the account learns what it may not wear on entering";
    EXPECT_EQ(val::get_array(*access, "denied"), Value::array({"Noble_Male", "Noble_Female", "Royal_Male", "Royal_Female"}))
        << "the premium outfits of the catalog, none owned";
    ASSERT_TRUE(viewer->enter(viewer_id));
    ASSERT_TRUE(wearer->wait_for("aoi_update") && viewer->wait_for("aoi_update"));

    // This outfit is not in the catalog at all, which has its own error code, apart from the one
    // for a premium outfit the account does not own.
    ASSERT_TRUE(wearer->send("set_outfit", {{"outfit_id", "Nobody_Male"}, {"head", "#000000"}, {"body", "#000000"},
                                            {"legs", "#000000"}, {"feet", "#000000"}}));
    const auto refused = wearer->wait_for("error");
    ASSERT_TRUE(refused);
    EXPECT_EQ(val::get_string(*refused, "code"), "UNKNOWN_OUTFIT");

    const Value look = {{"outfit_id", "Mage_Male"}, {"head", "#000000"}, {"body", "#ff8800"},
                        {"legs", "#00ff00"}, {"feet", "#0000ff"}};
    ASSERT_TRUE(wearer->send("set_outfit", look));
    bool seen = false;
    // The lambda is asked about each aoi_update until it returns true, so updates sent before the
    // change are passed over. The result of wait_for is ignored because `seen` carries the answer
    // and is checked below.
    viewer->wait_for("aoi_update", 5000, [&](const Value& update) {
        for (const Value& p : val::get_array(update, "players"))
            if (val::get_int(p, "id") == wearer_id && val::get_string(val::get(p, "outfit"), "outfit_id") == "Mage_Male") {
                EXPECT_EQ(val::get_string(val::get(p, "outfit"), "head"), "#000000") << "black is sent as black";
                seen = true;
            }
        return seen;
    });
    EXPECT_TRUE(seen);
    // A premium outfit is refused until the account buys its family; then it leaves `denied`.
    const Value noble = {{"outfit_id", "Noble_Male"}, {"head", "#000000"}, {"body", "#ff8800"},
                         {"legs", "#00ff00"}, {"feet", "#0000ff"}};
    ASSERT_TRUE(wearer->send("set_outfit", noble));
    const auto denied = wearer->wait_for("error");
    ASSERT_TRUE(denied);
    EXPECT_EQ(val::get_string(*denied, "code"), "OUTFIT_DENIED");
    const auto port = worldtest::port_of(world->auth_url());
    // The purchase goes over HTTP with the wearer's token, not through the game socket. The
    // session then asks for its list anew with refresh_outfit_access.
    ASSERT_EQ(worldtest::http_call(port, worldtest::http::verb::post, "/auth/premium/outfits/purchase",
                                   {{"outfit", "Noble"}, {"price_coins", 400}}, wearer->token).status, 200);
    ASSERT_TRUE(wearer->send("refresh_outfit_access"));
    const auto refreshed = wearer->wait_for("outfit_access");
    ASSERT_TRUE(refreshed);
    // Buying the one name "Noble" frees both Noble_Male and Noble_Female.
    EXPECT_EQ(val::get_array(*refreshed, "denied"), Value::array({"Royal_Male", "Royal_Female"}));
    ASSERT_TRUE(wearer->send("set_outfit", noble));
    bool dressed = false;
    viewer->wait_for("aoi_update", 5000, [&](const Value& update) {
        for (const Value& p : val::get_array(update, "players"))
            dressed = dressed || (val::get_int(p, "id") == wearer_id &&
                                  val::get_string(val::get(p, "outfit"), "outfit_id") == "Noble_Male");
        return dressed;
    });
    EXPECT_TRUE(dressed) << "an owned premium outfit is worn";

    // A second login to the same account reads the look from the character list in the login
    // answer, not from the wearer's running session.
    auto again = bot();
    ASSERT_TRUE(again->sign_in("wearer", "long enough 1", false));
    ASSERT_EQ(again->players.size(), 1u);
    EXPECT_EQ(val::get_string(val::get(again->players.at(0), "outfit"), "outfit_id"), "Noble_Male");

    // A new character cannot start in a premium outfit: it gets the catalog's first free one.
    ASSERT_GT(viewer->create_character("Crowned", "Royal_Male"), 0);
    // The viewer's own `players` list was filled at sign-in, before its characters were made, so a
    // fresh login is needed to see them.
    auto viewer_again = bot();
    ASSERT_TRUE(viewer_again->sign_in("viewer", "long enough 2", false));
    std::string started;
    // The account has two characters by now, so the new one is looked up by name. If it is
    // missing, `started` stays empty and the comparison fails.
    for (const Value& p : viewer_again->players)
        if (val::get_string(p, "name") == "Crowned") started = val::get_string(val::get(p, "outfit"), "outfit_id");
    EXPECT_EQ(started, "Knight_Male");
}

}  // namespace
