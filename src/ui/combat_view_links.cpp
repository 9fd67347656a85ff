/*
 * Looks for the game scene's root in the group "game" first and under the tree's root second,
 * giving null when neither fits.
 */
#include "src/ui/combat_view_links.h"

#include "engine/core/SceneTree.h"

namespace game {

CombatViewLinks* CombatViewLinks::of_tree(const engine::SceneTree* tree) {
    if (!tree) return nullptr;
    if (auto* root = dynamic_cast<CombatViewLinks*>(tree->get_first_node_in_group("game"))) return root;
    return tree->get_root() ? dynamic_cast<CombatViewLinks*>(tree->get_root()->get_node("Game")) : nullptr;
}

}  // namespace game
