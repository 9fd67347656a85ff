/*
 * Converts colours between float channels and packed integers, hex text and HSV. Packing and text
 * output go through channel(), which clamps and rounds, while bytes and hex digits coming in are
 * turned into floats by from_rgba8().
 */
#include "engine/core/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {
// Values outside 0..1 are cut off here, and the rest rounds to the nearest byte: 0.5 becomes
// 127.5, then 128.
std::uint32_t channel(float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

Color Color::lightened(float amount) const { return {r + (1 - r) * amount, g + (1 - g) * amount, b + (1 - b) * amount, a}; }
Color Color::darkened(float amount) const { return {r * (1 - amount), g * (1 - amount), b * (1 - amount), a}; }

std::uint32_t Color::to_rgba32() const { return channel(r) << 24 | channel(g) << 16 | channel(b) << 8 | channel(a); }

std::string Color::to_html(bool alpha) const {
    char buf[12];
    if (alpha)
        std::snprintf(buf, sizeof buf, "%02x%02x%02x%02x", channel(r), channel(g), channel(b), channel(a));
    else
        std::snprintf(buf, sizeof buf, "%02x%02x%02x", channel(r), channel(g), channel(b));
    return buf;
}

Color Color::from_rgba32(std::uint32_t v) {
    return from_rgba8(static_cast<int>(v >> 24 & 0xff), static_cast<int>(v >> 16 & 0xff), static_cast<int>(v >> 8 & 0xff),
                      static_cast<int>(v & 0xff));
}

std::optional<Color> Color::from_html(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    std::uint32_t digits[8];
    // Checked before the loop, so the digits cannot run past the eight slots.
    if (text.size() != 3 && text.size() != 4 && text.size() != 6 && text.size() != 8) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        int d = hex_digit(text[i]);
        if (d < 0) return std::nullopt;
        digits[i] = static_cast<std::uint32_t>(d);
    }
    if (text.size() <= 4) {
        // Multiplying by 17 repeats the digit, as the short form means: 8 gives 136, which is
        // 0x88, and f gives 255.
        int a = text.size() == 4 ? static_cast<int>(digits[3] * 17) : 255;
        return from_rgba8(static_cast<int>(digits[0] * 17), static_cast<int>(digits[1] * 17), static_cast<int>(digits[2] * 17), a);
    }
    auto pair = [&](int i) { return static_cast<int>(digits[i] * 16 + digits[i + 1]); };
    return from_rgba8(pair(0), pair(2), pair(4), text.size() == 8 ? pair(6) : 255);
}

Color Color::from_hsv(float h, float s, float v, float a) {
    // Wraps the hue into one turn: 1.25 and -0.75 both become 0.25.
    h = h - std::floor(h);
    float c = v * s;
    float hp = h * 6.0f;
    float x = c * (1 - std::fabs(std::fmod(hp, 2.0f) - 1));
    float r1 = 0, g1 = 0, b1 = 0;
    // The whole part of hp picks one of six hue sectors: hue 0.25 with s and v at 1 gives hp 1.5
    // and x 0.5, so case 1 yields (0.5, 1, 0). A tiny negative hue can round to exactly 1 after
    // wrapping, and the remainder brings hp 6 back to sector 0.
    switch (static_cast<int>(hp) % 6) {
        case 0: r1 = c; g1 = x; break;
        case 1: r1 = x; g1 = c; break;
        case 2: g1 = c; b1 = x; break;
        case 3: g1 = x; b1 = c; break;
        case 4: r1 = x; b1 = c; break;
        default: r1 = c; b1 = x; break;
    }
    float m = v - c;
    return {r1 + m, g1 + m, b1 + m, a};
}

}  // namespace engine
