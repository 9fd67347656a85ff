/*
 * Drives the settings window through its buttons' own signals and scales the interface directly,
 * quietly doing nothing when a node on the way is missing.
 */
#include "src/dev/settings_showcase.h"

#include "engine/core/SceneTree.h"
#include "engine/ui/Button.h"
#include "src/game/game_root.h"
#include "src/map/interface_scale.h"
#include "src/ui/overlays/global_controls.h"
#include "src/ui/overlays/settings_menu.h"

namespace game {

void SettingsShowcase::open_page(GameRoot& root, int index) {
    engine::SceneTree* tree = root.get_tree();
    engine::Node* hud = tree ? tree->get_first_node_in_group("hud") : nullptr;
    auto* controls = hud ? dynamic_cast<GlobalControls*>(hud->find_child(GlobalControls::NODE_NAME, true)) : nullptr;
    if (!controls) return;
    controls->settings_button()->pressed.emit();
    // The window is asked for only after its button has fired, so one that the press brings up is
    // found here.
    if (SettingsMenu* menu = controls->settings_menu_instance()) menu->tab(index)->pressed.emit();
}

void SettingsShowcase::magnify_interface(GameRoot& root) {
    if (auto* scale = root.get_node_as<InterfaceScale>("UI/InterfaceScale")) scale->apply(2.0);
}

}  // namespace game
