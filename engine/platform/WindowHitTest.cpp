/*
 * Maps a point in the window to a resize edge, a drag area or plain content, and computes the
 * rectangle a resize leads to. hit() classifies the point, edge_of() turns a resize hit into the
 * edge that resized() takes, and hit_of() converts back. Nothing here changes state, so the
 * results depend only on the arguments and the struct's public settings.
 */
#include "engine/platform/WindowHitTest.h"

#include <algorithm>

namespace engine {

WindowHit WindowHitTest::hit(Vector2i p, Vector2i size) const {
    if (p.x < 0 || p.y < 0 || p.x >= size.x || p.y >= size.y) return WindowHit::NORMAL;
    if (resizable && edge_size > 0) {
        // With a width of 800 and an edge_size of 6, x from 0 to 5 is the left band and 794 to 799
        // the right one.
        const bool left = p.x < edge_size;
        const bool right = p.x >= size.x - edge_size;
        const bool top = p.y < edge_size;
        const bool bottom = p.y >= size.y - edge_size;
        // Corners come before single edges, because a corner point also satisfies both edge tests.
        // In a window too small for separate bands, top and left win.
        if (top && left) return WindowHit::RESIZE_TOP_LEFT;
        if (top && right) return WindowHit::RESIZE_TOP_RIGHT;
        if (bottom && left) return WindowHit::RESIZE_BOTTOM_LEFT;
        if (bottom && right) return WindowHit::RESIZE_BOTTOM_RIGHT;
        if (top) return WindowHit::RESIZE_TOP;
        if (bottom) return WindowHit::RESIZE_BOTTOM;
        if (left) return WindowHit::RESIZE_LEFT;
        if (right) return WindowHit::RESIZE_RIGHT;
    }
    // Reached for border points too when resizing is off, so a drag area then works right up to
    // the window's rim.
    for (const Rect2i& area : drag_areas)
        if (area.has_point(p)) return WindowHit::DRAG;
    return WindowHit::NORMAL;
}

Rect2i WindowHitTest::resized(Rect2i start, WindowEdge edge, Vector2i delta, Vector2i min_size) {
    const bool left = edge == WindowEdge::LEFT || edge == WindowEdge::TOP_LEFT || edge == WindowEdge::BOTTOM_LEFT;
    const bool right = edge == WindowEdge::RIGHT || edge == WindowEdge::TOP_RIGHT || edge == WindowEdge::BOTTOM_RIGHT;
    const bool top = edge == WindowEdge::TOP || edge == WindowEdge::TOP_LEFT || edge == WindowEdge::TOP_RIGHT;
    const bool bottom = edge == WindowEdge::BOTTOM || edge == WindowEdge::BOTTOM_LEFT || edge == WindowEdge::BOTTOM_RIGHT;
    // A minimum of zero or less still leaves a window of one pixel.
    const int min_w = std::max(1, min_size.x);
    const int min_h = std::max(1, min_size.y);
    int x0 = start.position.x, y0 = start.position.y;
    int x1 = start.end().x, y1 = start.end().y;
    // Only the dragged side moves, and it stops at the minimum distance from the fixed one.
    // Dragging the left side of a window spanning x 100 to 400 by +150 with a minimum width of 200
    // gives min(250, 200) = 200, so the right side stays at 400.
    if (left) x0 = std::min(x0 + delta.x, x1 - min_w);
    if (right) x1 = std::max(x1 + delta.x, x0 + min_w);
    if (top) y0 = std::min(y0 + delta.y, y1 - min_h);
    if (bottom) y1 = std::max(y1 + delta.y, y0 + min_h);
    return {x0, y0, x1 - x0, y1 - y0};
}

std::optional<WindowEdge> WindowHitTest::edge_of(WindowHit hit) {
    switch (hit) {
        case WindowHit::RESIZE_TOP_LEFT: return WindowEdge::TOP_LEFT;
        case WindowHit::RESIZE_TOP: return WindowEdge::TOP;
        case WindowHit::RESIZE_TOP_RIGHT: return WindowEdge::TOP_RIGHT;
        case WindowHit::RESIZE_LEFT: return WindowEdge::LEFT;
        case WindowHit::RESIZE_RIGHT: return WindowEdge::RIGHT;
        case WindowHit::RESIZE_BOTTOM_LEFT: return WindowEdge::BOTTOM_LEFT;
        case WindowHit::RESIZE_BOTTOM: return WindowEdge::BOTTOM;
        case WindowHit::RESIZE_BOTTOM_RIGHT: return WindowEdge::BOTTOM_RIGHT;
        // NORMAL and DRAG name no edge.
        default: return std::nullopt;
    }
}

WindowHit WindowHitTest::hit_of(WindowEdge edge) {
    switch (edge) {
        case WindowEdge::TOP_LEFT: return WindowHit::RESIZE_TOP_LEFT;
        case WindowEdge::TOP: return WindowHit::RESIZE_TOP;
        case WindowEdge::TOP_RIGHT: return WindowHit::RESIZE_TOP_RIGHT;
        case WindowEdge::LEFT: return WindowHit::RESIZE_LEFT;
        case WindowEdge::RIGHT: return WindowHit::RESIZE_RIGHT;
        case WindowEdge::BOTTOM_LEFT: return WindowHit::RESIZE_BOTTOM_LEFT;
        case WindowEdge::BOTTOM: return WindowHit::RESIZE_BOTTOM;
        case WindowEdge::BOTTOM_RIGHT: return WindowHit::RESIZE_BOTTOM_RIGHT;
    }
    return WindowHit::NORMAL;
}

}  // namespace engine
