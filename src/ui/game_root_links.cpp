/*
 * Finds the game root by cast, so a first group node of another type falls through to the path
 * lookup.
 */
#include "src/ui/game_root_links.h"

#include "engine/core/SceneTree.h"

namespace game {

GameRootLinks* GameRootLinks::of_tree(const engine::SceneTree* tree) {
    if (!tree) return nullptr;
    if (auto* root = dynamic_cast<GameRootLinks*>(tree->get_first_node_in_group("game"))) return root;
    return tree->get_root() ? dynamic_cast<GameRootLinks*>(tree->get_root()->get_node("Game")) : nullptr;
}

}  // namespace game
