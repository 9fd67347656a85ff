/*
 * Turns a tile picture into the inputs of the water look: a base colour, tints derived from it and
 * a mask of closeness to transparent pixels. The functions keep no state between calls. The
 * palette averages sampled pixels, and deep and shallow shift such a colour, while the shore mask
 * comes from a breadth-first search over one tile region.
 */
#include "src/map/water_palette.h"

#include <cmath>
#include <deque>

namespace game {

// The loops walk tile pixels as if the tiles touched, then map each back to the picture, so
// margins and separation are never sampled.
engine::Color WaterPalette::palette(const engine::Image& picture, const WaterGrid& grid,
                                   const std::function<bool(engine::Vector2i)>& counts) {
    if (picture.is_empty() || grid.tile.x <= 0 || grid.tile.y <= 0) return DEFAULT_COLOR;
    const engine::Vector2i stride{grid.tile.x + grid.separation.x, grid.tile.y + grid.separation.y};
    const engine::Vector2i extent{grid.block.size.x / stride.x * grid.tile.x, grid.block.size.y / stride.y * grid.tile.y};
    double r = 0, g = 0, b = 0;
    long count = 0;
    for (int y = 0; y < extent.y; y += 4) {
        const int py = grid.margins.y + y / grid.tile.y * stride.y + y % grid.tile.y;
        if (py < 0 || py >= picture.get_height()) continue;
        for (int x = 0; x < extent.x; x += 4) {
            // The division has to come first, as it picks the cell. With 32-pixel tiles and a
            // separation of 2, x 36 is pixel 4 of cell 1 and lands 34 + 4 = 38 past the margin.
            const int px = grid.margins.x + x / grid.tile.x * stride.x + x % grid.tile.x;
            if (px < 0 || px >= picture.get_width()) continue;
            if (counts && !counts({x / grid.tile.x, y / grid.tile.y})) continue;
            const engine::Color c = picture.get_pixel(px, py);
            if (c.a <= 0.95f) continue;
            // Bright pixels are left out by luminance so that highlights do not wash out the mean.
            if (0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b >= 0.58f) continue;
            r += c.r;
            g += c.g;
            b += c.b;
            ++count;
        }
    }
    if (count == 0) return DEFAULT_COLOR;
    return {static_cast<float>(r / count), static_cast<float>(g / count), static_cast<float>(b / count), 1.0f};
}

// The search starts from all transparent pixels at once and spreads in first-in, first-out order,
// so a pixel is first reached by its shortest path. Pixels outside the picture don't count as
// transparent.
void WaterPalette::shore_mask(const engine::Image& picture, const engine::Rect2i& region, engine::Vector2i block_origin,
                              engine::Image& mask) {
    const int w = region.size.x;
    const int h = region.size.y;
    if (w <= 0 || h <= 0) return;
    // Starting at the cap means pixels the search never reaches end up at 0 in the mask.
    std::vector<int> distance(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), SHORE_CAP);
    std::deque<int> queue;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int px = region.position.x + x;
            const int py = region.position.y + y;
            const bool inside = px >= 0 && py >= 0 && px < picture.get_width() && py < picture.get_height();
            if (inside && picture.get_pixel(px, py).a < 0.1f) {
                distance[static_cast<std::size_t>(y * w + x)] = 0;
                queue.push_back(y * w + x);
            }
        }
    while (!queue.empty()) {
        const int at = queue.front();
        queue.pop_front();
        const int x = at % w;
        const int y = at / w;
        const int next = distance[static_cast<std::size_t>(at)] + 1;
        const int around[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& n : around) {
            // Steps stay inside the region, so a neighbouring tile on the same picture can't
            // affect the distance.
            if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
            int& d = distance[static_cast<std::size_t>(n[1] * w + n[0])];
            // This also ends the search: a step of 6 never improves on the initial 6.
            if (d <= next) continue;
            d = next;
            queue.push_back(n[1] * w + n[0]);
        }
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int mx = region.position.x - block_origin.x + x;
            const int my = region.position.y - block_origin.y + y;
            if (mx < 0 || my < 0 || mx >= mask.get_width() || my >= mask.get_height()) continue;
            // Distance 0 gives 255, 2 gives 170 and the cap of 6 gives 0.
            const double value = 1.0 - distance[static_cast<std::size_t>(y * w + x)] / static_cast<double>(SHORE_CAP);
            mask.pixel_ptr(mx, my)[0] = static_cast<std::uint8_t>(std::lround(value * 255.0));
        }
}

// Red is cut most and blue least, so the colour turns bluer as it darkens. Alpha is 1 whatever the
// input's.
engine::Color WaterPalette::deep(const engine::Color& p) { return {p.r * 0.62f, p.g * 0.72f, p.b * 0.78f, 1.0f}; }

// Moves each channel 36 percent of the way to a fixed light tone: red 0.17 becomes about 0.30.
engine::Color WaterPalette::shallow(const engine::Color& p) {
    auto toward = [](float from, float to) { return from + (to - from) * 0.36f; };
    return {toward(p.r, 0.53f), toward(p.g, 0.7f), toward(p.b, 0.68f), 1.0f};
}

engine::Color WaterPalette::foam() { return {0.69f, 0.86f, 0.85f, 1.0f}; }

}  // namespace game
