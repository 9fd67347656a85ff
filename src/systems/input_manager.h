#pragma once
// The own character's movement input, a child of the local character named
// "InputManager". For now only its switch: the staged world entry keeps it off
// until the server has seen the client ready. Reading the held keys comes later.

#include <string_view>

#include "engine/core/Node.h"

namespace game {

class InputManager : public engine::Node {
public:
    static constexpr std::string_view NODE_NAME = "InputManager";

    InputManager() : engine::Node(std::string(NODE_NAME)) {}

    bool enabled = true;
};

}  // namespace game
