/*
 * Operates the NPC window's service pages with simulated clicks and typing, starting from an NPC
 * picked by its definition id. Every later call fetches the dialog again from the dialog manager
 * and returns quietly if the page or control it needs is not there. The calls build on each other:
 * greet opens the dialog, click_page chooses a service, and the bank and travel calls then act on
 * the controls that page offers. Picking a recipient is done by a signal instead of the pointer.
 */
#include "src/dev/npc_service_showcase.h"

#include <string>

#include "engine/core/SceneTree.h"
#include "engine/input/InputEventKey.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/ui/ItemList.h"
#include "engine/ui/LineEdit.h"
#include "engine/core/Value.h"
#include "src/dev/showcase_input.h"
#include "src/entities/npc_entity.h"
#include "src/game/game_root.h"
#include "src/systems/entity_manager.h"
#include "src/systems/npc_dialog_manager.h"
#include "src/ui/components/travel_map.h"
#include "src/ui/overlays/npc_bank_layout.h"
#include "src/ui/overlays/npc_dialog.h"
#include "src/ui/overlays/npc_service_layout.h"

namespace game {

namespace {

// Null both when there is no dialog manager and when the node it holds is not an NPCDialog, so
// callers need a single check.
NPCDialog* dialog_of(GameRoot& root) {
    NPCDialogManager* talk = root.npc_dialog_manager();
    return talk ? dynamic_cast<NPCDialog*>(talk->npc_dialog()) : nullptr;
}

// Moves the pointer first, then presses and releases at the same point. The control is
// dereferenced at once, so callers test it for null beforehand.
void click(engine::SceneTree& tree, const engine::Control* control) {
    const engine::Vector2 at = control->get_screen_rect().center();
    showcase::point_at(tree, at);
    showcase::press(tree, at, true);
    showcase::press(tree, at, false);
}

// Typed as a player types: the field takes the focus and each character in turn.
void type_into(engine::SceneTree& tree, engine::LineEdit* field, const char* text) {
    // The click comes before the selection, because a press inside a text field places the caret
    // and would drop a selection made earlier.
    click(tree, field);
    field->select_all();
    // One byte is inserted per step, so the text has to be plain ASCII; a multi-byte character
    // would be split. An empty string inserts nothing.
    for (const char* c = text; *c; ++c) field->insert_text_at_caret(std::string(1, *c));
}

}  // namespace

void NpcServiceShowcase::greet(GameRoot& root, const char* npc_def_id) {
    EntityManager* registry = root.entity_manager();
    NPCDialogManager* talk = root.npc_dialog_manager();
    if (!registry || !talk) return;
    // The first live NPC with this definition id is greeted; further ones of the same kind are
    // ignored, and without a match no dialog opens.
    for (auto& [id, ref] : registry->npcs)
        if (NPCEntity* npc = ref.get(); npc && npc->npc_def_id == npc_def_id) {
            talk->open_npc_dialog(npc);
            return;
        }
}

void NpcServiceShowcase::click_page(GameRoot& root, int page) {
    NPCDialog* dialog = dialog_of(root);
    engine::SceneTree* tree = root.get_tree();
    NpcServiceLayout* layout = dialog ? dialog->layout() : nullptr;
    // The page is an index into the rail's buttons: with three buttons, 0 to 2 pass and -1 or 3
    // return here. The sign is tested before the cast to an unsigned type.
    if (!tree || !layout || page < 0 || layout->service_buttons.size() <= static_cast<std::size_t>(page)) return;
    if (engine::Button* button = layout->service_buttons[static_cast<std::size_t>(page)].get()) click(*tree, button);
}

void NpcServiceShowcase::deposit(GameRoot& root, const char* amount) {
    NPCDialog* dialog = dialog_of(root);
    engine::SceneTree* tree = root.get_tree();
    NpcBankLayout* bank = dialog ? dialog->bank_layout() : nullptr;
    // Field and button are both checked before anything is typed, so an amount is not left in the
    // field without a button to send it.
    if (!tree || !bank || !bank->deposit_field.get() || !bank->deposit_button.get()) return;
    type_into(*tree, bank->deposit_field.get(), amount);
    click(*tree, bank->deposit_button.get());
}

void NpcServiceShowcase::search_recipient(GameRoot& root, const char* typed) {
    NPCDialog* dialog = dialog_of(root);
    engine::SceneTree* tree = root.get_tree();
    NpcBankLayout* bank = dialog ? dialog->bank_layout() : nullptr;
    // TRANSFER serves as an index into the operation buttons, so the list must be longer than that
    // value.
    if (!tree || !bank || bank->operation_buttons.size() <= NpcBankLayout::TRANSFER) return;
    // The transfer operation is chosen before its search field is used; a missing button skips the
    // click, yet the name is still typed if the field exists.
    if (engine::Button* pick = bank->operation_buttons[NpcBankLayout::TRANSFER].get()) click(*tree, pick);
    if (engine::LineEdit* field = bank->search_field.get()) type_into(*tree, field, typed);
}

void NpcServiceShowcase::pick_first_recipient(GameRoot& root) {
    NPCDialog* dialog = dialog_of(root);
    NpcBankLayout* bank = dialog ? dialog->bank_layout() : nullptr;
    engine::ItemList* list = bank ? bank->search_results.get() : nullptr;
    // Emits the list's selection signal for row 0 directly, so the connected handlers run without
    // a pointer event. The count check keeps them from getting an index into an empty list.
    if (list && list->get_item_count() > 0) list->item_selected.emit(0);
}

void NpcServiceShowcase::click_travel_row(GameRoot& root, int index) {
    NPCDialog* dialog = dialog_of(root);
    engine::SceneTree* tree = root.get_tree();
    if (!tree || !dialog) return;
    const std::vector<engine::Button*> rows = dialog->travel_row_buttons();
    // An index outside the current rows is ignored, so a script may ask for a row that the carrier
    // does not offer.
    if (index >= 0 && static_cast<std::size_t>(index) < rows.size()) click(*tree, rows[static_cast<std::size_t>(index)]);
}

void NpcServiceShowcase::transfer_confirmed(GameRoot& root, const char* amount) {
    NPCDialog* dialog = dialog_of(root);
    engine::SceneTree* tree = root.get_tree();
    NpcBankLayout* bank = dialog ? dialog->bank_layout() : nullptr;
    if (!tree || !bank || !bank->transfer_field.get() || !bank->transfer_button.get()) return;
    type_into(*tree, bank->transfer_field.get(), amount);
    click(*tree, bank->transfer_button.get());
    // The confirmation is looked for right after the transfer click within the same call. If that
    // click opened none, nothing more is pressed.
    if (bank->confirm_open() && bank->confirm_yes.get()) click(*tree, bank->confirm_yes.get());
}

void NpcServiceShowcase::travel_to(GameRoot& root, const char* destination_id) {
    NPCDialog* dialog = dialog_of(root);
    engine::SceneTree* tree = root.get_tree();
    if (!tree || !dialog || !dialog->travel_button.get()) return;
    const std::vector<engine::Button*> rows = dialog->travel_row_buttons();
    // Row i belongs to destination i, and the loop ends at the shorter of the two lists. If the
    // wanted id is third in the destinations, the third row is clicked.
    for (std::size_t i = 0; i < rows.size() && i < dialog->travel_destinations.size(); ++i)
        if (engine::val::get_string(dialog->travel_destinations[i], "id") == destination_id) {
            // The row goes first, since the travel button names no destination of its own. An
            // unknown id clicks neither.
            click(*tree, rows[i]);
            click(*tree, dialog->travel_button.get());
            return;
        }
}

void NpcServiceShowcase::point_at_marker(GameRoot& root, int index) {
    NPCDialog* dialog = dialog_of(root);
    engine::SceneTree* tree = root.get_tree();
    TravelMapPanel* map = dialog ? dialog->travel_map.get() : nullptr;
    if (!tree || !map || index >= map->get_marker_count()) return;
    // The marker's position is local to the map panel, so the panel's canvas transform turns it
    // into a screen point. The pointer only rests there; no button is pressed.
    showcase::point_at(*tree, map->get_global_transform_with_canvas().xform(map->get_marker_position(index)));
}

}  // namespace game
