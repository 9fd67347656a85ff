/*
 * Finds which collision shape of an object lies under a point and keeps the object listed in its
 * tree's PhysicsSpace2D while it is in the tree.
 */
#include "engine/physics/CollisionObject2D.h"

#include "engine/physics/CollisionShape2D.h"
#include "engine/physics/PhysicsSpace2D.h"

namespace engine {

CollisionObject2D::CollisionObject2D(Kind kind, std::string name) : Node2D(std::move(name)), _kind(kind) {}

CollisionObject2D::~CollisionObject2D() = default;

int CollisionObject2D::shape_at(Vector2 global_point) const {
    // Without a parent item, global and parent coordinates are the same.
    const CanvasItem* parent = get_parent_item();
    return shape_at_in_parent(parent ? parent->get_global_transform_inverse().xform(global_point) : global_point);
}

int CollisionObject2D::shape_at_in_parent(Vector2 parent_point) const {
    // Characters are only ever moved, never turned or scaled: a subtraction then.
    const bool moved_only = get_rotation() == 0.0f && get_scale() == Vector2{1, 1} && get_skew() == 0.0f;
    const Vector2 local = moved_only ? parent_point - get_position() : get_transform().affine_inverse().xform(parent_point);
    // Counts only CollisionShape2D children: with a sprite followed by two shapes, a hit on the
    // last gives 1, not 2. Where shapes overlap, the first child wins.
    int index = 0;
    for (const auto& child : children()) {
        const auto* shape = dynamic_cast<const CollisionShape2D*>(child.get());
        if (!shape) continue;
        if (shape->contains_in_parent(local)) return index;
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
    // Only an object that was added is removed, and before the base class handles the exit.
    if (_registered)
        if (PhysicsSpace2D* space = PhysicsSpace2D::of_tree(get_tree())) space->remove(this);
    _registered = false;
    Node2D::_exit_tree();
}

}  // namespace engine
