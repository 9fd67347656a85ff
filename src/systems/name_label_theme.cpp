#include "src/systems/name_label_theme.h"

#include "src/core/ui_fonts.h"

namespace game {

engine::ThemeRef NameLabelTheme::get() {
    static engine::ThemeRef theme;
    static std::shared_ptr<engine::Font> font;
    // Tests move the data root; a theme of another root's face is made again.
    std::shared_ptr<engine::Font> bold = UiFonts::get(UiFonts::BOLD);
    if (theme && bold == font) return theme;
    font = bold;
    auto made = std::make_shared<engine::Theme>();
    made->set_font("font", "Label", bold);
    made->set_font_size("font_size", "Label", FONT_SIZE);
    made->set_color("font_color", "Label", {0.95f, 0.95f, 0.95f, 1});
    made->set_color("font_outline_color", "Label", {0, 0, 0, 1});
    made->set_constant("outline_size", "Label", OUTLINE_SIZE);
    theme = made;
    return theme;
}

}  // namespace game
