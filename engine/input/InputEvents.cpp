// Text forms of the input event kinds (for logs and key labels).
#include <cmath>

#include "engine/input/InputEventKey.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/input/InputEventMouseWheel.h"
#include "engine/input/InputEventScreenDrag.h"
#include "engine/input/InputEventScreenTouch.h"

namespace engine {

namespace {
std::string point(Vector2 p) {
    // lround() rounds halves away from zero, so (2.5, -2.5) prints as "(3, -3)".
    auto n = [](float v) { return std::to_string(static_cast<long>(std::lround(v))); };
    return "(" + n(p.x) + ", " + n(p.y) + ")";
}
}  // namespace

std::string InputEventWithModifiers::modifiers_as_text() const {
    // The order is fixed, so the same modifiers give the same text whichever was pressed first.
    // Each name ends in "+", which InputEventKey::as_text() relies on to cut one out.
    std::string out;
    if (ctrl()) out += "Ctrl+";
    if (alt()) out += "Alt+";
    if (shift()) out += "Shift+";
    if (meta()) out += "Meta+";
    return out;
}

std::string InputEventKey::as_text() const {
    // The label wins when both codes are set; the position is shown, and marked as such, only when
    // there is no label.
    Key shown = keycode != Key::NONE ? keycode : physical_keycode;
    std::string text = key_name(shown);
    if (keycode == Key::NONE && physical_keycode != Key::NONE) text += " (Physical)";
    // A modifier key is not written as its own modifier ("Shift", not "Shift+Shift").
    std::string prefix = modifiers_as_text();
    if (KeyModifier own = modifier_of_key(shown); own != MOD_NONE) {
        std::string own_text = key_name(shown) + "+";
        // With Ctrl also held, "Ctrl+Shift+" loses "Shift+" and the result is "Ctrl+Shift". If the
        // key's name is not in the prefix, nothing is cut.
        if (auto at = prefix.find(own_text); at != std::string::npos) prefix.erase(at, own_text.size());
    }
    return prefix + text;
}

std::string InputEventMouseButton::as_text() const { return modifiers_as_text() + mouse_button_name(button); }

std::string InputEventMouseMotion::as_text() const { return "Mouse motion to " + point(position); }

InputEventMouseWheel::Direction InputEventMouseWheel::direction() const {
    if (delta.x == 0.0f && delta.y == 0.0f) return Direction::NONE;
    // A tie goes to the vertical axis: (1, 1) is UP, while (3, -2) is RIGHT. The zero test above
    // ensures the chosen axis is not 0 here.
    if (std::fabs(delta.y) >= std::fabs(delta.x)) return delta.y > 0 ? Direction::UP : Direction::DOWN;
    return delta.x > 0 ? Direction::RIGHT : Direction::LEFT;
}

std::string InputEventMouseWheel::as_text() const {
    switch (direction()) {
        case Direction::UP: return modifiers_as_text() + "Mouse Wheel Up";
        case Direction::DOWN: return modifiers_as_text() + "Mouse Wheel Down";
        case Direction::LEFT: return modifiers_as_text() + "Mouse Wheel Left";
        case Direction::RIGHT: return modifiers_as_text() + "Mouse Wheel Right";
        // A wheel event with no movement has no direction, and its modifiers are left out too.
        default: return "Mouse Wheel";
    }
}

std::string InputEventScreenTouch::as_text() const {
    return "Touch " + std::to_string(index) + (pressed ? " down at " : " up at ") + point(position);
}

std::string InputEventScreenDrag::as_text() const { return "Drag " + std::to_string(index) + " to " + point(position); }

}  // namespace engine
