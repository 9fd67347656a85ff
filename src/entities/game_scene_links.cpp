/*
 * Finds the scene's root through its group; a first node of another type gives null.
 */
#include "src/entities/game_scene_links.h"

#include "engine/core/SceneTree.h"

namespace game {

GameSceneLinks* GameSceneLinks::of_tree(const engine::SceneTree* tree) {
    return tree ? dynamic_cast<GameSceneLinks*>(tree->get_first_node_in_group(GROUP)) : nullptr;
}

}  // namespace game
