/*
 * Turns thickness, direction and end growth into one filled rectangle, and into default margins
 * that reserve room for it.
 */
#include "engine/ui/StyleBoxLine.h"

#include <cmath>

#include "engine/render/CanvasItem.h"

namespace engine {

float StyleBoxLine::_default_margin(Side side) const {
    // The line's own thickness is its minimum size across.
    const float half = static_cast<float>(_thickness) * 0.5f;
    // Floor and ceil split an odd thickness without losing a pixel: 3 gives 1 + 2.
    if (_vertical) return side == SIDE_LEFT ? std::floor(half) : (side == SIDE_RIGHT ? std::ceil(half) : 0.0f);
    return side == SIDE_TOP ? std::floor(half) : (side == SIDE_BOTTOM ? std::ceil(half) : 0.0f);
}

void StyleBoxLine::draw(CanvasItem& item, const Rect2& rect) const {
    if (_thickness <= 0 || _color.a <= 0.0f) return;
    const float t = static_cast<float>(_thickness);
    Rect2 line;
    if (_vertical) {
        // Flooring puts the line on a whole pixel.
        const float x = std::floor(rect.position.x + (rect.size.x - t) * 0.5f);
        line = {{x, rect.position.y - _grow_begin}, {t, rect.size.y + _grow_begin + _grow_end}};
    } else {
        const float y = std::floor(rect.position.y + (rect.size.y - t) * 0.5f);
        line = {{rect.position.x - _grow_begin, y}, {rect.size.x + _grow_begin + _grow_end, t}};
    }
    // Negative growth can use up the whole length, leaving nothing to draw.
    if (line.has_area()) item.draw_rect(line, _color);
}

}  // namespace engine
