#include "src/menu/player_select.h"

#include <memory>

#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/menu/status_line.h"
#include "src/services/auth_service.h"
#include "src/services/web_socket_service_new.h"
#include "src/singletons/global.h"
#include "src/singletons/log.h"

namespace game {

PlayerSelect::PlayerSelect() : engine::Control("PlayerSelect") {
    set_anchors_preset(LayoutPreset::FULL_RECT);
    _central_panel = add_new<engine::VBoxContainer>("CentralPanel");
    _status = add_new<StatusLine>();
}

void PlayerSelect::_ready() {
    // Tied to this screen: the socket outlives it.
    if (WebSocketServiceNew* socket = WebSocketServiceNew::get())
        socket->connection_failed.connect(this, &PlayerSelect::_on_ws_connection_failed);
}

void PlayerSelect::begin_hold_check() {
    _background_hold_check = true;
    _central_panel->set_visible(false);
    _connect_with_fresh_token();
}

void PlayerSelect::connect_game() {
    _background_hold_check = false;
    _connect_with_fresh_token();
}

void PlayerSelect::_connect_with_fresh_token() {
    AuthService* auth = AuthService::get();
    if (!auth) {
        _on_token_ready(false);
        return;
    }
    // The answer may come after this screen is gone.
    auth->ensure_fresh_token([self = engine::ObjectRef<PlayerSelect>(this)](bool ok) {
        if (PlayerSelect* screen = self.get()) screen->_on_token_ready(ok);
    });
}

void PlayerSelect::_on_token_ready(bool ok) {
    const AuthService* auth = AuthService::get();
    WebSocketServiceNew* socket = WebSocketServiceNew::get();
    if (ok && auth && socket) {
        socket->connect_to_game_server(auth->get_access_token());
        return;
    }
    if (_background_hold_check) {
        if (Log* log = Log::get()) log->info("hold_check_skipped", {{"reason", "token_refresh_failed"}});
        _reveal_list();
        return;
    }
    _session_expired();
}

void PlayerSelect::_on_ws_connection_failed(const std::string& reason) {
    const bool silent = _background_hold_check;
    _reveal_list();
    if (silent) return;
    if (reason == "TICKET_UNAUTHORIZED") {
        _session_expired();
        return;
    }
    // The lobby text is inserted as it stands: it is never read as a template. It names the
    // cause the socket knows (closed by the server, frame too large, certificate refused, ...).
    const WebSocketServiceNew* socket = WebSocketServiceNew::get();
    const std::string text = socket ? socket->failure_text(reason) : Global::lobby_error_text(reason);
    _status->show(engine::TextFormat::format(engine::tr("PS_CONNECTION_FAILED"), engine::Value::array({text})),
                  StatusState::ERROR);
}

void PlayerSelect::_reveal_list() {
    _background_hold_check = false;
    _central_panel->set_visible(true);
}

void PlayerSelect::_session_expired() {
    _status->show(engine::tr("PS_SESSION_EXPIRED"), StatusState::ERROR);
    engine::SceneTree* tree = get_tree();
    if (!tree || _returning_to_login) return;
    _returning_to_login = true;
    // Tied to this screen: when it is gone by then, someone else chose the next scene.
    tree->create_timer(RETURN_TO_LOGIN_DELAY_S)->timeout.connect(this, [this] {
        if (engine::SceneTree* t = get_tree()) t->change_scene_to_file(LOGIN_SCENE);
    });
}

}  // namespace game
