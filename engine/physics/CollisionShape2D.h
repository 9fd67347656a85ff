#pragma once
// Gives its parent collision object a shape, placed by this node's own transform.

#include <memory>

#include "engine/physics/Shape2D.h"
#include "engine/render/Node2D.h"

namespace engine {

class CollisionShape2D : public Node2D {
public:
    explicit CollisionShape2D(std::string name = "CollisionShape2D", std::shared_ptr<Shape2D> shape_ = nullptr)
        : Node2D(std::move(name)), shape(std::move(shape_)) {}

    // Whether the global point lies in the shape; false without a shape or while disabled.
    [[nodiscard]] bool contains_global(Vector2 point) const {
        return shape && !disabled && shape->contains(get_global_transform_inverse().xform(point));
    }
    // The same for a point in its parent's space (the collision object's).
    [[nodiscard]] bool contains_in_parent(Vector2 point) const {
        if (!shape || disabled) return false;
        const bool placed = get_position() != Vector2{} || get_rotation() != 0.0f || get_scale() != Vector2{1, 1} ||
                            get_skew() != 0.0f;
        return shape->contains(placed ? get_transform().affine_inverse().xform(point) : point);
    }

    std::shared_ptr<Shape2D> shape;
    bool disabled = false;
};

}  // namespace engine
