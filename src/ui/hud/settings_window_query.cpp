#include "src/ui/hud/settings_window_query.h"

#include "src/ui/overlays/global_controls.h"
#include "src/ui/overlays/pause_menu.h"

namespace game {

bool settings_listening_for_key(const GlobalControls& /*controls*/) { return false; }
bool settings_listening_for_key(const PauseMenu& /*menu*/) { return false; }
bool settings_window_visible(const GlobalControls& /*controls*/) { return false; }
void close_settings_window(GlobalControls& /*controls*/) {}
void open_settings_window(GlobalControls& /*controls*/) {}

}  // namespace game
