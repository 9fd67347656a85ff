/*
 * Builds the account form in the constructor and brings it to life in _ready: the server probe,
 * the signals, the texts, then a hand-over for a live login or the form itself. Probe results feed
 * two places, the item texts of the server selector and, for the selected server only, the status
 * line in the footer. A server choice goes to the config first, then to the socket and API
 * services. _server_entries is the list behind the selector, so an item's index is also its index
 * there. _start_probe must run before the window-focus handler is connected, because that handler
 * relies on _probe.
 */
#include "src/menu/login_screen.h"

#include "src/menu/changelog_overlay.h"
#include "src/menu/version_label.h"

#include <algorithm>

#include "engine/core/SceneTree.h"
#include "engine/core/Timer.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/platform/WindowControl.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Button.h"
#include "engine/ui/CenterContainer.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/OptionButton.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/menu/pregame_look.h"
#include "src/services/api_service.h"
#include "src/services/auth_service.h"
#include "src/core/config_service.h"
#include "src/core/web_platform.h"
#include "src/services/web_socket_service_new.h"
#include "src/core/global.h"
#include "src/ui/components/pregame_footer.h"
#include "src/world/world_assets.h"

namespace game {

using engine::Value;

namespace {

// Compares only the start of the locale, so both "pl" and "pl_PL" count as Polish.
bool locale_is_polish() { return engine::TranslationServer::get().get_locale().rfind("pl", 0) == 0; }

// Translates the key first and then fills in the arguments, so word order can differ between
// languages.
std::string format(const char* key, const Value& args) {
    return engine::TextFormat::format(engine::tr(key), args);
}

}  // namespace

// The controls exist as soon as the screen is constructed, so the accessors have something to
// return before it enters the tree. Their texts come later, from _ready.
LoginScreen::LoginScreen() : engine::Control("LoginScreen") {
    set_anchors_preset(LayoutPreset::FULL_RECT);
    _build();
}

LoginScreen::~LoginScreen() = default;

void LoginScreen::_build() {
    PregameLook::add_background(*this);
    _content_center = add_new<engine::CenterContainer>("ContentCenter");
    _content_center->set_anchors_preset(LayoutPreset::FULL_RECT);
    _content_center->set_offset(engine::SIDE_TOP, CONTENT_TOP);
    // Bottom offsets count from the parent's lower edge, so a negative one moves the area's end up
    // and leaves CONTENT_BOTTOM free below it.
    _content_center->set_offset(engine::SIDE_BOTTOM, -CONTENT_BOTTOM);
    _main_stack = _content_center->add_new<engine::VBoxContainer>("MainStack");
    _main_stack->add_theme_constant_override("separation", 14);
    _title = PregameLook::add_title(*_main_stack);

    auto* form = PregameLook::add_form_panel(*_main_stack, 340.0f);
    _server_label = PregameLook::add_caption(*form, "ServerCaption");
    _server_selector = form->add_new<engine::OptionButton>("ServerSelector");
    _login_label = PregameLook::add_caption(*form, "LoginCaption");
    _login = form->add_new<engine::LineEdit>("Login");
    _login->set_max_length(64);
    _password_label = PregameLook::add_caption(*form, "PasswordCaption");
    _password = form->add_new<engine::LineEdit>("Password");
    _password->set_secret(true);
    _password->set_max_length(128);
    _remember_me = form->add_new<engine::CheckBox>("RememberMe");
    _login_button = form->add_new<engine::Button>("LoginButton");
    _login_button->set_custom_minimum_size({0, 34});
    auto* links = form->add_new<engine::HBoxContainer>("Links");
    links->add_theme_constant_override("separation", 8);
    _create_account_button = links->add_new<engine::Button>("CreateAccountButton");
    _create_account_button->set_h_size_flags(SIZE_EXPAND_FILL);
    _forgot_password_button = links->add_new<engine::Button>("ForgotPasswordButton");
    _forgot_password_button->set_h_size_flags(SIZE_EXPAND_FILL);
    PregameLook::style_link(*_create_account_button);
    PregameLook::style_link(*_forgot_password_button);

    _language_option = add_new<engine::OptionButton>("LoginLanguageOption");
    _language_option->set_anchors_preset(LayoutPreset::TOP_RIGHT);
    // All four offsets count from the top right corner: -132 to -14 makes the selector 118 wide,
    // and 14 to 44 makes it 30 high.
    _language_option->set_offset(engine::SIDE_LEFT, -132.0f);
    _language_option->set_offset(engine::SIDE_TOP, 14.0f);
    _language_option->set_offset(engine::SIDE_RIGHT, -14.0f);
    _language_option->set_offset(engine::SIDE_BOTTOM, 44.0f);
    _version_label = PregameLook::add_version_label(*this);
    _footer = add_new<PregameFooter>();
    // Needs the version label, so it comes after add_version_label.
    _changelog = ChangelogOverlay::attach(*this, *_version_label);
}

// Runs once from _ready and again on each language change, so it must only set texts and never add
// controls or connect signals.
void LoginScreen::_retext() {
    _title->set_text(engine::tr("LOGIN_TITLE"));
    _server_label->set_text(engine::tr("LOGIN_SERVER_LABEL"));
    _login_label->set_text(engine::tr("USERNAME_LABEL"));
    _password_label->set_text(engine::tr("PASSWORD_LABEL"));
    _login->set_placeholder(engine::tr("USERNAME_LABEL"));
    // With a remembered user name the empty password field shows the remembered-password hint
    // instead of its plain caption.
    _password->set_placeholder(engine::tr(_saved_username.empty() ? "PASSWORD_LABEL" : "LOGIN_PASSWORD_REMEMBERED"));
    _remember_me->set_text(engine::tr("LOGIN_REMEMBER_ME"));
    _login_button->set_text(engine::tr("LOGIN_BUTTON"));
    _create_account_button->set_text(engine::tr("LOGIN_CREATE_ACCOUNT"));
    _forgot_password_button->set_text(engine::tr("LOGIN_FORGOT_PASSWORD"));
    if (const ConfigService* config = ConfigService::get()) _version_label->show_version(config->game_version);
}

void LoginScreen::_ready() {
    Global* global = Global::get();
    // A forced update takes over the screen: returning here means no probe, no form signals and no
    // login hand-over are set up.
    if (global && global->force_update) {
        _run_forced_update();
        return;
    }
    if (!WebPlatform::is_web())
        if (auto* assets = dynamic_cast<WorldAssets*>(get_tree()->get_autoload(WorldAssets::NODE_NAME)))
            assets->warm_up();
    _footer->use_flat_status_look();
    _setup_language_selector();
    _start_probe();
    if (global)
        global->language_changed.connect(this, [this](const std::string&) {
            _retext();
            _retext_server_items();
            _language_option->select(locale_is_polish() ? 0 : 1);
        });
    _login_button->pressed.connect(this, &LoginScreen::_on_login_pressed);
    _create_account_button->pressed.connect(this, &LoginScreen::_on_create_account_pressed);
    _forgot_password_button->pressed.connect(this, &LoginScreen::_on_forgot_password_pressed);
    set_process_input(true);  // Enter and Escape act before the fields see them
    _retext();
    // Deferred, so it may run after this screen is gone, for example through the scene change
    // below. The ObjectRef is checked for that reason, where a plain this could dangle.
    get_tree()->call_deferred([self = engine::ObjectRef<LoginScreen>(this)] {
        if (LoginScreen* screen = self.get()) screen->_fit_to_viewport();
    });
    if (engine::Viewport* view = engine::Viewport::of_tree(get_tree()))
        view->size_changed.connect(this, &LoginScreen::_fit_to_viewport);
    // Coming back to the window asks all servers at once instead of waiting for the timer.
    if (global && global->window())
        global->window()->focus_entered.connect(this, [this] { _probe->probe_all(); });
    _connect_auth();

    AuthService* auth = AuthService::get();
    if (auth && auth->is_logged_in()) {
        // A live session (the game found no connection and came back here): no form, no hand-over.
        _leave_for_player_select();
        get_tree()->change_scene_to_file(PLAYER_SELECT_SCENE);
        return;
    }
    _load_remembered_session();
    // Comes after _start_probe, since selecting the default server there shows a status of its own
    // and would otherwise replace this message.
    if (global && !global->pending_login_message.empty()) {
        // A lost connection, a moderation notice or a version refusal: shown once.
        show_status(global->pending_login_message, StatusState::ERROR);
        global->pending_login_message.clear();
    }
    _changelog->open_unseen();
}

void LoginScreen::_exit_tree() { _form.release(); }

void LoginScreen::_setup_language_selector() {
    // This screen has its own language selector in the top right corner, so the footer's is hidden
    // to avoid showing two.
    _footer->language_option()->set_visible(false);
    _language_option->clear();
    // The order is fixed: index 0 is Polish and 1 is English, as _on_language_selected and the
    // language_changed handler expect. The labels are not translated, so each reads the same in
    // either language.
    _language_option->add_item("JĘZYK: PL", 0);
    _language_option->add_item("LANG: EN", 1);
    _language_option->select(locale_is_polish() ? 0 : 1);
    _language_option->item_selected.connect(this, &LoginScreen::_on_language_selected);
}

void LoginScreen::_on_language_selected(int index) {
    if (Global* global = Global::get()) global->change_language(index == 0 ? "pl" : "en");
}

// Normally the form keeps the full header room. If it would not fit, the bottom margin becomes 44
// and the top gives way, but not below 46. With a height of 600 and a form of 480, 600 - 92 - 44 =
// 464 is too little, so the top becomes 600 - 44 - 480 = 76.
void LoginScreen::_fit_to_viewport() {
    const float available = get_viewport_rect().size.y;
    const float needed = _main_stack->get_combined_minimum_size().y;
    float top = CONTENT_TOP;
    float bottom = CONTENT_BOTTOM;
    if (available - CONTENT_TOP - CONTENT_BOTTOM_SAFE < needed) {
        bottom = CONTENT_BOTTOM_SAFE;
        top = std::clamp(available - CONTENT_BOTTOM_SAFE - needed, CONTENT_TOP_MIN, CONTENT_TOP);
    }
    _content_center->set_offset(engine::SIDE_TOP, top);
    _content_center->set_offset(engine::SIDE_BOTTOM, -bottom);
}

// --- probe and servers ---

void LoginScreen::_start_probe() {
    if (const ConfigService* config = ConfigService::get()) _server_entries = config->visible_servers();
    _probe = add_new<ServerProbe>();
    _probe->probed.connect(this, &LoginScreen::_on_probed);
    _probe_timer = add_new<engine::Timer>("ProbeTimer");
    // The probe decides how long to wait between rounds; _on_probed adjusts the timer when that
    // answer changes.
    _probe_timer->set_wait_time(_probe->next_interval());
    _probe_timer->timeout.connect(this, [this] { _probe->probe_all(); });
    _probe_timer->start();
    _probe->probe_all();
    // Comes after the probe is created, because the item texts and the first status line are read
    // from it.
    _fill_server_selector();
}

void LoginScreen::_fill_server_selector() {
    _server_selector->clear();
    // The first server is the fallback. A preselected id that matches no entry also ends here,
    // because the loopback preference applies only when nothing was preselected.
    int default_index = 0;
    const ConfigService* config = ConfigService::get();
    for (std::size_t i = 0; i < _server_entries.size(); ++i) {
        const Value& entry = _server_entries[i];
        _server_selector->add_item(server_status_text(entry), static_cast<int>(i));
        const std::string id = engine::val::get_string(entry, "id");
        // A set chosen before the screen (on the command line) stays chosen; else the editor prefers loopback.
        if (config && !config->selected_server.empty() ? id == config->selected_server
                                                       : config && config->editor_run && id == ConfigService::SERVER_LOCALHOST)
            default_index = static_cast<int>(i);
    }
    _server_selector->item_selected.connect(this, &LoginScreen::_on_server_selected);
    if (_server_entries.empty()) return;
    _server_selector->select(default_index);
    // Called directly so that the config, the socket and the API service get the default server's
    // addresses without the player touching the selector.
    _on_server_selected(default_index);
}

std::string LoginScreen::server_status_text(const Value& entry) const {
    const std::string id = engine::val::get_string(entry, "id");
    // Before the probe exists the world is an empty object and the status is CHECKING, so the text
    // can be made at any time.
    const Value world = _probe ? _probe->world_of(id) : Value::object();
    std::string name = engine::val::get_string(world, "world_name");
    // The name the world reports wins over the translated name from the config entry.
    if (name.empty()) name = engine::tr(engine::val::get_string(entry, "name_key"));
    switch (_probe ? _probe->status_of(id) : ServerProbe::Status::CHECKING) {
        case ServerProbe::Status::ONLINE: {
            const Value& channels = engine::val::get_array(world, "channels");
            // The load is summed over the channels: two channels with 3 and 5 players read as 2
            // channels and 8 players.
            std::int64_t players = 0;
            for (const Value& channel : channels) players += engine::val::get_int(channel, "players");
            // Counted words take the language's plural form ("1 channel", "5 kanałów").
            const auto counted = [](std::string_view key, std::int64_t n) {
                return engine::TextFormat::format(engine::TranslationServer::get().tr_plural(key, n), Value::array({n}));
            };
            const auto channel_count = static_cast<std::int64_t>(channels.size());
            return format("LOGIN_SERVER_STATUS_ONLINE", Value::array({name})) +
                   format("LOGIN_SERVER_LOAD", Value::array({counted("LOGIN_SERVER_CHANNELS", channel_count),
                                                             counted("LOGIN_SERVER_PLAYERS", players)}));
        }
        case ServerProbe::Status::OFFLINE: return format("LOGIN_SERVER_STATUS_OFFLINE", Value::array({name}));
        case ServerProbe::Status::CHECKING: break;
    }
    return format("LOGIN_SERVER_STATUS_CHECKING", Value::array({name}));
}

void LoginScreen::_retext_server_items() {
    for (std::size_t i = 0; i < _server_entries.size(); ++i)
        _server_selector->set_item_text(static_cast<int>(i), server_status_text(_server_entries[i]));
}

// The status and worlds arguments are left unnamed because the current values are read back from
// _probe.
void LoginScreen::_on_probed(const std::string& server_id, ServerProbe::Status, const Value&) {
    const double interval = _probe->next_interval();
    // Restarted only when the interval has changed, so an ordinary reply leaves the running
    // countdown alone.
    if (_probe_timer->get_wait_time() != interval) _probe_timer->start(interval);
    _retext_server_items();
    // Replies from other servers update only their item text. The status line belongs to the
    // selected server.
    if (engine::val::get_string(_selected_entry(), "id") == server_id) _apply_probe_result(server_id, false);
}

void LoginScreen::_on_server_selected(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= _server_entries.size()) return;
    ConfigService* config = ConfigService::get();
    if (!config) return;
    const std::string id = engine::val::get_string(_server_entries[static_cast<std::size_t>(index)], "id");
    // The config switches server before ws_url_new is read from it and before the API service
    // updates its base URL. In the other order they could still follow the previous choice.
    config->set_server_type(id);
    if (WebSocketServiceNew* socket = WebSocketServiceNew::get()) socket->GAME_SERVER_URL = config->ws_url_new + "/ws";
    if (ApiService* api = ApiService::get()) api->update_base_url();
    // Forced, because a newly picked server must show its state even if that same state was shown
    // for it before.
    if (_probe) _apply_probe_result(id, true);
}

void LoginScreen::_apply_probe_result(const std::string& server_id, bool forced) {
    // Refreshed ahead of the early return below, so _worlds_data follows the latest reply even
    // when the status line stays as it is.
    _worlds_data = _probe->worlds_of(server_id);
    const ServerProbe::Status status = _probe->status_of(server_id);
    const auto shown = _shown_status.find(server_id);
    // An unchanged status is not shown again: a second OFFLINE reply in a row leaves the line
    // alone, so a message shown since then is not overwritten by each probe round.
    if (!forced && shown != _shown_status.end() && shown->second == status) return;
    _shown_status[server_id] = status;
    switch (status) {
        case ServerProbe::Status::ONLINE: show_status(engine::tr("LOGIN_READY"), StatusState::SUCCESS); break;
        case ServerProbe::Status::OFFLINE: show_status(engine::tr("LOGIN_NO_WORLDS"), StatusState::ERROR); break;
        case ServerProbe::Status::CHECKING:
            show_status(engine::tr("LOGIN_CHECKING_SERVER"), StatusState::INFO, true);
            break;
    }
}

// An index outside the list, as with an empty selector, gives an empty object, so callers can look
// up fields without a check of their own.
Value LoginScreen::_selected_entry() const {
    const int index = _server_selector->get_selected();
    if (index < 0 || static_cast<std::size_t>(index) >= _server_entries.size()) return Value::object();
    return _server_entries[static_cast<std::size_t>(index)];
}

Value LoginScreen::_selected_world() const {
    // The emptiness check must come first, since it guards the access to element 0. Only the first
    // world of the selected server is used.
    if (_worlds_data.empty() || !_worlds_data[0].is_object()) return Value::object();
    return _worlds_data[0];
}

void LoginScreen::show_status(const std::string& message, StatusState state, bool busy, double progress) {
    _footer->show_state(message, state, busy, progress);
}

}  // namespace game
