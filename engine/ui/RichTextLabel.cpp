/*
 * Keeps styled text as paragraphs of spans, breaks them into lines, draws them and reports hover
 * and clicks on links. The push calls stack complete styles, and new text or images take the top
 * one into the paragraph _current() picks. A change marks a paragraph stale with the width -2;
 * _ensure_layout() rebuilds stale ones when a height, a draw or a hit test needs them, then sets
 * the paragraph tops. _draw() and _meta_index_at() walk the same lines with the same scroll
 * offset, so hits match the picture. Spans refer to links by index into _metas, which therefore
 * only grows until clear().
 */
#include "engine/ui/RichTextLabel.h"

#include <algorithm>
#include <cmath>

#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/input/InputEventMouseWheel.h"
#include "engine/text/StyledText.h"
#include "engine/text/Utf8.h"
#include "engine/ui/TextUtil.h"
#include "engine/ui/VScrollBar.h"

namespace engine {

RichTextLabel::RichTextLabel(std::string name) : Control(std::move(name)) {
    set_mouse_filter(MouseFilter::STOP);
    // _draw() draws a partly scrolled-out paragraph whole, so the clipping has to cut what sticks
    // out.
    set_clip_contents(true);
    // The base style. It is never popped, so _style() can read back() at any time, and _styles is
    // one longer than _stack.
    _styles.emplace_back();
    _scroll = add_new<VScrollBar>("_v_scroll");
    _scroll->hide();
    // Scrolling only shifts the offset used while drawing, so a redraw is enough and no layout is
    // lost.
    _scroll->value_changed.connect(this, [this](double) { queue_redraw(); });
}

RichTextLabel::~RichTextLabel() = default;

// --- content ---

void RichTextLabel::clear() {
    _paragraphs.clear();
    _metas.clear();
    // Keeps the base style and drops every pushed one, in step with emptying _stack.
    _styles.resize(1);
    _stack.clear();
    _new_paragraph = true;
    _set_hover_meta(-1);
    // Link indexes start again from 0 after this. Without the reset, a button pressed on old link
    // 0 and released on new link 0 would count as a click.
    _pressed_meta = -1;
    _tops_dirty = true;
    _scroll->set_value(0);
    update_minimum_size();
    queue_redraw();
}

// Gives the paragraph that the next content belongs to, creating it only now. A line end just
// raises _new_paragraph, so "a\n" makes one paragraph, while "a\n\nb" makes three, the middle one
// blank. The reference holds until _paragraphs changes again.
RichTextLabel::Paragraph& RichTextLabel::_current() {
    if (_new_paragraph || _paragraphs.empty()) {
        _new_paragraph = false;
        Paragraph p;
        // The alignment is fixed from the style on top at this moment, so push_paragraph() must
        // come before the content it aligns.
        p.alignment = _style().align;
        _paragraphs.push_back(std::move(p));
        // The oldest paragraph goes but its links stay in _metas, because removing them would
        // shift the indexes held by later spans.
        if (_paragraphs.size() > MAX_PARAGRAPHS) _paragraphs.erase(_paragraphs.begin());
        _tops_dirty = true;
    }
    return _paragraphs.back();
}

void RichTextLabel::_add_span(Span span) {
    Paragraph& p = _current();
    p.spans.push_back(std::move(span));
    // -2 is neither a real width nor the -1 that stands for no wrapping, so it never equals
    // _content_width() and forces a new layout.
    p.laid_out_width = -2.0f;
    _tops_dirty = true;
    if (_fit_content) update_minimum_size();
    _update_scroll();
    queue_redraw();
}

// Adds to the current paragraph and ends it at each '\n'. Text without a final '\n' leaves the
// paragraph open, so the next call goes on in the same line.
void RichTextLabel::add_text(std::string_view text) {
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = text.find('\n', start);
        const std::string_view piece = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!piece.empty()) {
            Span span;
            // Tabs and other controls would draw as boxes: spaces instead.
            std::string clean;
            // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative
            // there, count as below 0x20 and turn into spaces.
            for (char c : piece) clean.push_back(static_cast<unsigned char>(c) < 0x20 ? ' ' : c);
            span.text = std::move(clean);
            span.style = _style();
            _add_span(std::move(span));
        }
        if (nl == std::string_view::npos) break;
        newline();
        start = nl + 1;
    }
}

void RichTextLabel::add_image(TextureRef image, float width, float height, const Color& modulate) {
    if (!image) return;
    // With one side given, the other follows the image's proportions: a 200x100 image with width
    // 50 becomes 50x25. With neither, the image keeps its own size.
    Vector2 size = image->get_size();
    if (width > 0 && height > 0) size = {width, height};
    else if (width > 0 && size.x > 0) size = {width, size.y * width / size.x};
    else if (height > 0 && size.y > 0) size = {size.x * height / size.y, height};
    Span span;
    span.image = std::move(image);
    span.image_size = size;
    span.image_modulate = modulate;
    // An image takes the whole style too, so one added inside push_meta() is part of the link.
    span.style = _style();
    _add_span(std::move(span));
}

void RichTextLabel::newline() {
    Paragraph& p = _current();
    // Needed for a blank paragraph that _current() has just made: its default width of -1 equals
    // the no-wrap width, so it would pass as laid out while having no lines.
    p.laid_out_width = -2.0f;
    _new_paragraph = true;
    _tops_dirty = true;
    queue_redraw();
}

// Both stacks grow together. Each style is a full copy of the one below with a change on top, so
// nested pushes add up and pop() restores the former look by dropping one entry.
void RichTextLabel::_push(Item item, Style style) {
    _stack.push_back(item);
    _styles.push_back(std::move(style));
}

void RichTextLabel::push_color(const Color& color) {
    Style s = _style();
    s.color = color;
    s.has_color = true;
    _push(Item::COLOR, s);
}
void RichTextLabel::push_font(std::shared_ptr<Font> font, int size) {
    Style s = _style();
    s.font = std::move(font);
    // A size of 0 or less keeps the size of the enclosing style.
    if (size > 0) s.size = size;
    _push(Item::FONT, s);
}
void RichTextLabel::push_font_size(int size) {
    Style s = _style();
    s.size = std::max(1, size);
    _push(Item::FONT_SIZE, s);
}
void RichTextLabel::push_bold() {
    Style s = _style();
    s.bold = true;
    _push(Item::BOLD, s);
}
void RichTextLabel::push_italics() {
    Style s = _style();
    s.italics = true;
    _push(Item::ITALICS, s);
}
void RichTextLabel::push_bold_italics() {
    Style s = _style();
    s.bold = s.italics = true;
    _push(Item::BOLD_ITALICS, s);
}
void RichTextLabel::push_underline() {
    Style s = _style();
    s.underline = true;
    _push(Item::UNDERLINE, s);
}
void RichTextLabel::push_strikethrough() {
    Style s = _style();
    s.strike = true;
    _push(Item::STRIKE, s);
}
void RichTextLabel::push_outline_size(int size) {
    Style s = _style();
    // 0 asks for no outline, which differs from the default -1 that leaves the choice to the
    // theme.
    s.outline_size = std::max(0, size);
    _push(Item::OUTLINE_SIZE, s);
}
void RichTextLabel::push_outline_color(const Color& color) {
    Style s = _style();
    s.outline_color = color;
    s.has_outline_color = true;
    _push(Item::OUTLINE_COLOR, s);
}
void RichTextLabel::push_meta(Value meta) {
    Style s = _style();
    // pop() ends the region but leaves the value here, since spans already written still point to
    // it.
    _metas.push_back(std::move(meta));
    s.meta = static_cast<int>(_metas.size()) - 1;
    _push(Item::META, s);
}
void RichTextLabel::push_paragraph(HorizontalAlignment alignment) {
    // Ends a paragraph only if it holds something. After a '\n' the flag is already up, so no
    // extra blank paragraph appears.
    if (!_paragraphs.empty() && !_paragraphs.back().spans.empty()) _new_paragraph = true;
    Style s = _style();
    s.align = alignment;
    _push(Item::PARAGRAPH, s);
    if (!_new_paragraph && !_paragraphs.empty()) _paragraphs.back().alignment = alignment;
}

void RichTextLabel::pop() {
    // Surplus pops do nothing, which protects the base style.
    if (_stack.empty()) return;
    const Item item = _stack.back();
    _stack.pop_back();
    _styles.pop_back();
    // Text after an aligned paragraph starts a new one, which takes the alignment of the enclosing
    // style.
    if (item == Item::PARAGRAPH) _new_paragraph = true;
}

void RichTextLabel::pop_all() {
    while (!_stack.empty()) pop();
}

void RichTextLabel::set_text(std::string_view text) {
    // Also drops styles still pushed, so the new text begins in the base style.
    clear();
    append_text(text);
}

void RichTextLabel::append_text(std::string_view text) {
    if (_bbcode) _parse_markup(text);
    else add_text(text);
}

// Joins paragraphs with '\n'. Images add nothing, and a line end with no content after it is not
// shown: "a\n" reads back as "a".
std::string RichTextLabel::get_parsed_text() const {
    std::string out;
    for (std::size_t i = 0; i < _paragraphs.size(); ++i) {
        if (i > 0) out.push_back('\n');
        for (const Span& s : _paragraphs[i].spans) out += s.text;
    }
    return out;
}

bool RichTextLabel::remove_paragraph(int index) {
    if (index < 0 || index >= static_cast<int>(_paragraphs.size())) return false;
    _paragraphs.erase(_paragraphs.begin() + index);
    if (_paragraphs.empty()) _new_paragraph = true;
    // The other paragraphs keep their lines; only their tops have to be worked out again.
    _tops_dirty = true;
    if (_fit_content) update_minimum_size();
    _update_scroll();
    queue_redraw();
    return true;
}

// --- layout ---

std::shared_ptr<Font> RichTextLabel::_font_of(const Style& s) const {
    if (s.font) return s.font;
    const char* name = s.bold && s.italics ? "bold_italics_font" : s.bold ? "bold_font" : s.italics ? "italics_font" : "normal_font";
    if (auto f = get_theme_font(name); f) return f;
    return get_theme_font("normal_font");
}

// Every weight shares the theme's normal_font_size when no size was pushed.
int RichTextLabel::_size_of(const Style& s) const {
    return s.size > 0 ? s.size : get_theme_font_size("normal_font_size");
}

// The space for text, inside the style box and left of the bar when it shows. Showing or hiding
// the bar therefore changes the wrapping width.
Rect2 RichTextLabel::_area() const {
    Rect2 area = get_theme_stylebox("normal")->content_rect({Vector2{}, get_size()});
    if (_scroll->is_visible()) area.size.x -= _scroll->get_combined_minimum_size().x;
    return area;
}

float RichTextLabel::_content_width() const {
    if (!_autowrap) return -1.0f;
    // Not sized yet: a line a paragraph until it gets a width, not a character a line.
    const float width = _area().size.x;
    return width >= 1.0f ? width : -1.0f;
}

// Fills lines greedily: x is the end of what the open line holds, place() adds a piece there and
// flush() closes the line. Only cached fields of the paragraph are written, so const getters can
// trigger it.
void RichTextLabel::_layout(Paragraph& p, float width) const {
    ++_layout_count;
    p.laid_out_width = width;
    p.lines.clear();
    const bool wrap = width > 0.0f;
    Line line;
    float x = 0.0f, descent = 0.0f;
    auto flush = [&] {
        if (line.fragments.empty() && line.ascent == 0.0f) {
            // An empty line keeps the height of the default font.
            if (auto f = get_theme_font("normal_font")) {
                const int size = get_theme_font_size("normal_font_size");
                line.ascent = std::round(f->get_ascent(size));
                descent = std::max(descent, std::round(f->get_descent(size)));
            }
        }
        // The width includes spaces at the end of the line.
        line.width = x;
        line.height = std::ceil(line.ascent + descent);
        if (wrap && p.alignment != HorizontalAlignment::LEFT) {
            // Without wrapping there is no width to align in, hence the test above. A line wider
            // than the label, such as one with a large image, gets no negative shift and starts at
            // the left edge.
            const float shift = std::floor(std::max(0.0f, width - x) * alignment_factor(p.alignment));
            for (Fragment& f : line.fragments) f.x += shift;
        }
        p.lines.push_back(std::move(line));
        // The old line was moved from, so it must be replaced before it is used again.
        line = Line{};
        x = 0.0f;
        descent = 0.0f;
    };
    auto place = [&](int span, std::string text, float w, float asc, float desc) {
        // Neighbouring words of one span join into one fragment and are drawn as a single run.
        // Images pass an empty text, which keeps them out of the joining.
        if (!line.fragments.empty() && line.fragments.back().span == span && !text.empty() &&
            !line.fragments.back().text.empty()) {
            line.fragments.back().text += text;
            line.fragments.back().width += w;
        } else {
            line.fragments.push_back({span, std::move(text), x, w});
        }
        line.ascent = std::max(line.ascent, asc);
        descent = std::max(descent, desc);
        x += w;
    };
    for (int si = 0; si < static_cast<int>(p.spans.size()); ++si) {
        const Span& span = p.spans[static_cast<std::size_t>(si)];
        if (span.image) {
            // The x > 0 test keeps an image wider than the label from leaving an empty line before
            // it. Its full height counts as ascent, so it stands on the baseline.
            if (wrap && x > 0.0f && x + span.image_size.x > width) flush();
            place(si, "", span.image_size.x, span.image_size.y, 0.0f);
            continue;
        }
        const auto font = _font_of(span.style);
        const int size = _size_of(span.style);
        const float asc = font ? std::round(font->get_ascent(size)) : 0.0f;
        const float desc = font ? std::round(font->get_descent(size)) : 0.0f;
        // Words with their trailing spaces.
        const std::string& t = span.text;
        std::size_t pos = 0;
        // Each span is split on its own, so a style change inside a word is also a place where the
        // line can break.
        while (pos < t.size()) {
            std::size_t end = pos;
            while (end < t.size() && t[end] != ' ') ++end;
            const std::size_t word_end = end;
            while (end < t.size() && t[end] == ' ') ++end;
            const std::string token = t.substr(pos, end - pos);
            const std::string word = t.substr(pos, word_end - pos);
            const float tw = ui_text::width_of(font.get(), token, size);
            const float ww = ui_text::width_of(font.get(), word, size);
            // The bare word decides the break, but x advances by the word with its spaces. At
            // width 100 and x 70, a word of 28 fits (98); with its space it measures 34, x becomes
            // 104 and the next word wraps.
            if (wrap && x > 0.0f && x + ww > width) flush();
            if (wrap && ww > width) {
                // A word wider than the line breaks between characters.
                std::string piece;
                std::size_t cpos = 0;
                // The line is empty here, as a word this wide was sent to a new one above. At
                // width 50 with characters of 20, "abcde" gives "ab", "cd" and "e", and the next
                // word may follow "e". The loop ends only because decode moves next forward.
                while (cpos < token.size()) {
                    std::size_t next = cpos;
                    (void)utf8::decode(token, next);
                    std::string candidate = piece + token.substr(cpos, next - cpos);
                    // The piece must hold something before it is cut, so a label narrower than one
                    // character still gets one character a line.
                    if (!piece.empty() && x + ui_text::width_of(font.get(), candidate, size) > width) {
                        place(si, piece, ui_text::width_of(font.get(), piece, size), asc, desc);
                        flush();
                        piece = token.substr(cpos, next - cpos);
                    } else {
                        piece = std::move(candidate);
                    }
                    cpos = next;
                }
                if (!piece.empty()) place(si, piece, ui_text::width_of(font.get(), piece, size), asc, desc);
            } else {
                place(si, token, tw, asc, desc);
            }
            pos = end;
        }
    }
    // Runs even with no spans, so each laid out paragraph has at least one line.
    flush();
    const float sep = static_cast<float>(get_theme_constant("line_separation"));
    float y = 0.0f;
    for (Line& l : p.lines) {
        l.y = y;
        y += l.height + sep;
    }
    // Takes off the gap after the last line: two lines of 20 with a separation of 4 bring y to 48
    // and the height to 44.
    p.height = std::max(0.0f, y - sep);
}

// Rebuilds paragraphs whose stored width differs from the present one, then stacks the tops if
// anything moved. Exact comparison works because the stored value is the very one _content_width()
// returned.
void RichTextLabel::_ensure_layout() const {
    const float width = _content_width();
    for (const Paragraph& cp : _paragraphs) {
        auto& p = const_cast<Paragraph&>(cp);
        if (p.laid_out_width != width) {
            _layout(p, width);
            _tops_dirty = true;
        }
    }
    if (!_tops_dirty) return;
    _tops_dirty = false;
    const float sep = static_cast<float>(get_theme_constant("paragraph_separation"));
    float y = 0.0f;
    for (const Paragraph& cp : _paragraphs) {
        const_cast<Paragraph&>(cp).top = y;
        y += cp.height + sep;
    }
    _content_height = _paragraphs.empty() ? 0.0f : y - sep;
}

float RichTextLabel::get_content_height() const {
    _ensure_layout();
    return _content_height;
}

int RichTextLabel::get_line_count() const {
    _ensure_layout();
    int n = 0;
    for (const Paragraph& p : _paragraphs) n += static_cast<int>(p.lines.size());
    return n;
}

void RichTextLabel::_invalidate_all() {
    for (Paragraph& p : _paragraphs) p.laid_out_width = -2.0f;
    _tops_dirty = true;
    update_minimum_size();
    queue_redraw();
}

void RichTextLabel::set_fit_content(bool fit) {
    _fit_content = fit;
    // Hides the bar first, so the height is then measured with the full width.
    _update_scroll();
    update_minimum_size();
}

void RichTextLabel::set_scroll_active(bool active) {
    _scroll_active = active;
    _update_scroll();
}

void RichTextLabel::_update_scroll() {
    const float view_h = get_theme_stylebox("normal")->content_rect({Vector2{}, get_size()}).size.y;
    // Must be read before the maximum grows. With value 300, page 200 and maximum 500 the view is
    // at the bottom; after a new line raises the maximum to 520, the same sum would say it is not.
    const bool was_at_bottom = _scroll->get_value() + _scroll->get_page() >= _scroll->get_max() - 1.0;
    bool show = false;
    if (_scroll_active && !_fit_content && view_h > 0.0f) {
        show = get_content_height() > view_h;
        if (show != _scroll->is_visible()) {
            _scroll->set_visible(show);
            // The height used for the choice was measured at the old width. Marking all paragraphs
            // makes the get_content_height() below measure at the new one.
            for (Paragraph& p : _paragraphs) p.laid_out_width = -2.0f;  // the width changed
        }
    } else if (_scroll->is_visible()) {
        _scroll->hide();
        for (Paragraph& p : _paragraphs) p.laid_out_width = -2.0f;
    }
    if (!show) {
        _scroll->set_value(0);
        return;
    }
    // Not _area(), which already leaves out the bar's strip. For an area from x 4 to 204 and a bar
    // 12 wide, the bar starts at 192.
    const Rect2 area = get_theme_stylebox("normal")->content_rect({Vector2{}, get_size()});
    const float bar_w = _scroll->get_combined_minimum_size().x;
    _scroll->set_rect({area.end().x - bar_w, area.position.y, bar_w, area.size.y});
    _scroll->set_max(get_content_height());
    _scroll->set_page(view_h);
    if (_scroll_follow && was_at_bottom) _scroll->set_value(_scroll->get_max());
}

void RichTextLabel::scroll_to_paragraph(int index) {
    if (index < 0 || index >= static_cast<int>(_paragraphs.size())) return;
    // Tops may be out of date after a change, so they are settled before one is read.
    _ensure_layout();
    _scroll->set_value(_paragraphs[static_cast<std::size_t>(index)].top);
}

void RichTextLabel::_on_resized() {
    // Only a new width moves line breaks; a label grown to its content's height keeps them.
    const float width = _content_width();
    const bool rewrap = std::any_of(_paragraphs.begin(), _paragraphs.end(),
                                    [width](const Paragraph& p) { return p.laid_out_width != width; });
    if (rewrap) _invalidate_all();
    else queue_redraw();
    // A change of height alone can still make the bar appear or go away.
    _update_scroll();
}

Vector2 RichTextLabel::_get_minimum_size() const {
    const Vector2 style = get_theme_stylebox("normal")->get_minimum_size();
    if (!_fit_content) return style;
    // Adds no width for the text: the label wraps to the width it is given and asks only for the
    // height that results.
    return style + Vector2{0.0f, std::ceil(get_content_height())};
}

// --- drawing ---

void RichTextLabel::_draw() {
    const Rect2 rect{Vector2{}, get_size()};
    get_theme_stylebox("normal")->draw(*this, rect);
    _ensure_layout();
    const Rect2 area = _area();
    // Whole pixels keep the text sharp while scrolling. _meta_index_at() must use the same
    // rounding, or hits would drift from the drawn text.
    const float scroll = _scroll->is_visible() ? std::floor(static_cast<float>(_scroll->get_value())) : 0.0f;
    const Color default_color = get_theme_color("default_color");
    const int theme_outline = get_theme_constant("outline_size");
    const Color theme_outline_color = get_theme_color("font_outline_color");
    TextStyle base;
    base.shadow_color = has_theme_color("font_shadow_color") ? get_theme_color("font_shadow_color") : Color{0, 0, 0, 0};
    base.shadow_offset = {static_cast<float>(get_theme_constant("shadow_offset_x")),
                          static_cast<float>(get_theme_constant("shadow_offset_y"))};
    for (const Paragraph& p : _paragraphs) {
        const float ptop = area.position.y + p.top - scroll;
        if (ptop + p.height < area.position.y) continue;
        // Tops increase down the list, so nothing after this paragraph can be in view either.
        if (ptop > area.end().y) break;
        for (const Line& line : p.lines) {
            // All fragments of a line share this baseline, so text of different sizes lines up at
            // the foot.
            const float baseline = ptop + line.y + line.ascent;
            for (const Fragment& f : line.fragments) {
                const Span& span = p.spans[static_cast<std::size_t>(f.span)];
                const float x = area.position.x + f.x;
                if (span.image) {
                    draw_texture_rect(span.image, {x, baseline - span.image_size.y, span.image_size.x, span.image_size.y},
                                      false, span.image_modulate);
                    continue;
                }
                const auto font = _font_of(span.style);
                if (!font) continue;
                TextStyle look = base;
                // A flag tells whether a colour was pushed, since no colour value could be spared
                // to mean "not set".
                look.color = span.style.has_color ? span.style.color : default_color;
                look.outline_size = span.style.outline_size >= 0 ? span.style.outline_size : theme_outline;
                look.outline_color = span.style.has_outline_color ? span.style.outline_color : theme_outline_color;
                TextRun run;
                run.text = f.text;
                run.font_size = _size_of(span.style);
                draw_styled_text(*this, font, {x, baseline}, std::move(run), look, _styled_runs);
                if (span.style.underline || span.style.strike) {
                    // Leaves spaces at the fragment's end without a line under or through them.
                    std::string_view trimmed = f.text;
                    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
                    const float w = ui_text::width_of(font.get(), trimmed, _size_of(span.style));
                    if (span.style.underline) draw_rect({x, baseline + 1.0f, std::ceil(w), 1.0f}, look.color);
                    // A line ascent of 20 puts the strike 6 pixels above the baseline.
                    if (span.style.strike)
                        draw_rect({x, baseline - std::round(line.ascent * 0.3f), std::ceil(w), 1.0f}, look.color);
                }
            }
        }
    }
}

// --- links ---

int RichTextLabel::_meta_index_at(Vector2 local) const {
    _ensure_layout();
    const Rect2 area = _area();
    const float scroll = _scroll->is_visible() ? std::floor(static_cast<float>(_scroll->get_value())) : 0.0f;
    for (const Paragraph& p : _paragraphs) {
        const float ptop = area.position.y + p.top - scroll;
        if (local.y < ptop || local.y >= ptop + p.height + 1.0f) continue;
        for (const Line& line : p.lines) {
            const float top = ptop + line.y;
            if (local.y < top || local.y >= top + line.height) continue;
            for (const Fragment& f : line.fragments) {
                const Rect2 r{area.position.x + f.x, top, f.width, line.height};
                if (r.has_point(local)) return p.spans[static_cast<std::size_t>(f.span)].style.meta;
            }
        }
    }
    return -1;
}

// The pointer goes into _metas, so it holds only until the next push_meta() or clear().
const Value* RichTextLabel::get_meta_at(Vector2 local) const {
    const int i = _meta_index_at(local);
    return i >= 0 && i < static_cast<int>(_metas.size()) ? &_metas[static_cast<std::size_t>(i)] : nullptr;
}

Control::CursorShape RichTextLabel::get_cursor_shape(Vector2 at) const {
    return _meta_index_at(at) >= 0 ? CursorShape::POINTING_HAND : Control::get_cursor_shape(at);
}

void RichTextLabel::_set_hover_meta(int meta) {
    // Fragments of one link share an index, so moving between its words or lines sends no signals.
    if (meta == _hover_meta) return;
    const int old = _hover_meta;
    // Stored before the signals go out, so a handler that comes back here sees the new state.
    _hover_meta = meta;
    if (old >= 0 && old < static_cast<int>(_metas.size())) meta_hover_ended.emit(_metas[static_cast<std::size_t>(old)]);
    // Checked only after the first signal, whose handler may have changed _metas.
    if (meta >= 0 && meta < static_cast<int>(_metas.size()))
        meta_hover_started.emit(_metas[static_cast<std::size_t>(meta)]);
}

void RichTextLabel::_on_mouse_exit() { _set_hover_meta(-1); }

void RichTextLabel::_gui_input(InputEvent& event) {
    if (auto* mm = dynamic_cast<InputEventMouseMotion*>(&event)) {
        _set_hover_meta(_meta_index_at(mm->position));
        return;
    }
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(&event)) {
        if (mb->button != MouseButton::LEFT) return;
        const int meta = _meta_index_at(mb->position);
        if (mb->pressed) {
            _pressed_meta = meta;
            if (meta >= 0) accept_event();
        } else {
            const int pressed_meta = _pressed_meta;
            _pressed_meta = -1;
            // A click needs press and release on the same link; pressing on one and letting go on
            // another or on plain text does nothing.
            if (meta >= 0 && meta == pressed_meta && meta < static_cast<int>(_metas.size())) {
                accept_event();
                // A copy, because a handler may call clear() and destroy the entry while the value
                // is still in use.
                const Value value = _metas[static_cast<std::size_t>(meta)];
                meta_clicked.emit(value);
            }
        }
        return;
    }
    if (auto* w = dynamic_cast<InputEventMouseWheel*>(&event); w && _scroll->is_visible()) {
        const double before = _scroll->get_value();
        _scroll->set_value(before - w->delta.y * _scroll->wheel_step());
        // At either end the value stays the same and the event is left unaccepted.
        if (_scroll->get_value() != before) accept_event();
    }
}

}  // namespace engine
