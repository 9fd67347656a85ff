/*
 * Supplies seeded noise, colour arithmetic and drawing for generated pictures. Shapes draw through
 * blend, which reads with get and writes with put; those two hold the bounds checks, so shapes may
 * run past the picture's edge. Both treat a pixel as four bytes in RGBA order, so images must have
 * that layout before drawing.
 */
#include "tools/content/world/pixel_art.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <webp/encode.h>

namespace content {

// Folds the values in one after another, so swapping a and b gives a different input sequence.
// Omitted arguments are hashed as zeros, and unsigned arithmetic wraps by definition. Changing a
// constant here changes the maps and pictures drawn from it.
std::uint32_t hash32(std::uint32_t seed, int a, int b, int c, int d) {
    std::uint32_t h = seed * 0x9E3779B1u + 0x7F4A7C15u;
    for (const int v : {a, b, c, d}) {
        h ^= static_cast<std::uint32_t>(v) + 0x9E3779B9u + (h << 6) + (h >> 2);
        h *= 0x85EBCA6Bu;
        h ^= h >> 13;
        h *= 0xC2B2AE35u;
        h ^= h >> 16;
    }
    return h;
}

double hash01(std::uint32_t seed, int a, int b, int c, int d) {
    // Keeps the top 24 bits, so the largest result is 16777215 / 16777216, still below 1.
    return static_cast<double>(hash32(seed, a, b, c, d) >> 8) / static_cast<double>(1u << 24);
}

double value_noise(std::uint32_t seed, double x, double y, double cell, int period) {
    const double gx = x / cell;
    const double gy = y / cell;
    // Floor, not a plain cast, which would round -0.3 to 0 and leave a negative fraction.
    const int x0 = static_cast<int>(std::floor(gx));
    const int y0 = static_cast<int>(std::floor(gy));
    const double fx = gx - x0;
    const double fy = gy - y0;
    auto corner = [&](int cx, int cy) {
        if (period > 0) {
            // The remainder of a negative number is negative in C++: with period 4, -1 stays -1,
            // then adding 4 and reducing again gives 3.
            cx = ((cx % period) + period) % period;
            cy = ((cy % period) + period) % period;
        }
        return hash01(seed, cx, cy);
    };
    // Smoothstep flattens the slope at both ends, which hides creases along cell borders; 0.25
    // becomes 0.15625.
    const double sx = fx * fx * (3 - 2 * fx);
    const double sy = fy * fy * (3 - 2 * fy);
    const double top = corner(x0, y0) + (corner(x0 + 1, y0) - corner(x0, y0)) * sx;
    const double bottom = corner(x0, y0 + 1) + (corner(x0 + 1, y0 + 1) - corner(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

Rgba rgb(std::uint32_t hex, std::uint8_t alpha) {
    return {static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8), static_cast<std::uint8_t>(hex),
            alpha};
}

Rgba shade(Rgba c, int delta) {
    // The sum is an int, so 250 + 24 is clamped from 274 to 255 before narrowing could wrap it.
    auto f = [delta](std::uint8_t v) { return static_cast<std::uint8_t>(std::clamp(v + delta, 0, 255)); };
    return {f(c.r), f(c.g), f(c.b), c.a};
}

Rgba mix(Rgba a, Rgba b, double t) {
    auto f = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(std::clamp(std::lround(x + (y - x) * t), 0L, 255L));
    };
    return {f(a.r, b.r), f(a.g, b.g), f(a.b, b.b), f(a.a, b.a)};
}

void put(engine::Image& image, int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= image.get_width() || y >= image.get_height()) return;
    std::uint8_t* p = image.pixel_ptr(x, y);
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

Rgba get(const engine::Image& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.get_width() || y >= image.get_height()) return {0, 0, 0, 0};
    const std::uint8_t* p = image.pixel_ptr(x, y);
    return {p[0], p[1], p[2], p[3]};
}

void blend(engine::Image& image, int x, int y, Rgba c) {
    if (c.a == 255) return put(image, x, y, c);
    const Rgba under = get(image, x, y);
    const double a = c.a / 255.0;
    const double out_a = a + under.a / 255.0 * (1 - a);
    // Both colours are fully transparent here, and going on would divide by zero.
    if (out_a <= 0) return;
    auto ch = [&](std::uint8_t top, std::uint8_t bottom) {
        // Weights each colour by its share of the coverage, then divides by the total so the
        // stored colour is not premultiplied; over an empty pixel the result is c itself.
        return static_cast<std::uint8_t>(std::lround((top * a + bottom * (under.a / 255.0) * (1 - a)) / out_a));
    };
    put(image, x, y, {ch(c.r, under.r), ch(c.g, under.g), ch(c.b, under.b), static_cast<std::uint8_t>(std::lround(out_a * 255))});
}

void fill_rect(engine::Image& image, int x, int y, int w, int h, Rgba c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) blend(image, i, j, c);
}

void fill_ellipse(engine::Image& image, double cx, double cy, double rx, double ry, Rgba c) {
    for (int y = static_cast<int>(std::floor(cy - ry)); y <= static_cast<int>(std::ceil(cy + ry)); ++y) {
        for (int x = static_cast<int>(std::floor(cx - rx)); x <= static_cast<int>(std::ceil(cx + rx)); ++x) {
            // Tests the pixel's centre, so x = 3 is measured at 3.5.
            const double dx = (x + 0.5 - cx) / rx;
            const double dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) blend(image, x, y, c);
        }
    }
}

void outline(engine::Image& image, Rgba c) {
    // Neighbours are read from this copy; otherwise freshly drawn outline pixels would count as
    // edges and spread right and down.
    const engine::Image before = image;
    for (int y = 0; y < image.get_height(); ++y) {
        for (int x = 0; x < image.get_width(); ++x) {
            // Just fully transparent pixels are painted, so art touching the picture's border gets
            // no line on that side.
            if (get(before, x, y).a != 0) continue;
            const bool edge = get(before, x - 1, y).a > 128 || get(before, x + 1, y).a > 128 ||
                              get(before, x, y - 1).a > 128 || get(before, x, y + 1).a > 128;
            if (edge) put(image, x, y, c);
        }
    }
}

std::vector<std::uint8_t> encode_webp_lossless(const engine::Image& image) {
    const engine::Image rgba = image.converted(engine::Image::Format::RGBA8);
    std::uint8_t* out = nullptr;
    const std::size_t size = WebPEncodeLosslessRGBA(rgba.get_data().data(), rgba.get_width(), rgba.get_height(),
                                                    rgba.get_width() * 4, &out);
    if (size == 0 || !out) throw std::runtime_error("WebP encoding failed");
    std::vector<std::uint8_t> bytes(out, out + size);
    // The library allocated this buffer, so WebPFree releases it, after the bytes are copied.
    WebPFree(out);
    return bytes;
}

}  // namespace content
