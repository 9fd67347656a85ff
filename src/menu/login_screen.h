#pragma once
// The first interactive screen: the account form with remember-me, resuming a
// remembered session without a password, the language and server choice with
// each server's live status and player count, the links to registration and
// the forgot-password page, the forced update, and the hand-over to character
// select once the account service reports success.
//
// The password field is secret and never reaches a log line or a status text;
// server names and service messages are shown as they stand.

#include <map>
#include <string>
#include <string_view>

#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/ui/Control.h"
#include "src/menu/pregame_form.h"
#include "src/menu/server_probe.h"

namespace engine {
class Button;
class CenterContainer;
class CheckBox;
class Label;
class LineEdit;
class OptionButton;
class Timer;
class VBoxContainer;
}  // namespace engine

namespace game {

class ChangelogOverlay;
class VersionLabel;

class PregameFooter;
enum class StatusState;

class LoginScreen : public engine::Control {
public:
    static constexpr std::string_view SCENE = "scenes/menu/LoginScreen";
    static constexpr std::string_view PLAYER_SELECT_SCENE = "scenes/menu/PlayerSelect";
    static constexpr std::string_view REGISTER_SCENE = "scenes/menu/RegisterScreen";
    static constexpr float CONTENT_TOP = 92.0f;
    static constexpr float CONTENT_TOP_MIN = 46.0f;
    static constexpr float CONTENT_BOTTOM = 20.0f;
    static constexpr float CONTENT_BOTTOM_SAFE = 44.0f;
    static constexpr std::string_view FORGOT_PASSWORD_PATH = "/forgot-password";
    // The local world's demo account, in the user data folder.
    static constexpr std::string_view LOCAL_DEMO_ACCOUNT_FILE = "demo_account.json";

    LoginScreen();
    ~LoginScreen() override;

    // The player picked the server at `index` (ignored when out of range).
    void _on_server_selected(int index);
    // The login button, Enter and keypad Enter.
    void _on_login_pressed();
    void _on_create_account_pressed();
    void _on_forgot_password_pressed();
    // The status routine of this screen: the state's colour and sound, and the fade-in.
    void show_status(const std::string& message, StatusState state, bool busy = false, double progress = -1.0);
    // Fits the form between the header room and the footer.
    void _fit_to_viewport();

    [[nodiscard]] PregameFooter* footer() const { return _footer; }
    [[nodiscard]] engine::LineEdit* login_field() const { return _login; }
    [[nodiscard]] engine::LineEdit* password_field() const { return _password; }
    [[nodiscard]] engine::CheckBox* remember_me() const { return _remember_me; }
    [[nodiscard]] engine::Button* login_button() const { return _login_button; }
    [[nodiscard]] engine::OptionButton* server_selector() const { return _server_selector; }
    [[nodiscard]] engine::OptionButton* language_option() const { return _language_option; }
    [[nodiscard]] engine::CenterContainer* content_center() const { return _content_center; }
    [[nodiscard]] engine::VBoxContainer* main_stack() const { return _main_stack; }
    [[nodiscard]] ServerProbe* probe() const { return _probe; }
    [[nodiscard]] engine::Timer* probe_timer() const { return _probe_timer; }
    // The servers offered, in the order of `ConfigService.visible_servers()`.
    [[nodiscard]] const engine::Value& server_entries() const { return _server_entries; }
    [[nodiscard]] const engine::Value& worlds_data() const { return _worlds_data; }
    [[nodiscard]] bool is_logging_in() const { return _is_logging_in; }
    [[nodiscard]] const std::string& saved_username() const { return _saved_username; }
    // The text of a server item for its entry (name and state).
    [[nodiscard]] std::string server_status_text(const engine::Value& entry) const;

    void _ready() override;
    void _exit_tree() override;
    void _input(engine::InputEvent& event) override;

private:
    void _build();
    void _retext();
    void _setup_language_selector();
    void _on_language_selected(int index);
    void _start_probe();
    void _fill_server_selector();
    void _retext_server_items();
    void _on_probed(const std::string& server_id, ServerProbe::Status status, const engine::Value& worlds);
    void _apply_probe_result(const std::string& server_id, bool forced);
    void _load_remembered_session();
    void _fill_local_demo_account();
    void _set_saved_username(std::string name);
    [[nodiscard]] engine::Value _selected_entry() const;
    [[nodiscard]] engine::Value _selected_world() const;
    void _store_selected_world();
    void _connect_auth();
    void _leave_for_player_select();
    void _run_forced_update();
    void _on_login_started();
    void _on_login_success(const engine::Value& user_data);
    void _on_login_failed(const std::string& message);

    engine::CenterContainer* _content_center = nullptr;
    engine::VBoxContainer* _main_stack = nullptr;
    engine::Label* _title = nullptr;
    engine::Label* _server_label = nullptr;
    engine::Label* _login_label = nullptr;
    engine::Label* _password_label = nullptr;
    engine::LineEdit* _login = nullptr;
    engine::LineEdit* _password = nullptr;
    engine::CheckBox* _remember_me = nullptr;
    engine::Button* _login_button = nullptr;
    engine::Button* _create_account_button = nullptr;
    engine::Button* _forgot_password_button = nullptr;
    engine::OptionButton* _server_selector = nullptr;
    engine::OptionButton* _language_option = nullptr;
    VersionLabel* _version_label = nullptr;
    ChangelogOverlay* _changelog = nullptr;
    PregameFooter* _footer = nullptr;
    ServerProbe* _probe = nullptr;
    engine::Timer* _probe_timer = nullptr;

    bool _is_logging_in = false;
    PregameForm _form;
    engine::Value _worlds_data = engine::Value::array();
    std::string _saved_username;
    engine::Value _server_entries = engine::Value::array();
    std::map<std::string, ServerProbe::Status, std::less<>> _shown_status;
};

}  // namespace game
