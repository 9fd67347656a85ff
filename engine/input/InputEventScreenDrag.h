/*
 * Plain data for one finger's move, copied whole by clone(); InputEventCodec has no record for it,
 * so it cannot be bound.
 */
#pragma once
// A finger moved on the screen.

#include <memory>

#include "engine/core/InputEvent.h"
#include "engine/core/Vector2.h"

namespace engine {

class InputEventScreenDrag : public InputEvent {
public:
    int index = 0;
    Vector2 position;
    Vector2 relative;

    [[nodiscard]] std::unique_ptr<InputEvent> clone() const override {
        return std::make_unique<InputEventScreenDrag>(*this);
    }
    [[nodiscard]] std::string as_text() const override;
};

}  // namespace engine
