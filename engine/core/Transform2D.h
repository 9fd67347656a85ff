#pragma once
#include <cmath>

#include "engine/core/Rect2.h"
#include "engine/core/Vector2.h"

namespace engine {

// Affine 2D transform: columns x, y (basis) and origin.
struct Transform2D {
    Vector2 x{1, 0};
    Vector2 y{0, 1};
    Vector2 origin{0, 0};

    constexpr Transform2D() = default;
    constexpr Transform2D(Vector2 x_, Vector2 y_, Vector2 o) : x(x_), y(y_), origin(o) {}

    // Built from position, rotation (radians), scale and skew (radians), like a node's.
    [[nodiscard]] static Transform2D from_parts(Vector2 position, float rotation, Vector2 scale, float skew = 0.0f) {
        Transform2D t;
        t.x = Vector2{std::cos(rotation), std::sin(rotation)} * scale.x;
        t.y = Vector2{-std::sin(rotation + skew), std::cos(rotation + skew)} * scale.y;
        t.origin = position;
        return t;
    }
    [[nodiscard]] static constexpr Transform2D translation(Vector2 offset) { return {{1, 0}, {0, 1}, offset}; }
    [[nodiscard]] static constexpr Transform2D scaling(Vector2 s) { return {{s.x, 0}, {0, s.y}, {0, 0}}; }

    [[nodiscard]] constexpr Vector2 xform(Vector2 v) const { return x * v.x + y * v.y + origin; }
    [[nodiscard]] constexpr Vector2 basis_xform(Vector2 v) const { return x * v.x + y * v.y; }
    [[nodiscard]] constexpr Transform2D operator*(const Transform2D& o) const {
        return {basis_xform(o.x), basis_xform(o.y), xform(o.origin)};
    }
    [[nodiscard]] constexpr float determinant() const { return x.x * y.y - x.y * y.x; }
    [[nodiscard]] Transform2D affine_inverse() const {
        float det = determinant();
        if (det == 0.0f) return {{0, 0}, {0, 0}, {0, 0}};
        float inv = 1.0f / det;
        Transform2D t{{y.y * inv, -x.y * inv}, {-y.x * inv, x.x * inv}, {0, 0}};
        t.origin = -t.basis_xform(origin);
        return t;
    }
    [[nodiscard]] Rect2 xform_rect(const Rect2& r) const {
        Vector2 p[4] = {xform(r.position), xform({r.position.x + r.size.x, r.position.y}),
                        xform({r.position.x, r.position.y + r.size.y}), xform(r.end())};
        Vector2 mn = p[0], mx = p[0];
        for (const auto& q : p) {
            mn = {std::fmin(mn.x, q.x), std::fmin(mn.y, q.y)};
            mx = {std::fmax(mx.x, q.x), std::fmax(mx.y, q.y)};
        }
        return {mn, mx - mn};
    }
    [[nodiscard]] Vector2 get_scale() const { return {x.length(), y.length() * (determinant() < 0 ? -1.0f : 1.0f)}; }
    [[nodiscard]] float get_rotation() const { return std::atan2(x.y, x.x); }
    constexpr bool operator==(const Transform2D&) const = default;
};

}  // namespace engine
