#pragma once
// Where the client connects: the configured server sets, the addresses of the
// chosen one, and the client version read once from the packaged "VERSION" file.

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Node.h"
#include "engine/core/Value.h"

// The one public host of the game (site, accounts, game, chat, downloads).
#ifndef CLIENT_PUBLIC_HOST
#define CLIENT_PUBLIC_HOST "play.tileworld.example"
#endif

namespace game {

class ConfigService : public engine::Node {
public:
    static constexpr std::string_view SERVER_VPS = "VPS";
    static constexpr std::string_view SERVER_LOCALHOST = "Localhost";
    static constexpr std::string_view PUBLIC_HOST = CLIENT_PUBLIC_HOST;
    static constexpr std::string_view VERSION_PATH = "VERSION";  // in the data/ folder of the packaged root
    static constexpr std::string_view DEFAULT_VERSION = "0.0.0";
    static constexpr std::string_view LOCAL_CHAT_WS = "ws://127.0.0.1:8082";

    ConfigService();

    // The service under the running tree's root, or nullptr.
    [[nodiscard]] static ConfigService* get();

    // The fixed list of configured server sets, in order.
    [[nodiscard]] static const engine::Value& servers();
    [[nodiscard]] static std::string update_server_url();

    [[nodiscard]] engine::Value visible_servers() const;
    [[nodiscard]] engine::Value find_server(std::string_view id) const;
    void set_server_type(std::string_view id);
    [[nodiscard]] std::string downloads_url() const;
    [[nodiscard]] std::string game_http_url(std::string_view ws_base = {}) const;
    // A socket address's web address: "wss://" becomes "https://", "ws://" "http://".
    [[nodiscard]] static std::string http_url_of(std::string_view ws_base);
    [[nodiscard]] static engine::Value server_from_origin(std::string_view origin);

    // The version text of a "VERSION" file: trimmed, a leading "v" added when
    // missing; "0.0.0" when the file is missing or empty.
    [[nodiscard]] static std::string read_version(const std::filesystem::path& file);
    // What the web build does at start: the page's set replaces the whole list.
    void use_web_server(engine::Value entry);
    [[nodiscard]] bool has_web_server() const { return !_web_server.is_null(); }
    // Another list of server sets in place of the packaged one (a staging
    // deployment, a test world on loopback); the same keys as servers().
    void use_servers(engine::Value list);
    // The sets in force: the replaced list, else the packaged one.
    [[nodiscard]] const engine::Value& server_list() const { return _servers.is_array() ? _servers : servers(); }

    // True for runs from the project editor, where development sets are always offered.
    bool editor_run = false;
    // True when the command line chose a development set, which the login screen then offers.
    bool dev_servers_requested = false;
    // The id of the set in force since the last set_server_type; empty before.
    std::string selected_server;

    std::string api_url;
    std::string api_url_new;
    std::string ws_url;
    std::string ws_url_new;
    std::string chat_ws_url;
    std::string downloads_base;  // the chosen set's "downloads"; empty: the public one
    std::string site_url;
    std::string game_version{DEFAULT_VERSION};

    void _ready() override;

private:
    [[nodiscard]] bool dev_servers_visible() const;

    engine::Value _web_server;  // null outside the web build
    engine::Value _servers;     // null: the packaged list
};

}  // namespace game
