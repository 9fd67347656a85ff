#pragma once
// Height maps of map-object pictures, derived from the picture and the cells the object
// stands on: a pixel's height is its rise along the up-left diagonal from the nearest
// stand cell whose diagonal lane holds it. Stateless.

#include <vector>

#include "engine/core/Vector2i.h"
#include "engine/render/Image.h"

namespace game {

class SpriteObjectHeights {
public:
    static constexpr int CELL = 32;
    // Pixels of diagonal rise per unit of height (the lighting reads heights the same way).
    static constexpr double LEAN = 0.509;
    // Half width of the band along a stand cell's diagonal in which it claims a pixel.
    static constexpr double LANE = 24.0;

    // The height map of one frame: (g, g, g, alpha) for visible pixels, else transparent.
    [[nodiscard]] static engine::Image derive(const engine::Image& frame, const std::vector<engine::Vector2i>& stands);
    // The height map of a strip of frames side by side; every frame gets frame 0's heights.
    [[nodiscard]] static engine::Image derive_strip(const engine::Image& art, int frame_count,
                                                    const std::vector<engine::Vector2i>& stands);
};

}  // namespace game
