#pragma once
// The anchor overlay of the draw-order comparison scene: the picture rectangles and key
// cells of the selected kind, and, while the anchor lines are on, every object's key
// cell and rectangle and the character's cell. It reads the scene it is given and draws
// nothing without one.

#include "engine/render/Node2D.h"

namespace game::render_compare {

class RenderCompare;

class SortLineOverlay : public engine::Node2D {
public:
    explicit SortLineOverlay(std::string name = "AnchorCells") : engine::Node2D(std::move(name)) {}

    const RenderCompare* scene = nullptr;

    void _draw() override;
};

}  // namespace game::render_compare
