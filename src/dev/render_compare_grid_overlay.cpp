/*
 * Draws one line per cell row and column of the stored extent, at the strength line_alpha gives; a
 * new extent asks for a redraw.
 */
#include "src/dev/render_compare_grid_overlay.h"

#include "src/dev/render_compare_rules.h"

namespace game::render_compare {

void GridOverlay::set_extent(const engine::Rect2i& extent) {
    _extent = extent;
    queue_redraw();
}

void GridOverlay::_draw() {
    constexpr float T = RenderCompareRules::TILE;
    const int left = _extent.position.x;
    const int top = _extent.position.y;
    const int right = left + _extent.size.x - 1;
    const int bottom = top + _extent.size.y - 1;
    for (int x = left; x <= right; ++x)
        draw_line({x * T, top * T}, {x * T, bottom * T}, {1, 1, 1, line_alpha(x)}, 1.0f);
    for (int y = top; y <= bottom; ++y)
        draw_line({left * T, y * T}, {right * T, y * T}, {1, 1, 1, line_alpha(y)}, 1.0f);
}

}  // namespace game::render_compare
