/*
 * Measures a window's place with its scale set aside and, in clamp_to_safe_area, uses that place
 * to move the window only when a coordinate has to change.
 */
#include "src/ui/components/window_bounds.h"

#include <algorithm>

#include "engine/ui/Control.h"

namespace game::window_bounds {

engine::Vector2 unscaled_position(engine::Control* control) {
    const engine::Vector2 scale = control->get_scale();
    if (scale.x == 1.0f && scale.y == 1.0f) return control->get_global_position();
    // The scale is lifted just for this reading and put back before returning.
    control->set_scale({1, 1});
    const engine::Vector2 at = control->get_global_position();
    control->set_scale(scale);
    return at;
}

void clamp_to_safe_area(engine::Control* control) {
    if (!control || !control->is_alive() || control->is_queued_for_deletion() || !control->is_inside_tree()) return;
    const engine::Vector2 view = control->get_viewport_rect().size;
    const engine::Vector2 size = control->get_size() * control->get_scale();
    const engine::Vector2 at = unscaled_position(control);
    const float max_x = view.x - SIDE_MARGIN - size.x;
    // std::clamp needs ordered bounds, so a window that is too wide skips it: 1270 px in a 1280 px
    // viewport gives max_x = 2, which is used as it stands.
    const float x = max_x >= SIDE_MARGIN ? std::clamp(at.x, SIDE_MARGIN, max_x) : max_x;
    const float max_y = view.y - BOTTOM_SAFE_Y - size.y;
    const float y = max_y >= TOP_SAFE_Y ? std::clamp(at.y, TOP_SAFE_Y, max_y) : TOP_SAFE_Y;
    if (x != at.x || y != at.y) control->set_global_position({x, y});
}

}  // namespace game::window_bounds
