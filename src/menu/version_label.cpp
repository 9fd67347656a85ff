/*
 * A label that acts like a button: the constructor lets it take the mouse and the focus, two hover
 * signals switch its opacity, and _gui_input turns a left press or a confirming key into
 * changelog_requested.
 */
#include "src/menu/version_label.h"

#include "engine/input/InputEventKey.h"
#include "engine/input/InputEventMouseButton.h"

namespace game {

VersionLabel::VersionLabel() : engine::Label("VersionLabel") {
    set_mouse_filter(MouseFilter::STOP);
    set_focus_mode(FocusMode::ALL);
    set_modulate({1, 1, 1, IDLE_OPACITY});
    mouse_entered.connect(this, [this] { set_modulate({1, 1, 1, 1}); });
    mouse_exited.connect(this, [this] { set_modulate({1, 1, 1, IDLE_OPACITY}); });
}

void VersionLabel::_gui_input(engine::InputEvent& event) {
    bool activated = false;
    if (const auto* button = dynamic_cast<const engine::InputEventMouseButton*>(&event))
        activated = button->pressed && button->button == engine::MouseButton::LEFT;
    if (const auto* key = dynamic_cast<const engine::InputEventKey*>(&event))
        activated = key->pressed && has_focus() &&
                    (key->keycode == engine::Key::ENTER || key->keycode == engine::Key::KP_ENTER ||
                     key->keycode == engine::Key::SPACE);
    // Releases and other keys or buttons return before accept_event, so the label does not claim
    // them.
    if (!activated) return;
    accept_event();
    changelog_requested.emit();
}

}  // namespace game
