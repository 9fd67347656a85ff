/*
 * Computes a grey height image from a picture's alpha and its stand cells. derive turns the cells
 * into pixel centres, measures each visible pixel's diagonal distance from them and stores it as a
 * byte; derive_strip runs it on frame 0 and copies the result across the strip.
 */
#include "src/world/sprite_object_heights.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

namespace {

struct Centre {
    double x;
    double y;
};

std::uint8_t to_byte(double value) { return static_cast<std::uint8_t>(std::clamp(std::round(value), 0.0, 255.0)); }

}  // namespace

engine::Image SpriteObjectHeights::derive(const engine::Image& frame, const std::vector<engine::Vector2i>& stands) {
    // The loop below reads alpha as the fourth byte of a pixel, which holds only for RGBA8.
    const engine::Image source = frame.get_format() == engine::Image::Format::RGBA8
                                     ? frame
                                     : frame.converted(engine::Image::Format::RGBA8);
    const int width = source.get_width();
    const int height = source.get_height();
    engine::Image out(width, height, engine::Image::Format::RGBA8);
    if (source.is_empty()) return out;

    std::vector<Centre> centres;
    for (const auto& cell : stands) centres.push_back({(cell.x + 0.5) * CELL, (cell.y + 0.5) * CELL});
    // With no stand cells, the middle of the bottom-right cell is used: (16, 48) for a 32 by 64
    // frame.
    if (centres.empty()) centres.push_back({width - 16.0, height - 16.0});

    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t alpha = source.pixel_ptr(x, y)[3];
            if (alpha == 0) continue;
            const double px = x + 0.5;
            const double py = y + 0.5;
            double in_lane = std::numeric_limits<double>::infinity();
            double any = std::numeric_limits<double>::infinity();
            for (const Centre& c : centres) {
                const double dx = c.x - px;
                const double dy = c.y - py;
                // For centre (16, 48) and pixel centre (10.5, 40.5), dx is 5.5 and dy 7.5, so
                // along is 6.5 and across 1. Inside the lane this gives 6.5 / 0.509, stored as 13.
                // Pixels down-right of the centre clamp to 0.
                const double along = std::max(0.0, (dx + dy) / 2.0);
                const double across = std::abs(dx - dy) / 2.0;
                any = std::min(any, along);
                if (across <= LANE) in_lane = std::min(in_lane, along);
            }
            // A pixel outside every lane takes the smallest rise over all centres, so it still
            // gets a finite height.
            const double rise = std::isfinite(in_lane) ? in_lane : any;
            const std::uint8_t g = to_byte(rise / LEAN);
            std::uint8_t* p = out.pixel_ptr(x, y);
            p[0] = p[1] = p[2] = g;
            p[3] = alpha;  // alpha × 255 of a 0..1 alpha is the byte itself
        }
    }
    return out;
}

engine::Image SpriteObjectHeights::derive_strip(const engine::Image& art, int frame_count,
                                                const std::vector<engine::Vector2i>& stands) {
    const int frames = std::max(1, frame_count);
    const int frame_width = art.get_width() / frames;
    const engine::Image first = derive(art.get_region({0, 0, frame_width, art.get_height()}), stands);
    if (frames == 1) return first;
    engine::Image strip(art.get_width(), art.get_height(), engine::Image::Format::RGBA8);
    for (int f = 0; f < frames; ++f) {
        // The copy carries frame 0's alpha as well as its heights.
        strip.blit_rect(first, {0, 0, frame_width, art.get_height()}, {f * frame_width, 0});
    }
    return strip;
}

}  // namespace game
