#pragma once
// Base of every input event. Concrete kinds (keys, mouse, touch, actions) live
// in engine/input; the scene tree only routes them and tracks "handled".

#include <memory>
#include <string>

namespace engine {

class InputEvent {
public:
    virtual ~InputEvent() = default;
    [[nodiscard]] virtual std::unique_ptr<InputEvent> clone() const = 0;
    [[nodiscard]] virtual std::string as_text() const = 0;

    [[nodiscard]] bool is_handled() const { return _handled; }
    void set_handled(bool handled = true) { _handled = handled; }
    // Device id: 0 for keyboard/mouse, touch ids start at 1, -1 for emulated.
    int device = 0;

private:
    bool _handled = false;
};

}  // namespace engine
