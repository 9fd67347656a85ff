#pragma once
// The loot bubbles a floating ground item is drawn in: for each of the seven
// rarities a back (a tinted glassy disc, behind the icon) and a front (the rim and
// a glint that circles it, over the icon), each a strip of 16 square frames.

#include <map>
#include <string>

#include "engine/render/Image.h"

namespace ui_art {

inline constexpr const char* LOOT_BUBBLE_FOLDER = "assets/loot_bubbles";
inline constexpr int LOOT_BUBBLE_FRAMES = 16;
inline constexpr int LOOT_BUBBLE_FRAME = 24;  // px, square; even so the centre lies on a pixel corner

// Relative path to picture: rarity + "_back.png" and "_front.png" for the seven rarities.
[[nodiscard]] std::map<std::string, engine::Image> make_loot_bubble_art();
// The bubble's diameter in px for a rarity (14 for poor .. 22 for mythic).
[[nodiscard]] int loot_bubble_diameter(const std::string& rarity);

}  // namespace ui_art
