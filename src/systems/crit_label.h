#pragma once
// The starburst behind a critical hit's number: a spiky star in the main colour
// on a black outline 15 % larger, with an optional centred text. Its shape is
// drawn at random (radii, spike count, jitter) when it enters the scene.

#include <random>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/ui/Control.h"

namespace game {

class CritLabel : public engine::Control {
public:
    static constexpr int Z = 19;

    explicit CritLabel(std::string text = "", engine::Color main_color = {1, 0, 0, 1}, std::uint32_t seed = 0);

    [[nodiscard]] const std::vector<engine::Vector2>& points() const { return _points; }
    [[nodiscard]] int spikes() const { return _spikes; }

    void _ready() override;

protected:
    void _draw() override;

private:
    std::string _text;
    engine::Color _main;
    std::mt19937 _random;
    std::vector<engine::Vector2> _points;  // closed: the first point again at the end
    int _spikes = 0;
};

}  // namespace game
