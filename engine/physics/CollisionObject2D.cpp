#include "engine/physics/CollisionObject2D.h"

#include "engine/physics/CollisionShape2D.h"
#include "engine/physics/PhysicsSpace2D.h"

namespace engine {

CollisionObject2D::CollisionObject2D(Kind kind, std::string name) : Node2D(std::move(name)), _kind(kind) {}

CollisionObject2D::~CollisionObject2D() = default;

int CollisionObject2D::shape_at(Vector2 global_point) const {
    int index = 0;
    for (const auto& child : children()) {
        const auto* shape = dynamic_cast<const CollisionShape2D*>(child.get());
        if (!shape) continue;
        if (shape->contains_global(global_point)) return index;
        ++index;
    }
    return -1;
}

void CollisionObject2D::_enter_tree() {
    Node2D::_enter_tree();
    if (PhysicsSpace2D* space = PhysicsSpace2D::of_tree(get_tree())) {
        space->add(this);
        _registered = true;
    }
}

void CollisionObject2D::_exit_tree() {
    if (_registered)
        if (PhysicsSpace2D* space = PhysicsSpace2D::of_tree(get_tree())) space->remove(this);
    _registered = false;
    Node2D::_exit_tree();
}

}  // namespace engine
