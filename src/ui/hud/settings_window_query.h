#pragma once
// What the HUD asks of the settings windows that the pause menu and the global
// controls each hold: whether one is shown or waits for a key to bind, and closing
// or opening it. The settings window is not in the client yet, so every answer is
// "no" and the calls do nothing; each line is where that window connects.

namespace game {

class GlobalControls;
class PauseMenu;

[[nodiscard]] bool settings_listening_for_key(const GlobalControls& controls);
[[nodiscard]] bool settings_listening_for_key(const PauseMenu& menu);
[[nodiscard]] bool settings_window_visible(const GlobalControls& controls);
void close_settings_window(GlobalControls& controls);
void open_settings_window(GlobalControls& controls);

}  // namespace game
