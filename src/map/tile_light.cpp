#include "src/map/tile_light.h"

#include <algorithm>

namespace game {

std::shared_ptr<engine::Material> TileLight::emitter_material() {
    // Pictures of light sources keep their own colours at night.
    static const std::shared_ptr<engine::Material> material = [] {
        auto unshaded = std::make_shared<engine::Material>();
        unshaded->set_light_mode(engine::LightMode::UNSHADED);
        return unshaded;
    }();
    return material;
}

void TileLight::set_floor(int floor_z) { _floor = floor_z; }

void TileLight::configure(const engine::Color& color, double energy, double scale, bool flicker) {
    _color = color;
    _energy = std::max(0.0, energy);
    _scale = scale;
    _flicker = flicker;
}

}  // namespace game
