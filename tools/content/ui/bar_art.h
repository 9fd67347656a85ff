#pragma once
// The pictures of the overhead displays (assets/images/bars/): the HP frames and
// fills of each frame style, the ghost and shield fills, the mana and action
// rows, and the badges of players, NPCs, monsters and bosses. Pixel art drawn
// at the size it is shown, so nearest-neighbour scaling keeps it crisp.

#include <map>
#include <string>

#include "engine/render/Image.h"

namespace ui_art {

inline constexpr const char* BAR_FOLDER = "assets/images/bars";
inline constexpr int BAR_WIDTH = 40;
inline constexpr int HP_HEIGHT = 6;
inline constexpr int ROW_HEIGHT = 3;
inline constexpr int BADGE_SIZE = 8;

// Relative path to picture: the 23 pictures of the folder.
[[nodiscard]] std::map<std::string, engine::Image> make_bar_art();

}  // namespace ui_art
