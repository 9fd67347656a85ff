#pragma once
// The wheel turned: positive y is away from the user (scroll up), positive x to
// the right. Wheel steps have no release; an action bound to a wheel direction
// is pressed and released within the frame.

#include <memory>

#include "engine/core/Vector2.h"
#include "engine/input/InputEventWithModifiers.h"

namespace engine {

class InputEventMouseWheel : public InputEventWithModifiers {
public:
    enum class Direction : std::uint8_t { NONE, UP, DOWN, LEFT, RIGHT };

    InputEventMouseWheel() = default;
    explicit InputEventMouseWheel(Vector2 delta_, Vector2 position_ = {}) : delta(delta_), position(position_) {}

    Vector2 delta;
    Vector2 position;

    // The dominant direction of `delta`.
    [[nodiscard]] Direction direction() const;
    [[nodiscard]] std::unique_ptr<InputEvent> clone() const override {
        return std::make_unique<InputEventMouseWheel>(*this);
    }
    [[nodiscard]] std::string as_text() const override;
};

}  // namespace engine
