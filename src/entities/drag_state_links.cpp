#include "src/entities/drag_state_links.h"

#include "engine/core/SceneTree.h"

namespace game {

const DragStateLinks* DragStateLinks::get() {
    const engine::SceneTree* tree = engine::SceneTree::current();
    return tree ? dynamic_cast<const DragStateLinks*>(tree->get_autoload(NODE_NAME)) : nullptr;
}

}  // namespace game
