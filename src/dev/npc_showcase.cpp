#include "src/dev/npc_showcase.h"

#include "engine/core/SceneTree.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/ui/GridContainer.h"
#include "src/dev/showcase_input.h"
#include "src/entities/npc_entity.h"
#include "src/game/game_root.h"
#include "src/systems/entity_manager.h"
#include "src/systems/npc_dialog_manager.h"
#include "src/ui/overlays/npc_dialog.h"
#include "src/ui/overlays/npc_service_layout.h"
#include "src/ui/overlays/npc_slot_frame.h"

namespace game {

namespace {

NPCDialog* dialog_of(GameRoot& root) {
    NPCDialogManager* talk = root.npc_dialog_manager();
    return talk ? dynamic_cast<NPCDialog*>(talk->npc_dialog()) : nullptr;
}

void click(engine::SceneTree& tree, const engine::Control* control, bool twice = false) {
    const engine::Vector2 at = control->get_screen_rect().center();
    showcase::point_at(tree, at);
    for (int i = 0; i < (twice ? 2 : 1); ++i) {
        engine::InputEventMouseButton down(engine::MouseButton::LEFT, true, at);
        down.double_click = i == 1;
        tree.push_input(down);
        engine::InputEventMouseButton up(engine::MouseButton::LEFT, false, at);
        tree.push_input(up);
    }
}

// The live slot frames of a grid in order.
std::vector<NpcSlotFrame*> frames_of(const engine::GridContainer* grid) {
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
    if (!tree || !layout || layout->service_buttons.size() <= NPCDialog::TRADE) return;
    if (engine::Button* button = layout->service_buttons[NPCDialog::TRADE].get()) click(*tree, button);
}

void NpcShowcase::click_torch_offer(GameRoot& root) {
    NPCDialog* dialog = dialog_of(root);
    engine::SceneTree* tree = root.get_tree();
    if (!dialog || !tree) return;
    const std::vector<NpcSlotFrame*> frames = frames_of(dialog->buy_grid.get());
    for (std::size_t i = 0; i < frames.size() && i < dialog->sells.size(); ++i)
        if (dialog->sells[i].item_id == "torch") return click(*tree, frames[i]);
    if (!frames.empty()) click(*tree, frames.front());
}

void NpcShowcase::sell_first_potion(GameRoot& root) {
    NPCDialog* dialog = dialog_of(root);
    engine::SceneTree* tree = root.get_tree();
    if (!dialog || !tree) return;
    const std::vector<engine::Value> carried = NPCDialog::carried_items();
    const std::vector<NpcSlotFrame*> frames = frames_of(dialog->sell_grid.get());
    for (std::size_t i = 0; i < frames.size() && i < carried.size(); ++i)
        if (engine::val::get_string(carried[i], "def") == "health_potion") return click(*tree, frames[i], true);
}

}  // namespace game
