#pragma once
// Creating a character for the signed-in account: the name is checked here
// (length, then the allowed characters), then sent to the game server; the
// new character joins the account's list in name order and the player returns
// to character select. Without a login the screen goes to the login screen.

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
class OptionButton;
class PanelContainer;
}  // namespace engine

namespace game {

class PregameFooter;

class CharacterCreation : public engine::Control {
public:
    static constexpr std::string_view SCENE = "scenes/menu/CharacterCreation";
    static constexpr std::string_view LOGIN_SCENE = "scenes/menu/LoginScreen";
    static constexpr std::string_view PLAYER_SELECT_SCENE = "scenes/menu/PlayerSelect";
    static constexpr std::size_t NAME_MIN_LENGTH = 3;
    static constexpr std::size_t NAME_MAX_LENGTH = 20;
    // Letters, digits, '_' and single inner spaces, with at least one letter or digit.
    static constexpr std::string_view NAME_PATTERN = "^(?=.*[A-Za-z0-9])(?! )(?!.* $)(?!.*  )[A-Za-z0-9_ ]+$";
    static constexpr double LEAVE_DELAY_S = 1.5;

    CharacterCreation();
    ~CharacterCreation() override;

    // The first failing check of a (trimmed) name as a player's text, or empty.
    [[nodiscard]] static std::string check_name(std::string_view name);
    // Adds a created character to the list, which stays sorted by name ignoring case.
    static void insert_sorted(engine::Value& players, const engine::Value& player);

    void _on_create_pressed();
    void _on_back_pressed();
    void _fit_to_window();

    [[nodiscard]] engine::LineEdit* name_field() const { return _name; }
    [[nodiscard]] engine::OptionButton* gender_option() const { return _gender; }
    [[nodiscard]] engine::Button* create_button() const { return _create_button; }
    [[nodiscard]] engine::Button* back_button() const { return _back_button; }
    [[nodiscard]] PregameFooter* footer() const { return _footer; }
    [[nodiscard]] bool is_creating() const { return _is_creating; }

    void _ready() override;
    void _exit_tree() override;
    void _input(engine::InputEvent& event) override;

private:
    void _retext();
    void _show(const std::string& message, const engine::Color& color, bool busy = false, double progress = -1.0);
    void _set_form_enabled(bool enabled);
    void _on_created(const engine::Value& player_data);
    void _on_failed(const std::string& message);

    engine::PanelContainer* _panel = nullptr;
    engine::Vector2 _preferred_size;
    engine::LineEdit* _name = nullptr;
    engine::OptionButton* _gender = nullptr;
    engine::Button* _create_button = nullptr;
    engine::Button* _back_button = nullptr;
    PregameFooter* _footer = nullptr;
    bool _is_creating = false;
    bool _leaving = false;
    PregameForm _form;
};

}  // namespace game
