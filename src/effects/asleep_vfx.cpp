#include "src/effects/asleep_vfx.h"

#include <cmath>

#include "engine/render/Node2D.h"

namespace game {

namespace {

// Three small strokes of a "z" rising and fading in a loop of 1.5 s.
class AsleepMark : public engine::Node2D {
public:
    AsleepMark() : engine::Node2D(std::string(AsleepVFX::NODE_NAME)) { set_process(true); }

    void _process(double delta) override {
        _time = std::fmod(_time + delta, 1.5);
        queue_redraw();
    }

    void _draw() override {
        const float t = static_cast<float>(_time / 1.5);
        const engine::Color color{1.0f, 1.0f, 1.0f, 1.0f - t};
        const engine::Vector2 at{6.0f + 4.0f * t, -28.0f - 10.0f * t};
        const float s = 3.0f;
        draw_line(at, at + engine::Vector2{s, 0.0f}, color, 1.0f);
        draw_line(at + engine::Vector2{s, 0.0f}, at + engine::Vector2{0.0f, s}, color, 1.0f);
        draw_line(at + engine::Vector2{0.0f, s}, at + engine::Vector2{s, s}, color, 1.0f);
    }

private:
    double _time = 0.0;
};

}  // namespace

void AsleepVFX::attach(engine::Node2D& entity, engine::CanvasItem* /*body*/) {
    if (is_attached(entity)) return;
    entity.add_child(std::make_unique<AsleepMark>());
}

void AsleepVFX::detach(engine::Node2D& entity) {
    if (engine::Node* mark = entity.find_child(NODE_NAME, false)) mark->queue_free();
}

bool AsleepVFX::is_attached(const engine::Node2D& entity) {
    const engine::Node* mark = entity.find_child(NODE_NAME, false);
    return mark && !mark->is_queued_for_deletion();
}

}  // namespace game
