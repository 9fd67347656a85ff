/*
 * Draws a Range's value as a filled box over a background box, with an optional percentage on top.
 * The value, its limits and the redraw on change come from Range; the code here only turns
 * get_as_ratio into a rectangle and a text.
 */
#include "engine/ui/ProgressBar.h"

#include <algorithm>
#include <cmath>

#include "engine/text/StyledText.h"
#include "engine/ui/TextUtil.h"

namespace engine {

ProgressBar::ProgressBar(std::string name) : Range(std::move(name)) {
    // Without a step the value is not snapped, so the bar can show fractions of a unit.
    set_step(0.0);
    set_mouse_filter(MouseFilter::PASS);
}

// Takes the larger of the two boxes on each axis, and the text's height when the percentage is
// shown.
Vector2 ProgressBar::_get_minimum_size() const {
    const Vector2 bg = get_theme_stylebox("background")->get_minimum_size();
    const Vector2 fill = get_theme_stylebox("fill")->get_minimum_size();
    Vector2 m{std::max(bg.x, fill.x), std::max(bg.y, fill.y)};
    if (_show_percentage)
        if (auto font = get_theme_font("font")) m.y = std::max(m.y, std::ceil(font->get_height(get_theme_font_size("font_size"))));
    return m;
}

// The filled length is rounded to whole units, and the modes that fill from the far end subtract
// that rounded length, so the fill stays flush with its edge. A width of 201 at ratio 0.25 gives
// 50, starting at 151 for END_TO_BEGIN.
Rect2 ProgressBar::get_fill_rect() const {
    const Vector2 size = get_size();
    const float r = static_cast<float>(get_as_ratio());
    switch (_fill_mode) {
        case FillMode::BEGIN_TO_END: return {0, 0, std::round(size.x * r), size.y};
        case FillMode::END_TO_BEGIN: {
            const float w = std::round(size.x * r);
            return {size.x - w, 0, w, size.y};
        }
        case FillMode::TOP_TO_BOTTOM: return {0, 0, size.x, std::round(size.y * r)};
        case FillMode::BOTTOM_TO_TOP: {
            const float h = std::round(size.y * r);
            return {0, size.y - h, size.x, h};
        }
    }
    return {};
}

void ProgressBar::_draw() {
    const Rect2 rect{Vector2{}, get_size()};
    get_theme_stylebox("background")->draw(*this, rect);
    const Rect2 fill = get_fill_rect();
    // At zero, or when a small ratio rounds to no length, the fill box is left out altogether.
    if (fill.has_area()) get_theme_stylebox("fill")->draw(*this, fill);
    if (!_show_percentage) return;
    auto font = get_theme_font("font");
    if (!font) return;
    const int size = get_theme_font_size("font_size");
    // Rounded to the nearest whole number, so a ratio of 0.996 already reads 100%.
    const std::string text = std::to_string(static_cast<int>(std::lround(get_as_ratio() * 100.0))) + "%";
    const float w = ui_text::width_of(font.get(), text, size);
    const float h = std::ceil(font->get_height(size));
    TextStyle look;
    look.color = get_theme_color("font_color");
    look.outline_size = get_theme_constant("outline_size");
    look.outline_color = get_theme_color("font_outline_color");
    look.shadow_color = {0, 0, 0, 0.7f};
    TextRun run;
    run.text = text;
    run.font_size = size;
    draw_styled_text(*this, font,
                     {std::floor((rect.size.x - w) * 0.5f), std::floor((rect.size.y - h) * 0.5f) + std::round(font->get_ascent(size))},
                     std::move(run), look);
}

}  // namespace engine
