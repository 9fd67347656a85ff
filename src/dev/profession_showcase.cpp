/*
 * Plays the player's part in the profession quest by emitting the signals of the real widgets, and
 * for the greeting by sending a talk message through the web socket service. The window steps find
 * their nodes by path below the HUD and do nothing when one is absent, so a step run too early has
 * no effect. Choosing needs a visible chooser, and confirming needs its button enabled.
 */
#include "src/dev/profession_showcase.h"

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/dev/showcase_input.h"
#include "src/entities/npc_entity.h"
#include "src/game/game_root.h"
#include "engine/core/SceneTree.h"
#include "src/stores/profession_catalog.h"
#include "src/systems/entity_manager.h"
#include "src/services/web_socket_service_new.h"
#include "src/ui/components/skill_grid.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/library_panel.h"
#include "src/ui/hud/profession_skill_tree.h"
#include "src/ui/hud/quest_tracker.h"
#include "src/ui/overlays/profession_chooser.h"

namespace game {

namespace val = engine::val;

void ProfessionShowcase::click_tracked_quest(GameRoot& root, const std::string& quest_id) {
    HUD* hud = showcase::hud_of(root);
    auto* tracker = hud ? hud->get_node_as<QuestTracker>(std::string("Control/") + QuestTracker::NODE_NAME) : nullptr;
    if (tracker) tracker->quest_open_requested.emit(quest_id);
}

void ProfessionShowcase::choose_in_chooser(GameRoot& root, const std::string& profession_id) {
    HUD* hud = showcase::hud_of(root);
    auto* chooser = hud ? hud->get_node_as<ProfessionChooser>(std::string("Control/") + ProfessionChooser::NODE_NAME) : nullptr;
    if (!chooser || !chooser->is_visible()) return;
    // The pointer rests on the window, as after the click that opened it.
    if (engine::SceneTree* tree = root.get_tree(); tree && chooser->title_bar())
        showcase::point_at(*tree, chooser->title_bar()->get_screen_rect().center());
    // The profession goes first and the node second; an unknown profession id gives no button, and
    // the step goes on without it.
    if (engine::Button* button = chooser->profession_button(profession_id)) button->pressed.emit();
    // The wide layout shows a node's details beside its tree; the compact one keeps the tree page.
    if (chooser->is_compact()) return;
    // The path names one exact node, the first of the DpsLane in Branch_0; if it is not there,
    // just the profession press has happened.
    auto* node = chooser->get_node_as<engine::Button>("Panel/Column/Wide/BranchScroll/Branches/Branch_0/Column/Lanes/DpsLane/Node_0");
    if (node) node->pressed.emit();
}

void ProfessionShowcase::greet_elder(GameRoot& root) {
    EntityManager* registry = root.entity_manager();
    if (!registry) return;
    // The elder is recognised by the definition id but addressed by the external id of that one
    // NPC. The search ends at the first match, even when there is no socket service to send
    // through.
    for (auto& [id, ref] : registry->npcs)
        if (NPCEntity* npc = ref.get(); npc && npc->npc_def_id == "elder") {
            // The elder wanders: the greeting itself goes out, wherever he stands.
            if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) ws->send_npc_talk(npc->npc_external_id, "");
            return;
        }
}

void ProfessionShowcase::confirm_chooser(GameRoot& root) {
    HUD* hud = showcase::hud_of(root);
    auto* chooser = hud ? hud->get_node_as<ProfessionChooser>(std::string("Control/") + ProfessionChooser::NODE_NAME) : nullptr;
    // Emitting the signal does not pass through the button's input handling, so the disabled state
    // is tested here.
    if (chooser && chooser->confirm_button() && !chooser->confirm_button()->is_disabled()) chooser->confirm_button()->pressed.emit();
}

void ProfessionShowcase::press_first_ready_node(GameRoot& root) {
    HUD* hud = showcase::hud_of(root);
    auto* window = hud ? hud->get_node_as<LibraryPanel>(std::string("Control/") + LibraryPanel::NODE_NAME) : nullptr;
    ProfessionSkillTree* board = window ? window->skill_tree() : nullptr;
    SkillGrid* grid = board ? board->grid() : nullptr;
    const ProfessionCatalog* catalog = ProfessionCatalog::get();
    if (!grid || !catalog) return;
    for (const auto& child : grid->children()) {
        auto* cell = dynamic_cast<engine::Control*>(child.get());
        auto* plus = cell ? cell->get_node_as<engine::Button>("UpgradeButton") : nullptr;
        const engine::Value& id = cell ? cell->get_meta("skill_id") : engine::Value();
        // A cell counts when its button exists and is enabled and its skill_id is a string known
        // to the profession catalog. The type test comes before the read, because a cell without
        // the entry has no string to give.
        if (!plus || plus->is_disabled() || !id.is_string() || !catalog->has_skill(id.get<std::string>())) continue;
        plus->pressed.emit();
        // One press per call; leaving at once also avoids walking on over children that a handler
        // may have changed.
        return;
    }
}

}  // namespace game
