/*
 * Plays mouse gestures on the equipment window by computing screen points and sending motions and
 * button events to the scene tree. first_filled picks the backpack button to act on, and the
 * gestures start from that button's centre. A drag is a fixed sequence: move there, press, move
 * with the button held, then release, or no release when the drag is to stay open. Opening the
 * window and confirming the chooser call the widgets directly instead.
 */
#include "src/dev/inventory_showcase.h"

#include "engine/core/SceneTree.h"
#include "src/dev/showcase_input.h"
#include "src/entities/local_player.h"
#include "src/game/game_root.h"
#include "src/stores/equipment_manager.h"
#include "src/ui/hud/equipment_panel.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/split_stack_dialog.h"

namespace game {

namespace {

// Mask passed with motions between press and release, so that they count as dragging; motions
// before a press pass 0.
constexpr std::uint32_t LEFT_HELD = 1u;

using showcase::point_at;
using showcase::press;

EquipmentPanel* panel(const GameRoot& root) {
    HUD* hud = showcase::hud_of(root);
    return hud ? hud->get_node_as<EquipmentPanel>("Control/EquipmentPanel") : nullptr;
}

// The first backpack button showing an item (with more than one when `stack`), or -1.
int first_filled(const EquipmentPanel& window, bool stack) {
    // The index runs on across the tabs: with 20 slots in tab 0, slot 3 of tab 1 is index 23. An
    // item without a count is taken as 1 and so never as a stack. An index is returned only if its
    // button exists, which lets the callers use backpack_slot(index) unchecked.
    const EquipmentManager* store = EquipmentManager::get();
    if (!store) return -1;
    for (int tab = 0, index = 0; tab < EquipmentPanel::CONTAINER_COUNT; ++tab)
        for (int slot = 0; slot < store->tab_capacity(tab); ++slot, ++index) {
            const engine::Value& item = store->get_inv_item(tab, slot);
            if (!item.empty() && (!stack || engine::val::get_int(item, "count", 1) > 1) && window.backpack_slot(index))
                return index;
        }
    return -1;
}

}  // namespace

void InventoryShowcase::open_inventory(GameRoot& root) {
    if (EquipmentPanel* window = panel(root)) window->_on_open_pressed();
}

void InventoryShowcase::drop_first_stack_on_world(GameRoot& root) {
    EquipmentPanel* window = panel(root);
    engine::SceneTree* tree = root.get_tree();
    const LocalPlayer* own = root.local_player();
    const int index = window ? first_filled(*window, true) : -1;
    if (!tree || !own || index < 0) return;
    const engine::Vector2 from = window->backpack_slot(index)->get_screen_rect().center();
    // Two cells left of the character.
    const engine::Vector2 to = own->get_canvas_transform().xform(own->get_position() + engine::Vector2{-64.0f, 0.0f});
    // Both ends are screen points by now: the button gives its screen rectangle, and the world
    // target went through the character's canvas transform. The order matters, since the press
    // must land on the item before any held motion, and the release must come last, over the
    // world.
    point_at(*tree, from, 0);
    press(*tree, from, true);
    point_at(*tree, (from + to) * 0.5f, LEFT_HELD);
    point_at(*tree, to, LEFT_HELD);
    press(*tree, to, false);
}

void InventoryShowcase::hold_first_item_over_slot(GameRoot& root) {
    EquipmentPanel* window = panel(root);
    engine::SceneTree* tree = root.get_tree();
    const int index = window ? first_filled(*window, false) : -1;
    if (!tree || index < 0) return;
    // Six buttons further on is the target; if the backpack does not reach that far, an equipment
    // slot stands in.
    const engine::Control* target = window->backpack_slot(index + 6);
    if (!target) target = window->equipment_slot(4);
    const engine::Vector2 from = window->backpack_slot(index)->get_screen_rect().center();
    const engine::Vector2 to = target->get_screen_rect().center() + engine::Vector2{6.0f, 4.0f};
    point_at(*tree, from, 0);
    press(*tree, from, true);
    point_at(*tree, (from + to) * 0.5f, LEFT_HELD);
    // The button is not released here, so the item stays in the pointer's hold after the call
    // returns.
    point_at(*tree, to, LEFT_HELD);
}

void InventoryShowcase::hover_first_item(GameRoot& root) {
    EquipmentPanel* window = panel(root);
    engine::SceneTree* tree = root.get_tree();
    const int index = window ? first_filled(*window, false) : -1;
    if (!tree || index < 0) return;
    point_at(*tree, window->backpack_slot(index)->get_screen_rect().center(), 0);
}

void InventoryShowcase::confirm_one(GameRoot& root) {
    HUD* hud = showcase::hud_of(root);
    auto* dialog = hud ? hud->get_node_as<SplitStackDialog>("SplitStackDialog") : nullptr;
    // A hidden dialog is left alone, so this has an effect only while the chooser is open.
    if (dialog && dialog->is_visible()) dialog->confirm_with(1);
}

void InventoryShowcase::open_first_item_menu(GameRoot& root) {
    EquipmentPanel* window = panel(root);
    engine::SceneTree* tree = root.get_tree();
    const int index = window ? first_filled(*window, false) : -1;
    if (!tree || index < 0) return;
    const engine::Vector2 at = window->backpack_slot(index)->get_screen_rect().center();
    point_at(*tree, at, 0);
    // Press and release share one point, which makes this a click and not a drag.
    press(*tree, at, true, engine::MouseButton::RIGHT);
    press(*tree, at, false, engine::MouseButton::RIGHT);
}

}  // namespace game
