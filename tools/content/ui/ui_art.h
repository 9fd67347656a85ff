#pragma once
// The interface art: the window frame's nine-slice and grain tile, the pixel
// buttons in their four states, and the experience and resource bar strips in
// the column layouts the bars cut them by (caps at the ends, a repeatable
// tile across the middle). Deterministic: the same build, the same pixels.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace ui_art {

inline constexpr int FRAME_SIZE = 32;    // the nine-slice picture, 10 px border
inline constexpr int GRAIN_SIZE = 64;    // the grain tile
inline constexpr int BUTTON_PIXELS = 20;
inline constexpr int ICON_SIZE = 12;     // the window frame's maximize and restore icons
inline constexpr int STRIP_WIDTH = 176;
inline constexpr int EXPERIENCE_HEIGHT = 8;
inline constexpr int RESOURCE_HEIGHT = 20;
inline constexpr int AVATAR_SIZE = 64;    // the party row's avatar ground and frame
inline constexpr int SLOT_SIZE = 48;     // the item slot's ground, stretched to each slot
inline constexpr const char* SLOT_FOLDER = "assets/images/sloty";
inline constexpr const char* BUTTON_ARTS[] = {"close", "blank", "zoom_in", "zoom_out", "world_map", "recenter", "floor_up", "floor_down"};
inline constexpr const char* BUTTON_STATES[] = {"normal", "hover", "pressed", "disabled"};

// Relative path (from the project root) to picture, before encoding.
[[nodiscard]] std::map<std::string, engine::Image> make_ui_art();
[[nodiscard]] std::map<std::string, std::vector<std::uint8_t>> generate_ui_art();
// Every folder the generator owns; stale files in them are removed when writing.
[[nodiscard]] std::vector<std::string> ui_art_folders();

}  // namespace ui_art
