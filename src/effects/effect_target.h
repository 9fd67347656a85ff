#pragma once
// What an effect reads of the character it plays over: where the world overlay
// shows it and whether it is dead. Characters implement it; effects never include
// them.

#include "engine/core/Vector2.h"

namespace game {

class EffectTarget {
public:
    [[nodiscard]] virtual engine::Vector2 overlay_world_position() const = 0;
    [[nodiscard]] virtual bool is_dead() const = 0;

protected:
    ~EffectTarget() = default;
};

}  // namespace game
