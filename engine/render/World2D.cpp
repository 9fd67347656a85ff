/*
 * Finds the node above a world's items, from the tree when one was given, otherwise from the
 * owning view.
 */
#include "engine/render/World2D.h"

#include "engine/core/SceneTree.h"
#include "engine/render/Viewport.h"

namespace engine {

World2D::World2D(const Viewport* owner) : _owner(static_cast<const Node*>(owner)) {}
Node* World2D::get_root_node() const { return _tree ? _tree->get_root() : _owner.get(); }

}  // namespace engine
