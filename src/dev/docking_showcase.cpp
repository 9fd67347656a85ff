/*
 * Lines up HUD windows in the left column and drags their resize grips. A window is placed in the
 * column's corner and then opened by its menu-bar button's signal, while a grip is moved by
 * simulated pointer input, so it passes through the normal input path.
 */
#include "src/dev/docking_showcase.h"

#include <string>

#include "engine/core/SceneTree.h"
#include "engine/ui/Button.h"
#include "src/dev/showcase_input.h"
#include "src/game/game_root.h"
#include "src/ui/components/vertical_resize_handle.h"
#include "src/ui/components/window_bounds.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_menu_bar.h"

namespace game {

namespace {

// The menu-bar buttons and the windows they open.
struct ButtonWindow {
    std::string_view button;
    const char* window;
};
// A button missing from this table is ignored by `open_in_left_column`.
constexpr ButtonWindow WINDOWS[] = {
    {"PlayerButton", "Control/PlayerStatusPanel"},   {"PartyButton", "Control/PartyPanel"},
    {"QuestTrackerButton", "Control/QuestTracker"},  {"EquipmentButton", "Control/EquipmentPanel"},
    {"LibraryButton", "Control/LibraryPanel"},
};

}  // namespace

void DockingShowcase::open_in_left_column(GameRoot& root, std::string_view button) {
    HUD* hud = showcase::hud_of(root);
    if (!hud) return;
    for (const ButtonWindow& entry : WINDOWS) {
        if (entry.button != button) continue;
        engine::Button* pressed = hud->menu_bar().button(std::string(button));
        auto* window = hud->get_node_as<engine::Control>(entry.window);
        // Both lookups are checked before anything changes, so a window is not moved without also
        // being opened.
        if (!pressed || !window) return;
        // The position is set before the press, so the window is already in the corner when the
        // open handler runs.
        window->set_global_position({window_bounds::SIDE_MARGIN, window_bounds::TOP_SAFE_Y});
        pressed->pressed.emit();
        return;
    }
}

void DockingShowcase::drag_grip(GameRoot& root, std::string_view grip_path, float distance) {
    HUD* hud = showcase::hud_of(root);
    engine::SceneTree* tree = root.get_tree();
    auto* grip = hud ? hud->get_node_as<VerticalResizeHandle>(std::string(grip_path)) : nullptr;
    if (!grip || !tree || !grip->is_visible_in_tree()) return;
    // The drag is relative to the grip's centre: a distance of 80 releases 80 px below it, -80 the
    // same amount above.
    const engine::Vector2 at = grip->get_screen_rect().center();
    showcase::point_at(*tree, at);
    showcase::press(*tree, at, true);
    showcase::point_at(*tree, at + engine::Vector2{0.0f, distance}, 1);
    showcase::press(*tree, at + engine::Vector2{0.0f, distance}, false);
}

}  // namespace game
