/*
 * Plain data for one finger going down or up, used as a live event and as a binding in InputMap.
 */
#pragma once
// A finger touched or left the screen. `index` tells fingers apart.

#include <memory>

#include "engine/core/InputEvent.h"
#include "engine/core/Vector2.h"

namespace engine {

class InputEventScreenTouch : public InputEvent {
public:
    InputEventScreenTouch() = default;
    InputEventScreenTouch(int index_, bool pressed_, Vector2 position_ = {})
        : index(index_), pressed(pressed_), position(position_) {}

    // In a binding, a negative index matches any finger; otherwise the two indexes must be equal.
    int index = 0;
    bool pressed = false;
    bool double_tap = false;
    Vector2 position;

    [[nodiscard]] std::unique_ptr<InputEvent> clone() const override {
        return std::make_unique<InputEventScreenTouch>(*this);
    }
    [[nodiscard]] std::string as_text() const override;
};

}  // namespace engine
