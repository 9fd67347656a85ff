/*
 * Ramps the strip's alpha linearly from zero to full while the base class advances its frames,
 * then leaves the modulate alone.
 */
#include "src/effects/asleep_layer.h"

#include <algorithm>

namespace game {

AsleepLayer::AsleepLayer(std::string name, double fade_in_s)
    : engine::AnimatedSprite2D(std::move(name)), _fade_in_s(fade_in_s) {
    engine::Color start = get_modulate();
    start.a = 0.0f;
    set_modulate(start);
    set_process(true);
}

void AsleepLayer::_process(double delta) {
    engine::AnimatedSprite2D::_process(delta);
    if (_age >= _fade_in_s) return;
    // Capping the age lands the last step exactly on alpha 1; a negative delta adds nothing.
    _age = std::min(_age + std::max(delta, 0.0), _fade_in_s);
    engine::Color now = get_modulate();
    now.a = _fade_in_s > 0.0 ? static_cast<float>(_age / _fade_in_s) : 1.0f;
    set_modulate(now);
}

}  // namespace game
