/*
 * Draws two looping animation strips, one to go behind a character and one in front, with the
 * frames side by side in a single image. Both functions walk the frames, turn the frame number
 * into a phase and paint at an x offset of left. All painting ends in blend, which clips to the
 * whole strip but knows nothing of frames, so shapes must keep to their own frame or be cut before
 * they reach it.
 */
#include "tools/content/looks/asleep_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace looks {

namespace {

constexpr int ORIGIN_X = 56, ORIGIN_Y = 88;
constexpr double TAU = 2.0 * std::numbers::pi;

// Lays a colour over what is there (straight alpha, "over").
void blend(engine::Image& image, int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, double alpha) {
    // Besides clipping, this return keeps out above zero, so the division in mix can never be by
    // zero.
    if (x < 0 || y < 0 || x >= image.get_width() || y >= image.get_height() || alpha <= 0.0) return;
    const engine::Color under = image.get_pixel(x, y);
    const double a = std::clamp(alpha, 0.0, 1.0);
    const double out = a + under.a * (1.0 - a);
    // Weighting by alpha keeps a colour pure over an empty pixel: with under.a at 0 the result is
    // exactly top.
    const auto mix = [&](double top, double bottom) { return (top * a + bottom * under.a * (1.0 - a)) / out; };
    const auto byte = [](double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    image.set_pixel(x, y, engine::Color::from_rgba8(byte(mix(r / 255.0, under.r)), byte(mix(g / 255.0, under.g)),
                                                    byte(mix(b / 255.0, under.b)), byte(out)));
}

// A soft ellipse: full in the middle, fading to nothing at its rim.
void soft_ellipse(engine::Image& image, int left, double cx, double cy, double rx, double ry, std::uint8_t r,
                  std::uint8_t g, std::uint8_t b, double peak) {
    for (int y = static_cast<int>(cy - ry) - 1; y <= static_cast<int>(cy + ry) + 1; ++y)
        for (int x = static_cast<int>(cx - rx) - 1; x <= static_cast<int>(cx + rx) + 1; ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            const double d = dx * dx + dy * dy;
            // The squared falloff softens the rim: halfway, at d = 0.5, only a quarter of peak is
            // left.
            if (d < 1.0) blend(image, left + x, y, r, g, b, peak * (1.0 - d) * (1.0 - d));
        }
}

// A "z" of side s with its top-left corner at (x, y): top bar, diagonal, bottom bar.
void letter_z(engine::Image& image, int left, int x, int y, int s, double alpha) {
    const auto stroke = [&](int px, int py, bool dark) {
        // A late letter does reach this limit: at t = 23/24 it starts at x = 88 with side 10, so
        // it would run to 98 in a frame 96 wide.
        if (px < 0 || px >= ASLEEP_FRAME_W) return;  // never into the neighbouring frame
        if (dark) blend(image, left + px, py, 26, 28, 72, alpha * 0.9);
        else blend(image, left + px, py, 238, 240, 255, alpha);
    };
    // The dark pass, one pixel wider all round, goes first so that the light strokes lie on top of
    // it.
    for (const bool dark : {true, false}) {
        const int grow = dark ? 1 : 0;
        for (int i = 0; i <= s; ++i) {
            for (int oy = -grow; oy <= grow; ++oy)
                for (int ox = -grow; ox <= grow; ++ox) {
                    stroke(x + i + ox, y + oy, dark);
                    stroke(x + i + ox, y + s + oy, dark);
                    stroke(x + s - i + ox, y + i + oy, dark);
                }
        }
    }
}

}  // namespace

engine::Image asleep_back() {
    engine::Image strip(ASLEEP_FRAME_W * ASLEEP_FRAMES, ASLEEP_FRAME_H);
    for (int f = 0; f < ASLEEP_FRAMES; ++f) {
        const int left = f * ASLEEP_FRAME_W;
        // One full sine over the loop, so the last frame leads smoothly back into the first.
        const double breath = std::sin(TAU * f / ASLEEP_FRAMES);
        soft_ellipse(strip, left, ORIGIN_X, ORIGIN_Y + 8, 24 + 2 * breath, 9 + 0.8 * breath, 72, 96, 196, 0.6);
        soft_ellipse(strip, left, ORIGIN_X + 14, ORIGIN_Y - 30, 10 + breath, 8 + breath, 190, 180, 255, 0.3);
    }
    return strip;
}

engine::Image asleep_front() {
    engine::Image strip(ASLEEP_FRAME_W * ASLEEP_FRAMES, ASLEEP_FRAME_H);
    for (int f = 0; f < ASLEEP_FRAMES; ++f) {
        const int left = f * ASLEEP_FRAME_W;
        // The 8 is a third of the 24 frames; change them together.
        for (int k = 0; k < 3; ++k) {
            // Each letter takes the whole loop to rise, a third of a loop after the one before.
            const double t = static_cast<double>((f + 8 * k) % ASLEEP_FRAMES) / ASLEEP_FRAMES;
            // Zero at both ends of the climb, which hides the jump from the top back to the head.
            const double alpha = t < 0.15 ? t / 0.15 : (1.0 - t) / 0.85;
            const int size = 4 + static_cast<int>(std::lround(6.0 * t));
            const int x = ORIGIN_X + 20 + static_cast<int>(std::lround(12.0 * t + 2.0 * std::sin(TAU * 1.5 * t)));
            const int y = ORIGIN_Y - 16 - static_cast<int>(std::lround(58.0 * t));
            letter_z(strip, left, x, y, size, alpha);
        }
    }
    return strip;
}

}  // namespace looks
