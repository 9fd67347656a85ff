#pragma once
// The screens before the game in a client tree on a manual clock (log,
// settings, endpoints, account service, game socket), with the packaged
// translations in English, against a stand-in account service and a stand-in
// game server that takes the account service's live access tokens.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioServer.h"
#include "engine/core/Clock.h"
#include "engine/core/Messages.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/io/Paths.h"
#include "engine/io/ProjectSettings.h"
#include "engine/net/NetworkLoop.h"
#include "engine/ui/VBoxContainer.h"
#include "src/menu/login_screen.h"
#include "src/menu/menu_scenes.h"
#include "src/menu/player_select.h"
#include "src/menu/updater.h"
#include "src/services/api_service.h"
#include "src/services/auth_service.h"
#include "src/services/player_service.h"
#include "src/services/player_service_new.h"
#include "src/core/config_service.h"
#include "src/services/web_socket_service_new.h"
#include "src/core/global.h"
#include "src/core/log.h"
#include "src/ui/ui_sound.h"
#include "src/ui/components/pregame_footer.h"
#include "tests/support/fixtures/temp_user_folder.h"
#include "tests/support/fixtures/tree_pump.h"
#include "tests/support/auth/stand_in_auth_server.h"
#include "tests/support/game/stand_in_game_server.h"

namespace menutest {

using engine::Value;

inline std::string tr(const char* key) { return engine::tr(key); }
inline std::string tr_with(const char* key, const Value& args) {
    return engine::TextFormat::format(engine::tr(key), args);
}
// A server set as the configuration lists it.
inline Value server_entry(const std::string& id, const std::string& api_new, const std::string& ws_new) {
    return {{"id", id},          {"name_key", "LOGIN_SERVER_PRIMARY"}, {"dev_only", false}, {"api", api_new},
            {"api_new", api_new}, {"ws", ws_new},                       {"ws_new", ws_new},   {"chat_ws", ws_new + "/chat"}};
}
inline std::string connection_failed_text(const std::string& lobby_text) {
    return engine::TextFormat::format(engine::tr("PS_CONNECTION_FAILED"), Value::array({lobby_text}));
}

class MenuTest : public ::testing::Test {
protected:
    static constexpr const char* USER = "ann";
    static constexpr const char* PASSWORD = "correct horse 42";

    void SetUp() override {
        dir = testfixture::open_user_folder("menu_test");
        auto& translations = testfixture::load_packaged_translations();
        engine::Clock::set_manual(true);

        accounts.add_account(USER, PASSWORD);
        testgame::StandInGameServer::Options options;
        options.authorize = [this](const std::string& bearer) { return accounts.account_for_bearer(bearer).has_value(); };
        options.ticket_status = ticket_status;
        options.silent = silent_game;
        options.respond = game_respond;
        game_server = std::make_unique<testgame::StandInGameServer>(std::move(options));

        capture = std::make_unique<engine::MessageCapture>();
        tree = std::make_unique<engine::SceneTree>();
        tree->add_autoload_new<game::Log>("Log");
        config = tree->add_autoload_new<game::ConfigService>("ConfigService");
        global = tree->add_autoload_new<game::Global>("Global");
        translations.set_locale("en");  // after Global, which applies the stored language
        config->api_url_new = accounts.base_url();
        config->ws_url_new = game_server->ws_base();
        config->game_version = "v1.2.3";
        api = tree->add_autoload_new<game::ApiService>("ApiService");
        auth = tree->add_autoload_new<game::AuthService>("AuthService");
        ws = tree->add_autoload_new<game::WebSocketServiceNew>("WebSocketServiceNew");
        ws->connection_failed.connect([this](const std::string& reason) { failures.push_back(reason); });
        ws->connected_successfully.connect([this] { ++connected; });
        players = tree->add_autoload_new<game::PlayerService>("PlayerService");
        tree->add_autoload_new<game::PlayerServiceNew>("PlayerServiceNew");
        tree->add_autoload_new<engine::AudioServer>(engine::AudioServer::SERVICE_NAME,
                                                    engine::AudioServer::DeviceChoice::NULL_DEVICE);
        auto* sound = tree->add_autoload_new<game::UISound>(std::string(game::UISound::SERVICE_NAME));
        sound->requested.connect([this](const std::string& event) { sounds.push_back(event); });
        game::register_menu_scenes(*tree);
        step();
    }

    void TearDown() override {
        tree.reset();
        game_server.reset();
        capture.reset();
        testfixture::close_user_folder(dir);
    }

    // One frame; the tree's clock moves by `seconds`.
    void step(double seconds = 0.0) { testfixture::step_tree(*tree, seconds); }
    // Frames on a standing clock until `done` holds (network work only): at most `limit` of
    // them when one is given, else a generous stretch of real time.
    bool pump_until(const std::function<bool()>& done, int limit = 0) {
        return limit > 0 ? testfixture::pump_tree_until(*tree, done, limit) : testfixture::pump_tree_within(*tree, done);
    }
    // One world with two channels on the stand-in game server, as its "worlds" answer lists it.
    [[nodiscard]] Value sample_worlds() const {
        const std::string ws_base = game_server->ws_base();
        return Value::array({{{"world_id", "w-ash"},
                              {"world_name", "Ashvale"},
                              {"channels", Value::array({{{"channel_id", 1}, {"ws_url", ws_base}, {"players", 3}, {"pvp", false}},
                                                         {{"channel_id", 2}, {"ws_url", ws_base}, {"players", 4}, {"pvp", true}}})}}});
    }
    // The shown servers become one set on the stand-ins, with the sample world.
    void use_stand_in_server() {
        accounts.set_worlds(sample_worlds());
        config->use_servers(Value::array({server_entry("Main", accounts.base_url(), game_server->ws_base())}));
    }
    bool sign_in() {
        auth->login(USER, PASSWORD);
        return pump_until([&] { return auth->is_logged_in(); });
    }

    // Makes the scene at `path` current (it starts at the end of the frame).
    template <class Screen>
    Screen* open(std::string_view path) {
        tree->change_scene_to_file(path);
        step();
        return dynamic_cast<Screen*>(tree->get_current_scene());
    }
    [[nodiscard]] std::string current_scene_name() const {
        const engine::Node* scene = tree->get_current_scene();
        return scene ? scene->get_name() : std::string();
    }
    [[nodiscard]] bool logged(std::string_view part) const {
        for (const auto& m : capture->messages())
            if (m.text.find(part) != std::string::npos) return true;
        return false;
    }

    int ticket_status = 0;  // set before SetUp for a game server that answers every ticket so
    bool silent_game = false;  // set before SetUp for a game server that opens sockets and says nothing
    // Set before SetUp for a game server that answers the lobby's messages.
    std::function<std::vector<std::pair<std::string, Value>>(std::uint64_t, const std::string&, const Value&)> game_respond;
    std::filesystem::path dir;
    testauth::StandInAuthServer accounts;
    std::unique_ptr<testgame::StandInGameServer> game_server;
    std::unique_ptr<engine::MessageCapture> capture;
    std::unique_ptr<engine::SceneTree> tree;
    game::ConfigService* config = nullptr;
    game::Global* global = nullptr;
    game::ApiService* api = nullptr;
    game::AuthService* auth = nullptr;
    game::WebSocketServiceNew* ws = nullptr;
    game::PlayerService* players = nullptr;
    std::vector<std::string> sounds;  // every interface sound asked for, in order
    std::vector<std::string> failures;
    int connected = 0;
};

}  // namespace menutest
