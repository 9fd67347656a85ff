#pragma once
// A body moved by its own code (characters): the physics never pushes it.

#include "engine/physics/CollisionObject2D.h"

namespace engine {

class CharacterBody2D : public CollisionObject2D {
public:
    explicit CharacterBody2D(std::string name = "CharacterBody2D") : CollisionObject2D(Kind::BODY, std::move(name)) {}
};

}  // namespace engine
