#pragma once
// Which part of a borderless window a point falls on: a resize edge or corner
// along the border, a drag area that moves the window, or ordinary content.
// Edges win over drag areas, so the border stays grabbable under a title bar.

#include <optional>
#include <vector>

#include "engine/core/Rect2i.h"
#include "engine/core/Vector2i.h"

namespace engine {

enum class WindowEdge { TOP_LEFT, TOP, TOP_RIGHT, LEFT, RIGHT, BOTTOM_LEFT, BOTTOM, BOTTOM_RIGHT };

enum class WindowHit {
    NORMAL,
    DRAG,
    RESIZE_TOP_LEFT,
    RESIZE_TOP,
    RESIZE_TOP_RIGHT,
    RESIZE_LEFT,
    RESIZE_RIGHT,
    RESIZE_BOTTOM_LEFT,
    RESIZE_BOTTOM,
    RESIZE_BOTTOM_RIGHT,
};

struct WindowHitTest {
    std::vector<Rect2i> drag_areas;  // in window pixels
    int edge_size = 6;               // border band that resizes
    bool resizable = true;           // off while maximised or full screen

    [[nodiscard]] WindowHit hit(Vector2i point, Vector2i window_size) const;

    [[nodiscard]] static std::optional<WindowEdge> edge_of(WindowHit hit);
    // The window rectangle after dragging `edge` by `delta` from `start`; the
    // opposite edges stay put and the size never drops below `min_size`.
    [[nodiscard]] static Rect2i resized(Rect2i start, WindowEdge edge, Vector2i delta, Vector2i min_size);
    [[nodiscard]] static WindowHit hit_of(WindowEdge edge);
};

}  // namespace engine
