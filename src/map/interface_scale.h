#pragma once
// Makes the interface scale setting magnify the game's interface: the canvas
// layer of the HUD and its overlays (and every layer inside it, the pause
// menu's among them) takes the window's content scale, so the interface is
// laid out on a canvas that many times smaller and drawn that many times
// larger. The world and its overlay of name plates are left at their size.
// Without a window (headless runs) it follows the stored setting.

#include "engine/core/ObjectRef.h"
#include "engine/core/Node.h"

namespace engine {
class CanvasLayer;
}

namespace game {

class InterfaceScale : public engine::Node {
public:
    explicit InterfaceScale(engine::CanvasLayer* layer);

    void apply(double scale);
    [[nodiscard]] double current() const { return _scale; }

    void _ready() override;

private:
    engine::ObjectRef<engine::CanvasLayer> _layer;
    double _scale = 1.0;
};

}  // namespace game
