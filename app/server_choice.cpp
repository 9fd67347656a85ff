/*
 * Turns the command line's server options into the addresses the services use. server_set_fault
 * runs first, while a wrong name can still be refused. choose_server then selects the set in the
 * config and brings the web socket and API services up to date, where these exist.
 */
#include "app/server_choice.h"

#include <string>
#include <utility>

#include "app/client_options.h"
#include "engine/core/Value.h"
#include "src/services/api_service.h"
#include "src/core/config_service.h"
#include "src/services/web_socket_service_new.h"

namespace client {

std::string server_set_fault(const ClientOptions& options) {
    if (options.server.empty()) return {};
    std::string known;
    for (const engine::Value& entry : game::ConfigService::servers()) {
        const std::string id = engine::val::get_string(entry, "id");
        if (id == options.server) return {};
        // Collects the names for the message, for example "a, b" for two sets.
        known += (known.empty() ? "" : ", ") + id;
    }
    return "unknown server set \"" + options.server + "\" (known sets: " + known + ")";
}

void choose_server(const ClientOptions& options) {
    game::ConfigService* config = game::ConfigService::get();
    if (!config) return;
    const bool local = options.play_demo || options.local_port_base > 0 ||
                       options.server == game::ConfigService::SERVER_LOCALHOST;
    if (local && options.local_port_base > 0) {
        // The loopback set itself moves, so choosing it again on the login screen keeps the ports.
        engine::Value list = config->server_list();
        for (engine::Value& entry : list) {
            if (engine::val::get_string(entry, "id") != game::ConfigService::SERVER_LOCALHOST) continue;
            const auto port = [&](long offset) { return std::to_string(options.local_port_base + offset); };
            // With a base of 7000, the API and downloads use port 7000, the game socket 7001 and
            // chat 7002.
            entry["api"] = entry["api_new"] = "http://127.0.0.1:" + port(0) + "/auth/";
            entry["ws"] = entry["ws_new"] = "ws://127.0.0.1:" + port(1);
            entry["chat_ws"] = "ws://127.0.0.1:" + port(2);
            entry["downloads"] = "http://127.0.0.1:" + port(0) + "/downloads";
        }
        config->use_servers(std::move(list));
    }
    config->dev_servers_requested = local;
    // A named set wins over the local default: a demo run with a named set uses that set, though
    // dev_servers_requested is still true.
    if (!options.server.empty()) config->set_server_type(options.server);
    else if (local) config->set_server_type(game::ConfigService::SERVER_LOCALHOST);
    // Must follow the selection above, since the socket's address is copied from the config here.
    if (game::WebSocketServiceNew* socket = game::WebSocketServiceNew::get())
        socket->GAME_SERVER_URL = config->ws_url_new + "/ws";
    if (game::ApiService* api = game::ApiService::get()) api->update_base_url();
}

}  // namespace client
