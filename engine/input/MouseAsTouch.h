#pragma once
// Lets a desktop mouse stand in for one finger: the left button presses and lifts finger 0 and
// moving with it held drags that finger. It is single-finger by nature; several fingers at once
// come only from a touchscreen. Every other mouse event passes unchanged.

#include <memory>

#include "engine/core/InputEvent.h"

namespace engine {

class MouseAsTouch {
public:
    // The touch event that replaces `event`, or null when `event` stays as it is.
    [[nodiscard]] std::unique_ptr<InputEvent> convert(const InputEvent& event);

private:
    bool _down = false;
};

}  // namespace engine
