/*
 * Turns a press, the pointer motions after it and the left release into one push code. The running
 * flag, the press point and the last code carry the gesture from event to event, so motion and
 * release do nothing unless press came first. take_input is the way in for raw events: it brings
 * them into world space and passes them to motion or release. The line's visibility is part of the
 * result, since release reports a push just when the line is showing.
 */
#include "src/entities/push_gesture.h"


#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/platform/CursorControl.h"
#include "engine/ui/Gui.h"
#include "src/entities/entity.h"
#include "src/entities/monster.h"
#include "src/entities/drag_state_links.h"

namespace game {

engine::Line2D* PushGesture::make_line(Entity& owner) {
    if (engine::Line2D* line = _line.get()) return line;
    auto* line = owner.add_new<engine::Line2D>(std::string(LINE_NODE));
    line->set_width(LINE_WIDTH);
    line->set_default_color(LINE_COLOR);
    line->set_visible(false);
    _line = line;
    // Where it stood when made as the character entered.
    owner.place_after(*line, {Entity::ANIM_NODE, "PickShape", Monster::TARGET_NODE, Monster::SELECTION_NODE});
    return line;
}

bool PushGesture::line_visible() const {
    const engine::Line2D* line = _line.get();
    return line && line->is_visible();
}

// Resetting the code to -1 and hiding a leftover line makes a release without a long enough drag
// come out as a click.
void PushGesture::press(engine::Vector2 world_pointer) {
    _is_dragging_push = true;
    _push_press_pos = world_pointer;
    _push_dir = -1;
    if (engine::Line2D* line = _line.get()) {
        line->set_visible(false);
        line->clear_points();
    }
}

void PushGesture::motion(Entity& owner, engine::Vector2 world_pointer) {
    if (!_is_dragging_push) return;
    const int code = Entity::push_direction(world_pointer - _push_press_pos);
    // Dragging out and then back near the press point therefore still releases as a push.
    if (code < 0) return;  // shorter than the least drag: the last shown code stays
    // The line is made the first time a drag shows it, and kept.
    engine::Line2D* line = make_line(owner);
    // The cross pointer is set just as the line goes from hidden to visible, not on each motion.
    if (!line->is_visible()) {
        line->set_visible(true);
        set_pointer(owner, true);
    }
    _push_dir = code;
    line->set_points({{0.0f, 0.0f}, Entity::push_line_end(code).to_float()});
}

PushGesture::Release PushGesture::release(Entity& owner) {
    if (!_is_dragging_push) return {};
    _is_dragging_push = false;
    // Read before the line is hidden below; afterwards line_visible() is false and a push would be
    // reported as a click.
    const bool shown = line_visible() && _push_dir >= 0;
    if (engine::Line2D* line = _line.get()) line->set_visible(false);
    set_pointer(owner, false);
    return {true, shown, shown ? _push_dir : -1};
}

PushGesture::Release PushGesture::take_input(Entity& owner, const engine::InputEvent& event) {
    if (!_is_dragging_push) return {};
    // A world drag owns the pointer: a push begun by the same press ends unsent.
    if (const DragStateLinks* drags = DragStateLinks::get(); drags && drags->is_dragging()) {
        // The result is dropped on purpose: the owner sees no ended gesture, so it neither pushes
        // nor handles a click, while the line and pointer are still put back.
        release(owner);
        return {};
    }
    const auto world_point = [&owner](engine::Vector2 point) {
        return owner.get_canvas_transform().affine_inverse().xform(point);
    };
    if (const auto* moved = dynamic_cast<const engine::InputEventMouseMotion*>(&event)) {
        motion(owner, world_point(moved->position));
        return {};
    }
    const auto* button = dynamic_cast<const engine::InputEventMouseButton*>(&event);
    if (!button || button->button != engine::MouseButton::LEFT || button->pressed) return {};
    return release(owner);
}

void PushGesture::set_pointer(const Entity& owner, bool cross) {
    engine::Gui* gui = engine::Gui::find(owner.get_tree());
    engine::CursorControl* cursor = gui ? gui->get_cursor_control() : nullptr;
    if (cursor) cursor->set_cursor_shape(cross ? engine::CursorShape::CROSS : engine::CursorShape::ARROW);
}

}  // namespace game
