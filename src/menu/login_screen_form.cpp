// The login screen's form: the remembered session, the login itself, the
// account service's answers, and the ways out (character select, registration,
// the forgot-password page, the updater, quitting).

#include <optional>
#include <string>

#include "engine/core/SceneTree.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/input/InputEventKey.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/LineEdit.h"
#include "src/menu/login_screen.h"
#include "src/menu/changelog_overlay.h"
#include "src/menu/version_label.h"
#include "src/menu/player_select.h"
#include "src/menu/updater.h"
#include "src/menu/world_choice.h"
#include "src/services/auth_service.h"
#include "src/core/config_service.h"
#include "src/services/credential_store.h"
#include "src/services/player_service_new.h"
#include "src/core/web_platform.h"
#include "src/services/web_socket_service_new.h"
#include "src/core/global.h"
#include "src/core/log.h"
#include "src/core/store_text.h"
#include "src/ui/components/pregame_footer.h"

namespace game {

using engine::Value;

// Only the name is filled in from the stored record, and the password field stays empty. That pair
// is what _on_login_pressed takes as a wish to resume. Without a stored name there is nothing to
// resume, and the form may get the demo account instead.
void LoginScreen::_load_remembered_session() {
    const Value stored = CredentialStore::load();
    const std::string name = engine::val::get_string(stored, "username");
    if (name.empty()) {
        _fill_local_demo_account();
        return;
    }
    _login->set_text(name);
    _remember_me->set_pressed(true);
    _set_saved_username(name);
}

void LoginScreen::_fill_local_demo_account() {
    // The local world on this machine writes its demo account (owner-only) into the user data
    // folder; on the loopback set the form starts filled with it, so one click logs in.
    const ConfigService* config = ConfigService::get();
    // The demo account belongs to the local world, so with any other server selected, or no config
    // service, both fields stay as they are.
    if (!config || config->selected_server != ConfigService::SERVER_LOCALHOST) return;
    const auto file = engine::Paths::user_path(LOCAL_DEMO_ACCOUNT_FILE);
    if (!file) return;
    const std::optional<std::string> text = engine::Files::read_text(*file, nullptr, 4096);
    if (!text) return;
    const Value account = engine::val::parse(*text);
    const std::string username = engine::val::get_string(account, "username");
    const std::string password = engine::val::get_string(account, "password");
    // All or nothing: a missing name or password, a name above 64 bytes or a password above 128
    // bytes leaves both fields untouched, so the form does not end up half filled.
    if (username.empty() || password.empty() || username.size() > 64 || password.size() > 128) return;
    _login->set_text(username);
    _password->set_text(password);
}

// Keeps the remembered name and the password hint in step: the hint tells the player whether an
// empty password is enough. Passing an empty name forgets the session for this form only; the
// credential store is not touched.
void LoginScreen::_set_saved_username(std::string name) {
    _saved_username = std::move(name);
    // Tests the member, not the parameter, because the parameter was moved from on the line above.
    _password->set_placeholder(engine::tr(_saved_username.empty() ? "PASSWORD_LABEL" : "LOGIN_PASSWORD_REMEMBERED"));
}

// Checks run from the cheapest to the login itself: a login under way, the typed fields, the
// chosen world, then the service. The busy flag is not set here but in _on_login_started, when the
// service reports the start.
void LoginScreen::_on_login_pressed() {
    if (_is_logging_in) return;
    const std::string name = store_text::trimmed(_login->get_text());
    const std::string password = store_text::trimmed(_password->get_text());
    // Resuming needs an empty password and exactly the remembered name. With "anna" remembered,
    // "anna" and no password resumes, while "ann" and no password gets the credentials error. Any
    // typed password goes through a full login, even for the remembered name.
    const bool resume = password.empty() && !_saved_username.empty() && name == _saved_username;
    if (!resume && (name.empty() || password.empty())) {
        show_status(engine::tr("ENTER_CREDENTIALS"), StatusState::ERROR);
        return;
    }
    const std::string world_id = engine::val::get_string(_selected_world(), "world_id");
    if (world_id.empty()) {
        show_status(engine::tr("LOGIN_NO_WORLDS"), StatusState::WARNING);
        return;
    }
    AuthService* auth = AuthService::get();
    if (!auth) return;
    if (resume) {
        // A refused resume drops the remembered name, so the next press with an empty password
        // asks for credentials instead of trying the same session again.
        if (!auth->resume_session(_remember_me->is_pressed())) {
            _set_saved_username({});
            show_status(engine::tr("ENTER_CREDENTIALS"), StatusState::ERROR);
        }
        return;
    }
    auth->login(name, password, world_id, _remember_me->is_pressed());
}

void LoginScreen::_connect_auth() {
    // A second call while the listeners are in place does nothing; otherwise one answer would run
    // its handler twice.
    if (_form.listening()) return;
    AuthService* auth = AuthService::get();
    _form.listen(auth, &AuthService::login_started, this, &LoginScreen::_on_login_started);
    _form.listen(auth, &AuthService::login_success, this, &LoginScreen::_on_login_success);
    _form.listen(auth, &AuthService::login_failed, this, &LoginScreen::_on_login_failed);
}

// Both locks are needed: the disabled button stops clicks, while the flag stops Enter, which
// reaches _on_login_pressed through _input without the button.
void LoginScreen::_on_login_started() {
    _is_logging_in = true;
    _login_button->set_disabled(true);
    show_status(engine::tr("CONNECTING"), StatusState::INFO, true);
}

// The world is stored and the listeners are released before character select is built. The busy
// flag stays set, since this form takes no further login after a success.
void LoginScreen::_on_login_success(const Value& /*user_data*/) {
    _store_selected_world();
    show_status(engine::tr("LOGIN_SUCCESS"), StatusState::SUCCESS, true);
    _login->clear();
    _password->clear();
    _leave_for_player_select();
    // The screen remains visible for a while, so without this Enter would still be handled here
    // and Escape would quit the game.
    set_process_input(false);
    // This screen stays on show, under a shield, until character select is ready.
    PlayerSelect::open_behind(this);
}

// Undoes the locks of _on_login_started. The name stays for another try and only the password is
// cleared.
void LoginScreen::_on_login_failed(const std::string& message) {
    _is_logging_in = false;
    _login_button->set_disabled(false);
    show_status(message, StatusState::ERROR);
    _password->clear();
    // The stored record may be gone by now; then an empty password must no longer count as a
    // resume.
    if (!CredentialStore::has()) _set_saved_username({});
    // Comes last because it may leave this scene or, on the web, replace the error message just
    // shown.
    if (const Global* global = Global::get(); global && global->force_update) _run_forced_update();
}

void LoginScreen::_store_selected_world() {
    // Without a selected world the earlier stored choice is left alone.
    if (_selected_world().empty()) return;
    // Every world loses its untrusted channels, so no later reader of the list meets one.
    Value worlds = Value::array();
    for (const Value& world : _worlds_data) worlds.push_back(WorldChoice::with_allowed_channels(world, _selected_entry()));
    WorldChoice::store(worlds[0], worlds);
}

// Character select starts without an open game socket and without cached lobby data, and later
// answers of the account service no longer reach this form.
void LoginScreen::_leave_for_player_select() {
    _form.release();
    if (WebSocketServiceNew* socket = WebSocketServiceNew::get(); socket && socket->is_connected_to_server())
        socket->disconnect_from_server();
    if (PlayerServiceNew* players = PlayerServiceNew::get()) players->clear_cache();
}

void LoginScreen::_on_create_account_pressed() {
    _store_selected_world();
    _form.release();
    if (engine::SceneTree* tree = get_tree()) tree->change_scene_to_file(REGISTER_SCENE);
}

void LoginScreen::_on_forgot_password_pressed() {
    const ConfigService* config = ConfigService::get();
    if (!config) return;
    // A starts-with test: "pl" and "pl_PL" both count as Polish and get no prefix. With "de_DE"
    // the page is site_url, then "/en", then FORGOT_PASSWORD_PATH.
    const bool polish = engine::TranslationServer::get().get_locale().rfind("pl", 0) == 0;
    const std::string url = config->site_url + (polish ? "" : "/en") + std::string(FORGOT_PASSWORD_PATH);
    const Global* global = Global::get();
    engine::UrlOpener* opener = global ? global->url_opener() : nullptr;
    if (!opener || !opener->open_url(url))
        if (Log* log = Log::get()) log->warn("browser_open_failed", {{"url", url}});
}

void LoginScreen::_run_forced_update() {
    Global* global = Global::get();
    if (WebPlatform::is_web()) {
        // Cleared before the reload, so the request is spent on the web. On the other path the
        // flag stays set for the updater scene.
        if (global) global->force_update = false;
        show_status(engine::tr("WEB_UPDATE_RELOAD"), StatusState::INFO, true);
        WebPlatform::reload_page();
        return;
    }
    // The updater takes the reason from the pending message, so it stays.
    engine::SceneTree* tree = get_tree();
    // If the scene cannot be opened, the login screen stays on show and only the log tells why.
    if (tree && tree->change_scene_to_file(Updater::SCENE)) return;
    if (Log* log = Log::get()) log->warn("updater_scene_missing");
}

void LoginScreen::_input(engine::InputEvent& event) {
    if (_changelog && _changelog->take_key(event)) return;
    const auto* key = dynamic_cast<const engine::InputEventKey*>(&event);
    // Only a fresh press counts: held keys send echoes, and a held Enter would otherwise submit
    // the form again and again.
    if (!key || !key->pressed || key->echo) return;
    if (_version_label && _version_label->has_focus()) return;  // its own Enter opens the changelog
    if (key->keycode == engine::Key::ENTER || key->keycode == engine::Key::KP_ENTER) {
        // Marked as handled even while a login is running, so that Enter goes no further in that
        // case either.
        event.set_handled();
        if (!_is_logging_in) _on_login_pressed();
    } else if (key->keycode == engine::Key::ESCAPE && !WebPlatform::is_web()) {
        event.set_handled();
        if (engine::SceneTree* tree = get_tree()) tree->quit();
    }
}

}  // namespace game
