#pragma once
// The engine's own look for every control: warm text on dark, translucent
// brown panels with bronze borders, crisp one-pixel edges and small pixel-art
// icons (check marks, arrows, switches), built in code so no file is needed.
// A game sets its own project theme over it; whatever that lacks comes from here.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/render/Font.h"
#include "engine/ui/Theme.h"

namespace engine {

namespace default_theme {
inline constexpr Color TEXT{0.91f, 0.86f, 0.74f, 1.0f};
inline constexpr Color TEXT_BRIGHT{1.0f, 0.95f, 0.8f, 1.0f};
inline constexpr Color TEXT_MUTED{0.62f, 0.6f, 0.55f, 1.0f};
inline constexpr Color TEXT_DISABLED{0.45f, 0.43f, 0.4f, 1.0f};
inline constexpr Color PANEL{0.1f, 0.078f, 0.056f, 0.94f};
inline constexpr Color BORDER{0.36f, 0.24f, 0.12f, 1.0f};
inline constexpr Color BRONZE{0.55f, 0.36f, 0.18f, 1.0f};
inline constexpr Color BRONZE_LIGHT{0.72f, 0.5f, 0.28f, 1.0f};
inline constexpr Color WELL{0.04f, 0.032f, 0.024f, 0.9f};
inline constexpr int FONT_SIZE = 14;
}  // namespace default_theme

// `font` may be null (controls then measure nothing until a font is set).
[[nodiscard]] std::shared_ptr<Theme> make_default_theme(std::shared_ptr<Font> font,
                                                        int font_size = default_theme::FONT_SIZE);

// A texture from rows of characters: '.' transparent, other characters take
// the colour `palette` gives them ('#' first, then '+', 'o', 'x').
[[nodiscard]] TextureRef make_pixel_icon(const std::vector<std::string_view>& rows, const std::vector<Color>& palette);

}  // namespace engine
