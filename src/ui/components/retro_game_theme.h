#pragma once
// The dialog theme (packaged as "themes/retro_game_theme"): the game's
// interface face and warm text on the dark frames, for item panels and
// skinned dialogs. Fonts are the packaged interface faces.

#include <string_view>

#include "engine/ui/Theme.h"

namespace game {

class RetroGameTheme {
public:
    static constexpr std::string_view PATH = "themes/retro_game_theme";
    static constexpr int DEFAULT_FONT_SIZE = 12;

    // One shared theme for the whole client.
    [[nodiscard]] static engine::ThemeRef get();
};

}  // namespace game
