#pragma once
// Moving a window's panel by its title bar and keeping it inside the screen's safe area,
// so the title bar stays reachable: a left press on the bar takes hold where it was
// pressed, motion moves the panel under the pointer, a left release anywhere lets go.

#include "engine/core/Vector2.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/ui/Control.h"
#include "src/ui/components/window_bounds.h"

namespace game {

class SafeAreaTitleDrag {
public:
    // An event of the title bar `bar` of `panel`.
    void bar_input(engine::InputEvent* event, const engine::Control* bar, engine::Control* panel) {
        if (!bar || !panel) return;
        if (auto* button = dynamic_cast<engine::InputEventMouseButton*>(event)) {
            if (button->button != engine::MouseButton::LEFT) return;
            _dragging = button->pressed;
            if (_dragging) _offset = bar->get_global_transform().xform(button->position) - panel->get_global_position();
            return;
        }
        auto* motion = dynamic_cast<engine::InputEventMouseMotion*>(event);
        if (!motion || !_dragging) return;
        panel->set_global_position(bar->get_global_transform().xform(motion->position) - _offset);
        window_bounds::clamp_to_safe_area(panel);
    }
    // Every event the window sees: a left release ends the drag.
    void window_input(const engine::InputEvent& event) {
        const auto* button = dynamic_cast<const engine::InputEventMouseButton*>(&event);
        if (button && button->button == engine::MouseButton::LEFT && !button->pressed) _dragging = false;
    }
    void end() { _dragging = false; }

private:
    bool _dragging = false;
    engine::Vector2 _offset;
};

}  // namespace game
