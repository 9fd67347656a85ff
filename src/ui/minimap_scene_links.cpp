/*
 * Looks up the scene root and accepts a node only if it casts to MinimapSceneLinks, so an
 * unsuitable group member falls through to the lookup by name.
 */
#include "src/ui/minimap_scene_links.h"

#include "engine/core/SceneTree.h"

namespace game {

engine::Node* MinimapSceneLinks::root_of_tree(const engine::SceneTree* tree) {
    if (!tree) return nullptr;
    if (engine::Node* root = tree->get_first_node_in_group("game"); dynamic_cast<MinimapSceneLinks*>(root)) return root;
    engine::Node* root = tree->get_root() ? tree->get_root()->get_node("Game") : nullptr;
    return dynamic_cast<MinimapSceneLinks*>(root) ? root : nullptr;
}

}  // namespace game
