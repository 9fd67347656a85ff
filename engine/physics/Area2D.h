#pragma once
// A region without a body: point queries find it only when they ask for areas;
// pickable from the start.

#include "engine/physics/CollisionObject2D.h"

namespace engine {

class Area2D : public CollisionObject2D {
public:
    explicit Area2D(std::string name = "Area2D") : CollisionObject2D(Kind::AREA, std::move(name)) { input_pickable = true; }
};

}  // namespace engine
