#pragma once
// The HUD's background as a drop target (Control/DropZone, behind every window):
// a hotbar slot dragged off the bar and let go here is cleared. Other payloads
// (items dropped on the world) join with the inventory.

#include "engine/ui/DropZone.h"

namespace game {

class HudHotbar;

class HudDropZone : public engine::DropZone {
public:
    explicit HudDropZone(HudHotbar& hotbar) : DropZone("DropZone"), _hotbar(hotbar) {}

    [[nodiscard]] bool _can_drop_data(engine::Vector2 at, const engine::Value& data) override;
    void _drop_data(engine::Vector2 at, const engine::Value& data) override;

private:
    HudHotbar& _hotbar;
};

}  // namespace game
