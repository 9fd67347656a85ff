#pragma once
// The looks the world's first frames draw (programs, and the kinds of texture, filter and
// light each meets), for the renderer to warm up while the menus show: a new player's first
// frame in the world then builds none of them.

#include <vector>

#include "engine/render/ShaderWarmUp.h"

namespace game {

[[nodiscard]] std::vector<engine::WarmUpLook> world_warm_up_looks();

}  // namespace game
