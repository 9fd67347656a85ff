#include "src/menu/login_screen.h"

#include "engine/core/SceneTree.h"
#include "engine/ui/VBoxContainer.h"
#include "src/menu/status_line.h"
#include "src/menu/updater.h"
#include "src/services/api_service.h"
#include "src/services/config_service.h"
#include "src/services/web_socket_service_new.h"
#include "src/singletons/global.h"
#include "src/singletons/log.h"

namespace game {

LoginScreen::LoginScreen() : engine::Control("LoginScreen") {
    set_anchors_preset(LayoutPreset::FULL_RECT);
    auto* stack = add_new<engine::VBoxContainer>("MainStack");
    _status = stack->add_new<StatusLine>();
}

void LoginScreen::_ready() {
    Global* global = Global::get();
    if (global && global->force_update) {
        _run_forced_update();
        return;
    }
    if (const ConfigService* config = ConfigService::get()) _server_entries = config->visible_servers();
    if (global && !global->pending_login_message.empty()) {
        // A lost connection, a moderation notice or a version refusal: shown once.
        _status->show(global->pending_login_message, StatusState::ERROR);
        global->pending_login_message.clear();
    }
}

void LoginScreen::_run_forced_update() {
    // The updater takes the reason from the pending message, so it stays.
    engine::SceneTree* tree = get_tree();
    if (tree && tree->change_scene_to_file(Updater::SCENE)) return;
    if (Log* log = Log::get()) log->warn("updater_scene_missing");
}

void LoginScreen::_on_server_selected(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= _server_entries.size()) return;
    ConfigService* config = ConfigService::get();
    if (!config) return;
    config->set_server_type(engine::val::get_string(_server_entries[static_cast<std::size_t>(index)], "id"));
    if (WebSocketServiceNew* socket = WebSocketServiceNew::get()) socket->GAME_SERVER_URL = config->ws_url_new + "/ws";
    if (ApiService* api = ApiService::get()) api->update_base_url();
}

}  // namespace game
