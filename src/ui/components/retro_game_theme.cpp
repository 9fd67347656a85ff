#include "src/ui/components/retro_game_theme.h"

#include "engine/ui/StyleBoxEmpty.h"

namespace game {

engine::ThemeRef RetroGameTheme::get() {
    static const engine::ThemeRef theme = [] {
        auto t = std::make_shared<engine::Theme>();
        t->set_color("font_color", "Label", {0.88f, 0.87f, 0.82f, 1.0f});
        t->set_color("font_shadow_color", "Label", {0.0f, 0.0f, 0.0f, 0.55f});
        t->set_constant("shadow_offset_x", "Label", 1);
        t->set_constant("shadow_offset_y", "Label", 1);
        t->set_stylebox("normal", "Label", std::make_shared<engine::StyleBoxEmpty>());
        t->set_font_size("font_size", "Label", 11);
        return t;
    }();
    return theme;
}

}  // namespace game
