// The NPC window's placement above the hotbar, its drag by the title bar with the
// clamp, and its keys, which it sees before the controls and the HUD's hotkeys.
#include <algorithm>
#include <cmath>

#include "engine/input/InputEventKey.h"
#include "engine/render/Viewport.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/ui/BaseButton.h"
#include "engine/ui/Button.h"
#include "engine/ui/Gui.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextEdit.h"
#include "src/ui/overlays/npc_bank_layout.h"
#include "src/ui/overlays/npc_dialog.h"
#include "src/ui/overlays/npc_service_layout.h"

namespace game {

using engine::Key;
using engine::Vector2;

// Works in logical units, meaning physical pixels divided by the scale, so the physical margin is
// divided by the same factor. A scale below 1 counts as 1.
NPCDialog::Placement NPCDialog::placement_for(Vector2 physical, float scale) {
    const float s = std::max(scale, 1.0f);
    const Vector2 logical = physical / s;
    const float margin = VIEWPORT_MARGIN_PHYSICAL / s;
    // The floor of 1 keeps the fit positive when the view is smaller than its margins; a zero or
    // negative fit would collapse or mirror the panel.
    const float width = std::max(1.0f, logical.x - 2.0f * margin);
    const float height = std::max(1.0f, logical.y - margin - HOTBAR_CLEARANCE);
    Placement out;
    // The panel shrinks to the tighter of the two axes but never grows past its own size: ratios
    // of 1.4 and 0.8 give a fit of 0.8.
    out.fit = std::min({1.0f, width / PANEL_SIZE.x, height / PANEL_SIZE.y});
    const Vector2 rendered = PANEL_SIZE * out.fit;
    // std::round takes halves away from zero.
    out.position = {std::round((logical.x - rendered.x) / 2.0f),
                    std::round(std::max(margin, logical.y - HOTBAR_CLEARANCE - rendered.y))};
    return out;
}

Vector2 NPCDialog::_logical_size() const { return get_viewport_rect().size; }

// Ratio of the viewport's visible width to the logical width, so 1920 over 960 gives 2. Without a
// viewport or a width it falls back to 1, which also avoids dividing by zero.
float NPCDialog::_interface_scale() const {
    const engine::Viewport* view = get_viewport();
    const Vector2 logical = _logical_size();
    if (!view || logical.x <= 0.0f) return 1.0f;
    return std::max(1.0f, view->get_visible_rect().size.x / logical.x);
}

// Inverts the canvas transform to bring a view position into this control's own space, the space
// in which the panel's position is set.
Vector2 NPCDialog::_pointer(Vector2 view_position) const {
    return get_global_transform_with_canvas().affine_inverse().xform(view_position);
}

void NPCDialog::_clamp_panel() {
    engine::Panel* panel = _panel.get();
    if (!panel) return;
    const Vector2 logical = _logical_size();
    // The position is held in unscaled units, so the room left must be measured with the size as
    // drawn.
    const Vector2 rendered = PANEL_SIZE * panel->get_scale().x;
    const Vector2 at = panel->get_position();
    // The inner max keeps the upper bound at 0 or more when the panel is larger than the view;
    // std::clamp requires the low bound not to exceed the high one.
    panel->set_position({std::clamp(at.x, 0.0f, std::max(0.0f, logical.x - rendered.x)),
                         std::clamp(at.y, 0.0f, std::max(0.0f, logical.y - rendered.y))});
}

void NPCDialog::apply_placement() {
    engine::Panel* panel = _panel.get();
    if (!panel || !get_viewport()) return;
    // A window the player has moved stays where it was put and is only pulled back into view.
    // While hidden, it takes the computed place again.
    if (is_visible() && _panel_was_dragged) {
        _clamp_panel();
        return;
    }
    const float scale = _interface_scale();
    // placement_for expects physical pixels, so the logical size is multiplied by the scale that
    // it then divides out.
    const Placement placed = placement_for(_logical_size() * scale, scale);
    // With the pivot at the top left corner, scaling leaves that corner at the position set below.
    panel->set_pivot_offset({0.0f, 0.0f});
    panel->set_size(PANEL_SIZE);
    panel->set_scale({placed.fit, placed.fit});
    panel->set_position(placed.position);
}

bool NPCDialog::is_modal_open() const {
    return (_buy_dialog.get() && _buy_dialog.get()->is_visible()) ||
           (_sell_all_dialog.get() && _sell_all_dialog.get()->is_visible()) || (_bank && _bank->confirm_open());
}

void NPCDialog::_input(engine::InputEvent& event) {
    // The drag is followed here so that a release of the left button ends it wherever the pointer
    // is.
    if (_dragging) {
        if (const auto* motion = dynamic_cast<const engine::InputEventMouseMotion*>(&event)) {
            if (engine::Panel* panel = _panel.get()) {
                // Subtracting the grab offset keeps the grabbed point of the panel under the
                // pointer.
                panel->set_position(_pointer(motion->position) - _drag_offset);
                _clamp_panel();
            }
        } else if (const auto* button = dynamic_cast<const engine::InputEventMouseButton*>(&event);
                   button && button->button == engine::MouseButton::LEFT && !button->pressed) {
            _dragging = false;
        }
    }
    // Mouse events end here too. With a quantity or confirm dialog open, no key is taken, Escape
    // included.
    if (!dynamic_cast<const engine::InputEventKey*>(&event) || !is_visible() || is_modal_open()) return;
    if (_handle_key(event)) event.set_handled();
}

bool NPCDialog::_handle_key(engine::InputEvent& event) {
    // The cast relies on _input having checked that the event is a key.
    const auto& key = static_cast<const engine::InputEventKey&>(event);
    if (key.keycode == Key::ESCAPE) {
        if (key.pressed) _on_close_pressed();
        return key.pressed;
    }
    const engine::Gui* gui = engine::Gui::find(get_tree());
    engine::Control* focus = gui ? gui->get_focus_owner() : nullptr;
    // Typing in a field of the window is never taken.
    if (!focus || !is_ancestor_of(focus) || dynamic_cast<engine::LineEdit*>(focus) || dynamic_cast<engine::TextEdit*>(focus))
        return false;
    // The layout gets the key before the button and topic handling, so whatever it takes never
    // reaches them.
    if (_layout && _layout->handle_navigation_key(event, focus)) return true;
    if (key.keycode == Key::ENTER || key.keycode == Key::KP_ENTER || key.keycode == Key::SPACE) {
        auto* button = dynamic_cast<engine::BaseButton*>(focus);
        if (!button) return false;
        // Echoes and releases are taken without pressing again, so holding Enter buys or sends
        // just once. A disabled button also swallows the key.
        if (key.pressed && !key.echo && !button->is_disabled()) button->pressed.emit();
        return true;
    }
    if (shown_page() != TALK) return false;
    return _handle_topic_key(event, focus);
}

bool NPCDialog::_handle_topic_key(const engine::InputEvent& event, engine::Control* focus) {
    const auto& key = static_cast<const engine::InputEventKey&>(event);
    if (key.keycode >= Key::KEY_1 && key.keycode <= Key::KEY_9) {
        // Key 1 gives index 0 and key 3 gives index 2. A digit beyond the last topic does nothing
        // but is still taken, so it does not fall through to a hotkey.
        const auto index = static_cast<std::size_t>(static_cast<int>(key.keycode) - static_cast<int>(Key::KEY_1));
        if (key.pressed && !key.echo) {
            const std::vector<engine::Button*> buttons = topic_buttons();
            if (index < buttons.size()) {
                buttons[index]->grab_focus();
                _select_topic(index);
            }
        }
        return true;
    }
    int step = 0;
    switch (key.keycode) {
        case Key::LEFT: step = -1; break;
        case Key::RIGHT: step = 1; break;
        case Key::UP: step = -TOPIC_COLUMNS; break;
        case Key::DOWN: step = TOPIC_COLUMNS; break;
        default: return false;
    }
    const std::vector<engine::Button*> buttons = topic_buttons();
    // An empty list must leave here, since the wrap below takes a remainder by its size.
    if (buttons.empty()) return false;
    if (key.pressed) {
        const auto at = std::find(buttons.begin(), buttons.end(), focus);
        const int n = static_cast<int>(buttons.size());
        const int index = at == buttons.end() ? -1 : static_cast<int>(at - buttons.begin());
        // The remainder can be negative in C++, hence the added n: from index 0 of 5, a step of -1
        // gives (-1 + 5) % 5 = 4, the last topic.
        buttons[static_cast<std::size_t>(((index + step) % n + n) % n)]->grab_focus();
    }
    return true;
}

}  // namespace game
