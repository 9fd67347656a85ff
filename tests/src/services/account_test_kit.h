/*
 * Provides the fixture on which the account tests are built. SetUp opens the user folder, adds one
 * account to the server, builds the services in the order they need and starts recording signals.
 * A test then calls api or auth, pumps the network until a callback or signal arrives, and checks
 * the services, the requests the server recorded, the event list and the captured log.
 */
#pragma once
// The account services in a tree of their own (Log, ConfigService, Global,
// ApiService, AuthService, PlayerService) against the stand-in auth service,
// with a private user data folder, the packaged translations in English and
// every log line captured.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Messages.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/io/Paths.h"
#include "engine/io/ProjectSettings.h"
#include "src/services/api_service.h"
#include "src/services/auth_service.h"
#include "src/core/config_service.h"
#include "src/services/credential_store.h"
#include "src/services/player_service.h"
#include "src/core/global.h"
#include "src/core/log.h"
#include "tests/support/auth/stand_in_auth_server.h"
#include "tests/support/fixtures/temp_user_folder.h"
#include "tests/support/net/NetPump.h"

namespace accounttest {

using engine::Value;

inline std::string tr(const char* key) { return engine::tr(key); }
// The argument goes in as an array of one element, so this suits texts with a single placeholder.
inline std::string tr_with(const char* key, const Value& arg) {
    return engine::TextFormat::format(engine::tr(key), Value::array({arg}));
}

// Every signal of AuthService as "name" or "name:argument", in order.
struct AuthEvents {
    std::vector<std::string> list;
    // The lambdas keep a pointer to this object, so it must stay in place while auth can still
    // emit. A second call would list every signal twice.
    void watch(game::AuthService& auth) {
        auth.login_started.connect([this] { list.emplace_back("login_started"); });
        auth.login_success.connect([this](const Value& user) { list.push_back("login_success:" + user.value("username", "")); });
        auth.login_failed.connect([this](const std::string& text) { list.push_back("login_failed:" + text); });
        auth.logout_completed.connect([this] { list.emplace_back("logout_completed"); });
        auth.register_started.connect([this] { list.emplace_back("register_started"); });
        auth.register_success.connect([this](const Value& user) { list.push_back("register_success:" + user.value("username", "")); });
        auth.register_awaiting_confirmation.connect([this] { list.emplace_back("register_awaiting_confirmation"); });
        auth.register_failed.connect([this](const std::string& text) { list.push_back("register_failed:" + text); });
    }
    // The started signals and logout_completed do not count as an end. An old outcome left in the
    // list makes this true at once, so clear the list before starting the next action.
    [[nodiscard]] bool ended() const {
        for (const std::string& e : list)
            if (e.starts_with("login_success") || e.starts_with("login_failed") || e.starts_with("register_success") ||
                e.starts_with("register_failed") || e == "register_awaiting_confirmation")
                return true;
        return false;
    }
};

class AccountTest : public ::testing::Test {
protected:
    static constexpr const char* USER = "ann";
    static constexpr const char* PASSWORD = "correct horse 42";

    explicit AccountTest(testauth::StandInAuthServer::Options options = {}) : server(options) {}

    void SetUp() override {
        dir = testfixture::open_user_folder("account_test");
        auto& translations = testfixture::load_packaged_translations();

        user_id = server.add_account(USER, PASSWORD, Value::array({{{"id", 7}, {"name", "Ann the Bold"}}}));
        log = tree.add_autoload_new<game::Log>("Log");
        config = tree.add_autoload_new<game::ConfigService>("ConfigService");
        config->api_url_new = server.base_url();
        global = tree.add_autoload_new<game::Global>("Global");
        translations.set_locale("en");  // after Global, which applies the stored language
        api = tree.add_autoload_new<game::ApiService>("ApiService");
        auth = tree.add_autoload_new<game::AuthService>("AuthService");
        players = tree.add_autoload_new<game::PlayerService>("PlayerService");
        events.watch(*auth);
    }

    // Runs before the members are destroyed, so the services still exist when the folder is
    // closed.
    void TearDown() override { testfixture::close_user_folder(dir); }

    bool pump(const std::function<bool()>& done) { return testnet::pump_until(done); }

    // Signs in and waits for the outcome; true on success.
    bool sign_in(bool remember = false, const char* user = USER, const char* password = PASSWORD) {
        // Without this, the outcome of an earlier sign-in would end the wait before the new answer
        // has arrived.
        events.list.clear();
        auth->login(user, password, "", remember);
        EXPECT_TRUE(pump([&] { return events.ended(); }));
        return auth->is_logged_in();
    }

    // Waits for the signals of one login, register or resume.
    bool wait_auth() { return pump([&] { return events.ended(); }); }

    // Searches everything captured since the fixture was made, so a line from an earlier step of
    // the same test matches as well.
    [[nodiscard]] bool logged(std::string_view part) const {
        for (const auto& m : capture.messages())
            if (m.text.find(part) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path dir;
    // Members are destroyed in reverse order: the tree and its services go first, while the
    // capture and the server they may still use are alive. Keep server and capture above tree.
    testauth::StandInAuthServer server;
    engine::MessageCapture capture;
    engine::SceneTree tree;
    std::int64_t user_id = 0;
    // These pointers lead to nodes held by the tree and are valid only after SetUp; the fixture
    // does not delete them.
    game::Log* log = nullptr;
    game::ConfigService* config = nullptr;
    game::Global* global = nullptr;
    game::ApiService* api = nullptr;
    game::AuthService* auth = nullptr;
    game::PlayerService* players = nullptr;
    AuthEvents events;
};

}  // namespace accounttest
