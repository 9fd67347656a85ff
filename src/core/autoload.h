#pragma once
// The named services are autoloads of the scene tree; each one's `get()` finds
// itself (or an interface it implements) by name through this.

#include <string_view>

#include "engine/core/SceneTree.h"

namespace game {

// The running tree's autoload of that name as a T, or null (no tree, no such
// autoload, or one of another type).
template <class T>
[[nodiscard]] T* autoload_as(std::string_view name) {
    engine::SceneTree* tree = engine::SceneTree::current();
    return tree ? dynamic_cast<T*>(tree->get_autoload(name)) : nullptr;
}

}  // namespace game
