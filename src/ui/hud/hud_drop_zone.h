#pragma once
// The HUD's background as a drop target (Control/DropZone, behind every window): what
// is let go here lands on the world. A hotbar slot dragged off the bar is cleared; an
// item from a window is dropped on the world cell under the pointer (`drop_item`),
// after the quantity chooser for a stack. Only the request is sent: the floor, the
// range and whether the cell can be reached are the server's to judge.

#include "engine/core/Vector2i.h"
#include "engine/ui/DropZone.h"

namespace game {

class HudHotbar;

class HudDropZone : public engine::DropZone {
public:
    static constexpr float TILE_SIZE = 32.0f;

    explicit HudDropZone(HudHotbar& hotbar) : DropZone("DropZone"), _hotbar(hotbar) {}

    [[nodiscard]] bool _can_drop_data(engine::Vector2 at, const engine::Value& data) override;
    void _drop_data(engine::Vector2 at, const engine::Value& data) override;

    // The world cell under a point of the window, as the local character's view sees it
    // (without one, through the view's canvas transform), floored so negative positions
    // fall into the right cell.
    [[nodiscard]] engine::Vector2i world_cell_at(engine::Vector2 screen) const;

private:
    HudHotbar& _hotbar;
};

}  // namespace game
