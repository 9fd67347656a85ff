/*
 * Holds a rectangle in whole units, half-open like a range of grid cells: {2, 0, 3, 1} has the
 * points x = 2, 3 and 4, but not 5.
 */
#pragma once
#include <algorithm>

#include "engine/core/Vector2i.h"

namespace engine {

struct Rect2i {
    Vector2i position;
    Vector2i size;

    constexpr Rect2i() = default;
    constexpr Rect2i(Vector2i p, Vector2i s) : position(p), size(s) {}
    constexpr Rect2i(int x, int y, int w, int h) : position(x, y), size(w, h) {}

    [[nodiscard]] constexpr Vector2i end() const { return position + size; }
    [[nodiscard]] constexpr bool has_point(Vector2i p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
    }
    [[nodiscard]] constexpr bool has_area() const { return size.x > 0 && size.y > 0; }
    [[nodiscard]] Rect2i merge(const Rect2i& o) const {
        // A rectangle without area adds nothing, wherever its corner lies: {0, 0, 0, 0} merged
        // with {5, 5, 2, 2} stays {5, 5, 2, 2}. When neither has area, o comes back as it is.
        if (!has_area()) return o;
        if (!o.has_area()) return *this;
        Vector2i a{std::min(position.x, o.position.x), std::min(position.y, o.position.y)};
        Vector2i b{std::max(end().x, o.end().x), std::max(end().y, o.end().y)};
        return {a, b - a};
    }
    [[nodiscard]] Rect2i intersection(const Rect2i& o) const {
        Vector2i a{std::max(position.x, o.position.x), std::max(position.y, o.position.y)};
        Vector2i b{std::min(end().x, o.end().x), std::min(end().y, o.end().y)};
        // Edges that only touch count as no overlap.
        if (b.x <= a.x || b.y <= a.y) return {};
        return {a, b - a};
    }
    constexpr bool operator==(const Rect2i&) const = default;
};

}  // namespace engine
