/*
 * Builds a small client tree, points its game socket at a local server and records what the socket
 * signals and logs. start() replaces the server, the message capture and the tree on each call, so
 * a test can begin again with other server options; SetUp() runs it once with the defaults. Time
 * is driven by hand: frame() advances the manual clock, while pump_until() lets network work
 * through without moving it. Clock mode, user data folder and translations are shared by the whole
 * process, so TearDown() resets them for the next test.
 */
#pragma once
// A client tree (log, settings, endpoints, game socket) on a manual clock,
// against a stand-in game server on 127.0.0.1.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Messages.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Timer.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/io/Paths.h"
#include "engine/io/ProjectSettings.h"
#include "engine/net/NetworkLoop.h"
#include "src/core/config_service.h"
#include "src/services/web_socket_service_new.h"
#include "src/core/global.h"
#include "src/core/log.h"
#include "tests/support/game/stand_in_game_server.h"

namespace game_socket_test {

using engine::Value;

class GameSocketFixture : public ::testing::Test {
protected:
    static constexpr double FRAME = 0.05;

    void SetUp() override { start(testgame::StandInGameServer::Options{}); }

    // Builds the client against a server with these options (a test may call it again).
    void start(testgame::StandInGameServer::Options options) {
        // The old tree goes first, while the server and capture it worked with still exist. Until
        // the autoloads are added again below, log, global, config and ws must not be used.
        tree.reset();
        connected = 0;
        lost = 0;
        failures.clear();
        server = std::make_unique<testgame::StandInGameServer>(std::move(options));
        // The process id keeps test processes that run side by side out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("game_socket_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        engine::Paths::set_user_data_dir(dir);
        engine::ProjectSettings::get().reset();
        auto& translations = engine::TranslationServer::get();
        translations.clear();
        translations.add_translation("en", "CONNECTION_LOST", "Connection lost");
        engine::Clock::set_manual(true);
        capture = std::make_unique<engine::MessageCapture>();
        tree = std::make_unique<engine::SceneTree>();
        log = tree->add_autoload_new<game::Log>("Log");
        global = tree->add_autoload_new<game::Global>("Global");
        // Global may have switched the locale when it joined the tree, so the text is registered
        // again for whichever locale is current now.
        translations.add_translation(translations.get_locale(), "CONNECTION_LOST", "Connection lost");
        config = tree->add_autoload_new<game::ConfigService>("ConfigService");
        config->ws_url_new = server->ws_base();
        config->game_version = "v1.2.3";
        ws = tree->add_autoload_new<game::WebSocketServiceNew>("WebSocketServiceNew");
        tree->register_scene(std::string(game::WebSocketServiceNew::LOGIN_SCENE),
                             [] { return std::make_unique<engine::Node>("LoginScreen"); });
        ws->connected_successfully.connect([this] { ++connected; });
        ws->connection_failed.connect([this](const std::string& reason) { failures.push_back(reason); });
        ws->connection_lost.connect([this] { ++lost; });
    }

    void TearDown() override {
        // Nodes are destroyed while the server and the capture are still alive, and the folder is
        // deleted last, once nothing in the tree can use it.
        tree.reset();
        server.reset();
        capture.reset();
        engine::Clock::set_manual(false);
        engine::Paths::set_user_data_dir({});
        engine::TranslationServer::get().clear();
        std::filesystem::remove_all(dir);
    }

    // One frame of the client: the clock moves on, the network gets a short wait.
    void frame(double seconds = FRAME) {
        engine::NetworkLoop::main().wait(2);
        engine::Clock::advance_seconds(seconds);
        tree->step(seconds);
    }
    // Frames until `done` holds (at most `limit` frames of FRAME each).
    bool pump_until(const std::function<bool()>& done, int limit = 400) {
        // The condition is tested before each step, so one that already holds costs no frame.
        // After the last step it gets one more test: a limit of 400 means up to 400 steps and 401
        // tests.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            engine::NetworkLoop::main().wait(5);
            tree->step(0.0);  // network work only: the manual clock stands still
        }
        return done();
    }
    bool connect(const std::string& token = "token-1") {
        ws->connect_to_game_server(token);
        // A failure ends the wait as well, so a refused connection returns without using up the
        // limit; the second test then turns it into false.
        return pump_until([this] { return connected > 0 || !failures.empty(); }) && connected > 0;
    }
    [[nodiscard]] int warned(const std::string& part) const {
        int n = 0;
        // Adds 1 per matching line, so a line that holds the text twice still counts once.
        for (const std::string& line : capture->warnings()) n += line.find(part) != std::string::npos;
        return n;
    }
    [[nodiscard]] int printed(const std::string& part) const {
        int n = 0;
        for (const std::string& line : capture->prints()) n += line.find(part) != std::string::npos;
        return n;
    }

    std::filesystem::path dir;
    std::unique_ptr<testgame::StandInGameServer> server;
    std::unique_ptr<engine::MessageCapture> capture;
    std::unique_ptr<engine::SceneTree> tree;
    // Borrowed from the tree: start() fills these in, and they are invalid once the tree is reset.
    game::Log* log = nullptr;
    game::Global* global = nullptr;
    game::ConfigService* config = nullptr;
    game::WebSocketServiceNew* ws = nullptr;
    int connected = 0;
    int lost = 0;
    std::vector<std::string> failures;
};

}  // namespace game_socket_test
