#include "src/services/dungeon_flags.h"

#include "engine/core/SceneTree.h"

namespace game {

const DungeonFlags* DungeonFlags::get() {
    const engine::SceneTree* tree = engine::SceneTree::current();
    return tree ? dynamic_cast<const DungeonFlags*>(tree->get_autoload(NODE_NAME)) : nullptr;
}

}  // namespace game
