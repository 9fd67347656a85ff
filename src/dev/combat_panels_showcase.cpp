/*
 * Drives the HUD's combat panels by emitting the `pressed` signals of the menu bar's own buttons
 * and of a battle-list row, so the handlers connected to those signals run. Each call looks the
 * HUD up afresh in the "hud" group and does nothing when the HUD or the needed control is absent.
 */
#include "src/dev/combat_panels_showcase.h"

#include "engine/core/SceneTree.h"
#include "engine/ui/Button.h"
#include "src/game/game_root.h"
#include "src/ui/hud/battle_list_panel.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_menu_bar.h"

namespace game {

namespace {

HUD* hud_of(const GameRoot& root) {
    engine::SceneTree* tree = root.get_tree();
    return tree ? dynamic_cast<HUD*>(tree->get_first_node_in_group("hud")) : nullptr;
}

void press(const GameRoot& root, const char* name) {
    if (HUD* hud = hud_of(root))
        if (engine::Button* button = hud->menu_bar().button(name)) button->pressed.emit();
}

}  // namespace

void CombatPanelsShowcase::open_battle_list(GameRoot& root) { press(root, "BattleListButton"); }

void CombatPanelsShowcase::press_second_row(GameRoot& root) {
    HUD* hud = hud_of(root);
    auto* list = hud ? hud->get_node_as<BattleListPanel>("Control/BattleListPanel") : nullptr;
    if (!list) return;
    const auto rows = list->rows();
    if (rows.size() > 1) rows[1]->pressed.emit();
}

void CombatPanelsShowcase::show_status_panel(GameRoot& root) {
    HUD* hud = hud_of(root);
    auto* card = hud ? hud->get_node_as<engine::Control>("Control/PlayerStatusPanel") : nullptr;
    // A press on an already visible card is left out, so a repeated call keeps it open.
    if (card && !card->is_visible()) press(root, "PlayerButton");
}

}  // namespace game
