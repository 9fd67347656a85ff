/*
 * Edits and draws multi-line text held as one UTF-8 string. Positions come in three forms: byte
 * offsets into _text, character indices for caret and anchor, and line with column; _bounds and
 * _lines convert between them. User edits go through _replace, which applies the length cap,
 * records an undo step, rebuilds the tables and signals the change. Code that assigns _text has to
 * call _reindex before any position is converted again. The selection is the span between anchor
 * and caret, in either order.
 */
#include "engine/ui/TextEdit.h"

#include <algorithm>
#include <cmath>

#include "engine/input/InputEventKey.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/input/InputEventMouseWheel.h"
#include "engine/input/InputEventText.h"
#include "engine/platform/Clipboard.h"
#include "engine/ui/Gui.h"
#include "engine/ui/TextUtil.h"
#include "engine/ui/VScrollBar.h"

namespace engine {

TextEdit::TextEdit(std::string name) : Control(std::move(name)) {
    set_focus_mode(FocusMode::ALL);
    set_default_cursor_shape(CursorShape::IBEAM);
    set_clip_contents(true);
    _scroll = add_new<VScrollBar>("_v_scroll");
    _scroll->hide();
    _scroll->value_changed.connect(this, [this](double) { queue_redraw(); });
}

// --- text ---

void TextEdit::_reindex() {
    // For "ab" and "cd" joined by a line feed, _bounds becomes 0 to 5 and _lines becomes {0, 2}
    // and {3, 2}; the line feed at index 2 belongs to neither length.
    _bounds = ui_text::char_boundaries(_text);
    _lines.clear();
    Line line;
    for (std::size_t i = 0; i + 1 < _bounds.size(); ++i) {
        if (_text[_bounds[i]] == '\n') {
            _lines.push_back(line);
            line = Line{i + 1, 0};
        } else {
            ++line.length;
        }
    }
    // The last line has no line feed to close it, so it is added here. This keeps _lines from ever
    // being empty: empty text has one empty line, and text ending in a line feed has an empty last
    // line.
    _lines.push_back(line);
    const std::size_t n = _bounds.size() - 1;
    _caret = std::min(_caret, n);
    _anchor = std::min(_anchor, n);
    update_minimum_size();
    _update_scroll();
    queue_redraw();
}

void TextEdit::set_text(std::string text) {
    _text = ui_text::strip_controls(text, true);
    const std::size_t limit = static_cast<std::size_t>(_max_length > 0 ? std::min(_max_length, MAX_TEXT_CHARS) : MAX_TEXT_CHARS);
    const auto bounds = ui_text::char_boundaries(_text);
    // Cuts at the byte where the first surplus character begins, so a multi-byte character is
    // never split. With a limit of 2, "aéb" has bounds 0, 1, 3, 4 and is cut to 3 bytes.
    if (bounds.size() - 1 > limit) _text.resize(bounds[limit]);
    _caret = _anchor = ui_text::char_count(_text);
    _reindex();
}

void TextEdit::clear() {
    if (_text.empty()) return;
    // Going through _replace makes this undoable and emits text_changed, unlike set_text with an
    // empty string.
    _replace(0, _bounds.size() - 1, "");
}

std::string TextEdit::get_line(int line) const {
    if (line < 0 || line >= static_cast<int>(_lines.size())) return {};
    const Line& l = _lines[static_cast<std::size_t>(line)];
    // Line tables count characters while substr counts bytes, so both ends go through _bounds.
    return _text.substr(_bounds[l.begin], _bounds[l.begin + l.length] - _bounds[l.begin]);
}

int TextEdit::get_caret_line() const {
    for (std::size_t i = _lines.size(); i-- > 0;)
        if (_lines[i].begin <= _caret) return static_cast<int>(i);
    return 0;
}

int TextEdit::get_caret_column() const {
    return static_cast<int>(_caret - _lines[static_cast<std::size_t>(get_caret_line())].begin);
}

std::size_t TextEdit::_index_of(int line, int column) const {
    line = std::clamp(line, 0, static_cast<int>(_lines.size()) - 1);
    const Line& l = _lines[static_cast<std::size_t>(line)];
    // The largest column is the spot just before the line feed, so a column that is too large
    // stays on its line instead of running into the next.
    return l.begin + static_cast<std::size_t>(std::clamp(column, 0, static_cast<int>(l.length)));
}

void TextEdit::set_caret(int line, int column) { _move(_index_of(line, column), false); }

void TextEdit::select_all() {
    _anchor = 0;
    _caret = _bounds.size() - 1;
    queue_redraw();
}

std::string TextEdit::get_selected_text() const {
    const std::size_t a = std::min(_anchor, _caret), b = std::max(_anchor, _caret);
    return _text.substr(_bounds[a], _bounds[b] - _bounds[a]);
}

void TextEdit::_push_undo() {
    // Each step is a full copy of the text with its caret, so this has to run before the text
    // changes. A fresh edit also drops the redo steps, which belong to a text that no longer
    // follows from this one.
    _undo.emplace_back(_text, _caret);
    if (_undo.size() > MAX_UNDO_STEPS) _undo.erase(_undo.begin());
    _redo.clear();
}

void TextEdit::_replace(std::size_t from, std::size_t to, std::string_view with) {
    std::string clean = ui_text::strip_controls(with, true);
    const std::size_t n = _bounds.size() - 1;
    from = std::min(from, n);
    // Callers may pass an end past the text: Delete at the very end asks for one character more,
    // which is clamped to an empty range and returns below without an undo step.
    to = std::clamp(to, from, n);
    const std::size_t limit = static_cast<std::size_t>(_max_length > 0 ? std::min(_max_length, MAX_TEXT_CHARS) : MAX_TEXT_CHARS);
    // Counts the replaced characters as freed: with a limit of 10, 9 characters and 2 of them
    // replaced, 3 may go in. The inner min avoids unsigned wrap-around when the text is already
    // over the limit, as can happen after set_max_length, which does not shorten it.
    const std::size_t room = limit - std::min(limit, n - (to - from));
    const auto bounds = ui_text::char_boundaries(clean);
    if (bounds.size() - 1 > room) clean.resize(bounds[room]);
    if (clean.empty() && from == to) return;
    _push_undo();
    // _bounds still describes the old text here, which is what the two cuts need; it is out of
    // date from this line until _reindex.
    _text = _text.substr(0, _bounds[from]) + clean + _text.substr(_bounds[to]);
    _caret = _anchor = from + ui_text::char_count(clean);
    _reindex();
    _ensure_caret_visible();
    text_changed.emit();
}

void TextEdit::insert_text_at_caret(std::string_view text) {
    if (!_editable) return;
    // Replaces the selection if there is one, so an empty string serves to delete it; cutting,
    // Backspace and Delete rely on that.
    _replace(std::min(_anchor, _caret), std::max(_anchor, _caret), text);
}

void TextEdit::copy_selection() {
    if (has_selection())
        if (Gui* gui = get_gui()) gui->get_clipboard().set_text(get_selected_text());
}

void TextEdit::cut_selection() {
    if (!has_selection() || !_editable) return;
    // The copy has to come first, as the next call removes the selected text.
    copy_selection();
    insert_text_at_caret("");
}

void TextEdit::paste() {
    if (Gui* gui = get_gui(); gui && _editable) insert_text_at_caret(gui->get_clipboard().get_text());
}

void TextEdit::undo() {
    if (_undo.empty() || !_editable) return;
    _redo.emplace_back(_text, _caret);
    // Moved into locals before pop_back destroys the entry. Undo and redo pass one step from one
    // list to the other, so together they never exceed MAX_UNDO_STEPS.
    auto [text, caret] = std::move(_undo.back());
    _undo.pop_back();
    _text = std::move(text);
    _caret = _anchor = caret;
    _reindex();
    text_changed.emit();
}

void TextEdit::redo() {
    if (_redo.empty() || !_editable) return;
    _undo.emplace_back(_text, _caret);
    auto [text, caret] = std::move(_redo.back());
    _redo.pop_back();
    _text = std::move(text);
    _caret = _anchor = caret;
    _reindex();
    text_changed.emit();
}

void TextEdit::_move(std::size_t to, bool extend) {
    // The clamp lets callers pass a position past the end, as the Right key does with the caret
    // plus one.
    _caret = std::min(to, _bounds.size() - 1);
    if (!extend) _anchor = _caret;
    _ensure_caret_visible();
    queue_redraw();
}

// --- layout ---

float TextEdit::_line_height() const {
    auto font = get_theme_font("font");
    // Rounded up to whole pixels before the spacing is added. Without a font only the spacing is
    // left, so the result can be zero.
    return (font ? std::ceil(font->get_height(get_theme_font_size("font_size"))) : 0.0f) +
           static_cast<float>(get_theme_constant("line_spacing"));
}

Rect2 TextEdit::_area() const {
    Rect2 a = get_theme_stylebox("normal")->content_rect({Vector2{}, get_size()});
    if (_scroll->is_visible()) a.size.x -= _scroll->get_combined_minimum_size().x;
    return a;
}

float TextEdit::_x_of(int line, int column) const {
    auto font = get_theme_font("font");
    const std::string text = get_line(line);
    const auto bounds = ui_text::char_boundaries(text);
    const std::size_t c = static_cast<std::size_t>(std::clamp(column, 0, static_cast<int>(bounds.size()) - 1));
    // Measures the text before the column as one piece rather than adding up single characters.
    // The result is relative to the line's start; callers add the area's left edge.
    return ui_text::width_of(font.get(), std::string_view(text).substr(0, bounds[c]), get_theme_font_size("font_size"));
}

std::size_t TextEdit::_index_at(Vector2 local) const {
    const Rect2 a = _area();
    const float lh = _line_height();
    const int line = lh > 0 ? static_cast<int>(std::floor((local.y - a.position.y + static_cast<float>(_scroll->get_value())) / lh)) : 0;
    const int l = std::clamp(line, 0, static_cast<int>(_lines.size()) - 1);
    const int n = static_cast<int>(_lines[static_cast<std::size_t>(l)].length);
    int best = 0;
    // Picks the column edge nearest to the pointer, so a click on the right half of a character
    // lands after it. Each try measures the line from its start again, which makes long lines
    // costly.
    for (int c = 1; c <= n; ++c)
        if (std::fabs(_x_of(l, c) - (local.x - a.position.x)) < std::fabs(_x_of(l, best) - (local.x - a.position.x))) best = c;
    return _index_of(l, best);
}

void TextEdit::_update_scroll() {
    _scroll->fit_to(get_theme_stylebox("normal")->content_rect({Vector2{}, get_size()}),
                    _line_height() * static_cast<float>(_lines.size()));
}

void TextEdit::_ensure_caret_visible() {
    if (!_scroll->is_visible()) return;
    const float lh = _line_height();
    const float top = lh * static_cast<float>(get_caret_line());
    const float view = _area().size.y;
    if (top < _scroll->get_value()) _scroll->set_value(top);
    else if (top + lh > _scroll->get_value() + view) _scroll->set_value(top + lh - view);
}

Vector2 TextEdit::_get_minimum_size() const {
    return get_theme_stylebox("normal")->get_minimum_size() + Vector2{0, _line_height()};
}

void TextEdit::_draw() {
    const Rect2 rect{Vector2{}, get_size()};
    get_theme_stylebox(_editable ? "normal" : "read_only")->draw(*this, rect);
    const bool focused = has_focus();
    if (focused) get_theme_stylebox("focus")->draw(*this, rect);
    auto font = get_theme_font("font");
    if (!font) return;
    const int size = get_theme_font_size("font_size");
    const Rect2 a = _area();
    const float lh = _line_height();
    // Whole pixels keep the text from being drawn at fractional heights while scrolling.
    const float scroll = std::floor(static_cast<float>(_scroll->get_value()));
    const float ascent = std::round(font->get_ascent(size));
    if (_text.empty() && !_placeholder.empty()) {
        TextRun run;
        run.text = _placeholder;
        run.font_size = size;
        draw_text_run(font, {a.position.x, a.position.y + ascent}, std::move(run), get_theme_color("font_placeholder_color"));
    }
    const std::size_t s0 = std::min(_anchor, _caret), s1 = std::max(_anchor, _caret);
    for (int i = 0; i < static_cast<int>(_lines.size()); ++i) {
        const float top = a.position.y + lh * static_cast<float>(i) - scroll;
        if (top + lh < a.position.y) continue;
        // Line tops only grow, so nothing further down can be in view.
        if (top > a.end().y) break;
        const Line& l = _lines[static_cast<std::size_t>(i)];
        if (focused && s0 != s1 && s1 >= l.begin && s0 <= l.begin + l.length) {
            const int c0 = static_cast<int>(std::max(s0, l.begin) - l.begin);
            const int c1 = static_cast<int>(std::min(s1, l.begin + l.length) - l.begin);
            const float x0 = a.position.x + _x_of(i, c0), x1 = a.position.x + _x_of(i, c1) + (s1 > l.begin + l.length ? 4.0f : 0.0f);
            if (x1 > x0) draw_rect({x0, top, x1 - x0, lh}, get_theme_color("selection_color"));
        }
        TextRun run;
        run.text = get_line(i);
        run.font_size = size;
        if (!run.text.empty())
            draw_text_run(font, {a.position.x, top + ascent}, std::move(run), get_theme_color(_editable ? "font_color" : "font_uneditable_color"));
    }
    if (focused && _editable) {
        const int line = get_caret_line();
        const float x = std::floor(a.position.x + _x_of(line, get_caret_column()));
        draw_rect({x, a.position.y + lh * static_cast<float>(line) - scroll, 1, lh}, get_theme_color("caret_color"));
    }
}

// --- input ---

bool TextEdit::_key(const InputEventKey& key) {
    const bool shift = key.shift();
    // The meta key counts as Ctrl, which makes the shortcuts work with Command on a Mac keyboard.
    const bool ctrl = key.ctrl() || key.meta();
    const int line = get_caret_line(), column = get_caret_column();
    if (ctrl) {
        switch (key.keycode) {
            case Key::A: select_all(); return true;
            case Key::C: copy_selection(); return true;
            case Key::X: cut_selection(); return true;
            case Key::V: paste(); return true;
            case Key::Z: if (shift) redo(); else undo(); return true;
            case Key::Y: redo(); return true;
            case Key::HOME: _move(0, shift); return true;
            case Key::END: _move(_bounds.size() - 1, shift); return true;
            default: return false;
        }
    }
    switch (key.keycode) {
        case Key::ENTER:
        case Key::KP_ENTER: insert_text_at_caret("\n"); return true;
        case Key::BACKSPACE:
            // Still reported as handled in a read-only field, so the key does not go on to other
            // controls.
            if (!_editable) return true;
            if (has_selection()) insert_text_at_caret("");
            else if (_caret > 0) _replace(_caret - 1, _caret, "");
            return true;
        case Key::DELETE:
            if (!_editable) return true;
            if (has_selection()) insert_text_at_caret("");
            else _replace(_caret, _caret + 1, "");
            return true;
        case Key::LEFT: _move(_caret > 0 ? _caret - 1 : 0, shift); return true;
        case Key::RIGHT: _move(_caret + 1, shift); return true;
        // The column comes from the caret each time and is not remembered: going from column 8
        // through a line of 3 characters continues at column 3. On the first line, Up goes to the
        // start of the text.
        case Key::UP: _move(line > 0 ? _index_of(line - 1, column) : 0, shift); return true;
        case Key::DOWN:
            _move(line + 1 < static_cast<int>(_lines.size()) ? _index_of(line + 1, column) : _bounds.size() - 1, shift);
            return true;
        case Key::HOME: _move(_index_of(line, 0), shift); return true;
        case Key::END: _move(_index_of(line, static_cast<int>(_lines[static_cast<std::size_t>(line)].length)), shift); return true;
        default: break;
    }
    // Claims printable keys without inserting anything. Their characters come as a separate
    // InputEventText, so inserting here as well would enter them twice.
    return !key.alt() && (key.unicode >= 0x20 || (key.keycode != Key::NONE && key.keycode < Key::SPECIAL) ||
                          key.keycode == Key::TAB);
}

void TextEdit::_gui_input(InputEvent& event) {
    if (auto* text = dynamic_cast<InputEventText*>(&event)) {
        if (_editable) insert_text_at_caret(text->text);
        accept_event();
        return;
    }
    if (auto* key = dynamic_cast<InputEventKey*>(&event)) {
        if (key->pressed && _key(*key)) accept_event();
        return;
    }
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(&event)) {
        if (mb->button != MouseButton::LEFT) return;
        accept_event();
        _mouse_selecting = mb->pressed;
        // A plain press sets anchor and caret together, and the motion events that follow move the
        // caret alone, which makes the selection. With Shift the old anchor stays.
        if (mb->pressed) _move(_index_at(mb->position), mb->shift());
        return;
    }
    if (auto* mm = dynamic_cast<InputEventMouseMotion*>(&event); mm && _mouse_selecting) {
        _move(_index_at(mm->position), true);
        accept_event();
        return;
    }
    if (auto* w = dynamic_cast<InputEventMouseWheel*>(&event); w && _scroll->is_visible()) {
        const double before = _scroll->get_value();
        _scroll->set_value(before - w->delta.y * _line_height() * 3);
        // The event is accepted only if the bar really moved, so at either end of the range the
        // wheel is left for others to use.
        if (_scroll->get_value() != before) accept_event();
    }
}

}  // namespace engine
