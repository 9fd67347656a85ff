/*
 * Paints one square frame pixel by pixel and records, in a parallel array, the tint region of the
 * latest paint on each pixel. The shapes and the outline go through put, which keeps picture and
 * regions in step, and mask() only translates that array into colours. Shading belongs after the
 * shapes it should darken and before the outline, which needs the finished silhouette.
 */
#include "tools/content/looks/looks_canvas.h"

#include <algorithm>
#include <cmath>

namespace looks {

// The sum is an int and is clamped before narrowing, so a channel saturates instead of wrapping:
// 230 + 40 gives 255, not 14.
Rgb shaded(Rgb c, int delta) {
    auto f = [delta](std::uint8_t v) { return static_cast<std::uint8_t>(std::clamp(v + delta, 0, 255)); };
    return {f(c.r), f(c.g), f(c.b)};
}

LooksCanvas::LooksCanvas(int size)
    : _size(size), _picture(size, size), _regions(static_cast<std::size_t>(size * size), Region::NONE) {}

// Pixels outside the frame are dropped, so shapes may overhang it. A repaint replaces the region
// too: painting with the default NONE takes the pixel out of the mask.
void LooksCanvas::put(int x, int y, Rgb c, Region region) {
    if (x < 0 || y < 0 || x >= _size || y >= _size) return;
    std::uint8_t* p = _picture.pixel_ptr(x, y);
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = 255;
    _regions[static_cast<std::size_t>(y * _size + x)] = region;
}

void LooksCanvas::rect(int x, int y, int w, int h, Rgb c, Region region) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) put(i, j, c, region);
}

void LooksCanvas::ellipse(double cx, double cy, double rx, double ry, Rgb c, Region region) {
    if (rx <= 0 || ry <= 0) return;
    for (int y = static_cast<int>(std::floor(cy - ry)); y <= static_cast<int>(std::ceil(cy + ry)); ++y) {
        for (int x = static_cast<int>(std::floor(cx - rx)); x <= static_cast<int>(std::ceil(cx + rx)); ++x) {
            // Tests the pixel's middle, so a centre of 16 with radius 4 covers columns 12 to 19.
            const double dx = (x + 0.5 - cx) / rx;
            const double dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) put(x, y, c, region);
        }
    }
}

// Row from_y is included, and painted pixels are changed whatever their region; the regions
// themselves stay as they are.
void LooksCanvas::shade_below(int from_y, int delta) {
    for (int y = std::max(0, from_y); y < _size; ++y) {
        for (int x = 0; x < _size; ++x) {
            std::uint8_t* p = _picture.pixel_ptr(x, y);
            if (p[3] == 0) continue;
            const Rgb c = shaded({p[0], p[1], p[2]}, delta);
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    }
}

void LooksCanvas::outline(Rgb c) {
    // Neighbours are read from a copy, otherwise fresh outline pixels would count as painted and
    // the line would spread.
    const engine::Image before = _picture;
    for (int y = 0; y < _size; ++y) {
        for (int x = 0; x < _size; ++x) {
            if (before.pixel_ptr(x, y)[3] != 0) continue;
            bool edge = false;
            for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                const int nx = x + dx, ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < _size && ny < _size && before.pixel_ptr(nx, ny)[3] != 0) edge = true;
            }
            if (edge) put(x, y, c, Region::NONE);
        }
    }
}

engine::Image LooksCanvas::mask() const {
    // Indexed by Region's numeric value, so the order must follow the enum.
    static constexpr Rgb COLORS[] = {{0, 0, 0}, {255, 0, 0}, {255, 255, 0}, {0, 255, 0}, {0, 0, 255}};
    engine::Image out(_size, _size);
    for (int y = 0; y < _size; ++y) {
        for (int x = 0; x < _size; ++x) {
            const Region region = _regions[static_cast<std::size_t>(y * _size + x)];
            if (region == Region::NONE) continue;
            const Rgb c = COLORS[static_cast<int>(region)];
            std::uint8_t* p = out.pixel_ptr(x, y);
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = 255;
        }
    }
    return out;
}

void place_frame(engine::Image& sheet, const LooksCanvas& frame, int col, int row, bool masked) {
    const int s = frame.size();
    sheet.blit_rect(frame.picture(), {0, 0, s, s}, {col * s, row * s});
    if (masked) sheet.blit_rect(frame.mask(), {0, 0, s, s}, {col * s + sheet.get_width() / 2, row * s});
}

}  // namespace looks
