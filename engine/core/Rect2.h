/*
 * Holds a float rectangle as a corner and a size, with plain geometry on it. The low edges belong
 * to it and the high ones at position + size do not, so rectangles laid side by side share no
 * point.
 */
#pragma once
#include <algorithm>

#include "engine/core/Vector2.h"

namespace engine {

struct Rect2 {
    Vector2 position;
    Vector2 size;

    constexpr Rect2() = default;
    constexpr Rect2(Vector2 p, Vector2 s) : position(p), size(s) {}
    constexpr Rect2(float x, float y, float w, float h) : position(x, y), size(w, h) {}

    [[nodiscard]] constexpr Vector2 end() const { return position + size; }
    [[nodiscard]] constexpr Vector2 center() const { return position + size * 0.5f; }
    [[nodiscard]] constexpr bool has_point(Vector2 p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
    }
    [[nodiscard]] constexpr bool intersects(const Rect2& o) const {
        return position.x < o.position.x + o.size.x && o.position.x < position.x + size.x &&
               position.y < o.position.y + o.size.y && o.position.y < position.y + size.y;
    }
    // An overlap without width or height gives the default rectangle, not a sliver on the shared
    // edge: {0, 0, 4, 4} and {4, 0, 4, 4} meet at x = 4, where a.x and b.x are equal.
    [[nodiscard]] Rect2 intersection(const Rect2& o) const {
        Vector2 a{std::max(position.x, o.position.x), std::max(position.y, o.position.y)};
        Vector2 b{std::min(end().x, o.end().x), std::min(end().y, o.end().y)};
        if (b.x <= a.x || b.y <= a.y) return {};
        return {a, b - a};
    }
    // Size is not looked at first, so a rectangle without area still stretches the result to its
    // position.
    [[nodiscard]] Rect2 merge(const Rect2& o) const {
        Vector2 a{std::min(position.x, o.position.x), std::min(position.y, o.position.y)};
        Vector2 b{std::max(end().x, o.end().x), std::max(end().y, o.end().y)};
        return {a, b - a};
    }
    [[nodiscard]] constexpr Rect2 grow(float by) const {
        return {position - Vector2{by, by}, size + Vector2{by * 2, by * 2}};
    }
    [[nodiscard]] constexpr bool has_area() const { return size.x > 0 && size.y > 0; }
    constexpr bool operator==(const Rect2&) const = default;
};

}  // namespace engine
