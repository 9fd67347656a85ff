/*
 * Runs the client's services in one tree against local servers and gives tests a short way from
 * connecting to a spawned character. SetUp() starts the servers first, because the addresses they
 * listen on go into the settings before the services are added. Requests go out through the lobby,
 * answers come in while pump_until() steps the tree, and the resulting signals are kept as text in
 * events, which the waits and most checks of order read. That list grows until a test empties it,
 * so a wait for a repeated event needs it cleared first.
 */
#pragma once
// A client tree with the whole session road (log, settings, endpoints, the
// account service, the game socket, the lobby, the game session, the chat
// socket and the inventory store) on a manual clock, against a stand-in world
// of two channels (a game server each, sharing one lobby) and a stand-in chat
// service, with the packaged translations in English.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Messages.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/io/Paths.h"
#include "engine/io/ProjectSettings.h"
#include "engine/net/NetworkLoop.h"
#include "src/services/auth_service.h"
#include "src/services/chat_web_socket_service.h"
#include "src/core/config_service.h"
#include "src/services/game_session_service_new.h"
#include "src/services/player_service_new.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/equipment_manager.h"
#include "src/core/global.h"
#include "src/core/log.h"
#include "tests/support/fixtures/tree_pump.h"
#include "tests/support/chat/stand_in_chat_server.h"
#include "tests/support/fixtures/temp_user_folder.h"
#include "tests/support/game/stand_in_game_server.h"
#include "tests/support/game/stand_in_lobby.h"

namespace lobbytest {

using engine::Value;

// Returns a std::string, so comparing the result with a key compares the text and not two
// pointers.
inline std::string tr(const char* key) { return engine::tr(key); }
// Builds the whole message a failed channel switch should show: the translated sentence with the
// lobby's text for the reason filled in as its one argument.
inline std::string switch_failed(const std::string& reason) {
    return engine::TextFormat::format(engine::tr("ERROR_CHANNEL_SWITCH_FAILED"),
                                      Value::array({game::Global::lobby_error_text(reason)}));
}

// Every success and failure signal of the lobby, as "name" or "name:reason".
struct LobbyEvents {
    // Kept in the order the signals arrived, with repeats, so tests can compare complete sequences
    // and count duplicates.
    std::vector<std::string> list;
    // The handlers hold a pointer to this object and are not disconnected, so it must stay where
    // it is for as long as the lobby can signal. What follows the colon depends on the signal: a
    // list of three players gives "players_loaded:3", a selection gives the name, a failure gives
    // its code.
    void watch(game::PlayerServiceNew& lobby) {
        lobby.players_loaded.connect([this](const Value& players) { add("players_loaded:" + std::to_string(players.size())); });
        lobby.players_load_failed.connect([this](const std::string& r) { add("players_load_failed:" + r); });
        lobby.player_selected.connect([this](const Value& p) { add("player_selected:" + p.value("name", "")); });
        lobby.player_selection_failed.connect([this](const std::string& r) { add("player_selection_failed:" + r); });
        lobby.player_spawned.connect([this](const Value&) { add("player_spawned"); });
        lobby.player_spawn_failed.connect([this](const std::string& r) { add("player_spawn_failed:" + r); });
        lobby.channels_loaded.connect([this](const Value& c) { add("channels_loaded:" + std::to_string(c.size())); });
        lobby.channel_load_failed.connect([this](const std::string& r) { add("channel_load_failed:" + r); });
        lobby.channel_chosen.connect([this](const Value& c) { add("channel_chosen:" + std::to_string(c.value("channel_id", 0))); });
        lobby.channel_choice_failed.connect([this](const std::string& r) { add("channel_choice_failed:" + r); });
    }
    void add(std::string event) { list.push_back(std::move(event)); }
    // Compares the whole string and leaves the entry in place, so "players_loaded" alone does not
    // match "players_loaded:3" and an old entry matches again.
    [[nodiscard]] bool has(const std::string& event) const {
        return std::find(list.begin(), list.end(), event) != list.end();
    }
};

class LobbyTest : public ::testing::Test {
protected:
    static constexpr const char* TOKEN = "token-1";

    void SetUp() override {
        dir = testfixture::open_user_folder("lobby_test");
        auto& translations = testfixture::load_packaged_translations();
        // Switched before the tree exists, so the services start out on the manual clock.
        engine::Clock::set_manual(true);

        lobby_world = testgame::StandInLobby::sample();
        // Channel 1 ends up at servers[0] and channel 2 at servers[1]. Both answer from the same
        // lobby world, so a hold or an entry made through one server is known to the other.
        for (std::int64_t channel : {1, 2}) {
            testgame::StandInGameServer::Options options;
            options.tokens = {TOKEN};
            // Installed when a derived fixture has set it; otherwise the option keeps its default
            // and the token list above applies.
            if (authorize) options.authorize = authorize;
            options.respond = lobby_world->responder(channel);
            servers.push_back(std::make_unique<testgame::StandInGameServer>(std::move(options)));
        }
        testchat::StandInChatServer::Options chat_options;
        chat_options.tokens = {TOKEN};
        chat_server = std::make_unique<testchat::StandInChatServer>(chat_options);

        capture = std::make_unique<engine::MessageCapture>();
        tree = std::make_unique<engine::SceneTree>();
        log = tree->add_autoload_new<game::Log>("Log");
        global = tree->add_autoload_new<game::Global>("Global");
        translations.set_locale("en");  // after Global, which applies the stored language
        config = tree->add_autoload_new<game::ConfigService>("ConfigService");
        // The first connection goes to channel 1's server. A test reaches the other one through
        // global->selected_ws_url.
        config->ws_url_new = servers[0]->ws_base();
        config->chat_ws_url = chat_server->base_url();
        config->game_version = "v1.2.3";
        // Runs when the settings are complete but before any service exists, so services added
        // here come ahead of the account service in the tree.
        before_services();
        auth = tree->add_autoload_new<game::AuthService>("AuthService");
        ws = tree->add_autoload_new<game::WebSocketServiceNew>("WebSocketServiceNew");
        lobby = tree->add_autoload_new<game::PlayerServiceNew>("PlayerServiceNew");
        session = tree->add_autoload_new<game::GameSessionServiceNew>("GameSessionServiceNew");
        chat = tree->add_autoload_new<game::ChatWebSocketService>("ChatWebSocketService");
        equipment = tree->add_autoload_new<game::EquipmentManager>("EquipmentManager");
        tree->register_scene(std::string(game::WebSocketServiceNew::LOGIN_SCENE),
                             [] { return std::make_unique<engine::Node>("LoginScreen"); });
        // Puts a token in place by hand, the one the servers accept, so no login has to run first.
        auth->access_token = TOKEN;
        auth->access_token_expires_at = 0;  // no expiry known: fresh
        global->selected_world = {{"channels",
                                   {{{"channel_id", 1}, {"ws_url", servers[0]->ws_base()}},
                                    {{"channel_id", 2}, {"ws_url", servers[1]->ws_base()}}}}};
        // Connected before the first frame, so nothing the lobby signals during that frame is
        // missed.
        events.watch(*lobby);
        step();  // the lobby finds the socket service at the end of its first frame
    }

    void TearDown() override {
        // The client goes before its servers, and the servers before the lobby world their
        // responders came from. The capture outlives them all, and the user folder is closed when
        // nothing is left to use it.
        tree.reset();
        chat_server.reset();
        servers.clear();
        lobby_world.reset();
        capture.reset();
        testfixture::close_user_folder(dir);
    }

    // Hooks for fixtures that add services ahead of the account service.
    virtual void before_services() {}

    // One frame; the clock moves by `seconds`.
    void step(double seconds = 0.0) { testfixture::step_tree(*tree, seconds); }
    // Frames on a standing clock until `done` holds (network work only): at most `limit` of
    // them when one is given, else a generous stretch of real time.
    bool pump_until(const std::function<bool()>& done, int limit = 0) {
        // A limit counts frames, while 0 or less switches to a bound in real time, which depends
        // less on how fast the machine runs its frames.
        return limit > 0 ? testfixture::pump_tree_until(*tree, done, limit) : testfixture::pump_tree_within(*tree, done);
    }
    // Frames for a little while, to let traffic that should NOT come settle.
    void settle(int frames = 30) {
        for (int i = 0; i < frames; ++i) {
            // Waits briefly on the network before each step; the clock is not advanced, so
            // settling does not use up any time a test is measuring.
            engine::NetworkLoop::main().wait(2);
            tree->step(0.0);
        }
    }
    // Returns at once if the event is already listed, and false when the time runs out, which
    // callers have to check.
    bool wait_event(const std::string& event) {
        return pump_until([&] { return events.has(event); });
    }

    bool connect_game(const std::string& token = TOKEN) {
        int connected = 0;
        std::vector<std::string> failed;
        // The handlers write to local variables, so both are disconnected before the function
        // returns; a later reconnect would otherwise write to variables that are gone. Being
        // local, the counts also start fresh, so the helper can be called several times in a test.
        auto a = ws->connected_successfully.connect([&] { ++connected; });
        auto b = ws->connection_failed.connect([&](const std::string& reason) { failed.push_back(reason); });
        ws->connect_to_game_server(token);
        // Either outcome ends the wait, so a refusal does not run into the time limit, and the
        // second test lets just a success through.
        const bool ok = pump_until([&] { return connected > 0 || !failed.empty(); }) && connected > 0;
        ws->connected_successfully.disconnect(a);
        ws->connection_failed.disconnect(b);
        return ok;
    }

    // Connects and walks the lobby to the spawn of `player_id` on the socket's server.
    bool enter_world(std::int64_t player_id = 7, std::int64_t channel_id = 1) {
        // An open connection is kept, whichever server it leads to. To enter through another
        // server, a test has to disconnect and connect first.
        if (!ws->is_connected_to_server() && !connect_game()) return false;
        // Drops events of earlier steps, since an old "players_loaded:3" would end the first wait
        // before the new list is in.
        events.list.clear();
        lobby->load_players();
        // Relies on the sample world's three characters here and its two channels below; a test
        // that changes those numbers cannot use this walk.
        if (!wait_event("players_loaded:3")) return false;
        // Waits for the flag because the event carries the character's name, which is not known
        // from the id. A failed selection clears the flag too, so success is settled by the spawn
        // at the end.
        if (!lobby->select_player(player_id) || !pump_until([&] { return !lobby->is_selecting(); })) return false;
        lobby->load_channels();
        if (!wait_event("channels_loaded:2")) return false;
        if (!lobby->choose_channel(channel_id) || !pump_until([&] { return !lobby->is_choosing_channel; })) return false;
        // Counted before the request, so just a spawn that follows it ends the wait: from 0 the
        // count has to reach 1.
        const std::size_t before = std::count(events.list.begin(), events.list.end(), "player_spawned");
        if (!lobby->spawn_player()) return false;
        return pump_until([&] {
            return static_cast<std::size_t>(std::count(events.list.begin(), events.list.end(), "player_spawned")) > before;
        });
    }

    [[nodiscard]] int printed(const std::string& part) const {
        int n = 0;
        // A match adds 1 for the line, however often the text occurs in it.
        for (const std::string& line : capture->prints()) n += line.find(part) != std::string::npos;
        return n;
    }
    [[nodiscard]] int warned(const std::string& part) const {
        int n = 0;
        for (const std::string& line : capture->warnings()) n += line.find(part) != std::string::npos;
        return n;
    }
    // Searches captured messages of every kind, so a test can show that some text, such as a
    // token, appears nowhere in the output.
    [[nodiscard]] bool logged_anywhere(const std::string& part) const {
        for (const auto& m : capture->messages())
            if (m.text.find(part) != std::string::npos) return true;
        return false;
    }

    std::function<bool(const std::string&)> authorize;  // set before SetUp to check bearers elsewhere
    std::filesystem::path dir;
    std::unique_ptr<testgame::StandInLobby> lobby_world;
    std::vector<std::unique_ptr<testgame::StandInGameServer>> servers;
    std::unique_ptr<testchat::StandInChatServer> chat_server;
    std::unique_ptr<engine::MessageCapture> capture;
    // Declared after the servers and the capture: members are destroyed in reverse order, so the
    // tree still goes before them if TearDown() has not reset it.
    std::unique_ptr<engine::SceneTree> tree;
    // The pointers below belong to the tree. They are null until SetUp() adds the services and
    // must not be used after TearDown() resets the tree.
    game::Log* log = nullptr;
    game::Global* global = nullptr;
    game::ConfigService* config = nullptr;
    game::AuthService* auth = nullptr;
    game::WebSocketServiceNew* ws = nullptr;
    game::PlayerServiceNew* lobby = nullptr;
    game::GameSessionServiceNew* session = nullptr;
    game::ChatWebSocketService* chat = nullptr;
    game::EquipmentManager* equipment = nullptr;
    LobbyEvents events;
};

}  // namespace lobbytest
