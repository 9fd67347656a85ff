/*
 * Turns a left-button drag into a new height for the target control. A press stores the pointer,
 * the height and the edge that must stay put; each motion works the height out afresh from those
 * start values, and the release reports the final one. Drags and heights set from code meet in
 * _apply_height, which bounds the height, resizes the target and shifts it so that the fixed edge
 * is back in place.
 */
#include "src/ui/components/vertical_resize_handle.h"

#include <algorithm>
#include <cmath>

#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/render/Viewport.h"
#include "src/ui/components/window_bounds.h"

namespace game {

VerticalResizeHandle::VerticalResizeHandle(std::string name) : engine::Control(std::move(name)) {}

void VerticalResizeHandle::_enter_tree() {
    (void)target();  // resolved once, here
    set_mouse_filter(MouseFilter::STOP);
    set_default_cursor_shape(CursorShape::VSIZE);
    set_focus_mode(FocusMode::NONE);
    queue_redraw();
}

engine::Control* VerticalResizeHandle::target() {
    // The kept control serves while it is still there and target_path is unchanged; a lookup that
    // found nothing is repeated at the next call.
    if (engine::Control* kept = _target.get(); kept && _resolved_path == target_path) return kept;
    _resolved_path = target_path;  // a path set after entering the tree is followed
    auto* found = dynamic_cast<engine::Control*>(get_node(target_path));
    // A path that leads back to the handle counts as no target, so the handle cannot resize
    // itself.
    _target = found == this ? nullptr : found;
    return _target.get();
}

void VerticalResizeHandle::_draw() {
    const engine::Vector2 size = get_size();
    // Leaves 4 px free on either side: a handle 20 px wide gets a 12 px mark at x = 4, and one of
    // 8 px or less gets none.
    const float width = std::min(grip_width, std::max(0.0f, size.x - 8.0f));
    if (width <= 0.0f) return;
    const engine::Rect2 mark{std::floor((size.x - width) / 2.0f), std::floor((size.y - grip_height) / 2.0f), width,
                             grip_height};
    draw_rect(mark, _hovered || _resizing ? HOVER_GRIP_COLOR : DEFAULT_GRIP_COLOR);
}

void VerticalResizeHandle::_gui_input(engine::InputEvent& event) {
    if (auto* button = dynamic_cast<engine::InputEventMouseButton*>(&event)) {
        if (button->button != engine::MouseButton::LEFT) return;
        const engine::Viewport* view = get_viewport();
        // Read from the viewport because the handle travels with the edge it drags, which would
        // shift a position measured from the handle itself.
        const float y = view ? view->get_mouse_position().y : 0.0f;
        if (button->pressed) begin_resize(y);
        else if (_resizing) end_resize();
        accept_event();
        return;
    }
    if (dynamic_cast<engine::InputEventMouseMotion*>(&event) && _resizing) {
        const engine::Viewport* view = get_viewport();
        resize_from_pointer(view ? view->get_mouse_position().y : 0.0f);
        accept_event();
    }
}

void VerticalResizeHandle::_on_mouse_enter() {
    _hovered = true;
    queue_redraw();
}

void VerticalResizeHandle::_on_mouse_exit() {
    _hovered = false;
    queue_redraw();
}

float VerticalResizeHandle::_fixed_edge_now(engine::Control* t) const {
    const float top = window_bounds::unscaled_position(t).y;
    // A drag on the top edge holds the bottom one, and the reverse.
    return resize_edge == ResizeEdge::TOP ? top + t->get_size().y : top;
}

void VerticalResizeHandle::begin_resize(float pointer_global_y) {
    engine::Control* t = target();
    if (!t) return;
    _start_pointer_y = pointer_global_y;
    _start_height = t->get_size().y;
    _fixed_edge_y = _fixed_edge_now(t);
    _resizing = true;
    resize_started.emit();
    queue_redraw();
}

float VerticalResizeHandle::resize_from_pointer(float pointer_global_y) {
    engine::Control* t = target();
    if (!t) return 0.0f;
    if (!_resizing) return t->get_size().y;
    const float delta = pointer_global_y - _start_pointer_y;
    // Pressed at 300 with a height of 200 and now at 280, delta is -20: the top edge gives 220,
    // the bottom edge 180.
    const float requested = resize_edge == ResizeEdge::TOP ? _start_height - delta : _start_height + delta;
    return _apply_height(t, requested, _fixed_edge_y);
}

void VerticalResizeHandle::end_resize() {
    // Keeps resize_finished to one emission per drag, even if the end is reported twice.
    if (!_resizing) return;
    _resizing = false;
    engine::Control* t = target();
    resize_finished.emit(t ? t->get_size().y : 0.0f);
    queue_redraw();
}

float VerticalResizeHandle::resize_to_height(float requested_height) {
    engine::Control* t = target();
    if (!t) return 0.0f;
    return _apply_height(t, requested_height, _fixed_edge_now(t));
}

float VerticalResizeHandle::fit_to_safe_area() {
    engine::Control* t = target();
    if (!t) return 0.0f;
    return resize_to_height(t->get_size().y);
}

float VerticalResizeHandle::_apply_height(engine::Control* t, float requested, float fixed_edge) {
    const engine::Rect2 visible = t->get_viewport_rect();
    const float safe_top = visible.position.y + window_bounds::TOP_SAFE_Y;
    const float safe_bottom = visible.position.y + visible.size.y - window_bounds::BOTTOM_SAFE_Y;
    // With the top fixed at 600 in a 720 px viewport, the safe bottom is 644 and room is 44. The
    // minimum of 112 then gives way to 44, which also keeps the lower bound of std::clamp from
    // passing its upper one.
    const float room = std::max(0.0f, resize_edge == ResizeEdge::TOP ? fixed_edge - safe_top : safe_bottom - fixed_edge);
    const float lower = std::min(std::max(0.0f, minimum_height), room);
    const float height = std::clamp(requested, lower, room);
    t->set_custom_minimum_size({t->get_custom_minimum_size().x, height});
    t->set_size({t->get_size().x, height});
    const engine::Vector2 at = window_bounds::unscaled_position(t);
    const float edge = _fixed_edge_now(t);
    // The edge is measured again after the resize, so the shift rests on the size the control
    // really took. A top-edge drag from 200 to 220 moves the bottom from 500 to 520, and the
    // window goes up by 20.
    t->set_global_position(at + engine::Vector2{0.0f, fixed_edge - edge});
    const float result = t->get_size().y;
    height_changed.emit(result);
    return result;
}

}  // namespace game
