#include "src/core/toast_links.h"

#include "engine/core/SceneTree.h"

namespace game {

ToastLinks* ToastLinks::get() {
    engine::SceneTree* tree = engine::SceneTree::current();
    return tree ? dynamic_cast<ToastLinks*>(tree->get_autoload(SERVICE_NAME)) : nullptr;
}

}  // namespace game
