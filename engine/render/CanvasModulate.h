#pragma once
// Tints the whole canvas it is on (its layer, in its view) by a colour.

#include "engine/render/Node2D.h"

namespace engine {

class CanvasModulate : public Node2D {
public:
    explicit CanvasModulate(std::string name = "") : Node2D(std::move(name)) {}
    void set_color(const Color& color) { _color = color; }
    [[nodiscard]] const Color& get_color() const { return _color; }

private:
    Color _color{1, 1, 1, 1};
};

}  // namespace engine
