/*
 * Measures and paints a button's box, icon and text from theme items chosen by the draw state of
 * BaseButton. _get_minimum_size and _draw must agree on how the icon is limited, on the separation
 * and on the indicator space, or content will not fit the size reported. _draw works from back to
 * front: style box, focus box, indicator, icon, text, with the indicator and a side-aligned icon
 * each narrowing the room left for the text. Setters that can change the measured size call
 * update_minimum_size as well as queue_redraw.
 */
#include "engine/ui/Button.h"

#include <algorithm>
#include <cmath>

#include "engine/text/StyledText.h"
#include "engine/ui/TextUtil.h"

namespace engine {

Button::Button(std::string name, std::string text) : BaseButton(std::move(name)), _text(std::move(text)) {}

void Button::set_text(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    update_minimum_size();
    queue_redraw();
}
void Button::set_button_icon(TextureRef icon) {
    _icon = std::move(icon);
    update_minimum_size();
    queue_redraw();
}
void Button::set_flat(bool flat) {
    _flat = flat;
    queue_redraw();
}
void Button::set_text_alignment(HorizontalAlignment a) {
    _align = a;
    queue_redraw();
}
void Button::set_icon_alignment(HorizontalAlignment a) {
    _icon_align = a;
    update_minimum_size();
    queue_redraw();
}
void Button::set_expand_icon(bool expand) {
    _expand_icon = expand;
    update_minimum_size();
    queue_redraw();
}
void Button::set_clip_text(bool clip) {
    _clip_text = clip;
    update_minimum_size();
    queue_redraw();
}

const char* Button::get_state_name() const {
    switch (get_draw_mode()) {
        case DrawMode::NORMAL: return "normal";
        case DrawMode::HOVER: return "hover";
        case DrawMode::PRESSED: return "pressed";
        case DrawMode::HOVER_PRESSED: return "hover_pressed";
        case DrawMode::DISABLED: return "disabled";
    }
    return "normal";
}

// A theme without a "hover_pressed" box gets its "pressed" box, so a toggled button does not lose
// its look under the pointer.
StyleBoxRef Button::_state_style() const {
    const char* state = get_state_name();
    if (std::string_view(state) == "hover_pressed" && !has_theme_stylebox("hover_pressed"))
        return get_theme_stylebox("pressed");
    return get_theme_stylebox(state);
}

Vector2 Button::_get_minimum_size() const {
    Vector2 content;
    auto font = get_theme_font("font");
    const int size = get_theme_font_size("font_size");
    if (font && !_text.empty()) {
        // Clipped text asks for no width but still reserves the line height.
        content.x = _clip_text ? 0.0f : std::ceil(ui_text::width_of(font.get(), _text, size));
        content.y = std::ceil(font->get_height(size));
    } else if (font) {
        // With neither text nor icon the button keeps one line of height, so clearing the text
        // does not flatten it. With an icon alone, the icon sets the height.
        content.y = _icon ? 0.0f : std::ceil(font->get_height(size));
    }
    // An expanding icon takes its size from the button, so it adds nothing to the minimum.
    if (_icon && !_expand_icon) {
        const Vector2 isz = _icon->get_size();
        const int max_w = get_theme_constant("icon_max_width");
        const float w = max_w > 0 ? std::min(isz.x, static_cast<float>(max_w)) : isz.x;
        // Height shrinks with the width: a 64x32 icon under a limit of 16 counts as 16x8. The
        // isz.x test avoids dividing by zero.
        const float h = max_w > 0 && isz.x > 0 ? isz.y * w / isz.x : isz.y;
        content.x += w + (!_text.empty() ? static_cast<float>(get_theme_constant("h_separation")) : 0.0f);
        content.y = std::max(content.y, h);
    }
    content.x += _indicator_width();
    Vector2 style;
    // Takes the largest margins of these boxes, so that moving between their states does not
    // change the minimum size.
    for (const char* name : {"normal", "hover", "pressed", "disabled", "focus"}) {
        const Vector2 m = get_theme_stylebox(name)->get_minimum_size();
        style = {std::max(style.x, m.x), std::max(style.y, m.y)};
    }
    return content + style;
}

void Button::_draw() {
    const Rect2 rect{Vector2{}, get_size()};
    const StyleBoxRef style = _state_style();
    if (!_flat) style->draw(*this, rect);
    if (has_focus()) get_theme_stylebox("focus")->draw(*this, rect);
    // The content area comes from the box of the current state even when the button is flat and
    // that box is not drawn.
    Rect2 content = style->content_rect(rect);
    _draw_indicator(content);
    const float indicator = _indicator_width();
    content.position.x += indicator;
    content.size.x -= indicator;

    const std::string state = get_state_name();
    // The normal state has no state word in its colour name, while hover looks up
    // "font_hover_color". A colour the theme lacks falls back to "font_color".
    const std::string colour_name = state == "normal" ? "font_color" : "font_" + state + "_color";
    Color text_color = has_theme_color(colour_name) ? get_theme_color(colour_name) : get_theme_color("font_color");
    // The focus colour replaces only the normal one; hover, pressed and disabled keep theirs.
    if (has_focus() && get_draw_mode() == DrawMode::NORMAL && has_theme_color("font_focus_color"))
        text_color = get_theme_color("font_focus_color");

    float text_left = content.position.x;
    float text_width = content.size.x;
    if (_icon) {
        Vector2 isz = _icon->get_size();
        // Scaled to the content height first, then cut back by the width limit, keeping
        // proportions both times. A 16x32 icon in 48 pixels of height becomes 24x48, and a limit
        // of 12 then makes it 12x24.
        if (_expand_icon && isz.y > 0) isz = {isz.x * content.size.y / isz.y, content.size.y};
        const int max_w = get_theme_constant("icon_max_width");
        if (max_w > 0 && isz.x > static_cast<float>(max_w) && isz.x > 0)
            isz = {static_cast<float>(max_w), isz.y * static_cast<float>(max_w) / isz.x};
        const float sep = _text.empty() ? 0.0f : static_cast<float>(get_theme_constant("h_separation"));
        Vector2 at;
        at.y = std::floor(content.position.y + (content.size.y - isz.y) * 0.5f);
        if (_text.empty() || _icon_align == HorizontalAlignment::CENTER) {
            at.x = std::floor(content.position.x + (content.size.x - isz.x) * 0.5f);
        } else if (_icon_align == HorizontalAlignment::RIGHT) {
            at.x = content.end().x - isz.x;
            // An icon on the right only takes width from the text; one on the left also moves the
            // text's start.
            text_width -= isz.x + sep;
        } else {
            at.x = content.position.x;
            text_left += isz.x + sep;
            text_width -= isz.x + sep;
        }
        const std::string icon_colour = state == "normal" ? "icon_normal_color" : "icon_" + state + "_color";
        const Color tint = has_theme_color(icon_colour) ? get_theme_color(icon_colour) : Color{1, 1, 1, 1};
        draw_texture_rect(_icon, {at, isz}, false, tint);
    }
    auto font = get_theme_font("font");
    if (!font || _text.empty() || text_width <= 0) return;
    const int size = get_theme_font_size("font_size");
    TextRun run;
    run.text = _text;
    run.font_size = size;
    const float w = ui_text::width_of(font.get(), _text, size);
    float x = text_left;
    // Text that is too wide starts at the left edge and ends in an ellipsis, whether or not
    // clipping was asked for. Alignment matters only when there is room to spare.
    if (w > text_width) {
        run.width = text_width;
        run.ellipsis = true;
    } else {
        x = std::floor(text_left + (text_width - w) * alignment_factor(_align));
    }
    const float line_h = std::ceil(font->get_height(size));
    // The line box is centred in the content area, then the ascent is added because text is placed
    // by its baseline.
    const float y = std::floor(content.position.y + (content.size.y - line_h) * 0.5f) + std::round(font->get_ascent(size));
    TextStyle look;
    look.color = text_color;
    look.outline_size = get_theme_constant("outline_size");
    look.outline_color = get_theme_color("font_outline_color");
    look.shadow_color = has_theme_color("font_shadow_color") ? get_theme_color("font_shadow_color") : Color{0, 0, 0, 0};
    look.shadow_offset = {1, 1};
    draw_styled_text(*this, font, {x, y}, std::move(run), look);
}

}  // namespace engine
