/*
 * Shows the registration form, checks it locally and hands it to AuthService, whose signals then
 * drive the screen. A press runs check_form and register_account; register_started locks the form,
 * and success, awaiting confirmation or failure decides what follows. Failure and awaiting
 * confirmation unlock it again, while success keeps it locked until a timer opens character
 * select. Two flags carry this state: _is_registering while a request runs, _leaving once the
 * account is signed in. The signals are connected in _ready and dropped before the screen goes.
 */
#include "src/menu/register_screen.h"

#include <regex>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/VBoxContainer.h"
#include "src/menu/player_select.h"
#include "src/menu/pregame_look.h"
#include "src/services/auth_service.h"
#include "src/services/player_service_new.h"
#include "src/services/web_socket_service_new.h"
#include "src/core/global.h"
#include "src/core/store_text.h"
#include "src/ui/ui_sound.h"
#include "src/ui/components/pregame_footer.h"

namespace game {

namespace {

// These must stay the PregameLook constants: show_form_status compares the colour with them to
// pick the sound.
constexpr engine::Color RED = PregameLook::FORM_RED;
constexpr engine::Color YELLOW = PregameLook::FORM_YELLOW;
constexpr engine::Color GREEN = PregameLook::FORM_GREEN;

std::size_t utf8_length(std::string_view text) { return PregameLook::utf8_length(text); }

// `pattern` only selects one of two expressions compiled once, on first use; anything but
// USERNAME_PATTERN gets the e-mail one. regex_search would accept a partial match, so the ^ and $
// in both patterns are what make the whole text count.
bool matches(std::string_view pattern, const std::string& text) {
    static const std::regex username(std::string(RegisterScreen::USERNAME_PATTERN), std::regex::ECMAScript);
    static const std::regex email(std::string(RegisterScreen::EMAIL_PATTERN), std::regex::ECMAScript);
    return std::regex_search(text, pattern == RegisterScreen::USERNAME_PATTERN ? username : email);
}

engine::LineEdit* add_field(engine::VBoxContainer& form, const std::string& name, bool secret) {
    PregameLook::add_caption(form, name + "Caption");
    auto* field = form.add_new<engine::LineEdit>(name);
    field->set_secret(secret);
    // The 128 for secrets lies above PASSWORD_MAX_BYTES, so a password that is somewhat too long
    // can be typed in full and is refused by check_form with a message, not cut short unnoticed.
    field->set_max_length(secret ? 128 : 254);
    return field;
}

}  // namespace

RegisterScreen::RegisterScreen() : engine::Control("RegisterScreen") {
    auto* stack = PregameLook::add_form_screen(*this);
    auto* form = PregameLook::add_form_panel(*stack, 360.0f);
    _username = add_field(*form, "Username", false);
    _email = add_field(*form, "Email", false);
    _password = add_field(*form, "Password", true);
    _confirm = add_field(*form, "ConfirmPassword", true);
    auto* buttons = form->add_new<engine::HBoxContainer>("Buttons");
    buttons->add_theme_constant_override("separation", 8);
    _back_button = buttons->add_new<engine::Button>("BackButton");
    _back_button->set_h_size_flags(SIZE_EXPAND_FILL);
    _back_button->set_custom_minimum_size({0, 34});
    _register_button = buttons->add_new<engine::Button>("RegisterButton");
    _register_button->set_h_size_flags(SIZE_EXPAND_FILL);
    _register_button->set_custom_minimum_size({0, 34});
    _footer = add_new<PregameFooter>();
}

RegisterScreen::~RegisterScreen() = default;

// The order decides which message the player sees when several checks fail: empty fields,
// differing passwords, name, password length, then e-mail. _on_register_pressed sends the same
// trimmed values, so what was checked is what goes out.
std::string RegisterScreen::check_form(std::string_view username, std::string_view email, std::string_view password,
                                       std::string_view confirmation) {
    const std::string name = store_text::trimmed(username);
    const std::string mail = store_text::trimmed(email);
    const std::string pass = store_text::trimmed(password);
    if (name.empty() || mail.empty() || pass.empty()) return engine::tr("REGISTER_ERR_FIELDS_REQUIRED");
    if (pass != store_text::trimmed(confirmation)) return engine::tr("REGISTER_ERR_PASSWORDS_DIFFER");
    if (!matches(USERNAME_PATTERN, name)) return engine::tr("REGISTER_ERR_USERNAME_INVALID");
    if (utf8_length(pass) < PASSWORD_MIN_LENGTH)
        return engine::TextFormat::format(engine::tr("REGISTER_ERR_PASSWORD_SHORT"),
                                          engine::Value::array({PASSWORD_MIN_LENGTH}));
    // Bytes here, characters above: 40 Cyrillic letters pass the minimum of 8 but take 80 bytes
    // and fail the maximum of 72.
    if (pass.size() > PASSWORD_MAX_BYTES)
        return engine::TextFormat::format(engine::tr("REGISTER_ERR_PASSWORD_LONG"),
                                          engine::Value::array({PASSWORD_MAX_BYTES}));
    if (!matches(EMAIL_PATTERN, mail)) return engine::tr("REGISTER_ERR_EMAIL_INVALID");
    return {};
}

// Runs at start and again on each language change. A status message already in the footer is not
// translated anew.
void RegisterScreen::_retext() {
    get_node_as<engine::Label>("ContentCenter/MainStack/Title")->set_text(engine::tr("REGISTER_TITLE"));
    struct Caption {
        const char* node;
        const char* key;
    };
    // The node names are those add_field makes, the field's name plus "Caption"; a caption that is
    // not found is skipped.
    for (const Caption& c : {Caption{"UsernameCaption", "REGISTER_LABEL_USERNAME"},
                             Caption{"EmailCaption", "REGISTER_LABEL_EMAIL"},
                             Caption{"PasswordCaption", "REGISTER_LABEL_PASSWORD"},
                             Caption{"ConfirmPasswordCaption", "REGISTER_LABEL_CONFIRM"}})
        if (auto* caption = dynamic_cast<engine::Label*>(find_child(c.node))) caption->set_text(engine::tr(c.key));
    _register_button->set_text(engine::tr("REGISTER_BUTTON"));
    _back_button->set_text(engine::tr("BACK_BUTTON"));
}

void RegisterScreen::_ready() {
    _retext();
    if (Global* global = Global::get())
        global->language_changed.connect(this, [this](const std::string&) { _retext(); });
    _register_button->pressed.connect(this, &RegisterScreen::_on_register_pressed);
    _back_button->pressed.connect(this, &RegisterScreen::_on_back_pressed);
    set_process_input(true);
    AuthService* auth = AuthService::get();
    _form.listen(auth, &AuthService::register_started, this, &RegisterScreen::_on_started);
    _form.listen(auth, &AuthService::register_success, this, &RegisterScreen::_on_success);
    _form.listen(auth, &AuthService::register_awaiting_confirmation, this, &RegisterScreen::_on_awaiting_confirmation);
    _form.listen(auth, &AuthService::register_failed, this, &RegisterScreen::_on_failed);
}

// Both ways of leaving release earlier; the second call then finds an empty list.
void RegisterScreen::_exit_tree() { _form.release(); }

void RegisterScreen::_show(const std::string& message, const engine::Color& color, bool busy, double progress) {
    PregameLook::show_form_status(*_footer, message, color, busy, progress);
}

// Enter arrives here through _input without passing the button, so a disabled button alone would
// not stop a second request; the flags do. _is_registering is raised in _on_started, when the
// service reports the start.
void RegisterScreen::_on_register_pressed() {
    if (_is_registering || _leaving) return;
    const std::string error =
        check_form(_username->get_text(), _email->get_text(), _password->get_text(), _confirm->get_text());
    if (!error.empty()) {
        _show(error, RED);
        return;
    }
    if (AuthService* auth = AuthService::get())
        auth->register_account(store_text::trimmed(_username->get_text()), store_text::trimmed(_email->get_text()),
                               store_text::trimmed(_password->get_text()));
}

void RegisterScreen::_set_form_enabled(bool enabled) {
    _register_button->set_disabled(!enabled);
    _back_button->set_disabled(!enabled);
}

void RegisterScreen::_clear_fields() {
    for (engine::LineEdit* field : {_username, _email, _password, _confirm}) field->clear();
}

void RegisterScreen::_on_started() {
    _is_registering = true;
    _set_form_enabled(false);
    _show(engine::tr("REGISTER_STATUS_BUSY"), YELLOW, true);
}

// _is_registering is left as it is and the buttons are not enabled again, so nothing can be
// submitted during the LEAVE_DELAY_S in which the message can be read.
void RegisterScreen::_on_success(const engine::Value& /*user_data*/) {
    _leaving = true;
    _show(engine::tr("REGISTER_STATUS_DONE"), GREEN, true, 100.0);
    _clear_fields();
    if (engine::SceneTree* tree = get_tree())
        tree->create_timer(LEAVE_DELAY_S)->timeout.connect(this, &RegisterScreen::_leave_for_player_select);
}

void RegisterScreen::_on_awaiting_confirmation() {
    _is_registering = false;
    _set_form_enabled(true);
    // Read before _clear_fields empties the field, as the message names the address.
    const std::string email = store_text::trimmed(_email->get_text());
    _show(engine::TextFormat::format(engine::tr("REGISTER_STATUS_CONFIRM_EMAIL"), engine::Value::array({email})),
          GREEN);
    _clear_fields();
}

// Name and e-mail stay for another try; only the two passwords must be typed again.
void RegisterScreen::_on_failed(const std::string& message) {
    _is_registering = false;
    _set_form_enabled(true);
    _show(message, RED);
    _password->clear();
    _confirm->clear();
}

// The old connection and cached players are dropped before PlayerSelect opens, so that it does not
// start from what an earlier session left behind.
void RegisterScreen::_leave_for_player_select() {
    _form.release();
    if (WebSocketServiceNew* socket = WebSocketServiceNew::get(); socket && socket->is_connected_to_server())
        socket->disconnect_from_server();
    if (PlayerServiceNew* players = PlayerServiceNew::get()) players->clear_cache();
    PlayerSelect::open_behind(this);
}

// Released before the scene change, so a late registration result no longer reaches this screen.
// The request itself is not cancelled here.
void RegisterScreen::_on_back_pressed() {
    _form.release();
    if (engine::SceneTree* tree = get_tree()) tree->change_scene_to_file(LOGIN_SCENE);
}

void RegisterScreen::_input(engine::InputEvent& event) {
    PregameForm::route_keys(event, [this] { _on_register_pressed(); }, [this] { _on_back_pressed(); });
}

}  // namespace game
