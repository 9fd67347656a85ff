#pragma once
// One looping layer of the asleep picture: an animated strip that fades in from
// nothing over its own first moments (the fade is the layer's and ends with it).

#include <string>

#include "engine/render/AnimatedSprite2D.h"

namespace game {

class AsleepLayer : public engine::AnimatedSprite2D {
public:
    AsleepLayer(std::string name, double fade_in_s);

    [[nodiscard]] double opacity() const { return get_modulate().a; }
    void _process(double delta) override;

private:
    double _fade_in_s;
    double _age = 0.0;
};

}  // namespace game
