#pragma once
// The cell grid of the draw-order comparison scene: a 1-pixel line on every cell edge of
// its extent, every tenth line stronger.

#include "engine/core/Rect2i.h"
#include "engine/render/Node2D.h"

namespace game::render_compare {

class GridOverlay : public engine::Node2D {
public:
    static constexpr float STRONG_ALPHA = 0.22f;
    static constexpr float FAINT_ALPHA = 0.1f;

    explicit GridOverlay(std::string name = "Grid") : engine::Node2D(std::move(name)) {}

    // Cells covered: position to position + size - 1 on both axes.
    void set_extent(const engine::Rect2i& extent);
    [[nodiscard]] const engine::Rect2i& extent() const { return _extent; }
    [[nodiscard]] static float line_alpha(int cell) { return cell % 10 == 0 ? STRONG_ALPHA : FAINT_ALPHA; }

    void _draw() override;

private:
    engine::Rect2i _extent;
};

}  // namespace game::render_compare
