#pragma once
// Pixel questions the water effects ask of a tile source's picture: the mean colour
// of its darker opaque pixels, and how close each pixel of a tile lies to the tile's
// nearest transparent pixel.

#include <functional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect2i.h"
#include "engine/render/Image.h"

namespace game {

// How a source's tiles lie on its picture.
struct WaterGrid {
    engine::Vector2i margins;
    engine::Vector2i separation;
    engine::Vector2i tile{32, 32};
    engine::Rect2i block;  // the source's rectangle on its picture
};

class WaterPalette {
public:
    static constexpr engine::Color DEFAULT_COLOR{0.17f, 0.37f, 0.45f, 1.0f};
    static constexpr int SHORE_CAP = 6;

    // Mean colour (opaque) of every fourth pixel on both axes whose alpha is above 0.95
    // and luminance below 0.58; DEFAULT_COLOR when none. `counts` (grid cell → bool), when
    // given, keeps only the pixels of the cells it accepts.
    [[nodiscard]] static engine::Color palette(const engine::Image& picture, const WaterGrid& grid,
                                               const std::function<bool(engine::Vector2i)>& counts = {});
    // Writes the closeness (255 × (1 − distance / 6), distance in four-neighbour steps
    // inside `region` to its nearest pixel of alpha below 0.1) into the L8 `mask`,
    // at the region's place minus `block_origin`.
    static void shore_mask(const engine::Image& picture, const engine::Rect2i& region, engine::Vector2i block_origin,
                           engine::Image& mask);
    // deep, shallow and foam colours from a palette.
    [[nodiscard]] static engine::Color deep(const engine::Color& p);
    [[nodiscard]] static engine::Color shallow(const engine::Color& p);
    [[nodiscard]] static engine::Color foam();
};

}  // namespace game
