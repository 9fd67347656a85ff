#pragma once
// What the map-object layer reads of a character it places among the objects: the
// floor it stands on, the cell it walks to and its picture. Characters implement
// it; the layer never includes them.

#include "engine/core/Vector2i.h"

namespace engine {
class AnimatedSprite2D;
}

namespace game {

class SpriteObjectActor {
public:
    [[nodiscard]] virtual int actor_floor() const = 0;
    [[nodiscard]] virtual engine::Vector2i actor_target_cell() const = 0;
    // Null while it has no picture.
    [[nodiscard]] virtual const engine::AnimatedSprite2D* actor_picture() const = 0;

protected:
    ~SpriteObjectActor() = default;
};

}  // namespace game
