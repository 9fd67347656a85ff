#pragma once
// Text helpers of the controls: measuring through the font seam, caret
// positions, upper case for the scripts the game ships, and UTF-8 stepping.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Font.h"

namespace engine::ui_text {

[[nodiscard]] float width_of(Font* font, std::string_view text, int size);
[[nodiscard]] float line_height(Font* font, int size);
// x of the caret before each character boundary: one entry per byte offset in
// `boundaries` (ascending), measured on one line.
[[nodiscard]] std::vector<float> caret_positions(Font* font, std::string_view text, int size,
                                                 const std::vector<std::size_t>& boundaries);
// Byte offsets where characters start, plus the end.
[[nodiscard]] std::vector<std::size_t> char_boundaries(std::string_view text);
[[nodiscard]] std::size_t char_count(std::string_view text);
// Upper case of Latin (with the Polish and other European letters), Greek and Cyrillic.
[[nodiscard]] std::string to_upper(std::string_view text);
// Drops control characters (keeps tabs out too), for single-line fields.
[[nodiscard]] std::string strip_controls(std::string_view text, bool keep_newlines);

}  // namespace engine::ui_text
