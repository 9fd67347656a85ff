/*
 * Steers the outfit editor by firing its buttons' signals, with the buttons found by node path
 * under the panel. open_editor comes first; the other two return when the root holds no outfit
 * panel.
 */
#include "src/dev/outfit_showcase.h"

#include "engine/ui/Button.h"
#include "src/entities/local_player.h"
#include "src/game/game_root.h"
#include "src/stores/outfit_db.h"
#include "src/ui/overlays/outfit_panel.h"
#include "src/ui/overlays/radial_menu.h"

namespace game {

namespace {

OutfitPanel* editor(const GameRoot& root) { return dynamic_cast<OutfitPanel*>(root.outfit_panel()); }

// Emits the signal directly, so no pointer moves. A path that matches no button is silently
// skipped.
void press(OutfitPanel& panel, const char* path) {
    if (auto* button = panel.get_node_as<engine::Button>(path)) button->pressed.emit();
}

}  // namespace

void OutfitShowcase::open_editor(GameRoot& root) {
    root._on_radial_menu_option("change_outfit", RadialMenuTarget::of(root.local_player()));
}

void OutfitShowcase::show_locked(GameRoot& root) {
    OutfitPanel* panel = editor(root);
    const OutfitDB* outfits = OutfitDB::get();
    if (!panel || !outfits) return;
    // "▶" as the player presses it, until a locked outfit shows (once round at most).
    for (std::size_t i = 0; i < panel->outfit_ids().size() && !outfits->is_denied(panel->shown_outfit()); ++i)
        press(*panel, "Card/Column/Body/Left/Carousel/NextButton");
}

void OutfitShowcase::walk_left(GameRoot& root) {
    OutfitPanel* panel = editor(root);
    if (!panel) return;
    // The fixed seed must be set before the random button fires, so that repeated captures draw
    // the same random choices.
    panel->set_random_seed(11);
    press(*panel, "Card/Column/Footer/RandomButton");
    // Sets the toggle to on instead of flipping it, so an animation already running keeps running.
    if (auto* animate = panel->get_node_as<engine::Button>("Card/Column/Body/Left/Controls/AnimateButton"))
        animate->set_pressed(true);
    for (int i = 0; i < 2; ++i) press(*panel, "Card/Column/Body/Left/Controls/RotateButton");
}

}  // namespace game
