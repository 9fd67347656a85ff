#pragma once
// A body that never moves by itself: walls, obstacles.

#include "engine/physics/CollisionObject2D.h"

namespace engine {

class StaticBody2D : public CollisionObject2D {
public:
    explicit StaticBody2D(std::string name = "StaticBody2D") : CollisionObject2D(Kind::BODY, std::move(name)) {}
};

}  // namespace engine
