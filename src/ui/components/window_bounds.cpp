#include "src/ui/components/window_bounds.h"

#include <algorithm>

#include "engine/ui/Control.h"

namespace game::window_bounds {

void clamp_to_safe_area(engine::Control* control) {
    if (!control || !control->is_alive() || control->is_queued_for_deletion() || !control->is_inside_tree()) return;
    const engine::Vector2 view = control->get_viewport_rect().size;
    const engine::Rect2 rect = control->get_global_rect();
    float x = rect.position.x;
    float y = rect.position.y;
    const float max_x = view.x - SIDE_MARGIN - rect.size.x;
    x = max_x >= SIDE_MARGIN ? std::clamp(x, SIDE_MARGIN, max_x) : max_x;
    const float max_y = view.y - BOTTOM_SAFE_Y - rect.size.y;
    y = max_y >= TOP_SAFE_Y ? std::clamp(y, TOP_SAFE_Y, max_y) : TOP_SAFE_Y;
    if (x == rect.position.x && y == rect.position.y) return;
    // The rectangle may be scaled about a pivot: shift by the difference.
    control->set_global_position(control->get_global_position() + engine::Vector2{x - rect.position.x, y - rect.position.y});
}

}  // namespace game::window_bounds
