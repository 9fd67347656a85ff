/*
 * Measures and draws plain text either as hard lines split at newlines or, with autowrap on, as
 * one run wrapped to the control's width. Setters that can alter the size call update_minimum_size
 * as well as queue_redraw; those that only change how the text is placed or drawn just redraw.
 * Wrapped height depends on the width that layout gives, so _on_resized asks for a new minimum
 * size when the width changes. Measuring and drawing use the same line height and line counts and
 * must be changed together.
 */
#include "engine/ui/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/text/StyledText.h"
#include "engine/text/TextFont.h"
#include "engine/ui/TextUtil.h"

namespace engine {

Label::Label(std::string name, std::string text) : Control(std::move(name)), _text(std::move(text)) {
    set_mouse_filter(MouseFilter::IGNORE);
}

void Label::set_text(std::string text) {
    // Equal text costs no new layout, so a caller may set it each frame.
    if (text == _text) return;
    _text = std::move(text);
    update_minimum_size();
    queue_redraw();
}

std::string Label::get_shown_text() const { return _uppercase ? ui_text::to_upper(_text) : _text; }

void Label::set_horizontal_alignment(HorizontalAlignment a) {
    _h_align = a;
    queue_redraw();
}
void Label::set_vertical_alignment(VerticalAlignment a) {
    _v_align = a;
    queue_redraw();
}
void Label::set_autowrap_mode(AutowrapMode mode) {
    _autowrap = mode;
    update_minimum_size();
    queue_redraw();
}
void Label::set_clip_text(bool clip) {
    _clip_text = clip;
    update_minimum_size();
    queue_redraw();
}
void Label::set_text_overrun_behavior(OverrunBehavior behavior) {
    _overrun = behavior;
    update_minimum_size();
    queue_redraw();
}
void Label::set_uppercase(bool upper) {
    _uppercase = upper;
    update_minimum_size();
    queue_redraw();
}
void Label::set_max_lines_visible(int lines) {
    _max_lines = lines;
    update_minimum_size();
    queue_redraw();
}

void Label::set_styled_runs(StyledRuns runs) {
    if (runs == _styled_runs) return;
    _styled_runs = runs;
    queue_redraw();
}

float Label::get_line_height() const {
    auto font = get_theme_font("font");
    return font ? std::ceil(font->get_height(get_theme_font_size("font_size"))) : 0.0f;
}

TextRun Label::_run(float width) const {
    TextRun run;
    run.text = get_shown_text();
    run.font_size = get_theme_font_size("font_size");
    run.alignment = _h_align;
    run.width = width;
    run.multiline = true;
    run.max_lines = _max_lines;
    run.ellipsis = _overrun == OverrunBehavior::TRIM_ELLIPSIS;
    return run;
}

// Gives at least one line, as empty text yields one empty string. A trailing newline also takes up
// a line: "a\n" yields "a" and "".
std::vector<std::string> Label::_hard_lines() const {
    std::vector<std::string> lines;
    const std::string shown = get_shown_text();
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = shown.find('\n', start);
        lines.push_back(shown.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    // A cap of zero or less shows all lines.
    if (_max_lines > 0 && static_cast<int>(lines.size()) > _max_lines) lines.resize(static_cast<std::size_t>(_max_lines));
    return lines;
}

int Label::get_line_count() const {
    auto font = get_theme_font("font");
    if (!font) return 0;
    if (_autowrap == AutowrapMode::OFF) {
        const std::string shown = get_shown_text();
        return static_cast<int>(std::count(shown.begin(), shown.end(), '\n')) + 1;
    }
    const float width = get_size().x - get_theme_stylebox("normal")->get_minimum_size().x;
    if (width < 1.0f) {
        // Not laid out yet: count the hard lines until a width is known.
        const std::string shown = get_shown_text();
        return static_cast<int>(std::count(shown.begin(), shown.end(), '\n')) + 1;
    }
    TextRun run = _run(width);
    // Counts the whole text; get_visible_line_count applies the cap afterwards.
    run.max_lines = -1;
    // A TextFont can report its wrapped lines directly. For other fonts the count comes from the
    // total height: 48 over a line height of 16 gives 3.
    if (auto* tf = dynamic_cast<TextFont*>(font.get())) return std::max<int>(1, static_cast<int>(tf->lay_out(run).lines.size()));
    const float h = font->get_height(run.font_size);
    return h > 0 ? std::max(1, static_cast<int>(std::lround(font->get_string_size(run).y / h))) : 1;
}

int Label::get_visible_line_count() const {
    const int lines = get_line_count();
    return _max_lines > 0 ? std::min(lines, _max_lines) : lines;
}

Vector2 Label::_get_minimum_size() const {
    const StyleBoxRef style = get_theme_stylebox("normal");
    auto font = get_theme_font("font");
    if (!font) return style->get_minimum_size();
    const int size = get_theme_font_size("font_size");
    const float line_h = std::ceil(font->get_height(size));
    Vector2 text;
    if (_autowrap != AutowrapMode::OFF) {
        // A wrapping label asks for no width, only the height its lines take at the present width.
        text.y = static_cast<float>(std::max(1, get_visible_line_count())) * line_h;
    } else {
        float widest = 0.0f;
        const auto lines = _hard_lines();
        for (const std::string& line : lines) widest = std::max(widest, ui_text::width_of(font.get(), line, size));
        // A label that clips or trims may shrink below its text, so it asks for no width.
        text = {_trims() ? 0.0f : std::ceil(widest), static_cast<float>(lines.size()) * line_h};
    }
    const int outline = get_theme_constant("outline_size");
    // The outline sticks out on both sides; a width of zero stays zero.
    if (text.x > 0) text.x += static_cast<float>(outline * 2);
    return text + style->get_minimum_size();
}

void Label::_on_resized() {
    // Comparing widths stops a loop: the new minimum height may resize the label again, but with
    // the same width nothing more happens.
    if (_autowrap != AutowrapMode::OFF && get_size().x != _wrap_width) {
        _wrap_width = get_size().x;
        update_minimum_size();
    }
}

void Label::_draw() {
    const StyleBoxRef style = get_theme_stylebox("normal");
    const Rect2 rect{Vector2{}, get_size()};
    style->draw(*this, rect);
    auto font = get_theme_font("font");
    if (!font || _text.empty()) return;
    const Rect2 area = style->content_rect(rect);
    TextStyle look;
    look.color = get_theme_color("font_color");
    look.outline_size = get_theme_constant("outline_size");
    look.outline_color = get_theme_color("font_outline_color");
    // Without a shadow colour in the theme the shadow is fully transparent.
    look.shadow_color = has_theme_color("font_shadow_color") ? get_theme_color("font_shadow_color") : Color{0, 0, 0, 0};
    look.shadow_offset = {static_cast<float>(get_theme_constant("shadow_offset_x")),
                          static_cast<float>(get_theme_constant("shadow_offset_y"))};
    look.shadow_outline_size = get_theme_constant("shadow_outline_size");
    const int size = get_theme_font_size("font_size");
    const float ascent = std::round(font->get_ascent(size));
    const float line_h = std::ceil(font->get_height(size));

    if (_autowrap != AutowrapMode::OFF) {
        TextRun run = _run(std::max(1.0f, area.size.x));
        const float h = static_cast<float>(get_visible_line_count()) * line_h;
        // The top of the block, on a whole pixel: in an area 50 high, 30 of text with a factor of
        // 0.5 starts 10 down.
        const float top = std::floor(area.position.y + (area.size.y - h) * alignment_factor(_v_align));
        draw_styled_text(*this, font, {area.position.x, top + ascent}, std::move(run), look, _styled_runs);
        return;
    }
    const auto lines = _hard_lines();
    const float h = static_cast<float>(lines.size()) * line_h;
    float y = std::floor(area.position.y + (area.size.y - h) * alignment_factor(_v_align));
    // Only text that must be placed or cut against the right edge needs the area's width; other
    // text gets -1.
    const bool boxed = _h_align != HorizontalAlignment::LEFT || _trims();
    for (const std::string& line : lines) {
        TextRun run;
        run.text = line;
        run.font_size = size;
        run.alignment = _h_align;
        run.width = boxed ? std::max(1.0f, area.size.x) : -1.0f;
        run.ellipsis = _overrun == OverrunBehavior::TRIM_ELLIPSIS;
        float x = area.position.x;
        if (boxed && _h_align != HorizontalAlignment::LEFT && !run.ellipsis) {
            // Whole pixels for crisp glyphs: align by hand, draw from the left.
            const float w = ui_text::width_of(font.get(), line, size);
            x = std::floor(area.position.x + std::max(0.0f, area.size.x - w) * alignment_factor(_h_align));
            run.alignment = HorizontalAlignment::LEFT;
            run.width = -1.0f;
        }
        // Empty lines draw nothing but still move y down.
        if (!line.empty()) draw_styled_text(*this, font, {x, y + ascent}, std::move(run), look, _styled_runs);
        y += line_h;
    }
}

}  // namespace engine
