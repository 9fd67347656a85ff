// The premium requests of AuthService against the stand-in account shop.
#include "tests/src/services/account_test_kit.h"

namespace {

using accounttest::AccountTest;
using engine::Value;

struct Answer {
    // Empty until the callback has run, which keeps "no answer yet" apart from a failure.
    std::optional<bool> ok;
    Value data;
    // The callback holds the address of this Answer, so the object must stay in place until the
    // request has finished.
    game::AuthService::PremiumCallback callback() {
        return [this](bool success, const Value& d) {
            ok = success;
            data = d;
        };
    }
};

class PremiumRequestsTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        // Offer 1 is 30 days for 500 coins and offer 2 is 90 days for 1200, which is more than the
        // 1000 coins the account gets below.
        server.set_premium_offers({{1, 30, 500}, {2, 90, 1200}}, {{"knight", 800}});
        server.edit_account(USER, [](auto& account) {
            account.coins = 1000;
            account.owned_outfits = {"citizen"};
        });
        ASSERT_TRUE(sign_in());
    }
    bool wait(const Answer& answer) { return pump([&] { return answer.ok.has_value(); }); }
};

TEST_F(PremiumRequestsTest, StatusAndPurchases) {
    Answer status;
    auth->fetch_premium(status.callback());
    ASSERT_TRUE(wait(status));
    EXPECT_TRUE(*status.ok);
    EXPECT_EQ(status.data["coins"], 1000);
    EXPECT_EQ(status.data["premium_offers"].size(), 2u);
    EXPECT_EQ(status.data["owned_outfits"], Value::array({"citizen"}));
    const testnet::HttpExchange sent = server.requests("premium").at(0);
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.header("authorization"), auth->get_auth_header());
    EXPECT_EQ(sent.header("content-type"), "application/json");
    // These requests must not carry the client headers.
    EXPECT_FALSE(sent.has_header("x-client"));
    EXPECT_FALSE(sent.has_header("x-client-version"));

    Answer bought;
    // The price the player saw goes along with the offer id, so the server can refuse the purchase
    // if it has changed since.
    auth->buy_premium(1, 500, bought.callback());
    ASSERT_TRUE(wait(bought));
    EXPECT_TRUE(*bought.ok);
    // 30 days of 86400 seconds each, and 1000 - 500 = 500 coins left.
    EXPECT_EQ(bought.data, Value({{"premium_seconds_left", 30 * 86400}, {"coins", 500}}));
    EXPECT_EQ(Value::parse(server.requests("premium/purchase").at(0).body), Value({{"offer_id", 1}, {"price_coins", 500}}));

    Answer history;
    auth->fetch_premium_history(history.callback());
    ASSERT_TRUE(wait(history));
    ASSERT_EQ(history.data["entries"].size(), 1u);
    EXPECT_EQ(history.data["entries"][0]["kind"], "purchase");
    EXPECT_EQ(history.data["entries"][0]["coins_delta"], -500);
}

TEST_F(PremiumRequestsTest, RefusalsCarryTheirCode) {
    struct Case {
        std::function<void(game::AuthService::PremiumCallback)> request;
        std::string code;
    };
    // Each row breaks one condition: 450 is not the price of 500, offer 9 does not exist, 1200
    // exceeds the 1000 coins, and 700 is not the price of 800. "citizen" is owned but not on sale,
    // and the missing offer is what gets reported.
    const std::vector<Case> cases = {
        {[&](auto cb) { auth->buy_premium(1, 450, cb); }, "offer_changed"},
        {[&](auto cb) { auth->buy_premium(9, 100, cb); }, "offer_not_found"},
        {[&](auto cb) { auth->buy_premium(2, 1200, cb); }, "insufficient_coins"},
        {[&](auto cb) { auth->buy_outfit("citizen", 0, cb); }, "offer_not_found"},
        {[&](auto cb) { auth->buy_outfit("knight", 700, cb); }, "offer_changed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Answer answer;
        c.request(answer.callback());
        ASSERT_TRUE(wait(answer));
        EXPECT_FALSE(*answer.ok);
        EXPECT_EQ(answer.data["error"], c.code);
        EXPECT_TRUE(logged("premium_request_failed path=premium/"));
    }
    Answer outfit;
    // The refusals above cost nothing, so the 1000 coins still cover the 800.
    auth->buy_outfit("knight", 800, outfit.callback());
    ASSERT_TRUE(wait(outfit));
    EXPECT_TRUE(*outfit.ok);
    Answer again;
    auth->buy_outfit("knight", 800, again.callback());
    ASSERT_TRUE(wait(again));
    // Only 200 coins are left by now, yet the answer is already_owned: ownership is reported ahead
    // of the lack of coins.
    EXPECT_EQ(again.data["error"], "already_owned");
    EXPECT_TRUE(logged("premium_request_failed path=premium/outfits/purchase result=0 http=409 code=already_owned"));
}

TEST_F(PremiumRequestsTest, OnlyA200IsASuccess) {
    struct Case {
        testnet::HttpReply reply;
        bool ok;
        Value data;
    };
    // The status alone decides success, and the body decides the data. A 201 fails but passes its
    // coins on, while a 200 whose body is no JSON object succeeds with an empty one. A 419 is
    // handed to the caller with its code.
    const std::vector<Case> cases = {
        {testnet::HttpReply::json(201, R"({"coins":5})"), false, {{"coins", 5}}},
        {testnet::HttpReply::text(200, "<html>"), true, Value::object()},
        {testnet::HttpReply::json(200, "[1]"), true, Value::object()},
        {testnet::HttpReply::json(419, R"({"error":"token_expired"})"), false, {{"error", "token_expired"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.status);
        server.script("premium", c.reply);
        Answer answer;
        auth->fetch_premium(answer.callback());
        ASSERT_TRUE(wait(answer));
        EXPECT_EQ(*answer.ok, c.ok);
        EXPECT_EQ(answer.data, c.data);
    }
    EXPECT_EQ(server.count("refresh"), 0u);  // no retry after 419 here
}

TEST_F(PremiumRequestsTest, ABrokenBodyAfterA200IsAFailureWithItsCause) {
    using Result = engine::HttpRequest::Result;
    const std::string whole = R"({"coins":5,"padding":")" + std::string(64, 'x') + R"("})";
    // One byte over the limit, the smallest body that must be refused.
    const std::string too_big(game::AuthService::PREMIUM_RESPONSE_SIZE_LIMIT + 1, ' ');
    struct Case {
        testnet::HttpReply reply;
        Result cause;
    };
    // Here the 200 does not help, because the body never arrived in full. This differs from a
    // complete but unreadable body, which counts as a success with empty data.
    const std::vector<Case> cases = {
        {testnet::HttpReply::cut_off(200, whole, 10), Result::CONNECTION_ERROR},
        {testnet::HttpReply::json(200, too_big), Result::BODY_SIZE_LIMIT_EXCEEDED},
    };
    for (const Case& c : cases) {
        const std::string cause = std::to_string(static_cast<int>(c.cause));
        SCOPED_TRACE(cause);
        server.script("premium", c.reply);
        Answer answer;
        auth->fetch_premium(answer.callback());
        ASSERT_TRUE(wait(answer));
        EXPECT_FALSE(*answer.ok);
        EXPECT_EQ(answer.data, Value::object());
        // The log keeps both facts: the transport result that caused the failure and the 200 that
        // came before it.
        EXPECT_TRUE(logged("premium_request_failed path=premium result=" + cause + " http=200"));
    }
}

TEST_F(PremiumRequestsTest, AStaleTokenWaitsForTheRefreshInFlight) {
    auth->access_token_expires_at = game::AuthService::now_seconds() + 5;
    // Started first, so that the fetch finds a refresh under way. It must wait for that one; a
    // refresh of its own would make the count below 2.
    auth->refresh_access_token();
    Answer status;
    auth->fetch_premium(status.callback());
    ASSERT_TRUE(wait(status));
    EXPECT_TRUE(*status.ok);
    EXPECT_EQ(server.count("refresh"), 1u);
    // The request carries the token in force after the refresh, not the stale one.
    EXPECT_EQ(server.requests("premium").at(0).header("authorization"), auth->get_auth_header());
    EXPECT_EQ(auth->get_access_token(), server.issued_access_tokens().back());

    // When that refresh fails, the request is never sent.
    server.revoke_refresh_tokens();
    auth->access_token_expires_at = game::AuthService::now_seconds() + 5;
    auth->refresh_access_token();
    Answer refused;
    auth->fetch_premium(refused.callback());
    ASSERT_TRUE(wait(refused));
    EXPECT_FALSE(*refused.ok);
    EXPECT_EQ(refused.data, Value::object());
    // Still the one request of the first half, while the refresh count of 2 is one for each half.
    EXPECT_EQ(server.count("premium"), 1u);
    EXPECT_EQ(server.count("refresh"), 2u);
}

TEST_F(PremiumRequestsTest, NoAnswerWithinFiveSecondsFails) {
    engine::Clock::set_manual(true);
    ASSERT_TRUE(sign_in());  // a token of the manual clock's time
    server.hold("premium");
    Answer answer;
    auth->fetch_premium(answer.callback());
    // The clock may move only once the server has the request; otherwise the time would pass
    // before the wait for an answer has begun.
    ASSERT_TRUE(pump([&] { return server.count("premium") == 1; }));
    engine::Clock::advance_seconds(5.1);
    ASSERT_TRUE(wait(answer));
    EXPECT_FALSE(*answer.ok);
    const int timeout = static_cast<int>(engine::HttpRequest::Result::TIMEOUT);
    // No reply arrived, so the status is logged as 0 and only the result names the cause.
    EXPECT_TRUE(logged("premium_request_failed path=premium result=" + std::to_string(timeout) + " http=0"));
}

TEST_F(PremiumRequestsTest, ARedirectToAnotherOriginCarriesNoTokenThere) {
    // A second server on the same machine is still another origin, because the port is part of it.
    testnet::LoopbackServer elsewhere;
    // Would answer with a success, so a redirect that was followed could not pass for a refusal.
    elsewhere.route("GET", "/*", [](auto&) { return testnet::HttpReply::json(200, R"({"coins":1})"); });
    server.script("premium", testnet::HttpReply::redirect(302, elsewhere.http_url("/premium")));
    Answer answer;
    auth->fetch_premium(answer.callback());
    ASSERT_TRUE(wait(answer));
    EXPECT_FALSE(*answer.ok);
    EXPECT_EQ(answer.data, Value::object());
    // Gives a request that was wrongly sent on the time to arrive before the count is read.
    testnet::pump_for(20);
    EXPECT_EQ(elsewhere.request_count(), 0u);
    EXPECT_TRUE(logged("premium_url_refused path=premium origin=" + elsewhere.base_url()));
}

TEST_F(PremiumRequestsTest, PlainTextToAnotherMachineIsRefusedBeforeAnythingIsSent) {
    config->api_url_new = "http://example.invalid/auth/";
    Answer answer;
    auth->fetch_premium(answer.callback());  // the token is fresh: the refusal comes within the call
    // Checked without pumping, which also shows that a callback may run before fetch_premium
    // returns; callers have to be ready for that.
    ASSERT_TRUE(answer.ok.has_value());
    EXPECT_FALSE(*answer.ok);
    EXPECT_EQ(answer.data, Value::object());
    EXPECT_EQ(server.count("premium"), 0u);
    EXPECT_TRUE(logged("premium_url_refused path=premium origin=http://example.invalid"));
    EXPECT_FALSE(logged(auth->get_access_token()));
}

}  // namespace
