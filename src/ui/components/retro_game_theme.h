#pragma once
// The interface theme of item panels and their text: warm text on the dark
// tooltip frame. Fonts come from the interface's project or default theme.

#include "engine/ui/Theme.h"

namespace game {

class RetroGameTheme {
public:
    // One shared theme for the whole client.
    [[nodiscard]] static engine::ThemeRef get();
};

}  // namespace game
