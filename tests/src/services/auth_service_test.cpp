// AuthService against the stand-in auth service: login and its refusals,
// registration, token freshness and the single refresh flight, resuming the
// remembered session and logout.
#include "tests/src/services/account_test_kit.h"

#include "engine/io/Files.h"

namespace {

using accounttest::AccountTest;
using accounttest::tr;
using accounttest::tr_with;
using engine::Value;
using game::CredentialStore;

using AuthServiceTest = AccountTest;

TEST_F(AuthServiceTest, LoginSignsInAndHandsTheCharactersOn) {
    // The password really begins and ends with a space, so the sign-in works only if it is left
    // alone while the name is trimmed.
    const std::int64_t padded_id = server.add_account("cy", " padded pw ", Value::array({{{"id", 7}, {"name", "Cy"}}}));
    events.list.clear();
    // Called directly because sign_in passes an empty world id, and the body check below wants a
    // chosen one.
    auth->login("  cy ", " padded pw ", "world-2");
    ASSERT_TRUE(wait_auth());
    ASSERT_EQ(events.list, (std::vector<std::string>{"login_started", "login_success:cy"}));
    EXPECT_TRUE(auth->is_logged_in());
    EXPECT_EQ(auth->get_user_id(), padded_id);
    EXPECT_EQ(auth->get_username(), "cy");
    EXPECT_EQ(auth->get_auth_header(), "Bearer " + server.issued_access_tokens().back());
    EXPECT_EQ(auth->refresh_token, server.issued_refresh_tokens().back());
    // The lifetime from the answer is stored as a point in time, in whole seconds: now plus 900.
    EXPECT_EQ(auth->access_token_expires_at, game::AuthService::now_seconds() + 900);
    EXPECT_EQ(global->prefetched_players, Value::array({{{"id", 7}, {"name", "Cy"}}}));
    EXPECT_TRUE(logged("login_ok characters=1"));
    // The name is trimmed, the password sent as typed; world_id only when chosen.
    const Value sent = Value::parse(server.requests("login").at(0).body);
    EXPECT_EQ(sent, Value({{"username", "cy"}, {"password", " padded pw "}, {"world_id", "world-2"}}));
    EXPECT_FALSE(CredentialStore::has());  // not remembered
}

TEST_F(AuthServiceTest, AnEmptyFormIsRefusedWithoutARequest) {
    // A password of blanks counts as empty, although a padded one is sent untouched. The failure
    // comes within the call and without a login_started before it, so the list holds one entry.
    for (auto [user, password] : {std::pair{"ann", "   "}, std::pair{" ", "pw"}}) {
        events.list.clear();
        auth->login(user, password);
        EXPECT_EQ(events.list, std::vector<std::string>{"login_failed:" + tr("LOGIN_ERR_EMPTY")});
    }
    EXPECT_EQ(server.count("login"), 0u);
}

TEST_F(AuthServiceTest, LoginRefusalsBecomeThePlayersTexts) {
    const std::int64_t ban_end = 1893456000000;  // milliseconds
    struct Case {
        Value body;
        int status;
        std::string text;
        // Set for the codes client_outdated and client_update_in_progress. A failed version check
        // leaves a notice but does not force an update.
        bool force_update;
    };
    // A ban with an end time uses a different text from one without. retry_after is cut to whole
    // seconds, 42.7 to 42, and is taken as 60 when it is missing. An unknown code shows the
    // server's message, or the code itself if there is none.
    const std::vector<Case> cases = {
        {{{"error", "account_banned"}, {"ban_reason", "cheating"}, {"banned_until", ban_end}}, 403,
         game::Global::format_moderation_notice("LOGIN_ERR_BANNED", Value::array({ban_end, "cheating"})), false},
        {{{"error", "account_banned"}, {"ban_reason", "spam"}}, 403,
         game::Global::format_moderation_notice("LOGIN_ERR_BANNED_PERM", Value::array({"spam"})), false},
        {{{"error", "login_locked"}, {"retry_after", 42.7}}, 429, tr_with("LOGIN_ERR_LOCKED", 42), false},
        {{{"error", "login_locked"}}, 429, tr_with("LOGIN_ERR_LOCKED", 60), false},
        {{{"error", "email_not_confirmed"}}, 403, tr("LOGIN_ERR_EMAIL_NOT_CONFIRMED"), false},
        {{{"error", "client_outdated"}, {"required_version", "v2.0.0"}}, 426,
         game::Global::format_version_notice("LOGIN_ERR_CLIENT_OUTDATED", Value::array({"v2.0.0"})), true},
        {{{"error", "client_update_in_progress"}}, 503, tr("LOGIN_ERR_UPDATE_IN_PROGRESS"), true},
        {{{"error", "version_check_failed"}}, 400, tr("LOGIN_ERR_VERSION_CHECK_FAILED"), false},
        {{{"error", "odd_refusal"}, {"message", "Try later."}}, 400, "Try later.", false},
        {{{"error", "odd_refusal"}}, 400, "odd_refusal", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.dump());
        // sign_in clears the event list but not Global, so a value left by the case before could
        // pass for the result of this one.
        global->force_update = false;
        global->pending_login_message.clear();
        server.refuse("login", c.status, c.body);
        ASSERT_FALSE(sign_in());
        EXPECT_EQ(events.list, (std::vector<std::string>{"login_started", "login_failed:" + c.text}));
        EXPECT_EQ(global->force_update, c.force_update);
        const std::string code = c.body["error"];
        const bool version_notice =
            code == "client_outdated" || code == "client_update_in_progress" || code == "version_check_failed";
        // The three version codes also leave their text in Global, while for other refusals the
        // player gets it through the signal alone and this stays empty.
        EXPECT_EQ(global->pending_login_message, version_notice ? c.text : "");
    }
    // The expected texts come from tr_with as well, so a translation without its placeholder would
    // match itself unnoticed. This makes sure that the number really appears.
    EXPECT_NE(tr_with("LOGIN_ERR_LOCKED", 60).find("60"), std::string::npos);
    EXPECT_TRUE(logged("login_failed code=account_banned"));
    // The stand-in's own refusal of a wrong password.
    ASSERT_FALSE(sign_in(false, USER, "wrong"));
    EXPECT_EQ(events.list.back(), "login_failed:Wrong user name or password.");
}

TEST_F(AuthServiceTest, AMalformedSignInAnswerNamesWhatIsMissing) {
    // Each body spoils one field, in the order in which they are checked. An account that is a
    // string counts as missing, and the third body uses "token", which is accepted in place of
    // "access_token", so the check moves on to the id.
    const std::vector<std::pair<Value, std::string>> cases = {
        {{{"account", {{"id", 1}, {"username", "ann"}}}}, "access_token"},
        {{{"access_token", "t"}, {"account", "ann"}}, "account"},
        {{{"token", "t"}, {"account", {{"username", "ann"}}}}, "account.id"},
        {{{"access_token", "t"}, {"account", {{"id", 1}}}}, "account.username"},
    };
    for (const auto& [body, missing] : cases) {
        SCOPED_TRACE(missing);
        server.script("login", testnet::HttpReply::json(200, body.dump()));
        ASSERT_FALSE(sign_in());
        // The player gets the same general text in all four cases; the name of the missing field
        // goes to the log only.
        EXPECT_EQ(events.list.back(), "login_failed:" + tr("AUTH_ERR_BAD_RESPONSE"));
        EXPECT_TRUE(logged("login_response_invalid missing=" + missing));
    }
    // The older token name alone is enough.
    server.script("login", testnet::HttpReply::json(200, R"({"token":"old-style","account":{"id":3,"username":"ann"}})"));
    ASSERT_TRUE(sign_in());
    EXPECT_EQ(auth->access_token, "old-style");
    // The answer has no "expires_in", and 0 stands for an unknown expiry, not for one that has
    // passed.
    EXPECT_EQ(auth->access_token_expires_at, 0);
    EXPECT_TRUE(auth->is_token_fresh());  // no expiry: always fresh
}

TEST_F(AuthServiceTest, Registration) {
    events.list.clear();
    // A blank e-mail counts as missing. The refusal comes within the call, so there is no
    // register_started and nothing to wait for.
    auth->register_account("bob", " ", "pw");
    EXPECT_EQ(events.list, std::vector<std::string>{"register_failed:" + tr("REGISTER_ERR_FIELDS_REQUIRED")});

    events.list.clear();
    // Name and e-mail lose their outer blanks, while the password keeps its trailing one, as at
    // login.
    auth->register_account(" bob ", " bob@example.test ", "pw ");
    ASSERT_TRUE(wait_auth());
    EXPECT_EQ(events.list, (std::vector<std::string>{"register_started", "register_success:bob"}));
    EXPECT_TRUE(auth->is_logged_in());
    EXPECT_EQ(Value::parse(server.requests("register").at(0).body),
              Value({{"username", "bob"}, {"email", "bob@example.test"}, {"password", "pw "}, {"lang", "en"}}));
    // Registering signs the player in but does not remember the session, so no file may be
    // written.
    EXPECT_FALSE(CredentialStore::has());
    EXPECT_EQ(global->prefetched_players, Value::array());

    // A taken name (409), a disabled registration, a Polish player.
    engine::TranslationServer::get().set_locale("pl");
    events.list.clear();
    auth->register_account("bob", "b@example.test", "pw");
    ASSERT_TRUE(wait_auth());
    EXPECT_EQ(events.list.back(), "register_failed:" + tr("REGISTER_ERR_TAKEN"));
    EXPECT_EQ(Value::parse(server.requests("register").at(1).body)["lang"], "pl");
    EXPECT_TRUE(logged("register_failed code=username_taken status=409"));

    server.refuse("register", 403, {{"error", "registration_disabled"}});
    events.list.clear();
    auth->register_account("cid", "c@example.test", "pw");
    ASSERT_TRUE(wait_auth());
    EXPECT_EQ(events.list.back(), "register_failed:" + tr("REGISTER_ERR_DISABLED"));
}

TEST_F(AuthServiceTest, RegistrationAwaitingConfirmationLeavesThePlayerSignedOut) {
    // A success without token or account. It must be recognised before the checks for a complete
    // sign-in answer, which would report it as malformed.
    server.script("register", testnet::HttpReply::json(201, R"({"email_confirmation_required":true})"));
    events.list.clear();
    auth->register_account("dee", "d@example.test", "pw");
    ASSERT_TRUE(wait_auth());
    // wait_auth stops at the first outcome. The extra pump lets a second signal arrive, and the
    // exact list below would then fail.
    testnet::pump_for(10);
    EXPECT_EQ(events.list, (std::vector<std::string>{"register_started", "register_awaiting_confirmation"}));
    EXPECT_FALSE(auth->is_logged_in());
}

TEST_F(AuthServiceTest, TheTokenIsFreshUntilSixtySecondsBeforeItsExpiry) {
    engine::Clock::set_manual(true);
    ASSERT_TRUE(sign_in());
    const std::int64_t expiry = auth->access_token_expires_at;
    // Moves to 61 s before the expiry. With a lifetime of 900 s and a clock that stood still since
    // the sign-in, that is a step of 839 s.
    engine::Clock::advance_seconds(static_cast<double>(expiry - 61 - game::AuthService::now_seconds()));
    EXPECT_TRUE(auth->is_token_fresh());
    bool answered = false;
    auth->ensure_fresh_token([&](bool ok) { answered = ok; });
    EXPECT_TRUE(answered);  // within the call
    EXPECT_EQ(server.count("refresh"), 0u);

    // Exactly 60 s are left now, and that already counts as stale: the margin itself belongs to
    // the stale side.
    engine::Clock::advance_seconds(1.0);
    EXPECT_FALSE(auth->is_token_fresh());
    const std::string old_token = auth->access_token;
    bool refreshed = false;
    auth->ensure_fresh_token([&](bool ok) { refreshed = ok; });
    // A stale token needs a request, so the answer cannot come within the call as it did above.
    EXPECT_FALSE(refreshed);
    ASSERT_TRUE(pump([&] { return refreshed; }));
    EXPECT_EQ(server.count("refresh"), 1u);
    EXPECT_NE(auth->access_token, old_token);
    EXPECT_TRUE(auth->is_token_fresh());
}

TEST_F(AuthServiceTest, OneRefreshServesEveryWaiterInOrder) {
    ASSERT_TRUE(sign_in());
    const std::string first_refresh = auth->refresh_token;
    // 30 s are left, less than the margin of 60 s, so the token counts as stale without any change
    // to the clock.
    auth->access_token_expires_at = game::AuthService::now_seconds() + 30;  // stale
    std::vector<std::string> answers;
    // Only the first call sends a request; the other two join it and are answered in the order
    // they asked. who is captured by value because the loop is over when the callbacks run.
    for (const char* who : {"first", "second", "third"})
        auth->ensure_fresh_token([&answers, who](bool ok) { answers.push_back(std::string(who) + (ok ? ":ok" : ":no")); });
    EXPECT_TRUE(auth->is_refreshing());
    ASSERT_TRUE(pump([&] { return answers.size() == 3; }));
    EXPECT_EQ(answers, (std::vector<std::string>{"first:ok", "second:ok", "third:ok"}));
    EXPECT_EQ(server.count("refresh"), 1u);
    EXPECT_EQ(Value::parse(server.requests("refresh").at(0).body), Value({{"refresh_token", first_refresh}}));
    // The refresh token rotated: the new one replaced the old, which is dead.
    EXPECT_EQ(auth->refresh_token, server.issued_refresh_tokens().back());
    EXPECT_FALSE(server.is_refresh_token_live(first_refresh));

    // A waiter that asks again starts a new flight.
    std::vector<bool> chained;
    // refresh_access_token asks the server even though the token is fresh again by now, unlike
    // ensure_fresh_token. The inner call is made while the first flight is being answered and must
    // not be added to that finished flight.
    auth->refresh_access_token([&](bool ok) {
        chained.push_back(ok);
        auth->refresh_access_token([&](bool again) { chained.push_back(again); });
    });
    ASSERT_TRUE(pump([&] { return chained.size() == 2; }));
    EXPECT_EQ(chained, (std::vector<bool>{true, true}));
    // One flight for the three waiters above and two for the chain.
    EXPECT_EQ(server.count("refresh"), 3u);
}

TEST_F(AuthServiceTest, AFailedRefreshAnswersEveryWaiterFalseAndTheOldTokenIsNoLongerFresh) {
    // Signed in with the box ticked, so that there is a file whose removal can be seen below.
    ASSERT_TRUE(sign_in(true));
    ASSERT_TRUE(CredentialStore::has());
    server.revoke_refresh_tokens();
    auth->access_token_expires_at = game::AuthService::now_seconds() + 30;
    std::vector<std::string> answers;
    for (const char* who : {"a", "b", "c"})
        auth->ensure_fresh_token([&answers, who](bool ok) { answers.push_back(std::string(who) + (ok ? ":ok" : ":no")); });
    ASSERT_TRUE(pump([&] { return answers.size() == 3; }));
    EXPECT_EQ(answers, (std::vector<std::string>{"a:no", "b:no", "c:no"}));
    EXPECT_FALSE(auth->is_token_fresh());
    // An expiry of 0 alone would mean "always fresh", as for a sign-in answer without a lifetime.
    // The rejection must therefore be kept apart from the expiry, or the rejected session would
    // pass as fresh.
    EXPECT_EQ(auth->access_token_expires_at, 0);
    EXPECT_TRUE(auth->refresh_token.empty());
    EXPECT_FALSE(CredentialStore::has());  // 401: the token itself was rejected
    EXPECT_FALSE(auth->remember_session);
    EXPECT_TRUE(logged("token_refresh_failed code=invalid_refresh_token"));

    // Later callers are refused at once, without asking the server.
    bool later = true;
    // later starts as true, so the check below also fails if the callback does not run within the
    // call.
    auth->ensure_fresh_token([&](bool ok) { later = ok; });
    EXPECT_FALSE(later);
    EXPECT_EQ(server.count("refresh"), 1u);
    EXPECT_TRUE(logged("token_refresh_skipped reason=no_refresh_token"));

    // A new login makes the token fresh again.
    ASSERT_TRUE(sign_in());
    EXPECT_TRUE(auth->is_token_fresh());
}

TEST_F(AuthServiceTest, ARefreshFailingForAnyOtherReasonThanARejectionKeepsTheSessionAndRetriesLater) {
    engine::Clock::set_manual(true);  // tokens and time-outs on one clock
    // Each case is a way for a refresh to fail while the server has not rejected the token. Only a
    // rejection may end the session.
    struct Case {
        const char* name;
        // Runs before the refresh is asked for and arranges its failure.
        std::function<void()> break_next_refresh;
        // Runs after the refresh was asked for and brings the failure about. It is empty where the
        // server answers by itself.
        std::function<void()> let_it_end;
    };
    // Takes up every request slot with calls that get no answer, so ApiService refuses the refresh
    // itself and the server never sees it.
    const auto fill_the_request_slots = [&] {
        for (int i = 0; i < game::ApiService::MAX_CONCURRENT_REQUESTS; ++i) {
            server.hold("health");
            api->get_api(game::ApiService::HEALTH_CHECK, nullptr);
        }
        // An ASSERT inside a lambda returns from the lambda only, so the test goes on after a
        // failure here.
        ASSERT_TRUE(pump([&] { return server.count("health") >= 5; }));
    };
    // Holds the count from before the current case. The loop sets it and the lambda below reads it
    // by reference.
    std::size_t refreshes = 0;
    const auto time_out_what_is_held = [&] {
        // Whatever is held must have arrived before the clock moves: the refresh in one case, the
        // five health calls in the other. 5.1 s is then just past the time-out of five seconds.
        ASSERT_TRUE(pump([&] { return server.count("refresh") > refreshes || server.count("health") >= 5; }));
        engine::Clock::advance_seconds(5.1);
        ASSERT_TRUE(pump([&] { return api->get_active_requests_count() == 0; }));
    };
    // The request limit has to come last. Its five health calls stay in the server's count, so a
    // later wait in time_out_what_is_held would end at once, before a held refresh had arrived.
    const std::vector<Case> cases = {
        {"server error", [&] { server.refuse("refresh", 503, {{"error", "busy"}}); }, [] {}},
        {"rate limited", [&] { server.refuse("refresh", 429, {{"error", "slow_down"}}); }, [] {}},
        {"no answer", [&] { server.hold("refresh"); }, time_out_what_is_held},
        {"own request limit", fill_the_request_slots, time_out_what_is_held},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(sign_in(true));
        auth->access_token_expires_at = game::AuthService::now_seconds() + 30;  // stale
        const std::string access = auth->access_token;
        const std::string refresh = auth->refresh_token;
        const std::int64_t expiry = auth->access_token_expires_at;
        refreshes = server.count("refresh");
        c.break_next_refresh();
        std::optional<bool> answered;
        auth->ensure_fresh_token([&](bool ok) { answered = ok; });
        c.let_it_end();
        ASSERT_TRUE(pump([&] { return answered.has_value(); }));
        EXPECT_FALSE(*answered);
        EXPECT_FALSE(auth->is_refreshing());
        // Signed in as before, with the same tokens and the remembered file.
        EXPECT_TRUE(auth->is_logged_in());
        EXPECT_EQ(auth->access_token, access);
        EXPECT_EQ(auth->refresh_token, refresh);
        // The expiry stays as it was, so the token is still stale and the next caller starts a new
        // refresh instead of being told that all is well.
        EXPECT_EQ(auth->access_token_expires_at, expiry);
        EXPECT_TRUE(auth->has_session());
        EXPECT_TRUE(auth->remember_session);
        // The file must still hold the current refresh token, or a later resume would have nothing
        // valid to send.
        EXPECT_EQ(CredentialStore::load()["refresh_token"], refresh);
        // The next caller tries again and gets a fresh token.
        std::optional<bool> retried;
        auth->ensure_fresh_token([&](bool ok) { retried = ok; });
        ASSERT_TRUE(pump([&] { return retried.has_value(); }));
        EXPECT_TRUE(*retried);
        // Only "more than before" holds for all cases: the count grows by two where the failed
        // refresh reached the server, but by one where the request limit stopped it.
        EXPECT_GT(server.count("refresh"), refreshes);
        EXPECT_NE(auth->access_token, access);
        // The session is a remembered one, so this sends no request that could still be running in
        // the next case.
        auth->logout();
    }
}

TEST_F(AuthServiceTest, ALogoutDuringARefreshEndsThatFlight) {
    ASSERT_TRUE(sign_in());
    server.hold("refresh");
    std::optional<bool> waiting;
    auth->refresh_access_token([&](bool ok) { waiting = ok; });
    ASSERT_TRUE(pump([&] { return server.count("refresh") == 1; }));
    // The held refresh has reached the server and gets no answer, so nothing but the logout can
    // answer the waiter here.
    auth->logout();
    EXPECT_FALSE(auth->is_refreshing());
    ASSERT_TRUE(waiting.has_value());  // answered by the logout, not left hanging
    EXPECT_FALSE(*waiting);

    // The next session's refresh goes out on its own.
    ASSERT_TRUE(sign_in());
    std::optional<bool> next;
    auth->refresh_access_token([&](bool ok) { next = ok; });
    ASSERT_TRUE(pump([&] { return next.has_value(); }));
    EXPECT_TRUE(*next);
    // The held refresh and the new one. A count of 1 would mean that the new session had joined
    // the flight of the old one.
    EXPECT_EQ(server.count("refresh"), 2u);
}

TEST_F(AuthServiceTest, ResumeFromTheRememberedFile) {
    EXPECT_FALSE(auth->resume_session());  // nothing stored: no request, no signal
    EXPECT_TRUE(events.list.empty());
    EXPECT_EQ(server.count("refresh"), 0u);

    ASSERT_TRUE(sign_in(true));
    const Value stored = CredentialStore::load();
    // The file holds the name and the refresh token and nothing else; the exact comparison would
    // catch a password or an access token written beside them.
    EXPECT_EQ(stored, Value({{"username", "ann"}, {"refresh_token", auth->refresh_token}}));

    // A remembered logout sends nothing and keeps the file.
    auth->logout();
    EXPECT_FALSE(auth->is_logged_in());
    testnet::pump_for(10);
    EXPECT_EQ(server.count("logout"), 0u);
    ASSERT_TRUE(CredentialStore::has());

    // Stands for a character list left over from before. A resumed session brings none, so the
    // list must be emptied and not kept.
    global->prefetched_players = Value::array({1});
    events.list.clear();
    ASSERT_TRUE(auth->resume_session());
    ASSERT_TRUE(wait_auth());
    EXPECT_EQ(events.list, (std::vector<std::string>{"login_started", "login_success:ann"}));
    EXPECT_TRUE(auth->is_logged_in());
    EXPECT_EQ(global->prefetched_players, Value::array());
    EXPECT_TRUE(logged("session_resumed"));
    // The rotated refresh token went to the file.
    EXPECT_EQ(CredentialStore::load()["refresh_token"], auth->refresh_token);
    EXPECT_NE(auth->refresh_token, stored["refresh_token"]);

    // Resumed without the remember box: the file goes once it succeeded.
    auth->logout();
    events.list.clear();
    // The file is still there because the first resume kept the session a remembered one, and so
    // the logout above left it in place.
    ASSERT_TRUE(auth->resume_session(false));
    ASSERT_TRUE(wait_auth());
    EXPECT_TRUE(auth->is_logged_in());
    EXPECT_FALSE(CredentialStore::has());
}

TEST_F(AuthServiceTest, ARejectedResumeForgetsTheFileAndOthersKeepIt) {
    ASSERT_TRUE(sign_in(true));
    auth->logout();

    // A 502 says nothing about the token, so the file must survive. The second resume below
    // depends on it.
    server.refuse("refresh", 502, {{"error", "upstream"}});
    events.list.clear();
    ASSERT_TRUE(auth->resume_session());
    ASSERT_TRUE(wait_auth());
    EXPECT_EQ(events.list.back(), "login_failed:upstream");
    EXPECT_TRUE(CredentialStore::has());
    EXPECT_TRUE(logged("session_resume_failed code=upstream"));

    // A ban also arrives as an answer to the refresh. It is shown with the same notice as at
    // login, and unlike the 502 it removes the file.
    server.refuse("refresh", 403, {{"error", "account_banned"}, {"ban_reason", "bots"}});
    events.list.clear();
    ASSERT_TRUE(auth->resume_session());
    ASSERT_TRUE(wait_auth());
    EXPECT_EQ(events.list.back(),
              "login_failed:" + game::Global::format_moderation_notice("LOGIN_ERR_BANNED_PERM", Value::array({"bots"})));
    EXPECT_FALSE(CredentialStore::has());
    EXPECT_FALSE(auth->remember_session);

    // The ban has removed the file, so the third case needs a new remembered sign-in before it can
    // resume at all.
    ASSERT_TRUE(sign_in(true));
    auth->logout();
    server.revoke_refresh_tokens();
    events.list.clear();
    ASSERT_TRUE(auth->resume_session());
    ASSERT_TRUE(wait_auth());
    // For a rejected token the player reads that the session has expired, not the server's code,
    // which goes to the log for other failures as well.
    EXPECT_EQ(events.list.back(), "login_failed:" + tr("LOGIN_ERR_SESSION_EXPIRED"));
    EXPECT_FALSE(CredentialStore::has());
}

TEST_F(AuthServiceTest, LogoutSignsOutAtOnceAndEndsTheServerSession) {
    ASSERT_TRUE(sign_in(true));
    ASSERT_TRUE(sign_in(false));  // a login without the box forgets the remembered session
    EXPECT_FALSE(CredentialStore::has());
    // Both are copied now because logout empties them, while its request must still carry the old
    // values.
    const std::string access = auth->access_token;
    const std::string refresh = auth->refresh_token;
    events.list.clear();
    auth->logout();
    // Checked without a pump: the sign-out is complete within the call and does not depend on the
    // server's answer.
    EXPECT_EQ(events.list, std::vector<std::string>{"logout_completed"});
    EXPECT_FALSE(auth->is_logged_in());
    EXPECT_TRUE(auth->access_token.empty());
    EXPECT_TRUE(auth->refresh_token.empty());
    EXPECT_EQ(auth->get_current_user(), Value::object());
    EXPECT_EQ(auth->get_user_id(), 0);
    EXPECT_TRUE(logged("logout keep_session=false"));

    // The refresh token ceasing to be live is the sign that the server has handled the logout, so
    // the recorded request can be read after it.
    ASSERT_TRUE(pump([&] { return !server.is_refresh_token_live(refresh); }));
    const testnet::HttpExchange sent = server.requests("logout").at(0);
    EXPECT_EQ(sent.header("authorization"), "Bearer " + access);
    EXPECT_EQ(Value::parse(sent.body), Value({{"refresh_token", refresh}}));
}

TEST_F(AuthServiceTest, ARefreshAnsweredAfterLogoutDoesNotSignThePlayerBackIn) {
    ASSERT_TRUE(sign_in());
    // The answer is complete and valid in itself, so if it were applied after the logout, "late"
    // and "late-r" would show up in the tokens checked below.
    server.script("refresh", testnet::HttpReply::json(
                                 200, R"({"access_token":"late","refresh_token":"late-r","expires_in":900,"account":{"id":1,"username":"ann"}})"));
    std::optional<bool> answer;
    auth->refresh_access_token([&](bool ok) { answer = ok; });
    // Nothing is pumped between the two calls, so the answer cannot have been taken in before the
    // logout.
    auth->logout();
    ASSERT_TRUE(pump([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
    EXPECT_TRUE(auth->access_token.empty());
    EXPECT_TRUE(auth->refresh_token.empty());
}

class CookieSessionTest : public AccountTest {
protected:
    CookieSessionTest() : AccountTest({.cookie_sessions = true}) {}
};

TEST_F(CookieSessionTest, ASessionWithoutARefreshTokenIsRememberedByNameAndResumedByCookie) {
    ASSERT_TRUE(sign_in(true));
    EXPECT_TRUE(auth->refresh_token.empty());
    // A session counts as present here although no refresh token is held, so has_session must not
    // be reduced to a check of that field.
    EXPECT_TRUE(auth->has_session());
    // The file is written even without a token, because the stored name is what tells
    // resume_session that there is something to resume.
    EXPECT_EQ(CredentialStore::load(), Value({{"username", "ann"}, {"refresh_token", ""}}));
    auth->logout();
    events.list.clear();
    ASSERT_TRUE(auth->resume_session());
    ASSERT_TRUE(wait_auth());
    EXPECT_TRUE(auth->is_logged_in());
    ASSERT_EQ(server.count("refresh"), 1u);
    // The field is sent although it is empty; the server finds the session by the cookie, which
    // has to outlast the remembered logout.
    EXPECT_EQ(Value::parse(server.requests("refresh").at(0).body), Value({{"refresh_token", ""}}));
}

}  // namespace
