/*
 * Turns mouse and ui_accept input into presses, toggles and signals, and derives the look to draw
 * from the result. _gui_input feeds _press_down and _press_up, and depending on the action mode
 * one of them calls _activate, which flips the toggle state through _apply_pressed and then
 * announces the press. _pressing says a press is under way and _press_inside whether the pointer
 * is still over the button, while _toggled_on outlives the press. Handlers may destroy the button
 * while a signal is being emitted, so several methods hold an ObjectRef to themselves and test it
 * before going on.
 */
#include "engine/ui/BaseButton.h"

#include <algorithm>

#include "engine/core/ObjectRef.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/input/InputMap.h"
#include "engine/ui/ButtonGroup.h"

namespace engine {

BaseButton::BaseButton(std::string name) : Control(std::move(name)) {
    set_focus_mode(FocusMode::ALL);
    set_mouse_filter(MouseFilter::STOP);
}

BaseButton::~BaseButton() {
    if (_group) _group->_remove(this);
}

void BaseButton::set_disabled(bool disabled) {
    if (disabled == _disabled) return;
    _disabled = disabled;
    if (disabled) {
        _pressing = false;
        _press_inside = false;
    }
    queue_redraw();
}

void BaseButton::set_toggle_mode(bool toggle) {
    _toggle_mode = toggle;
    // Leaving toggle mode drops the on state silently: neither _toggled() nor the toggled signal
    // runs.
    if (!toggle) _toggled_on = false;
    queue_redraw();
}

// Does nothing outside toggle mode or when the state already matches, so toggled fires on real
// changes only. The new state is stored first, then the other pressed members of the group are
// released, then this button's own signal goes out. Releasing a member comes back here with false,
// which skips the group loop, so the recursion stops after one level.
void BaseButton::_apply_pressed(bool pressed_now, bool emit) {
    if (!_toggle_mode || pressed_now == _toggled_on) return;
    _toggled_on = pressed_now;
    if (pressed_now && _group) {
        for (BaseButton* other : _group->get_buttons())
            if (other != this && other->_toggled_on) {
                if (emit) other->set_pressed(false);
                else other->set_pressed_no_signal(false);
            }
    }
    queue_redraw();
    if (emit) {
        _toggled(pressed_now);
        toggled.emit(pressed_now);
    }
}

void BaseButton::set_pressed(bool pressed_now) { _apply_pressed(pressed_now, true); }

void BaseButton::set_pressed_no_signal(bool pressed_now) { _apply_pressed(pressed_now, false); }

void BaseButton::set_button_group(std::shared_ptr<ButtonGroup> group) {
    // Leaving the old group before joining the new one means that setting the same group twice
    // still leaves a single entry.
    if (_group) _group->_remove(this);
    _group = std::move(group);
    if (_group) _group->_add(this);
    queue_redraw();
}

BaseButton::DrawMode BaseButton::get_draw_mode() const {
    if (_disabled) return DrawMode::DISABLED;
    if (!_pressing && _is_hovered()) return _toggled_on ? DrawMode::HOVER_PRESSED : DrawMode::HOVER;
    bool down = _toggled_on;
    if (_pressing) {
        down = _press_inside || _keep_pressed_outside;
        // A held toggle button previews the flipped state: one that is on looks NORMAL while the
        // pointer is inside, and PRESSED again once it slides off, unless _keep_pressed_outside is
        // set.
        if (_toggled_on) down = !down;
    }
    return down ? DrawMode::PRESSED : DrawMode::NORMAL;
}

void BaseButton::_activate() {
    if (_toggle_mode) {
        if (_toggled_on && _group && !_group->is_allow_unpress()) {
            // The pressed member of a group stays pressed; the press still counts.
        } else {
            set_pressed(!_toggled_on);
        }
        if (_group) _group->pressed.emit(this);
    }
    // _pressed() may destroy this button, so pressed is emitted only if the reference still
    // resolves.
    ObjectRef<BaseButton> self(this);
    _pressed();
    if (self.get()) pressed.emit();
}

void BaseButton::_press_down() {
    _pressing = true;
    _press_inside = true;
    queue_redraw();
    ObjectRef<BaseButton> self(this);
    button_down.emit();
    if (self.get() && _action_mode == ActionMode::BUTTON_PRESS) _activate();
}

void BaseButton::_press_up(bool inside) {
    // A release without a press under way, such as after a lost capture or after being disabled in
    // mid-press, must neither click nor emit button_up.
    const bool was = _pressing;
    _pressing = false;
    _press_inside = false;
    queue_redraw();
    if (!was) return;
    ObjectRef<BaseButton> self(this);
    // Sliding off before letting go cancels the click but still emits button_up.
    if (_action_mode == ActionMode::BUTTON_RELEASE && (inside || _keep_pressed_outside)) _activate();
    if (self.get()) button_up.emit();
}

void BaseButton::_gui_input(InputEvent& event) {
    if (_disabled) return;
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(&event)) {
        const unsigned bit = 1u << (static_cast<unsigned>(mb->button) - 1u);
        if (mb->button == MouseButton::NONE || !(bit & _button_mask)) return;
        if (mb->pressed) _press_down();
        else _press_up(has_point(mb->position));
        accept_event();
        return;
    }
    if (auto* mm = dynamic_cast<InputEventMouseMotion*>(&event)) {
        if (_pressing) {
            const bool inside = has_point(mm->position);
            // Redraws only when the pointer crosses the edge, not on each motion.
            if (inside != _press_inside) {
                _press_inside = inside;
                queue_redraw();
            }
        }
        return;
    }
    const InputMap& map = InputMap::get();
    if (map.event_is_action(event, "ui_accept") && has_focus()) {
        if (map.event_is_action_pressed(event, "ui_accept")) {
            _press_down();
            if (_action_mode == ActionMode::BUTTON_RELEASE) {
                // A key press is a whole click: keys repeat, so act on the press.
                _pressing = false;
                _press_inside = false;
                ObjectRef<BaseButton> self(this);
                _activate();
                if (self.get()) button_up.emit();
                if (self.get()) queue_redraw();
            }
        } else if (_pressing) {
            _press_up(true);
        }
        accept_event();
    }
}

void BaseButton::_on_mouse_exit() { queue_redraw(); }

void BaseButton::_on_mouse_capture_lost() {
    // A drag took the press over: no click.
    if (!_pressing) return;
    _pressing = false;
    _press_inside = false;
    queue_redraw();
    button_up.emit();
}

void BaseButton::_on_focus_exit() {
    if (_pressing && !_press_inside) {
        _pressing = false;
        queue_redraw();
    }
}

}  // namespace engine
