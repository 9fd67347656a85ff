/*
 * Float 2D vector arithmetic done by value: operators return new vectors, except the compound
 * assignments, which change the left side and return it. Multiplying or dividing two vectors works
 * component by component, so the scalar products are the separate dot and cross.
 */
#pragma once
#include <cmath>

namespace engine {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(Vector2 o) const { return {x * o.x, y * o.y}; }
    constexpr Vector2 operator/(Vector2 o) const { return {x / o.x, y / o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // Division is unchecked: a zero divisor gives infinities or NaN, not an exception.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Exact float comparison, so values that differ by rounding are unequal.
    constexpr bool operator==(const Vector2&) const = default;

    [[nodiscard]] float length() const { return std::sqrt(x * x + y * y); }
    [[nodiscard]] constexpr float length_squared() const { return x * x + y * y; }
    [[nodiscard]] Vector2 normalized() const {
        float l = length();
        // The zero vector has no direction and stays zero instead of dividing by zero.
        return l > 0.0f ? Vector2{x / l, y / l} : Vector2{};
    }
    [[nodiscard]] float distance_to(Vector2 o) const { return (o - *this).length(); }
    [[nodiscard]] constexpr float dot(Vector2 o) const { return x * o.x + y * o.y; }
    // Positive when the turn from this vector to `o` goes from +x towards +y: (1,0) with (0,1)
    // gives 1, swapped gives -1.
    [[nodiscard]] constexpr float cross(Vector2 o) const { return x * o.y - y * o.x; }
    [[nodiscard]] float angle() const { return std::atan2(y, x); }
    [[nodiscard]] Vector2 rotated(float radians) const {
        float c = std::cos(radians), s = std::sin(radians);
        return {x * c - y * s, x * s + y * c};
    }
    // `t` is not clamped: from (0,0) to (10,20), 0.25 gives (2.5,5) and 1.5 gives (15,30).
    [[nodiscard]] constexpr Vector2 lerp(Vector2 to, float t) const { return *this + (to - *this) * t; }
    [[nodiscard]] Vector2 floor() const { return {std::floor(x), std::floor(y)}; }
    [[nodiscard]] Vector2 round() const { return {std::round(x), std::round(y)}; }
    [[nodiscard]] Vector2 abs() const { return {std::fabs(x), std::fabs(y)}; }
    [[nodiscard]] static Vector2 from_angle(float radians) { return {std::cos(radians), std::sin(radians)}; }
};

constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

}  // namespace engine
