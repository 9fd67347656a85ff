/*
 * Forwards the HUD's questions and commands about the settings window to the object passed in, the
 * global controls or the pause menu, and keeps no state itself.
 */
#include "src/ui/hud/settings_window_query.h"

#include "src/ui/overlays/global_controls.h"
#include "src/ui/overlays/pause_menu.h"
#include "src/ui/overlays/settings_menu.h"

namespace game {

bool settings_listening_for_key(const GlobalControls& controls) {
    const SettingsMenu* menu = controls.settings_menu_instance();
    // A holder without a menu instance counts as not listening.
    return menu && menu->is_listening_for_key();
}

bool settings_listening_for_key(const PauseMenu& pause) {
    const SettingsMenu* menu = pause.settings_menu_instance();
    return menu && menu->is_listening_for_key();
}

bool settings_window_visible(const GlobalControls& controls) { return controls.is_settings_visible(); }

void close_settings_window(GlobalControls& controls) { controls.close_settings(); }

void open_settings_window(GlobalControls& controls) { controls._on_settings_pressed(); }

}  // namespace game
