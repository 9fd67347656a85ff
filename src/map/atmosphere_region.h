#pragma once
// One overlay rectangle of the map atmosphere: a quad over its cells whose shader
// reads the cell coverage through texture coordinates 0..1. It never takes the mouse.

#include <string>

#include "engine/ui/Control.h"

namespace game {

class AtmosphereRegion : public engine::Control {
public:
    explicit AtmosphereRegion(std::string name);

protected:
    void _draw() override;
};

}  // namespace game
