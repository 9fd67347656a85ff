#pragma once
// Root calls of the scenario scene that show the equipment window's item slots for a
// capture: the window opened as the HUD's key opens it, the first stack of the
// backpack carried onto the world (the quantity chooser opens in the drop wording),
// the first item of the backpack held mid-drag over another slot (its picture
// follows the pointer), the pointer resting on the first item (its tooltip), and the
// open quantity chooser confirmed with one, and a right click on the first item (its
// radial menu of actions); the doll dressed with the two-handed axe and the torch, the
// weapons sorted first, and a stack's move that asks how many.
// Every gesture goes through the tree's real input path.

namespace game {

class GameRoot;

class InventoryShowcase {
public:
    static void open_inventory(GameRoot& root);
    static void drop_first_stack_on_world(GameRoot& root);
    static void hold_first_item_over_slot(GameRoot& root);
    static void hover_first_item(GameRoot& root);
    static void confirm_one(GameRoot& root);
    static void open_first_item_menu(GameRoot& root);
    // Asks the world to put the backpack's axe, or its torch, on the doll (the slot the world picks).
    static void equip_war_axe(GameRoot& root);
    static void equip_torch(GameRoot& root);
    // A click on the toolbar's weapons-first button.
    static void sort_weapons_first(GameRoot& root);
    // The first stack dragged onto the first empty backpack slot: the chooser asks how many to move.
    static void move_first_stack_to_empty_slot(GameRoot& root);
};

}  // namespace game
