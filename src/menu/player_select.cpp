#include "src/menu/player_select.h"

#include <memory>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CenterContainer.h"
#include "engine/ui/Gui.h"
#include "engine/ui/VBoxContainer.h"
#include "src/services/auth_service.h"
#include "src/services/web_socket_service_new.h"
#include "src/singletons/global.h"
#include "src/singletons/log.h"
#include "src/ui/components/pregame_footer.h"

namespace game {

PlayerSelect::PlayerSelect() : engine::Control("PlayerSelect") {
    set_anchors_preset(LayoutPreset::FULL_RECT);
    auto* center = add_new<engine::CenterContainer>("Center");
    center->set_anchors_preset(LayoutPreset::FULL_RECT);
    _central_panel = center->add_new<engine::VBoxContainer>("CentralPanel");
    _central_panel->add_theme_constant_override("separation", 10);
    _central_panel->add_new<engine::VBoxContainer>("PlayerContainer");
    _create_button = _central_panel->add_new<engine::Button>("CreateCharacterButton");
    _create_button->set_custom_minimum_size({240, 32});
    _footer = add_new<PregameFooter>();
}

PlayerSelect::~PlayerSelect() = default;

PlayerSelect* PlayerSelect::open_behind(engine::Control* current) {
    engine::SceneTree* tree = current ? current->get_tree() : nullptr;
    if (!tree) return nullptr;
    auto screen = std::make_unique<PlayerSelect>();
    PlayerSelect* self = screen.get();
    self->_shown_instead = engine::ObjectRef<engine::Node>(current);
    self->set_visible(false);
    // The screen on show may go first (a lost connection): then nothing is left to present.
    self->_leaving_link = current->tree_exiting.connect(self, [self] {
        self->_shown_instead = {};
        self->queue_free();
    });
    auto* shield = current->add_new<engine::Control>(std::string(SHIELD_NAME));
    shield->set_anchors_preset(LayoutPreset::FULL_RECT);
    shield->set_mouse_filter(MouseFilter::STOP);
    self->_shield = engine::ObjectRef<engine::Control>(shield);
    if (engine::Gui* gui = engine::Gui::of_tree(tree))
        if (engine::Control* focused = gui->get_focus_owner()) focused->release_focus();
    tree->get_root()->add_child(std::move(screen));
    return self;
}

void PlayerSelect::_present() {
    engine::Node* previous = _shown_instead.get();
    if (!previous) return;
    _shown_instead = {};
    previous->tree_exiting.disconnect(_leaving_link);
    _leaving_link = 0;
    set_visible(true);
    if (engine::SceneTree* tree = get_tree()) tree->set_current_scene(this);
    previous->queue_free();
}

void PlayerSelect::_ready() {
    _footer->use_flat_status_look();
    _create_button->set_text(engine::tr("PS_CREATE_CHARACTER"));
    _create_button->pressed.connect(this, &PlayerSelect::_open_creation);
    // Tied to this screen: the socket outlives it.
    if (WebSocketServiceNew* socket = WebSocketServiceNew::get()) {
        socket->connection_failed.connect(this, &PlayerSelect::_on_ws_connection_failed);
        socket->connected_successfully.connect(this, &PlayerSelect::_on_ws_connected);
    }
    if (!_shown_instead.get()) return;
    // Opened behind another screen: ask the game server about a held character
    // first, for at most a few seconds, and show the list after.
    begin_hold_check();
    if (engine::SceneTree* tree = get_tree())
        tree->create_timer(HOLD_CHECK_TIMEOUT_S)->timeout.connect(this, [this] {
            if (!_background_hold_check) return;
            if (Log* log = Log::get()) log->info("hold_check_timeout");
            _reveal_list();
        });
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

void PlayerSelect::_on_ws_connected() {
    // The stand-in has no list to load yet: the game server answering ends the check.
    if (_background_hold_check) _reveal_list();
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
    show_status(engine::TextFormat::format(engine::tr("PS_CONNECTION_FAILED"), engine::Value::array({text})),
                StatusState::ERROR);
}

void PlayerSelect::_reveal_list() {
    _background_hold_check = false;
    _central_panel->set_visible(true);
    _present();
}

void PlayerSelect::_session_expired() {
    _present();
    show_status(engine::tr("PS_SESSION_EXPIRED"), StatusState::ERROR);
    engine::SceneTree* tree = get_tree();
    if (!tree || _returning_to_login) return;
    _returning_to_login = true;
    // Tied to this screen: when it is gone by then, someone else chose the next scene.
    tree->create_timer(RETURN_TO_LOGIN_DELAY_S)->timeout.connect(this, [this] {
        if (engine::SceneTree* t = get_tree()) t->change_scene_to_file(LOGIN_SCENE);
    });
}

void PlayerSelect::_open_creation() {
    if (engine::SceneTree* tree = get_tree()) tree->change_scene_to_file(CREATION_SCENE);
}

void PlayerSelect::show_status(const std::string& message, StatusState state, bool busy, double progress) {
    _footer->show_state(message, state, busy, progress);
}

}  // namespace game
