#pragma once
// The pointer moved; `relative` is the move since the last motion event.

#include <cstdint>
#include <memory>

#include "engine/core/Vector2.h"
#include "engine/input/InputEventWithModifiers.h"

namespace engine {

class InputEventMouseMotion : public InputEventWithModifiers {
public:
    Vector2 position;
    Vector2 relative;
    std::uint32_t button_mask = 0;  // bit (button - 1) set per held button

    [[nodiscard]] std::unique_ptr<InputEvent> clone() const override {
        return std::make_unique<InputEventMouseMotion>(*this);
    }
    [[nodiscard]] std::string as_text() const override;
};

}  // namespace engine
