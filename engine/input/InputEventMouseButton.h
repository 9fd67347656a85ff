/*
 * Plain data for one button change, used both as a live event and, once stored in InputMap, as a
 * binding, where only the button and modifiers count.
 */
#pragma once
// A mouse button pressed or released at a position in the window.

#include <memory>

#include "engine/core/Vector2.h"
#include "engine/input/InputEventWithModifiers.h"

namespace engine {

class InputEventMouseButton : public InputEventWithModifiers {
public:
    InputEventMouseButton() = default;
    InputEventMouseButton(MouseButton button_, bool pressed_, Vector2 position_ = {})
        : button(button_), pressed(pressed_), position(position_) {}

    MouseButton button = MouseButton::NONE;
    bool pressed = false;
    bool double_click = false;
    Vector2 position;

    [[nodiscard]] std::unique_ptr<InputEvent> clone() const override {
        // Copies the full event into a new object the caller owns.
        return std::make_unique<InputEventMouseButton>(*this);
    }
    [[nodiscard]] std::string as_text() const override;
};

}  // namespace engine
