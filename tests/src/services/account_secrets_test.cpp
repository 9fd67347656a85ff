// A whole account run with every debug category on, its log and console
// captured: neither the password nor any access or refresh token may appear.
#include "tests/src/services/account_test_kit.h"

namespace {

using accounttest::AccountTest;
using engine::Value;

using AccountSecretsTest = AccountTest;

TEST_F(AccountSecretsTest, LoginRefreshAndLogoutNeverWriteThePasswordOrATokenAnywhere) {
    log->configure("all");
    std::vector<std::string> shown;  // every text the player could be shown
    auth->login_failed.connect([&](const std::string& text) { shown.push_back(text); });
    std::vector<engine::MessageCapture::Message> lines;
    const auto refresh_now = [&] {
        auth->access_token_expires_at = game::AuthService::now_seconds() + 30;  // stale
        std::optional<bool> ok;
        auth->ensure_fresh_token([&](bool fresh) { ok = fresh; });
        EXPECT_TRUE(pump([&] { return ok.has_value(); }));
        return ok.value_or(false);
    };

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
        engine::MessageCapture console(true);  // record, and still write to the (captured) terminal
        EXPECT_FALSE(sign_in(false, USER, "not the right one"));
        EXPECT_TRUE(sign_in(true));  // remembered: the file is written
        EXPECT_TRUE(refresh_now());
        EXPECT_TRUE(refresh_now());
        auth->logout();  // remembered: no request
        events.list.clear();
        EXPECT_TRUE(auth->resume_session());
        EXPECT_TRUE(wait_auth());
        EXPECT_TRUE(auth->is_logged_in());
        EXPECT_TRUE(sign_in(false));
        EXPECT_TRUE(refresh_now());
        // An expired token on an authorised call: refresh and retry.
        server.refuse("logout", 419, {{"error", "token_expired"}});
        const std::string refresh = auth->refresh_token;
        std::optional<bool> retried;
        api->post_api(game::ApiService::AUTH_LOGOUT, {{"refresh_token", refresh}},
                      [&](bool ok, const Value&, const std::string& message) {
                          retried = ok;
                          shown.push_back(message);
                      });
        EXPECT_TRUE(pump([&] { return retried.has_value(); }));
        EXPECT_TRUE(sign_in(false));
        const std::size_t logouts = server.count("logout");
        auth->logout();
        EXPECT_TRUE(pump([&] { return server.count("logout") == logouts + 1; }));
        testnet::pump_for(20);
        lines = console.messages();
    }
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();

    // The run really was logged, debug lines included.
    for (const char* event : {"login_ok", "api_request", "api_response", "token_refreshed", "session_resumed",
                              "api_token_expired_retrying", "logout keep_session=false"})
        EXPECT_NE(out.find(event), std::string::npos) << event;
    EXPECT_GT(lines.size(), 20u);

    std::vector<std::string> secrets{PASSWORD, "not the right one"};
    for (const std::string& token : server.issued_access_tokens()) secrets.push_back(token);
    for (const std::string& token : server.issued_refresh_tokens()) secrets.push_back(token);
    ASSERT_GE(server.issued_access_tokens().size(), 6u);
    ASSERT_GE(server.issued_refresh_tokens().size(), 6u);
    for (const std::string& secret : secrets) {
        SCOPED_TRACE(secret);
        EXPECT_EQ(out.find(secret), std::string::npos);
        EXPECT_EQ(err.find(secret), std::string::npos);
        for (const auto& line : lines) EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
        for (const std::string& text : shown) EXPECT_EQ(text.find(secret), std::string::npos) << text;
    }
}

}  // namespace
