#include "src/effects/asleep_vfx.h"

#include <cmath>
#include <memory>

namespace game {

AsleepVFX::AsleepVFX() : engine::Node2D(std::string(NODE_NAME)) { set_process(true); }

void AsleepVFX::attach(engine::Node2D& entity, engine::CanvasItem* /*body*/) {
    if (is_attached(entity)) return;
    entity.add_child(std::make_unique<AsleepVFX>());
}

void AsleepVFX::detach(engine::Node2D& entity) {
    for (const auto& child : entity.children())
        if (dynamic_cast<AsleepVFX*>(child.get())) child->queue_free();
}

bool AsleepVFX::is_attached(const engine::Node2D& entity) {
    // One detached in this frame may still be among the children until the frame ends.
    for (const auto& child : entity.children())
        if (dynamic_cast<const AsleepVFX*>(child.get()) && !child->is_queued_for_deletion()) return true;
    return false;
}

void AsleepVFX::_process(double delta) {
    _time = std::fmod(_time + delta, LOOP_S);
    queue_redraw();
}

void AsleepVFX::_draw() {
    const float t = static_cast<float>(_time / LOOP_S);
    const engine::Color color{1.0f, 1.0f, 1.0f, 1.0f - t};
    const engine::Vector2 at{6.0f + 4.0f * t, -28.0f - 10.0f * t};
    const float s = 3.0f;
    draw_line(at, at + engine::Vector2{s, 0.0f}, color, 1.0f);
    draw_line(at + engine::Vector2{s, 0.0f}, at + engine::Vector2{0.0f, s}, color, 1.0f);
    draw_line(at + engine::Vector2{0.0f, s}, at + engine::Vector2{s, s}, color, 1.0f);
}

}  // namespace game
