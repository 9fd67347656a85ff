#pragma once
// What a view draws: the canvas items under the view that owns the world.
// Views that share a World2D draw the same items (each with its own camera and mask).

#include "engine/core/Node.h"
#include "engine/core/ObjectRef.h"

namespace engine {

class SceneTree;
class Viewport;

class World2D {
public:
    explicit World2D(const Viewport* owner);
    // The world of a whole tree (the root view's).
    explicit World2D(SceneTree* tree) : _tree(tree) {}
    // The node whose subtree holds the world's items (null once its owner is gone).
    [[nodiscard]] Node* get_root_node() const;

private:
    ObjectRef<Node> _owner;
    SceneTree* _tree = nullptr;
};

}  // namespace engine
