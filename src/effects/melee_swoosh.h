#pragma once
// The blade trail of a swing: a path of points revealed from its start up to a
// fraction, drawn as three stacked indexed-triangle ribbons (a dark outline, the
// tinted body, a pale core) that taper to nothing at both ends. Three draw calls
// however long the path is.

#include <span>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"

namespace engine {
class CanvasItem;
}

namespace game {

class MeleeSwoosh {
public:
    using Points = std::vector<engine::Vector2>;
    static constexpr engine::Color INK{0x0c / 255.0f, 0x17 / 255.0f, 0x21 / 255.0f, 1.0f};
    static constexpr engine::Color CORE{0xff / 255.0f, 0xf8 / 255.0f, 0xdf / 255.0f, 1.0f};
    // Below these nothing is drawn.
    static constexpr double MIN_REVEAL = 0.015;
    static constexpr double MIN_ALPHA = 0.005;
    static constexpr float OUTLINE_EXTRA_WIDTH = 3.0f;
    static constexpr float CORE_WIDTH_SHARE = 0.26f;

    static void draw(engine::CanvasItem& canvas, std::span<const engine::Vector2> path, double reveal, double alpha,
                     float width, const engine::Color& tint);
    // The revealed start of the path in whole pixels, without repeated points.
    [[nodiscard]] static Points visible_path(std::span<const engine::Vector2> path, double reveal);
    // Two vertices per point, pushed to either side by the tapered half width.
    [[nodiscard]] static Points ribbon(std::span<const engine::Vector2> points, float width);
    [[nodiscard]] static std::vector<int> strip_indices(int vertex_count);
    static void _append_distinct(Points& points, engine::Vector2 point);
    static void _fill(engine::CanvasItem& canvas, std::span<const engine::Vector2> vertices, const engine::Color& color);
};

}  // namespace game
