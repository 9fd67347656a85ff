#include "src/ui/components/retro_game_theme.h"

#include "engine/ui/StyleBoxEmpty.h"
#include "src/core/ui_fonts.h"

namespace game {

engine::ThemeRef RetroGameTheme::get() {
    static const engine::ThemeRef theme = [] {
        auto t = std::make_shared<engine::Theme>();
        t->set_default_font_size(DEFAULT_FONT_SIZE);
        t->set_color("font_color", "Label", {0.88f, 0.87f, 0.82f, 1.0f});
        t->set_color("font_shadow_color", "Label", {0.0f, 0.0f, 0.0f, 0.55f});
        t->set_constant("shadow_offset_x", "Label", 1);
        t->set_constant("shadow_offset_y", "Label", 1);
        t->set_stylebox("normal", "Label", std::make_shared<engine::StyleBoxEmpty>());
        t->set_font_size("font_size", "Label", 11);
        return t;
    }();
    // The face is read on first use with packaged data at hand (and again while it is missing).
    if (!theme->get_default_font()) theme->set_default_font(UiFonts::get(UiFonts::REGULAR));
    return theme;
}

}  // namespace game
