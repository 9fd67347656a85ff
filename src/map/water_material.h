#pragma once
// A material the water effects installed on a tile or a map-object picture: the
// effect it was made for and the material the tile had before, which comes back
// when the tile stops asking for the effect.

#include <memory>

#include "engine/render/ShaderMaterial.h"

namespace game {

class WaterMaterial : public engine::ShaderMaterial {
public:
    WaterMaterial(std::shared_ptr<const engine::Shader> shader, int effect,
                  std::shared_ptr<engine::Material> original = nullptr)
        : engine::ShaderMaterial(std::move(shader)), water_effect(effect),
          water_original_material(std::move(original)) {}

    int water_effect = 0;  // 1 water, 4 magma; 2, 3 or 5 on a waterfall picture
    std::shared_ptr<engine::Material> water_original_material;
};

}  // namespace game
