#pragma once
// A collision shape in its node's local space, centred on the node.

#include "engine/core/Rect2.h"
#include "engine/core/Vector2.h"

namespace engine {

class Shape2D {
public:
    virtual ~Shape2D() = default;
    // Whether the local point lies inside (edges included).
    [[nodiscard]] virtual bool contains(Vector2 local) const = 0;
    // The local rectangle the shape fits in.
    [[nodiscard]] virtual Rect2 bounds() const = 0;
};

}  // namespace engine
