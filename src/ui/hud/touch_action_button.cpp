/*
 * Turns one finger's touch into a press and a release of an input action. _touch holds the index
 * of the finger that owns the button, or -1; _input() sets it, and release() clears it for
 * lifting, hiding and leaving the tree alike.
 */
#include "src/ui/hud/touch_action_button.h"

#include "engine/core/SceneTree.h"
#include "engine/input/Input.h"
#include "engine/input/InputEventAction.h"
#include "engine/input/InputEventScreenDrag.h"
#include "engine/input/InputEventScreenTouch.h"

namespace game {

TouchActionButton::TouchActionButton(std::string name, std::string action)
    : Button(std::move(name)), _action(std::move(action)) {
    set_toggle_mode(true);  // the pressed look follows the held state
    set_focus_mode(FocusMode::NONE);
    set_mouse_filter(MouseFilter::STOP);
    set_process_input(true);
    visibility_changed.connect(this, [this] {
        if (!is_visible()) release();
    });
}

void TouchActionButton::_gui_input(engine::InputEvent& event) {
    // Pointer events (and the first finger the interface turns into the pointer) end here unused:
    // the button acts on touches only.
    event.set_handled(true);
}

void TouchActionButton::_input(engine::InputEvent& event) {
    if (!is_visible_in_tree()) return;
    auto* touch = dynamic_cast<engine::InputEventScreenTouch*>(&event);
    if (!touch) {
        // The holding finger may slide off the button without ending the press; its drags are
        // consumed wherever they go.
        if (auto* drag = dynamic_cast<engine::InputEventScreenDrag*>(&event); drag && drag->index == _touch)
            event.set_handled(true);
        return;
    }
    const engine::Vector2 local = get_global_transform_with_canvas().affine_inverse().xform(touch->position);
    const bool inside = has_point(local);
    if (touch->pressed && _touch < 0 && inside) {
        _touch = touch->index;
        _send(true);
        event.set_handled(true);
    } else if (!touch->pressed && touch->index == _touch) {
        release();
        event.set_handled(true);
    } else if (inside) {
        // Another finger on the button is consumed too, but it presses nothing.
        event.set_handled(true);
    }
}

void TouchActionButton::release() {
    if (_touch < 0) return;
    // Cleared before sending, so a nested release() during the event finds no finger and sends
    // nothing twice.
    _touch = -1;
    _send(false);
}

void TouchActionButton::_exit_tree() {
    // Runs before the base class so the release can still go through the tree.
    release();
    Button::_exit_tree();
}

void TouchActionButton::_send(bool pressed) {
    set_pressed_no_signal(pressed);
    engine::InputEventAction event(_action, pressed);
    if (engine::SceneTree* tree = get_tree()) {
        tree->push_input(event);
    } else if (!pressed) {
        engine::Input::get().action_release(_action);  // out of the tree: nothing else lets it go
    }
}

}  // namespace game
