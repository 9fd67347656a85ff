#include "engine/input/MouseAsTouch.h"

#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/input/InputEventScreenDrag.h"
#include "engine/input/InputEventScreenTouch.h"

namespace engine {

std::unique_ptr<InputEvent> MouseAsTouch::convert(const InputEvent& event) {
    if (const auto* button = dynamic_cast<const InputEventMouseButton*>(&event)) {
        if (button->button != MouseButton::LEFT) return nullptr;
        // A release with no press before it (the press went to another window) lifts nothing.
        if (!button->pressed && !_down) return nullptr;
        _down = button->pressed;
        auto touch = std::make_unique<InputEventScreenTouch>(0, button->pressed, button->position);
        touch->double_tap = button->double_click;
        touch->device = event.device;
        return touch;
    }
    if (const auto* motion = dynamic_cast<const InputEventMouseMotion*>(&event); motion && _down) {
        auto drag = std::make_unique<InputEventScreenDrag>();
        drag->position = motion->position;
        drag->relative = motion->relative;
        drag->device = event.device;
        return drag;
    }
    return nullptr;
}

}  // namespace engine
