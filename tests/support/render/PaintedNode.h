#pragma once
// A node whose drawing is a test's own function, for render tests that paint a few commands.

#include <functional>
#include <string>
#include <utility>

#include "engine/render/Node2D.h"

namespace engine::testkit {

class PaintedNode : public Node2D {
public:
    std::function<void(CanvasItem&)> paint;
    explicit PaintedNode(std::function<void(CanvasItem&)> p) : PaintedNode("Drawer", std::move(p)) {}
    PaintedNode(std::string name, std::function<void(CanvasItem&)> p) : Node2D(std::move(name)), paint(std::move(p)) {}
    void _draw() override { paint(*this); }
};

}  // namespace engine::testkit
