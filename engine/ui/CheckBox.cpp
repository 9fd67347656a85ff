/*
 * Adds a state mark to the left of a toggle button's text by filling in Button's two indicator
 * hooks. _mark picks the icon, _indicator_width reserves its room in both measuring and drawing,
 * and _draw_indicator paints it.
 */
#include "engine/ui/CheckBox.h"

#include <cmath>

namespace engine {

CheckBox::CheckBox(std::string name, std::string text) : Button(std::move(name), std::move(text)) {
    set_toggle_mode(true);
    set_text_alignment(HorizontalAlignment::LEFT);
}

TextureRef CheckBox::_mark() const {
    // A group member gets the radio look only if the theme has "radio_checked"; otherwise it uses
    // the plain check marks.
    const bool radio = get_button_group() != nullptr && has_theme_icon("radio_checked");
    if (radio) return get_theme_icon(is_pressed() ? "radio_checked" : "radio_unchecked");
    return get_theme_icon(is_pressed() ? "checked" : "unchecked");
}

float CheckBox::_indicator_width() const {
    const TextureRef mark = _mark();
    if (!mark) return 0.0f;
    // The separation is there to part the mark from the text, so a box without text reserves the
    // mark's width alone.
    return mark->get_size().x + (get_text().empty() ? 0.0f : static_cast<float>(get_theme_constant("h_separation")));
}

void CheckBox::_draw_indicator(const Rect2& content) {
    const TextureRef mark = _mark();
    if (!mark) return;
    const Vector2 s = mark->get_size();
    // A skin may tint the mark by state; without one it is drawn as the art has it.
    const char* state_color = is_pressed() ? "checked_icon_color" : "unchecked_icon_color";
    Color tint = has_theme_color(state_color) ? get_theme_color(state_color) : Color{1, 1, 1, 1};
    // Disabling halves the alpha of whatever tint was chosen, so a skin's own transparency is kept
    // in proportion.
    if (is_disabled()) tint.a *= 0.5f;
    draw_texture_rect(mark, {content.position.x, std::floor(content.position.y + (content.size.y - s.y) * 0.5f), s.x, s.y},
                      false, tint);
}

}  // namespace engine
