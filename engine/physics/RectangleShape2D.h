#pragma once
// An axis-aligned rectangle of `size`, centred on its node.

#include <cmath>

#include "engine/physics/Shape2D.h"

namespace engine {

class RectangleShape2D final : public Shape2D {
public:
    explicit RectangleShape2D(Vector2 size_ = {20, 20}) : size(size_) {}

    [[nodiscard]] bool contains(Vector2 local) const override {
        return std::abs(local.x) <= size.x * 0.5f && std::abs(local.y) <= size.y * 0.5f;
    }
    [[nodiscard]] Rect2 bounds() const override { return {size * -0.5f, size}; }

    Vector2 size;
};

}  // namespace engine
