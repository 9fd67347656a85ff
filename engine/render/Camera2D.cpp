/*
 * Turns a node's global position into the transform that places the world in a view.
 * canvas_transform_for() does the arithmetic, and the two view queries invert its result, so they
 * agree with what is shown. The other methods decide which camera the viewport holds: one that is
 * enabled or enters the tree claims the view only if no camera has it, while make_current() claims
 * it regardless.
 */
#include "engine/render/Camera2D.h"

#include <algorithm>

#include "engine/render/Viewport.h"

namespace engine {

void Camera2D::set_enabled(bool enabled) {
    _enabled = enabled;
    // Outside the tree there is nothing to claim yet; _enter_tree() makes the same test later.
    if (enabled && is_inside_tree()) {
        Viewport* view = get_viewport();
        if (view && !view->get_camera_2d()) view->_set_current_camera(this);
    }
}

void Camera2D::make_current() {
    if (Viewport* view = get_viewport()) view->_set_current_camera(this);
}

bool Camera2D::is_current() const {
    Viewport* view = get_viewport();
    return view && view->get_camera_2d() == this;
}

// Negative components are raised to the minimum too, as canvas_transform_for() divides by both.
void Camera2D::set_zoom(Vector2 zoom) {
    // A zero zoom would make the view transform singular.
    _zoom = {std::max(zoom.x, 0.0001f), std::max(zoom.y, 0.0001f)};
}

void Camera2D::set_limit(int left, int top, int right, int bottom) {
    _limit_left = left;
    _limit_top = top;
    _limit_right = right;
    _limit_bottom = bottom;
}

void Camera2D::_enter_tree() {
    Node2D::_enter_tree();
    Viewport* view = get_viewport();
    if (view && _enabled && !view->get_camera_2d()) view->_set_current_camera(this);
}

void Camera2D::_exit_tree() {
    if (Viewport* view = get_viewport()) view->_clear_camera(this);
}

Vector2 Camera2D::_view_size() const {
    Viewport* view = get_viewport();
    // The fixed size lets the view queries give an answer when there is no viewport.
    return view ? view->get_size().to_float() : Vector2{1152, 648};
}

Transform2D Camera2D::canvas_transform_for(Vector2 view_size) const {
    // Half the view in world units: 1152x648 at zoom 2 gives 288x162.
    const Vector2 half = view_size / 2.0f / _zoom;
    Vector2 center = get_global_position() + _offset;
    if (_anchor == AnchorMode::FIXED_TOP_LEFT) center += half;
    // Keep the shown rectangle inside the limits (centred when the limits are narrower than the view).
    auto clamp_axis = [](float c, float h, float lo, float hi) {
        // Also keeps std::clamp's lower bound from passing its upper one. With h 288, limits
        // 0..400 give 200, while limits 0..1000 move a centre of 100 to 288.
        if (hi - lo < 2 * h) return (lo + hi) / 2.0f;
        return std::clamp(c, lo + h, hi - h);
    };
    center.x = clamp_axis(center.x, half.x, static_cast<float>(_limit_left), static_cast<float>(_limit_right));
    center.y = clamp_axis(center.y, half.y, static_cast<float>(_limit_top), static_cast<float>(_limit_bottom));
    Transform2D t = Transform2D::scaling(_zoom);
    // Solves centre * zoom + origin = middle of the view.
    t.origin = view_size / 2.0f - center * _zoom;
    return t;
}

Vector2 Camera2D::get_screen_center_position() const {
    const Vector2 size = _view_size();
    // Going through the inverse brings in offset, anchor and limits, which the node's position
    // alone lacks.
    return canvas_transform_for(size).affine_inverse().xform(size / 2.0f);
}

Rect2 Camera2D::get_view_rect() const {
    const Vector2 size = _view_size();
    return canvas_transform_for(size).affine_inverse().xform_rect({Vector2{}, size});
}

}  // namespace engine
