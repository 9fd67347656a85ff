/*
 * Draws shapes into one frame of an image strip using integer arithmetic only. Every shape ends in
 * dot, the one place that writes pixels; it clips to the selected frame and replaces all four
 * channels, so a transparent colour erases and a translucent one does not blend. The selected
 * frame is kept as its left column and stays in force until another is chosen. outline reads the
 * alpha back from the image, so it belongs after the shapes.
 */
#include "tools/content/items/item_pixels.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace content::items {

Rgba hex(std::uint32_t rgb, std::uint8_t alpha) {
    // Takes red from the high byte of the 24 bits: 0x8a5a2b gives 138, 90, 43.
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb),
            alpha};
}

Rgba shade(Rgba c, int delta) {
    // The sum is made as an int, so it cannot wrap before the clamp: 230 + 45 gives 255, not 19.
    auto f = [delta](std::uint8_t v) { return static_cast<std::uint8_t>(std::clamp(v + delta, 0, 255)); };
    return {f(c.r), f(c.g), f(c.b), c.a};
}

Pixels::Pixels(int size, int frames) : _image(size * frames, size), _size(size) {}

void Pixels::dot(int x, int y, Rgba c) {
    // The check is against the frame, not the whole image; without it a shape crossing the edge
    // would spill into the next frame.
    if (x < 0 || y < 0 || x >= _size || y >= _size) return;
    std::uint8_t* p = _image.pixel_ptr(_x0 + x, y);
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Pixels::rect(int x, int y, int w, int h, Rgba c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) dot(i, j, c);
}

// Bresenham's line with both ends included. The brush is a square whose upper left corner follows
// the line, so extra width grows to the right and down.
void Pixels::line(int x0, int y0, int x1, int y1, Rgba c, int width) {
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (true) {
        rect(x0, y0, width, width, c);
        if (x0 == x1 && y0 == y1) return;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Pixels::ellipse(int cx, int cy, int rx, int ry, Rgba c) {
    // The ellipse equation multiplied out by both squared radii, which avoids division and
    // rounding.
    for (int y = -ry; y <= ry; ++y)
        for (int x = -rx; x <= rx; ++x)
            if (x * x * ry * ry + y * y * rx * rx <= rx * rx * ry * ry) dot(cx + x, cy + y, c);
}

void Pixels::ring(int cx, int cy, int rx, int ry, int thickness, Rgba c) {
    const int ix = std::max(0, rx - thickness), iy = std::max(0, ry - thickness);
    for (int y = -ry; y <= ry; ++y) {
        for (int x = -rx; x <= rx; ++x) {
            const bool outer = x * x * ry * ry + y * y * rx * rx <= rx * rx * ry * ry;
            // The strict comparison keeps pixels lying exactly on the inner edge. If the thickness
            // reaches either radius there is no hole, and the ring becomes a full ellipse.
            const bool inner = ix > 0 && iy > 0 && x * x * iy * iy + y * y * ix * ix < ix * ix * iy * iy;
            if (outer && !inner) dot(cx + x, cy + y, c);
        }
    }
}

void Pixels::outline(Rgba c) {
    // A copy of the alpha taken before drawing. Without it, fresh rim pixels would count as solid
    // and the rim would spread across the frame.
    std::vector<std::uint8_t> solid(static_cast<std::size_t>(_size * _size));
    for (int y = 0; y < _size; ++y)
        for (int x = 0; x < _size; ++x) solid[static_cast<std::size_t>(y * _size + x)] = _image.pixel_ptr(_x0 + x, y)[3];
    auto opaque = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < _size && y < _size && solid[static_cast<std::size_t>(y * _size + x)] > 0;
    };
    for (int y = 0; y < _size; ++y)
        for (int x = 0; x < _size; ++x)
            if (!opaque(x, y) && (opaque(x - 1, y) || opaque(x + 1, y) || opaque(x, y - 1) || opaque(x, y + 1)))
                dot(x, y, c);
}

}  // namespace content::items
