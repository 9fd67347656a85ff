#pragma once
// The floor a node stands on, as effects read it to pick their draw-order band:
// characters and ground items implement it; a node without it counts as floor 0.

namespace game {

class EffectFloor {
public:
    [[nodiscard]] virtual int effect_floor() const = 0;

protected:
    ~EffectFloor() = default;
};

}  // namespace game
