/*
 * Holds an RGBA colour as four floats, opaque white by default, with arithmetic that works channel
 * by channel. The operators and lerp() do not clamp, so results may leave 0..1 until to_rgba32()
 * or to_html() cuts them back.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    // Scales alpha as well; darkened() is the one that leaves it alone.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    // Compares the floats exactly, so a colour that went through bytes may differ: 0.5 comes back
    // as 128/255.
    constexpr bool operator==(const Color&) const = default;

    // From 0.2 to 0.6, t 0.5 gives 0.4, and t 2 carries on to 1.0.
    [[nodiscard]] constexpr Color lerp(const Color& to, float t) const {
        return {r + (to.r - r) * t, g + (to.g - g) * t, b + (to.b - b) * t, a + (to.a - a) * t};
    }
    [[nodiscard]] constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
    [[nodiscard]] Color lightened(float amount) const;
    [[nodiscard]] Color darkened(float amount) const;
    [[nodiscard]] std::uint32_t to_rgba32() const;
    [[nodiscard]] std::string to_html(bool with_alpha = true) const;  // "rrggbbaa"

    // Takes the integers as they are: 510 gives 2.0.
    [[nodiscard]] static Color from_rgba8(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    [[nodiscard]] static Color from_rgba32(std::uint32_t rgba);
    // Accepts "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" (leading # optional).
    [[nodiscard]] static std::optional<Color> from_html(std::string_view text);
    [[nodiscard]] static Color from_hsv(float h, float s, float v, float a = 1.0f);
};

}  // namespace engine
