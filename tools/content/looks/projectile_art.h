#pragma once
// Missile sheets: 3 x 3 cells of 32 px, each cell showing the missile pointing
// the way that cell lies from the centre one (the centre cell stays empty), so a
// flight picks its picture by direction alone.

#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace looks {

inline constexpr int PROJECTILE_CELL = 32;
inline constexpr const char* PROJECTILES[] = {"arrow", "bolt", "fire_bolt"};

[[nodiscard]] engine::Image projectile_sheet(const std::string& id);

}  // namespace looks
