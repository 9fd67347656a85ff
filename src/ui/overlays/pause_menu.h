#pragma once
// The menu of the cancel key (scene scenes/ui/PauseMenu, node UI/PauseMenu): resume,
// settings, character select, logout and quit on one button panel over a dimmed game.
// It draws on a layer of its own (order 999, above the HUD that shares its parent), which
// follows the menu's own visibility, so hiding the menu hides all of it. The web build
// has no quit button. The game scene's root decides what each choice does. The
// settings choice opens the menu's own settings window in place of the panel;
// when that window closes the panel comes back with the focus on its button.

#include <string_view>

#include "engine/core/ObjectRef.h"
#include "engine/render/CanvasLayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Control.h"
#include "src/ui/pause_menu_links.h"

namespace game {

class SettingsMenu;

class PauseMenu : public engine::Control, public PauseMenuLinks {
public:
    static constexpr int LAYER = 999;
    static constexpr std::string_view LAYER_NAME = "PauseMenuLayer";

    explicit PauseMenu(bool web_build);
    PauseMenu();  // as this build is

    void show_menu() override;

    [[nodiscard]] engine::CanvasLayer* menu_layer() const { return _layer.get(); }
    [[nodiscard]] engine::Control* button_panel() const { return _panel.get(); }
    [[nodiscard]] engine::Button* resume_button() const { return _resume.get(); }
    [[nodiscard]] engine::Button* settings_button() const { return _settings.get(); }
    [[nodiscard]] engine::Button* character_select_button() const { return _character_select.get(); }
    [[nodiscard]] engine::Button* logout_button() const { return _logout.get(); }
    // Null in the web build.
    [[nodiscard]] engine::Button* quit_button() const { return _quit.get(); }
    [[nodiscard]] SettingsMenu* settings_menu_instance() const;

    void _ready() override;
    void _on_language_changed();
    void _on_settings_pressed();
    void _on_settings_closed();

private:
    engine::ObjectRef<engine::CanvasLayer> _layer;
    engine::ObjectRef<engine::Control> _panel;
    engine::ObjectRef<engine::Button> _resume;
    engine::ObjectRef<engine::Button> _settings;
    engine::ObjectRef<engine::Button> _character_select;
    engine::ObjectRef<engine::Button> _logout;
    engine::ObjectRef<engine::Button> _quit;
    engine::ObjectRef<engine::Node> _settings_menu;
};

}  // namespace game
