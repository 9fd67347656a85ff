/*
 * Drives the premium shop through the HUD's own nodes, emitting the signals of its buttons and of
 * the confirmation dialog so that the connected handlers run as for a click. Each step looks the
 * HUD up again from the scene tree and does nothing when the HUD or the panel is not there.
 */
#include "src/dev/premium_showcase.h"

#include <cstdlib>
#include <ctime>

#include "engine/core/SceneTree.h"
#include "engine/ui/Button.h"
#include "engine/ui/ConfirmationDialog.h"
#include "engine/ui/VBoxContainer.h"
#include "src/game/game_root.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_menu_bar.h"
#include "src/ui/hud/premium_panel.h"

namespace game {

namespace {

HUD* hud_of(const GameRoot& root) {
    engine::SceneTree* tree = root.get_tree();
    return tree ? dynamic_cast<HUD*>(tree->get_first_node_in_group("hud")) : nullptr;
}

PremiumPanel* shop(const GameRoot& root) {
    HUD* hud = hud_of(root);
    return hud ? hud->get_node_as<PremiumPanel>(std::string("Control/") + PremiumPanel::NODE_NAME) : nullptr;
}

}  // namespace

void PremiumShowcase::open_shop(GameRoot& root) {
    if (HUD* hud = hud_of(root))
        if (engine::Button* button = hud->menu_bar().button("PremiumButton")) button->pressed.emit();
}

void PremiumShowcase::show_outfits(GameRoot& root) {
    if (PremiumPanel* panel = shop(root)) panel->show_page(PremiumPanel::Page::OUTFITS);
}

void PremiumShowcase::buy_first_offer(GameRoot& root) {
    PremiumPanel* panel = shop(root);
    if (!panel) return;
    // Rows without a Buy child are passed over, so the purchase falls on the first row that has
    // one, whatever its position.
    for (int i = 0; i < panel->offer_list()->get_child_count(); ++i) {
        auto* buy = panel->offer_list()->get_child(i)->get_node_as<engine::Button>("Buy");
        if (!buy) continue;
        buy->pressed.emit();
        // The dialog's confirm button, as the player presses it.
        panel->confirm_dialog()->confirmed.emit();
        // The signal is emitted directly, not through the dialog's own button, so the dialog is
        // hidden explicitly.
        panel->confirm_dialog()->hide();
        return;
    }
}

void PremiumShowcase::show_history(GameRoot& root) {
    // The zone must change before the page is shown; it then stays UTC for the rest of the
    // process.
    setenv("TZ", "UTC", 1);
    tzset();
    if (PremiumPanel* panel = shop(root)) panel->show_page(PremiumPanel::Page::HISTORY);
}

}  // namespace game
