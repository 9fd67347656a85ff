#pragma once
// What every button shares: press by pointer, touch or "ui_accept" while
// focused, toggle mode, button groups (one pressed at a time), disabled,
// action on press or on release, and the draw state the looks are picked by.

#include <memory>
#include <vector>

#include "engine/ui/Control.h"

namespace engine {

class ButtonGroup;

class BaseButton : public Control {
public:
    enum class DrawMode { NORMAL, PRESSED, HOVER, DISABLED, HOVER_PRESSED };
    enum class ActionMode { BUTTON_PRESS, BUTTON_RELEASE };

    explicit BaseButton(std::string name = "");
    ~BaseButton() override;

    void set_disabled(bool disabled);
    [[nodiscard]] bool is_disabled() const { return _disabled; }
    void set_toggle_mode(bool toggle);
    [[nodiscard]] bool is_toggle_mode() const { return _toggle_mode; }
    // Toggle buttons: the pressed state (emits toggled when it changes).
    void set_pressed(bool pressed);
    // The same without any signal (restoring state from stored settings).
    void set_pressed_no_signal(bool pressed);
    [[nodiscard]] bool is_pressed() const { return _toggle_mode ? _toggled_on : _pressing; }
    void set_action_mode(ActionMode mode) { _action_mode = mode; }
    [[nodiscard]] ActionMode get_action_mode() const { return _action_mode; }
    // Mouse buttons that press it (bits of MouseButton - 1); left by default.
    void set_button_mask(unsigned mask) { _button_mask = mask; }
    [[nodiscard]] unsigned get_button_mask() const { return _button_mask; }
    // Stays pressed while the pointer leaves it during a press.
    void set_keep_pressed_outside(bool keep) { _keep_pressed_outside = keep; }
    void set_button_group(std::shared_ptr<ButtonGroup> group);
    [[nodiscard]] const std::shared_ptr<ButtonGroup>& get_button_group() const { return _group; }

    [[nodiscard]] DrawMode get_draw_mode() const;
    [[nodiscard]] bool is_hovered() const { return _is_hovered(); }

    Signal<> pressed;
    Signal<> button_down;
    Signal<> button_up;
    Signal<bool> toggled;

    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override { return {"BaseButton"}; }

protected:
    void _gui_input(InputEvent& event) override;
    void _on_mouse_enter() override { queue_redraw(); }
    void _on_mouse_exit() override;
    void _on_mouse_capture_lost() override;
    void _on_focus_exit() override;
    // Called before `pressed` is emitted.
    virtual void _pressed() {}
    virtual void _toggled(bool /*on*/) {}

private:
    void _press_down();
    void _press_up(bool inside);
    void _activate();
    void _apply_pressed(bool pressed, bool emit);

    bool _disabled = false;
    bool _toggle_mode = false;
    bool _toggled_on = false;    // toggle state
    bool _pressing = false;   // held down now
    bool _press_inside = false;
    bool _keep_pressed_outside = false;
    ActionMode _action_mode = ActionMode::BUTTON_RELEASE;
    unsigned _button_mask = 1u;
    std::shared_ptr<ButtonGroup> _group;
};

}  // namespace engine
