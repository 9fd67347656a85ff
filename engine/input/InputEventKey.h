#pragma once
// A key pressed or released. `keycode` names the key as the keyboard layout
// labels it; `physical_keycode` names its position (as on a US layout).

#include <memory>

#include "engine/input/InputEventWithModifiers.h"

namespace engine {

class InputEventKey : public InputEventWithModifiers {
public:
    InputEventKey() = default;
    InputEventKey(Key keycode_, bool pressed_, std::uint8_t modifiers_ = MOD_NONE)
        : keycode(keycode_), pressed(pressed_) {
        modifiers = modifiers_;
    }

    Key keycode = Key::NONE;
    Key physical_keycode = Key::NONE;
    KeyLocation location = KeyLocation::UNSPECIFIED;
    char32_t unicode = 0;  // the character typed, if any
    bool pressed = false;
    bool echo = false;  // key repeat while held

    [[nodiscard]] std::unique_ptr<InputEvent> clone() const override { return std::make_unique<InputEventKey>(*this); }
    [[nodiscard]] std::string as_text() const override;
};

}  // namespace engine
