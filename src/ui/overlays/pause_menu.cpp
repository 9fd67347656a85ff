/*
 * Builds the menu's whole control tree once, in the constructor, and leaves it hidden; from then
 * on pausing and resuming only change visibility, focus and text. Button presses leave as signals,
 * except the settings choice, which swaps the panel for the settings window inside the menu. The
 * visibility handler ties the separate layer and the settings window to the menu, so callers need
 * just show_menu() and hide(). Texts are set during construction and again on each language change
 * after _ready().
 */
#include "src/ui/overlays/pause_menu.h"

#include "engine/i18n/TranslationServer.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/web_platform.h"
#include "src/core/global.h"
#include "src/ui/components/retro_game_theme.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/overlays/settings_menu.h"

namespace game {

using engine::Color;
using engine::Control;

namespace {
// Offsets from the screen's centre: -130 to 130 makes a panel 260 by 260. With growth in both
// directions, content that needs more room widens it evenly about the centre.
constexpr float PANEL_HALF_WIDTH = 130.0f;
constexpr float PANEL_HALF_HEIGHT = 130.0f;
constexpr engine::Vector2 BUTTON_SIZE{220.0f, 32.0f};
}  // namespace

PauseMenu::PauseMenu() : PauseMenu(WebPlatform::is_web()) {}

PauseMenu::PauseMenu(bool web_build) : Control("PauseMenu") {
    set_anchors_preset(LayoutPreset::FULL_RECT, true);
    set_mouse_filter(MouseFilter::IGNORE);

    // The HUD shares this menu's parent layer; a layer of its own keeps the menu above it.
    auto* layer = add_new<engine::CanvasLayer>(std::string(LAYER_NAME));
    layer->set_layer(LAYER);
    _layer = layer;
    auto* root = layer->add_new<Control>("Root");
    root->set_anchors_preset(LayoutPreset::FULL_RECT, true);
    root->set_theme(RetroGameTheme::get());
    auto* dim = root->add_new<engine::ColorRect>("Background");
    dim->set_color(Color{0.0f, 0.0f, 0.0f, 0.5f});
    dim->set_anchors_preset(LayoutPreset::FULL_RECT, true);  // swallows clicks meant for the world

    auto* panel = root->add_new<engine::PanelContainer>("ButtonPanel");
    WindowSkin::solid(panel);
    panel->set_anchors_preset(LayoutPreset::CENTER, true);
    panel->set_offset(engine::SIDE_LEFT, -PANEL_HALF_WIDTH);
    panel->set_offset(engine::SIDE_RIGHT, PANEL_HALF_WIDTH);
    panel->set_offset(engine::SIDE_TOP, -PANEL_HALF_HEIGHT);
    panel->set_offset(engine::SIDE_BOTTOM, PANEL_HALF_HEIGHT);
    panel->set_h_grow_direction(GrowDirection::BOTH);
    panel->set_v_grow_direction(GrowDirection::BOTH);
    _panel = panel;
    auto* column = panel->add_new<engine::VBoxContainer>("Buttons");
    column->add_theme_constant_override("separation", 8);
    auto* title = column->add_new<engine::Label>("Title");
    title->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    title->add_theme_font_size_override("font_size", 22);

    const auto button = [column](const char* name) {
        auto* made = column->add_new<engine::Button>(name);
        WindowSkin::style_button(made);
        made->set_custom_minimum_size(BUTTON_SIZE);
        made->set_focus_mode(FocusMode::ALL);
        return made;
    };
    _resume = button("ResumeButton");
    _settings = button("SettingsButton");
    _character_select = button("CharacterSelectButton");
    _logout = button("LogoutButton");
    // In the web build _quit stays null, so each later use of it is guarded.
    if (!web_build) _quit = button("QuitGameButton");

    _resume->pressed.connect(this, [this] {
        // Listeners hear of the resume while the menu is still visible; it hides after they
        // return.
        resume_game.emit();
        hide();
    });
    _settings->pressed.connect(this, [this] { _on_settings_pressed(); });
    _character_select->pressed.connect(this, [this] { character_select.emit(); });
    _logout->pressed.connect(this, [this] { logout.emit(); });
    if (_quit) _quit->pressed.connect(this, [this] { quit_game.emit(); });

    // Added after the button panel, so it is drawn above both the panel and the dimmed background.
    auto* settings = root->add_new<SettingsMenu>(web_build);
    settings->close_settings.connect(this, [this] { _on_settings_closed(); });
    _settings_menu = settings;

    // A layer does not inherit visibility: it follows the menu's by hand.
    visibility_changed.connect(this, [this] {
        if (_layer) _layer->set_visible(is_visible());
        // Unpausing hides all of the menu: its settings window closes at once with it.
        if (!is_visible())
            if (SettingsMenu* settings = settings_menu_instance()) settings->hide_at_once();
    });
    // Must follow the creation of the panel and buttons, which it uses without null checks.
    _on_language_changed();
    hide();
    // Set directly as well, so the layer starts hidden whether or not hide() has reported a change
    // by now.
    _layer->set_visible(false);
}

void PauseMenu::_ready() {
    if (Global* global = Global::get())
        global->language_changed.connect(this, [this](const std::string&) { _on_language_changed(); });
}

void PauseMenu::show_menu() {
    show();
    if (_panel) _panel->show();
    // A window left open by the last pause starts closed: the next show begins at the panel.
    if (SettingsMenu* settings = settings_menu_instance()) settings->hide();
    // Focus comes last, once the menu and panel are shown, since a hidden control cannot take it.
    if (_resume) _resume->grab_focus();
}

// The window is held as a plain node because the header only forward-declares its class; the cast
// gives null once it is gone.
SettingsMenu* PauseMenu::settings_menu_instance() const { return dynamic_cast<SettingsMenu*>(_settings_menu.get()); }

void PauseMenu::_on_settings_pressed() {
    SettingsMenu* settings = settings_menu_instance();
    if (!settings) return;
    if (_panel) _panel->hide();
    settings->show_menu();
}

void PauseMenu::_on_settings_closed() {
    // The panel returns before the focus is set, because the settings button sits inside it.
    if (_panel) _panel->show();
    if (_settings) _settings->grab_focus();
}

void PauseMenu::_on_language_changed() {
    // The title has no field of its own, so it is found by name anywhere below the panel.
    if (auto* title = dynamic_cast<engine::Label*>(_panel->find_child("Title", true)))
        title->set_text(engine::tr("PAUSE_TITLE"));
    _resume->set_text(engine::tr("PAUSE_RESUME"));
    _settings->set_text(engine::tr("PAUSE_SETTINGS"));
    _character_select->set_text(engine::tr("PAUSE_CHARACTER_SELECT"));
    _logout->set_text(engine::tr("PAUSE_LOGOUT"));
    if (_quit) _quit->set_text(engine::tr("PAUSE_QUIT"));
}

}  // namespace game
