/*
 * Walks the NPC window through trading and dungeons with simulated mouse input, choosing targets
 * by matching the dialog's data lists to the slot frames on screen. The window must be opened
 * first, by greet_merchant for the shop, and the rail entry clicked before its page's offers or
 * rows are used. Calls hold no state of their own and do nothing while their target is absent. The
 * run summary is reached separately, through the scene's "hud" node, and the open NPC's id through
 * the current scene tree.
 */
#include "src/dev/npc_showcase.h"

#include "engine/core/SceneTree.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/ui/GridContainer.h"
#include "src/dev/showcase_input.h"
#include "src/entities/npc_entity.h"
#include "src/game/game_root.h"
#include "src/systems/entity_manager.h"
#include "src/systems/npc_dialog_manager.h"
#include "src/ui/overlays/dungeon_summary.h"
#include "src/ui/overlays/npc_dialog.h"
#include "src/ui/overlays/npc_dungeon_layout.h"
#include "src/ui/overlays/npc_service_layout.h"
#include "src/ui/overlays/npc_slot_frame.h"

namespace game {

namespace {

// The cast also turns a missing dialog into null, so the callers' checks cover both an absent
// manager and an absent window.
NPCDialog* dialog_of(GameRoot& root) {
    NPCDialogManager* talk = root.npc_dialog_manager();
    return talk ? dynamic_cast<NPCDialog*>(talk->npc_dialog()) : nullptr;
}

// Sends one press and release, or two pairs when twice is set. The caller must pass a live
// control, as it is read without a check.
void click(engine::SceneTree& tree, const engine::Control* control, bool twice = false) {
    const engine::Vector2 at = control->get_screen_rect().center();
    showcase::point_at(tree, at);
    for (int i = 0; i < (twice ? 2 : 1); ++i) {
        engine::InputEventMouseButton down(engine::MouseButton::LEFT, true, at);
        // Only the second press carries the double-click flag: the sequence is press, release,
        // flagged press, release. Input pushed by hand has to set the flag itself.
        down.double_click = i == 1;
        tree.push_input(down);
        engine::InputEventMouseButton up(engine::MouseButton::LEFT, false, at);
        tree.push_input(up);
    }
}

// The live slot frames of a grid in order.
std::vector<NpcSlotFrame*> frames_of(const engine::GridContainer* grid) {
    // Frames waiting for deletion are left out. A grid that was just refilled may still hold them,
    // and counting them would shift the indices the callers match against their item lists. A null
    // grid gives an empty list.
    std::vector<NpcSlotFrame*> out;
    if (grid)
        for (const auto& child : grid->children())
            if (auto* frame = dynamic_cast<NpcSlotFrame*>(child.get()); frame && !frame->is_queued_for_deletion())
                out.push_back(frame);
    return out;
}

}  // namespace

void NpcShowcase::greet_merchant(GameRoot& root) {
    EntityManager* registry = root.entity_manager();
    NPCDialogManager* talk = root.npc_dialog_manager();
    if (!registry || !talk) return;
    // Stops at the first live NPC whose definition id is "merchant"; without one the call ends
    // with no dialog opened.
    for (auto& [id, ref] : registry->npcs)
        if (NPCEntity* npc = ref.get(); npc && npc->npc_def_id == "merchant") {
            talk->open_npc_dialog(npc);
            return;
        }
}

void NpcShowcase::click_trade_page(GameRoot& root) {
    NPCDialog* dialog = dialog_of(root);
    engine::SceneTree* tree = root.get_tree();
    NpcServiceLayout* layout = dialog ? dialog->layout() : nullptr;
    // TRADE is used as an index into the rail's buttons, so a rail too short to hold it is turned
    // away before the access.
    if (!tree || !layout || layout->service_buttons.size() <= NPCDialog::TRADE) return;
    if (engine::Button* button = layout->service_buttons[NPCDialog::TRADE].get()) click(*tree, button);
}

void NpcShowcase::click_torch_offer(GameRoot& root) {
    NPCDialog* dialog = dialog_of(root);
    engine::SceneTree* tree = root.get_tree();
    if (!dialog || !tree) return;
    const std::vector<NpcSlotFrame*> frames = frames_of(dialog->buy_grid.get());
    // Frame i shows offer i, so a torch at sells[2] is clicked through frames[2]. The second bound
    // guards against more frames than offers.
    for (std::size_t i = 0; i < frames.size() && i < dialog->sells.size(); ++i)
        if (dialog->sells[i].item_id == "torch") return click(*tree, frames[i]);
    // Reached when no framed offer is a torch; an empty grid gets no click.
    if (!frames.empty()) click(*tree, frames.front());
}

void NpcShowcase::sell_first_potion(GameRoot& root) {
    NPCDialog* dialog = dialog_of(root);
    engine::SceneTree* tree = root.get_tree();
    if (!dialog || !tree) return;
    // Items and frames are read in the same call, before the sale can change either, because they
    // are paired by position below.
    const std::vector<engine::Value> carried = NPCDialog::carried_items();
    const std::vector<NpcSlotFrame*> frames = frames_of(dialog->sell_grid.get());
    // The double click lands on the first carried health potion that has a frame. Unlike the torch
    // offer there is no fallback, so without a potion nothing is clicked.
    for (std::size_t i = 0; i < frames.size() && i < carried.size(); ++i)
        if (engine::val::get_string(carried[i], "def") == "health_potion") return click(*tree, frames[i], true);
}

void NpcShowcase::click_dungeon_page(GameRoot& root) {
    NPCDialog* dialog = dialog_of(root);
    engine::SceneTree* tree = root.get_tree();
    NpcServiceLayout* layout = dialog ? dialog->layout() : nullptr;
    if (!tree || !layout || layout->service_buttons.size() <= NPCDialog::DUNGEONS) return;
    if (engine::Button* button = layout->service_buttons[NPCDialog::DUNGEONS].get()) click(*tree, button);
}

void NpcShowcase::click_dungeon_row(GameRoot& root, int index) {
    NPCDialog* dialog = dialog_of(root);
    engine::SceneTree* tree = root.get_tree();
    NpcDungeonLayout* page = dialog ? dialog->dungeon_layout() : nullptr;
    if (!tree || !page) return;
    const std::vector<engine::Button*> rows = page->rows();
    // The sign is tested before the cast; with four rows, 0 to 3 are clicked and other values are
    // ignored.
    if (index >= 0 && static_cast<std::size_t>(index) < rows.size()) click(*tree, rows[static_cast<std::size_t>(index)]);
}

void NpcShowcase::close_dungeon_summary(GameRoot& root) {
    engine::SceneTree* tree = root.get_tree();
    engine::Node* hud = tree ? tree->get_first_node_in_group("hud") : nullptr;
    auto* summary = hud ? hud->get_node_as<DungeonCompleteWindow>(std::string(DungeonCompleteWindow::NODE_NAME)) : nullptr;
    if (!summary || !summary->title_bar()) return;
    // The button is found by its node path under the title bar, so renaming a node on that path
    // turns this call into one that does nothing.
    if (auto* close = summary->title_bar()->get_node_as<engine::Button>("Bar/Row/CloseButton")) click(*tree, close);
}

// Takes no root, so it finds one through the current scene tree; the current scene must be a
// GameRoot. Any missing link from there to the NPC gives 0.
long long NpcShowcase::open_npc_id() {
    engine::SceneTree* tree = engine::SceneTree::current();
    auto* root = tree ? dynamic_cast<GameRoot*>(tree->get_current_scene()) : nullptr;
    NPCDialog* dialog = root ? dialog_of(*root) : nullptr;
    NPCEntity* npc = dialog ? dialog->current_npc() : nullptr;
    return npc ? static_cast<long long>(npc->npc_external_id) : 0;
}

}  // namespace game
