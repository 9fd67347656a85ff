#pragma once
// Root calls of the scenario scene that show the HUD's windows sharing one column:
// each opens from its menu-bar button onto the column's top-left corner, where the
// docking finds it a free place or moves the open ones aside; the quest tracker's
// grip is then dragged down by the pointer, and the chat's grip up.

#include <string_view>

namespace game {

class GameRoot;

class DockingShowcase {
public:
    // The window behind this menu-bar button, moved to the left column's top and opened.
    static void open_in_left_column(GameRoot& root, std::string_view button);
    // A press on the grip, a drag of `distance` px (down when positive) and the release.
    static void drag_grip(GameRoot& root, std::string_view grip_path, float distance);
};

}  // namespace game
