#pragma once
// themes/name_label_theme: how overhead names, titles, guild plates and bubbles
// are lettered — the bold interface face, a light fill and a dark outline that
// keeps them readable over any ground. One theme shared by every display.

#include <string_view>

#include "engine/ui/Theme.h"

namespace game {

class NameLabelTheme {
public:
    static constexpr std::string_view PATH = "themes/name_label_theme";
    static constexpr int FONT_SIZE = 11;
    static constexpr int OUTLINE_SIZE = 3;
    [[nodiscard]] static engine::ThemeRef get();
};

}  // namespace game
