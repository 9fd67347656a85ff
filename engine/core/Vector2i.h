/*
 * Integer 2D coordinates with exact equality, an ordering and a hash, so they can serve as keys in
 * both ordered and hashed containers.
 */
#pragma once
#include <cstddef>
#include <functional>

#include "engine/core/Vector2.h"

namespace engine {

struct Vector2i {
    int x = 0;
    int y = 0;

    constexpr Vector2i() = default;
    constexpr Vector2i(int x_, int y_) : x(x_), y(y_) {}

    constexpr Vector2i operator+(Vector2i o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2i operator-(Vector2i o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2i operator*(int s) const { return {x * s, y * s}; }
    constexpr Vector2i& operator+=(Vector2i o) { x += o.x; y += o.y; return *this; }
    constexpr bool operator==(const Vector2i&) const = default;
    // Compares x first and y on a tie, so (1,9) sorts before (2,0).
    constexpr auto operator<=>(const Vector2i&) const = default;
    [[nodiscard]] constexpr Vector2 to_float() const { return {static_cast<float>(x), static_cast<float>(y)}; }
};

}  // namespace engine

template <>
struct std::hash<engine::Vector2i> {
    std::size_t operator()(const engine::Vector2i& v) const noexcept {
        // The unsigned cast stops a negative y from sign-extending over x's upper half: (1,-1)
        // packs to 0x00000001FFFFFFFF.
        return std::hash<long long>()((static_cast<long long>(v.x) << 32) ^ static_cast<unsigned int>(v.y));
    }
};
