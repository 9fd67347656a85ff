/*
 * Finds the running scene's HUD by fixed path below the root; a missing tree, root or HUD gives
 * null.
 */
#include "src/entities/hud_links.h"

#include "engine/core/SceneTree.h"

namespace game {

HudLinks* HudLinks::of_tree(const engine::SceneTree* tree) {
    engine::Node* root = tree ? tree->get_root() : nullptr;
    return root ? dynamic_cast<HudLinks*>(root->get_node(PATH)) : nullptr;
}

}  // namespace game
