// ApiService against the stand-in auth service: headers, the in-flight bound,
// how answers become outcomes, time-outs and the refresh-and-retry on 419.
#include "tests/src/services/account_test_kit.h"

#include "engine/net/NetworkLoop.h"

namespace {

using accounttest::AccountTest;
using accounttest::tr;
using accounttest::tr_with;
using engine::Value;
using game::ApiService;
using testnet::HttpReply;

// Records one answer. Read the other fields only once done is true, because success is false both
// for a failure and for an answer that has not come yet.
struct Outcome {
    bool done = false;
    bool success = false;
    Value data;
    std::string message;
    // The returned function keeps a pointer to this object, so the Outcome must outlive the
    // request and must not move. A reused one would still have done set from its earlier answer
    // and end the next wait at once.
    ApiService::Callback callback() {
        return [this](bool ok, const Value& d, const std::string& m) {
            done = true;
            success = ok;
            data = d;
            message = m;
        };
    }
};

using ApiServiceTest = AccountTest;

TEST_F(ApiServiceTest, SendsJsonWithTheClientHeadersAndTheBearerOnlyWhereNeeded) {
    // Goes to ApiService directly, so the answer lands in the Outcome and AuthService stays signed
    // out. Only the sign_in further down gives it a token to send.
    Outcome login;
    api->post_api(ApiService::AUTH_LOGIN, {{"username", "ann"}, {"password", PASSWORD}}, login.callback());
    ASSERT_TRUE(pump([&] { return login.done; }));
    EXPECT_TRUE(login.success);
    const testnet::HttpExchange sent = server.requests("login").at(0);
    EXPECT_EQ(sent.header("content-type"), "application/json");
    EXPECT_EQ(sent.header("x-client"), "native");
    EXPECT_EQ(sent.header("x-client-version"), config->game_version);
    EXPECT_FALSE(sent.has_header("authorization"));
    // Compared as parsed values, so the spacing of the JSON text does not matter.
    EXPECT_EQ(Value::parse(sent.body), Value({{"username", "ann"}, {"password", PASSWORD}}));

    // A GET without data has no body; a public endpoint never carries the token.
    ASSERT_TRUE(sign_in());
    Outcome health;
    api->get_api(ApiService::HEALTH_CHECK, health.callback());
    ASSERT_TRUE(pump([&] { return health.done; }));
    EXPECT_EQ(server.requests("health").at(0).body, "");
    EXPECT_FALSE(server.requests("health").at(0).has_header("authorization"));

    Outcome logout;
    api->post_api(ApiService::AUTH_LOGOUT, {{"refresh_token", auth->refresh_token}}, logout.callback());
    ASSERT_TRUE(pump([&] { return logout.done; }));
    EXPECT_TRUE(logout.success) << logout.message;
    // The direct call ends the session on the server only; auth still holds its token, which is
    // what makes this comparison possible.
    EXPECT_EQ(server.requests("logout").at(0).header("authorization"), "Bearer " + auth->access_token);
}

// Covers the mapping from status and body to the three callback arguments. An empty body is a
// failure even with 200 or 204. A body that is not JSON gives a text chosen by status: 502 reports
// the server as unavailable, 404 a general server error, and 200 a bad response.
TEST_F(ApiServiceTest, AnswersBecomeOutcomes) {
    struct Case {
        HttpReply reply;
        bool success;
        // Successful answers arrive as an object: [1,2] is wrapped as {"data":[1,2]} and 7 as
        // {"value":7}. A refusal hands over the object the server sent, and an empty object if it
        // sent something else, as with "[1]" on 500.
        Value data;
        // For a refusal the server's "message" wins over its "error" code. With neither, as in
        // {"code":5}, the text is built from the status.
        std::string message;
    };
    const std::vector<Case> cases = {
        {HttpReply::json(200, R"({"a":1})"), true, {{"a", 1}}, ""},
        {HttpReply::json(200, "[1,2]"), true, {{"data", {1, 2}}}, ""},
        {HttpReply::json(200, "7"), true, {{"value", 7}}, ""},
        {HttpReply::text(204, ""), false, Value::object(), tr("API_ERR_EMPTY_RESPONSE")},
        {HttpReply::json(200, ""), false, Value::object(), tr("API_ERR_EMPTY_RESPONSE")},
        {HttpReply::text(502, "<html>bad gateway</html>"), false, Value::object(), tr_with("API_ERR_SERVER_UNAVAILABLE", 502)},
        {HttpReply::text(404, "not here"), false, Value::object(), tr_with("API_ERR_SERVER", 404)},
        {HttpReply::text(200, "ok!"), false, Value::object(), tr("AUTH_ERR_BAD_RESPONSE")},
        {HttpReply::json(401, R"({"error":"bad_token","status":401})"), false, {{"error", "bad_token"}, {"status", 401}}, "bad_token"},
        {HttpReply::json(403, R"({"error":"e","message":"Go away."})"), false, {{"error", "e"}, {"message", "Go away."}}, "Go away."},
        {HttpReply::json(400, R"({"code":5})"), false, {{"code", 5}}, tr_with("API_ERR_SERVER", 400)},
        {HttpReply::json(500, "[1]"), false, Value::object(), tr_with("API_ERR_SERVER", 500)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.reply.status) + " " + c.reply.body);
        // A script answers a single request, so each case sets its own just before the call.
        server.script("health", c.reply);
        Outcome out;
        api->get_api(ApiService::HEALTH_CHECK, out.callback());
        ASSERT_TRUE(pump([&] { return out.done; }));
        EXPECT_EQ(out.success, c.success);
        EXPECT_EQ(out.data, c.data);
        EXPECT_EQ(out.message, c.message);
    }
    // Failed answers must give back their place just like successful ones; otherwise the limit of
    // five would be used up within this loop.
    EXPECT_EQ(api->get_active_requests_count(), 0);
}

TEST_F(ApiServiceTest, AtMostFiveInFlightAndTheSixthIsRefusedAtOnce) {
    // Four of the five requests below stay without an answer and the fifth gets the normal one, so
    // the count falls from five to four and stays there.
    for (int i = 0; i < 4; ++i) server.hold("health");
    // Sized up front because the callbacks point into the vector; letting it grow would move the
    // elements away from under them.
    std::vector<Outcome> outs(7);
    for (int i = 0; i < 5; ++i) api->get_api(ApiService::HEALTH_CHECK, outs[static_cast<std::size_t>(i)].callback());
    // The place is taken within the call, before anything has been pumped.
    EXPECT_EQ(api->get_active_requests_count(), 5);
    EXPECT_TRUE(api->is_request_active("health"));

    api->get_api(ApiService::HEALTH_CHECK, outs[5].callback());
    ASSERT_TRUE(outs[5].done);  // within the call
    EXPECT_FALSE(outs[5].success);
    EXPECT_EQ(outs[5].message, tr("API_ERR_TOO_MANY_REQUESTS"));
    EXPECT_TRUE(logged("api_request_refused endpoint=health reason=too_many_active"));

    // The one request that gets an answer frees a place; nothing was queued.
    ASSERT_TRUE(pump([&] { return api->get_active_requests_count() == 4; }));
    EXPECT_EQ(server.count("health"), 5u);
    api->get_api(ApiService::HEALTH_CHECK, outs[6].callback());
    ASSERT_TRUE(pump([&] { return outs[6].done; }));
    EXPECT_TRUE(outs[6].success);
    EXPECT_EQ(server.count("health"), 6u);
    // Four requests are still held with callbacks that point into outs, so they are cancelled
    // while outs exists. Their places must be free at once.
    api->cancel_all_requests();
    EXPECT_EQ(api->get_active_requests_count(), 0);
}

TEST_F(ApiServiceTest, NoAnswerWithinFiveSecondsIsATimeout) {
    // From here only advance_seconds moves the clock, so the limit is tested to a tenth of a
    // second without a real wait.
    engine::Clock::set_manual(true);
    server.hold("login");
    Outcome out;
    api->post_api(ApiService::AUTH_LOGIN, {{"username", "ann"}}, out.callback());
    // The request has to reach the server first, so that what runs out is the wait for an answer
    // and not the connecting.
    ASSERT_TRUE(pump([&] { return server.count("login") == 1; }));
    engine::Clock::advance_seconds(4.9);
    // 4.9 s is just inside the limit. The short pump gives a time-out that fires too early the
    // chance to show; 0.2 s more makes 5.1 s and passes the limit.
    testnet::pump_for(20);
    EXPECT_FALSE(out.done);
    engine::Clock::advance_seconds(0.2);
    ASSERT_TRUE(pump([&] { return out.done; }));
    EXPECT_FALSE(out.success);
    EXPECT_EQ(out.message, tr_with("API_ERR_CONNECTION", "TIMEOUT"));
    EXPECT_TRUE(logged("api_connection_failed endpoint=login result=TIMEOUT"));
}

TEST_F(ApiServiceTest, RefusedConnectionAndUnknownEndpoint) {
    // Nothing listens on this port, so the connection is refused by the machine itself and needs
    // no outside network.
    api->BASE_URL = "http://127.0.0.1:" + std::to_string(testnet::unused_port()) + "/auth/";
    Outcome out;
    api->get_api(ApiService::HEALTH_CHECK, out.callback());
    ASSERT_TRUE(pump([&] { return out.done; }));
    EXPECT_EQ(out.message, tr_with("API_ERR_CONNECTION", "CANT_CONNECT"));

    Outcome unknown;
    api->call_api(42, ApiService::Method::GET, Value::object(), unknown.callback());
    // No pump comes before this check: an unknown endpoint has no address to call, so the callback
    // must run within call_api.
    ASSERT_TRUE(unknown.done);
    EXPECT_EQ(unknown.message, tr("API_ERR_UNKNOWN_ENDPOINT"));
    EXPECT_TRUE(logged("api_unknown_endpoint endpoint=42"));
}

TEST_F(ApiServiceTest, PlainTextToAnotherMachineIsRefusedBeforeAnythingIsSent) {
    ASSERT_TRUE(sign_in());
    const std::size_t sent_before = server.count("login") + server.count("logout");
    // The name ending in .invalid is reserved for hosts that do not exist, so the test depends on
    // no real machine.
    api->BASE_URL = "http://example.invalid/auth/";
    // A refused address is reported as a failed send with this error code, not as a connection
    // error.
    const std::string bad_url = tr_with("API_ERR_SEND_FAILED", static_cast<int>(engine::NetError::ERR_INVALID_PARAMETER));
    Outcome login;
    api->post_api(ApiService::AUTH_LOGIN, {{"username", "ann"}, {"password", PASSWORD}}, login.callback());
    ASSERT_TRUE(login.done);  // within the call: no client, no connection
    EXPECT_FALSE(login.success);
    EXPECT_EQ(login.message, bad_url);
    Outcome logout;
    api->post_api(ApiService::AUTH_LOGOUT, {{"refresh_token", auth->refresh_token}}, logout.callback());
    ASSERT_TRUE(logout.done);
    EXPECT_EQ(logout.message, bad_url);
    EXPECT_EQ(api->get_active_requests_count(), 0);
    // Clients are children of the service and stay after their request, so a refused address that
    // still made one would raise this count.
    EXPECT_EQ(api->get_child_count(), 1);  // only the client of the sign-in
    EXPECT_TRUE(logged("api_url_refused endpoint=login origin=http://example.invalid"));
    EXPECT_TRUE(logged("api_url_refused endpoint=logout origin=http://example.invalid"));
    EXPECT_FALSE(logged(auth->access_token));
    EXPECT_FALSE(logged(PASSWORD));

    // TLS to the same name is allowed to start; the loopback stand-in above always was.
    api->BASE_URL = "https://example.invalid/auth/";
    Outcome secure;
    api->get_api(ApiService::HEALTH_CHECK, secure.callback());
    // Not done means the address passed the check and the request is under way. It is cancelled
    // before any pump, so it does not matter that the name cannot be found.
    EXPECT_FALSE(secure.done);
    EXPECT_EQ(api->get_active_requests_count(), 1);
    api->cancel_all_requests();
    EXPECT_EQ(server.count("login") + server.count("logout"), sent_before);
}

TEST_F(ApiServiceTest, ARedirectWithAPasswordOrTokenGoesNowhereElse) {
    ASSERT_TRUE(sign_in());
    // These two servers only count what reaches them. Both should end with zero requests.
    testnet::LoopbackServer plain;
    testnet::LoopbackServer secure({.tls = true});
    // Trusting the certificate rules out a TLS failure as the reason why nothing arrives, which
    // leaves the redirect rule as the thing under test.
    ASSERT_TRUE(engine::NetworkLoop::main().add_trusted_certificates(secure.certificate_pem()));
    const std::string bad_url = tr_with("API_ERR_SEND_FAILED", static_cast<int>(engine::NetError::ERR_INVALID_PARAMETER));
    struct Case {
        int endpoint;
        const char* path;
        Value body;
        std::string target;
    };
    const std::string untrusted = "http://0.0.0.0:" + std::to_string(plain.port()) + "/auth/login";
    // A different port makes a different origin, so loopback and TLS targets are refused as well
    // as the plain address in the first case. The body of each case carries a password or a
    // refresh token.
    const std::vector<Case> cases = {
        {ApiService::AUTH_LOGIN, "login", {{"username", "ann"}, {"password", PASSWORD}}, untrusted},
        {ApiService::AUTH_LOGIN, "login", {{"username", "ann"}, {"password", PASSWORD}}, plain.http_url("/auth/login")},
        {ApiService::AUTH_LOGIN, "login", {{"username", "ann"}, {"password", PASSWORD}}, secure.http_url("/auth/login")},
        {ApiService::AUTH_REFRESH, "refresh", {{"refresh_token", auth->refresh_token}}, plain.http_url("/auth/refresh")},
        {ApiService::AUTH_LOGOUT, "logout", {{"refresh_token", auth->refresh_token}}, plain.http_url("/auth/logout")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // 307 asks the client to repeat the same method and body at the target, so following it
        // would hand over the secret in the body.
        server.script(c.path, HttpReply::redirect(307, c.target));
        Outcome outcome;
        api->post_api(c.endpoint, c.body, outcome.callback());
        ASSERT_TRUE(pump([&] { return outcome.done; }));
        EXPECT_FALSE(outcome.success);
        EXPECT_EQ(outcome.message, bad_url);
        EXPECT_TRUE(logged(std::string("api_redirect_refused endpoint=") + c.path));
    }
    // Gives a request that was sent after all the time to arrive before the counts are read.
    testnet::pump_for(20);
    EXPECT_EQ(plain.request_count(), 0u);
    EXPECT_EQ(secure.request_count(), 0u);
    EXPECT_FALSE(logged(PASSWORD));
    // The certificate goes with its server: a later test's server of the same name must not meet it.
    engine::NetworkLoop::main().clear_trusted_certificates();

    // A move within the same origin is followed as before.
    server.script("login", HttpReply::redirect(307, server.base_url() + "login"));
    ASSERT_TRUE(sign_in());
}

TEST_F(ApiServiceTest, ExpiredTokenOnAnAuthorisedCallRefreshesOnceAndRetriesOnce) {
    ASSERT_TRUE(sign_in());
    const std::string first_token = auth->access_token;
    server.refuse("logout", 419, {{"error", "token_expired"}});
    Outcome out;
    // The "x" is only the body of the logout. The refresh between the two tries uses the token
    // that auth holds, so it can succeed.
    api->post_api(ApiService::AUTH_LOGOUT, {{"refresh_token", "x"}}, out.callback());
    ASSERT_TRUE(pump([&] { return out.done; }));
    EXPECT_TRUE(out.success) << out.message;
    EXPECT_EQ(server.count("refresh"), 1u);
    const auto logouts = server.requests("logout");
    ASSERT_EQ(logouts.size(), 2u);
    EXPECT_EQ(logouts[0].header("authorization"), "Bearer " + first_token);
    // The header must be built again for the retry; repeating the first request unchanged would
    // send the expired token once more.
    EXPECT_EQ(logouts[1].header("authorization"), "Bearer " + auth->access_token);
    EXPECT_NE(auth->access_token, first_token);

    // A second 419 after the retry is an ordinary failure: no second refresh.
    server.refuse("logout", 419, {{"error", "token_expired"}});
    // One refusal for the first try and one for its retry. A single refresh happens between them,
    // so the total goes from 1 to 2 and not to 3.
    server.refuse("logout", 419, {{"error", "token_expired"}});
    Outcome twice;
    api->post_api(ApiService::AUTH_LOGOUT, {{"refresh_token", "x"}}, twice.callback());
    ASSERT_TRUE(pump([&] { return twice.done; }));
    EXPECT_FALSE(twice.success);
    EXPECT_EQ(twice.message, "token_expired");
    EXPECT_EQ(server.count("refresh"), 2u);

    // Public endpoints report a 419 at once.
    for (const char* path : {"login", "register", "refresh"}) {
        server.refuse(path, 419, {{"error", "token_expired"}});
        const int endpoint = std::string(path) == "login"      ? ApiService::AUTH_LOGIN
                             : std::string(path) == "register" ? ApiService::AUTH_REGISTER
                                                               : ApiService::AUTH_REFRESH;
        Outcome refused;
        api->post_api(endpoint, {{"x", 1}}, refused.callback());
        ASSERT_TRUE(pump([&] { return refused.done; }));
        EXPECT_FALSE(refused.success);
    }
    EXPECT_EQ(server.count("refresh"), 3u);  // only the scripted refusal itself
}

TEST_F(ApiServiceTest, ATokenPastItsLifetimeIsRefreshedOnTheFirst419) {
    engine::Clock::set_manual(true);
    ASSERT_TRUE(sign_in());
    engine::Clock::advance_seconds(901.0);  // the stand-in's tokens live 900 s
    Outcome out;
    api->post_api(ApiService::AUTH_LOGOUT, {{"refresh_token", auth->refresh_token}}, out.callback());
    ASSERT_TRUE(pump([&] { return out.done; }));
    EXPECT_TRUE(out.success) << out.message;
    // Two logouts show that ApiService does not look at the token's age beforehand: it sends the
    // old one, gets the 419, refreshes and sends again.
    EXPECT_EQ(server.count("logout"), 2u);
    EXPECT_EQ(server.count("refresh"), 1u);
}

TEST_F(ApiServiceTest, ExpiredTokenWithAFailedRefreshReportsTheSessionExpired) {
    ASSERT_TRUE(sign_in());
    server.revoke_refresh_tokens();
    server.refuse("logout", 419, {{"error", "token_expired"}});
    Outcome out;
    api->post_api(ApiService::AUTH_LOGOUT, {{"refresh_token", "x"}}, out.callback());
    ASSERT_TRUE(pump([&] { return out.done; }));
    EXPECT_FALSE(out.success);
    EXPECT_EQ(out.message, tr("API_ERR_SESSION_EXPIRED"));
    // Without a new token there is nothing to retry with, so the logout is sent once and the
    // caller gets the session text instead of "token_expired".
    EXPECT_EQ(server.count("logout"), 1u);
}

TEST_F(ApiServiceTest, ARequestStartedFromACallbackUsesAnotherClient) {
    Outcome inner;
    Outcome outer;
    // The inner request starts while the outer callback is still running, when the first client is
    // not free yet. It needs a client of its own, hence two children at the end.
    api->get_api(ApiService::HEALTH_CHECK, [&](bool ok, const Value& data, const std::string& message) {
        // Builds the recorder and calls it on the spot, so outer is complete before the inner
        // request begins.
        outer.callback()(ok, data, message);
        api->get_api(ApiService::HEALTH_CHECK, inner.callback());
    });
    ASSERT_TRUE(pump([&] { return inner.done; }));
    EXPECT_TRUE(outer.success);
    EXPECT_TRUE(inner.success);
    EXPECT_EQ(api->get_child_count(), 2);
}

}  // namespace
