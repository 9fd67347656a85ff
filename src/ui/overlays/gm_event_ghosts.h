#pragma once
// A stand-in for the game-master tools' event ghosts until they land: an empty node
// in World/Entities, made by the game scene's root.

#include "engine/render/Node2D.h"

namespace game {

class GMEventGhosts : public engine::Node2D {
public:
    static constexpr std::string_view SCENE = "scenes/ui/GMEventGhosts";

    GMEventGhosts() : engine::Node2D("GMEventGhosts") {}
};

}  // namespace game
