/*
 * Walks the combining window through one combination in three calls: the job's hotbar button is
 * pressed, the places are filled, and the combine button is pressed. The later two find the window
 * by its node name under the HUD and do nothing while it is missing, so the order of calls
 * matters.
 */
#include "src/dev/combine_showcase.h"

#include "engine/core/SceneTree.h"
#include "engine/ui/Button.h"
#include "src/dev/showcase_input.h"
#include "src/game/game_root.h"
#include "src/stores/equipment_manager.h"
#include "src/ui/handlers/item_drag_payload.h"
#include "src/ui/handlers/skill_button.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_hotbar.h"
#include "src/ui/overlays/combine_items_window.h"

namespace game {

namespace {

using showcase::hud_of;

CombineItemsWindow* window_of(const GameRoot& root) {
    HUD* hud = hud_of(root);
    return hud ? hud->get_node_as<CombineItemsWindow>(std::string(CombineItemsWindow::NODE_NAME)) : nullptr;
}

}  // namespace

void CombineShowcase::press_combine_skill(GameRoot& root) {
    HUD* hud = hud_of(root);
    if (!hud) return;
    HudHotbar& bar = hud->hotbar();
    for (int i = 0; i < HudHotbar::SLOT_COUNT; ++i)
        if (bar.skill_slots[i] == "job_transmutation_combine") {
            if (SkillButton* button = bar.slot_button(i)) button->pressed.emit();
            return;
        }
}

void CombineShowcase::choose_base_and_copies(GameRoot& root) {
    CombineItemsWindow* window = window_of(root);
    const EquipmentManager* store = EquipmentManager::get();
    if (!window || !store) return;
    // The loop tests the window's own selection, so it stops as soon as a base is taken and is not
    // entered when one was chosen before.
    for (int slot = 0; slot < store->tab_capacity(0) && !window->selection(CombineItemsWindow::BASE); ++slot) {
        const engine::Value& item = store->get_inv_item(0, slot);
        if (CombineItemsWindow::is_acceptable_base(item))
            window->select_item(CombineItemsWindow::BASE, ItemLocation::inv(0, slot).to_value(), item);
    }
    // Counting starts at 1 because place 0 is not a copy place.
    for (int index = 1; index < CombineItemsWindow::SLOT_COUNT; ++index)
        if (engine::Button* plus = window->plus_button(index)) plus->pressed.emit();
}

void CombineShowcase::press_combine_button(GameRoot& root) {
    CombineItemsWindow* window = window_of(root);
    engine::Button* button = window ? window->combine_button() : nullptr;
    // Emitting the signal directly does not consult the button's state, so a disabled button has
    // to be ruled out here.
    if (button && !button->is_disabled()) button->pressed.emit();
}

}  // namespace game
