#pragma once
// Input events that carry the held modifiers (keys and mouse events).

#include <cstdint>
#include <string>

#include "engine/core/InputEvent.h"
#include "engine/input/Key.h"

namespace engine {

class InputEventWithModifiers : public InputEvent {
public:
    std::uint8_t modifiers = MOD_NONE;  // KeyModifier bits

    [[nodiscard]] bool shift() const { return modifiers & MOD_SHIFT; }
    [[nodiscard]] bool ctrl() const { return modifiers & MOD_CTRL; }
    [[nodiscard]] bool alt() const { return modifiers & MOD_ALT; }
    [[nodiscard]] bool meta() const { return modifiers & MOD_META; }
    void set_modifier(KeyModifier modifier, bool held) {
        modifiers = held ? (modifiers | modifier) : (modifiers & ~modifier);
    }
    // "Ctrl+Shift+" style prefix of the held modifiers.
    [[nodiscard]] std::string modifiers_as_text() const;
};

}  // namespace engine
