#pragma once
// The context menu's pictures: eight white icons (tinted when drawn) and the
// close button's cross, drawn from round strokes with 4 x 4 supersampling so
// their edges stay smooth at the sizes the ring shows them. Deterministic.

#include <map>
#include <string>

#include "engine/render/Image.h"

namespace ui_art {

inline constexpr int RADIAL_ICON_SIZE = 32;
inline constexpr int RADIAL_CLOSE_SIZE = 24;
inline constexpr const char* RADIAL_ICON_NAMES[] = {"eye", "hand", "sword", "shirt",
                                                    "boots", "pin", "tree", "arrow_down"};

// Relative path (from the project root) to picture.
[[nodiscard]] std::map<std::string, engine::Image> make_radial_art();

}  // namespace ui_art
