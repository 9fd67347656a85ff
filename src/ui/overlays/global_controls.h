#pragma once
// The HUD's game-wide buttons (node GlobalControls, top right of the HUD): the sound
// toggle, which mutes or unmutes the master bus and keeps the choice in the settings
// file, and the settings button, which opens the controls' own settings window (drawn
// on its own above the HUD, independent of where the controls stand).

#include <memory>
#include <string_view>

#include "engine/core/ObjectRef.h"
#include "engine/core/Signal.h"
#include "engine/ui/Button.h"
#include "engine/ui/HBoxContainer.h"

namespace engine {
class InputEvent;
}

namespace game {

struct NoticeFonts;
class SettingsMenu;

class GlobalControls : public engine::HBoxContainer {
public:
    static constexpr std::string_view NODE_NAME = "GlobalControls";
    static constexpr float BUTTON_SIZE = 32.0f;
    // Icon-font glyphs of the two states and of the settings button.
    static constexpr std::string_view SOUND_ON_GLYPH = "volume-high";
    static constexpr std::string_view SOUND_OFF_GLYPH = "volume-xmark";
    static constexpr std::string_view SETTINGS_GLYPH = "gear";
    static constexpr int SETTINGS_Z_INDEX = 1000;

    GlobalControls();
    ~GlobalControls() override;

    bool is_muted = false;
    // The settings button (or the HUD's key for it) opened the window.
    engine::Signal<> settings_opened;

    [[nodiscard]] SettingsMenu* settings_menu_instance() const;
    [[nodiscard]] bool is_settings_visible() const;
    // The animated close, when the window is visible.
    void close_settings();
    // Opens the window (again from the start when open) and emits settings_opened.
    void _on_settings_pressed();

    [[nodiscard]] engine::Button* sound_toggle() const { return _sound.get(); }
    [[nodiscard]] engine::Button* settings_button() const { return _settings.get(); }

    void _on_sound_toggled();
    void _ready() override;
    // The settings key toggles the window; used up, so no other handler acts on it too.
    void _unhandled_input(engine::InputEvent& event) override;

private:
    void _show_sound_state();

    std::shared_ptr<const NoticeFonts> _fonts;
    engine::ObjectRef<engine::Button> _sound;
    engine::ObjectRef<engine::Button> _settings;
    engine::ObjectRef<engine::Node> _settings_menu;
};

}  // namespace game
