#pragma once
// A stand-in for looking at the map objects at night before the night lighting
// exists: darkens the canvas and follows every node of the tile-light group with
// a drawn light. Used by the map test scene and the object benchmark.

#include "engine/render/Node2D.h"
#include "engine/render/Texture2D.h"

namespace game {

class StandInNight : public engine::Node2D {
public:
    StandInNight();
    void _process(double delta) override;

private:
    engine::TextureRef _radial;
};

}  // namespace game
