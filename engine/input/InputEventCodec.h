#pragma once
// Bindable input events as records, for the input map file and the stored
// key bindings: {"type": "key", "keycode", "physical_keycode", "shift", "ctrl",
// "alt", "meta", "location"}, {"type": "mouse_button", "button", modifiers},
// {"type": "mouse_wheel", "direction": "up"|"down"|"left"|"right", modifiers},
// {"type": "touch", "index"}. Missing fields read as 0 / false.

#include <memory>
#include <string>

#include "engine/core/InputEvent.h"
#include "engine/core/Value.h"

namespace engine {

class InputEventCodec {
public:
    // Null for a kind that cannot be bound (motion, text, actions).
    [[nodiscard]] static Value to_value(const InputEvent& event);
    // Nullptr (with the reason) for a record that names no bindable event.
    [[nodiscard]] static std::unique_ptr<InputEvent> from_value(const Value& record, std::string* error = nullptr);
    // True when both are bindable and bind the same thing.
    [[nodiscard]] static bool same_binding(const InputEvent& a, const InputEvent& b);
};

}  // namespace engine
