#pragma once
// A circle of `radius`, centred on its node.

#include "engine/physics/Shape2D.h"

namespace engine {

class CircleShape2D final : public Shape2D {
public:
    explicit CircleShape2D(float radius_ = 10.0f) : radius(radius_) {}

    [[nodiscard]] bool contains(Vector2 local) const override {
        return local.x * local.x + local.y * local.y <= radius * radius;
    }
    [[nodiscard]] Rect2 bounds() const override { return {Vector2{-radius, -radius}, Vector2{radius * 2, radius * 2}}; }

    float radius;
};

}  // namespace engine
