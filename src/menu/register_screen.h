#pragma once
// Creating an account: the form is checked here first (name, password length
// in characters and in UTF-8 bytes, the e-mail shape), then handed to the
// account service. A registration that signs the account in leads on to
// character select; one that waits for an e-mail confirmation leaves the
// player here with a message. Back or Escape return to the login screen at
// any time. The password fields are secret and never logged.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/ui/Control.h"
#include "src/menu/pregame_form.h"

namespace engine {
class Button;
class LineEdit;
}  // namespace engine

namespace game {

class PregameFooter;

class RegisterScreen : public engine::Control {
public:
    static constexpr std::string_view SCENE = "scenes/menu/RegisterScreen";
    static constexpr std::string_view LOGIN_SCENE = "scenes/menu/LoginScreen";
    static constexpr std::size_t PASSWORD_MIN_LENGTH = 8;
    static constexpr std::size_t PASSWORD_MAX_BYTES = 72;
    static constexpr std::string_view USERNAME_PATTERN = "^[A-Za-z0-9_.-]{3,32}$";
    static constexpr std::string_view EMAIL_PATTERN = "^[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}$";
    static constexpr double LEAVE_DELAY_S = 1.5;

    RegisterScreen();
    ~RegisterScreen() override;

    // The first failing local check of the form as a player's text, or empty
    // when the form may be sent. Fields are taken trimmed.
    [[nodiscard]] static std::string check_form(std::string_view username, std::string_view email,
                                                std::string_view password, std::string_view confirmation);

    void _on_register_pressed();
    void _on_back_pressed();

    [[nodiscard]] engine::LineEdit* username_field() const { return _username; }
    [[nodiscard]] engine::LineEdit* email_field() const { return _email; }
    [[nodiscard]] engine::LineEdit* password_field() const { return _password; }
    [[nodiscard]] engine::LineEdit* confirm_field() const { return _confirm; }
    [[nodiscard]] engine::Button* register_button() const { return _register_button; }
    [[nodiscard]] engine::Button* back_button() const { return _back_button; }
    [[nodiscard]] PregameFooter* footer() const { return _footer; }
    [[nodiscard]] bool is_registering() const { return _is_registering; }

    void _ready() override;
    void _exit_tree() override;
    void _input(engine::InputEvent& event) override;

private:
    void _retext();
    void _show(const std::string& message, const engine::Color& color, bool busy = false, double progress = -1.0);
    void _set_form_enabled(bool enabled);
    void _clear_fields();
    void _on_started();
    void _on_success(const engine::Value& user_data);
    void _on_awaiting_confirmation();
    void _on_failed(const std::string& message);
    void _leave_for_player_select();

    engine::LineEdit* _username = nullptr;
    engine::LineEdit* _email = nullptr;
    engine::LineEdit* _password = nullptr;
    engine::LineEdit* _confirm = nullptr;
    engine::Button* _register_button = nullptr;
    engine::Button* _back_button = nullptr;
    PregameFooter* _footer = nullptr;
    bool _is_registering = false;
    bool _leaving = false;
    PregameForm _form;
};

}  // namespace game
