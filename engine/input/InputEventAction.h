#pragma once
// An action pressed or released by name (touch controls, tests), as if one of
// its bound events had arrived.

#include <memory>
#include <string>

#include "engine/core/InputEvent.h"

namespace engine {

class InputEventAction : public InputEvent {
public:
    InputEventAction() = default;
    InputEventAction(std::string action_, bool pressed_, float strength_ = 1.0f)
        : action(std::move(action_)), pressed(pressed_), strength(strength_) {}

    std::string action;
    bool pressed = false;
    float strength = 1.0f;

    [[nodiscard]] std::unique_ptr<InputEvent> clone() const override {
        return std::make_unique<InputEventAction>(*this);
    }
    [[nodiscard]] std::string as_text() const override { return "Action: " + action + (pressed ? " pressed" : " released"); }
};

}  // namespace engine
