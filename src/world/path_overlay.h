#pragma once
// The own character's planned path drawn on the map: a filled square of the
// highlight colour per cell with a 2 px green outline. A child of the character
// that does not follow it: it keeps itself at the world origin and draws in
// world coordinates, at the fixed draw order 5.

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2i.h"
#include "engine/render/Node2D.h"

namespace game {

class PathOverlay : public engine::Node2D {
public:
    static constexpr int TILE_SIZE = 32;
    static constexpr int DRAW_ORDER = 5;
    static constexpr float OUTLINE_WIDTH = 2.0f;
    static constexpr engine::Color HIGHLIGHT_COLOR{0.0f, 1.0f, 0.0f, 0.4f};
    static constexpr engine::Color OUTLINE_COLOR{0.0f, 1.0f, 0.0f, 0.8f};
    // A path is at most 64 steps; more cells than this are not drawn.
    static constexpr std::size_t MAX_POINTS = 256;

    PathOverlay();

    void update_path(const std::vector<engine::Vector2i>& path);
    // The cell pairs of a list in order; other entries are skipped.
    void update_path(const engine::Value& path);
    [[nodiscard]] const std::vector<engine::Vector2i>& path_points() const { return _points; }

    void _process(double delta) override;
    void _draw() override;

private:
    std::vector<engine::Vector2i> _points;
};

}  // namespace game
