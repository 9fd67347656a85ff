#pragma once
// Root calls of the scenario scene that show the equipment window's item slots for a
// capture: the window opened as the HUD's key opens it, the first stack of the
// backpack carried onto the world (the quantity chooser opens in the drop wording),
// the first item of the backpack held mid-drag over another slot (its picture
// follows the pointer), the pointer resting on the first item (its tooltip), and the
// open quantity chooser confirmed with one, and a right click on the first item (its
// radial menu of actions).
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
};

}  // namespace game
