#pragma once
// Moving an overlay's panel by its title bar: a left press on the bar starts the
// drag, pointer motion moves the panel by as much, and a left release anywhere
// ends it. The panel is not held inside the viewport.

#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/ui/Control.h"

namespace game {

class OverlayTitleDrag {
public:
    // An event of the title bar: the left press starts the drag.
    void bar_input(engine::InputEvent* event) {
        auto* button = dynamic_cast<engine::InputEventMouseButton*>(event);
        if (button && button->button == engine::MouseButton::LEFT) _dragging = button->pressed;
    }
    // Every event the overlay sees: motion moves `panel` while dragging, a left release ends it.
    void overlay_input(const engine::InputEvent& event, engine::Control* panel) {
        if (const auto* button = dynamic_cast<const engine::InputEventMouseButton*>(&event)) {
            if (button->button == engine::MouseButton::LEFT && !button->pressed) _dragging = false;
            return;
        }
        const auto* motion = dynamic_cast<const engine::InputEventMouseMotion*>(&event);
        if (motion && _dragging && panel) panel->set_position(panel->get_position() + motion->relative);
    }
    void end() { _dragging = false; }
    [[nodiscard]] bool is_dragging() const { return _dragging; }

private:
    bool _dragging = false;
};

}  // namespace game
