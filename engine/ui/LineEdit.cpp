/*
 * Edits one line of text with a caret, a selection, undo, the clipboard and an optional masked
 * display. Columns count characters while _text holds UTF-8 bytes, so _bounds maps a column to its
 * byte offset and is rebuilt in _set_text_internal. Typing, pasting and deleting run through
 * _replace_range, which cleans the input, applies the length limit, saves an undo step and emits
 * text_changed; set_text skips the last two. Pixel positions come from _xs, which _update_layout
 * rebuilds when it is stale. _draw adjusts _scroll to keep the caret in view, and _column_at reads
 * it for mouse picks.
 */
#include "engine/ui/LineEdit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ObjectRef.h"
#include "engine/input/InputEventKey.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/input/InputEventText.h"
#include "engine/platform/Clipboard.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Gui.h"
#include "engine/ui/TextUtil.h"

namespace engine {
namespace {

// Word jumps stop at spaces and this punctuation; other signs, such as a hyphen or an apostrophe,
// count as part of a word.
bool is_word_char(char32_t c) { return !utf8::is_space(c) && c != '.' && c != ',' && c != ';' && c != ':' && c != '!' && c != '?'; }

}  // namespace

LineEdit::LineEdit(std::string name) : Control(std::move(name)) {
    set_focus_mode(FocusMode::ALL);
    set_mouse_filter(MouseFilter::STOP);
    set_default_cursor_shape(CursorShape::IBEAM);
}

// --- text ---

void LineEdit::_set_text_internal(std::string text, int caret) {
    // Text, boundaries and caret change together, since columns are indexes into _bounds. The
    // selection collapses to the caret, as its old columns may not exist in the new text.
    _text = std::move(text);
    // For "aéb" the boundaries are 0, 1, 3 and 4: one more entry than characters, so the end
    // column has an offset too.
    _bounds = ui_text::char_boundaries(_text);
    _caret = std::clamp(caret, 0, get_char_count());
    _sel_from = _sel_to = _caret;
    _layout_dirty = true;
    queue_redraw();
}

void LineEdit::set_text(std::string text) {
    std::string clean = ui_text::strip_controls(text, false);
    // A _max_length of 0 sets no limit of its own, which leaves MAX_TEXT_CHARS.
    const int limit = _max_length > 0 ? std::min(_max_length, MAX_TEXT_CHARS) : MAX_TEXT_CHARS;
    const auto bounds = ui_text::char_boundaries(clean);
    // Cuts at a character boundary, so a multi-byte character is not split.
    if (static_cast<int>(bounds.size()) - 1 > limit) clean.resize(bounds[static_cast<std::size_t>(limit)]);
    const int chars = static_cast<int>(ui_text::char_count(clean));
    _set_text_internal(std::move(clean), chars);
}

void LineEdit::clear() {
    if (_text.empty()) return;
    _push_undo();
    _set_text_internal("", 0);
    _changed();
}

void LineEdit::set_max_length(int chars) {
    _max_length = std::max(0, chars);
    // Running the text through set_text trims it and puts the caret at the end, without an undo
    // step or a signal.
    if (_max_length > 0 && get_char_count() > _max_length) set_text(_text);
}

void LineEdit::_changed() {
    // A handler may delete this control, so nothing of it is touched after the emit unless the
    // reference still holds. Callers should therefore make this their last step.
    ObjectRef<LineEdit> self(this);
    text_changed.emit(_text);
    if (self.get()) queue_redraw();
}

void LineEdit::_push_undo() {
    // Must run before the text changes, as it stores the present one. The redo steps no longer fit
    // once a new edit is made, so they go.
    _undo.push_back({_text, _caret});
    if (_undo.size() > MAX_UNDO_STEPS) _undo.erase(_undo.begin());
    _redo.clear();
}

void LineEdit::_replace_range(int from, int to, std::string_view with) {
    from = std::clamp(from, 0, get_char_count());
    // from is the lower bound here, so a reversed range becomes empty instead of negative.
    to = std::clamp(to, from, get_char_count());
    std::string clean = ui_text::strip_controls(with, false);
    const int limit = _max_length > 0 ? std::min(_max_length, MAX_TEXT_CHARS) : MAX_TEXT_CHARS;
    // Replaced characters free their room first: with a limit of 10 and 8 characters, replacing 3
    // by 7 leaves room for 10 - (8 - 3) = 5, so the last 2 are rejected.
    const int room = limit - (get_char_count() - (to - from));
    const auto bounds = ui_text::char_boundaries(clean);
    const int incoming = static_cast<int>(bounds.size()) - 1;
    if (incoming > room) {
        // With a room of zero or less nothing is kept, and the whole insertion goes to
        // text_change_rejected.
        const std::size_t keep = room > 0 ? bounds[static_cast<std::size_t>(room)] : 0;
        text_change_rejected.emit(clean.substr(keep));
        clean.resize(keep);
    }
    // Nothing to add or remove means no undo step and no signal. Empty text over a range that
    // isn't empty goes on and deletes it.
    if (clean.empty() && from == to) return;
    _push_undo();
    // The offsets are read from _bounds before _set_text_internal replaces it.
    const std::size_t b0 = _bounds[static_cast<std::size_t>(from)], b1 = _bounds[static_cast<std::size_t>(to)];
    std::string next = _text.substr(0, b0) + clean + _text.substr(b1);
    const int caret = from + static_cast<int>(ui_text::char_count(clean));
    _set_text_internal(std::move(next), caret);
    _changed();
}

void LineEdit::insert_text_at_caret(std::string_view text) {
    if (!_editable) return;
    if (has_selection()) _replace_range(get_selection_from_column(), get_selection_to_column(), text);
    else _replace_range(_caret, _caret, text);
}

void LineEdit::delete_selection() {
    if (!_editable || !has_selection()) return;
    _replace_range(get_selection_from_column(), get_selection_to_column(), "");
}

std::string LineEdit::get_selected_text() const {
    if (!has_selection()) return {};
    const std::size_t b0 = _bounds[static_cast<std::size_t>(get_selection_from_column())];
    const std::size_t b1 = _bounds[static_cast<std::size_t>(get_selection_to_column())];
    return _text.substr(b0, b1 - b0);
}

void LineEdit::copy_selection() {
    if (!has_selection() || _secret) return;
    if (Gui* gui = get_gui()) gui->get_clipboard().set_text(get_selected_text());
}

void LineEdit::cut_selection() {
    // Needs its own check for a secret field: copy_selection would refuse quietly and the text
    // would then be deleted without a copy.
    if (!has_selection() || _secret || !_editable) return;
    copy_selection();
    delete_selection();
}

void LineEdit::paste() {
    if (!_editable) return;
    Gui* gui = get_gui();
    if (!gui) return;
    const std::string text = gui->get_clipboard().get_text();
    if (!text.empty()) insert_text_at_caret(text);
}

void LineEdit::undo() {
    if (_undo.empty() || !_editable) return;
    // Pushed by hand, since _push_undo would clear the redo steps that this builds up.
    _redo.push_back({_text, _caret});
    UndoStep step = std::move(_undo.back());
    _undo.pop_back();
    _set_text_internal(std::move(step.text), step.caret);
    _changed();
}

void LineEdit::redo() {
    if (_redo.empty() || !_editable) return;
    // No cap is needed: each redo step came from an undo, which took one off this list.
    _undo.push_back({_text, _caret});
    UndoStep step = std::move(_redo.back());
    _redo.pop_back();
    _set_text_internal(std::move(step.text), step.caret);
    _changed();
}

// --- caret and selection ---

void LineEdit::set_caret_column(int column) {
    _caret = std::clamp(column, 0, get_char_count());
    queue_redraw();
}

void LineEdit::select(int from, int to) {
    const int n = get_char_count();
    // A negative end means the end of the text.
    if (to < 0) to = n;
    _sel_from = std::clamp(from, 0, n);
    _sel_to = std::clamp(to, 0, n);
    _caret = _sel_to;
    queue_redraw();
}

void LineEdit::deselect() {
    _sel_from = _sel_to = _caret;
    queue_redraw();
}

void LineEdit::_move_caret(int column, bool extend) {
    column = std::clamp(column, 0, get_char_count());
    if (extend) {
        // The caret's old place becomes the fixed end. From column 5, extending to 3 and then to 8
        // gives 5 to 3, then 5 to 8.
        if (!has_selection()) _sel_from = _caret;
        _sel_to = column;
    } else {
        _sel_from = _sel_to = column;
    }
    _caret = column;
    queue_redraw();
}

int LineEdit::_word_left(int column) const {
    std::size_t pos = 0;
    std::vector<char32_t> chars;
    while (pos < _text.size()) chars.push_back(utf8::decode(_text, pos));
    // Skips separators, then the word before them: in "foo, bar" column 8 goes to 5, and 5 goes to
    // 0.
    int c = column;
    while (c > 0 && !is_word_char(chars[static_cast<std::size_t>(c - 1)])) --c;
    while (c > 0 && is_word_char(chars[static_cast<std::size_t>(c - 1)])) --c;
    return c;
}

int LineEdit::_word_right(int column) const {
    std::size_t pos = 0;
    std::vector<char32_t> chars;
    while (pos < _text.size()) chars.push_back(utf8::decode(_text, pos));
    const int n = static_cast<int>(chars.size());
    // The mirror of _word_left: in "foo, bar" column 0 goes to 3, the end of the word, and 3 goes
    // to 8.
    int c = column;
    while (c < n && !is_word_char(chars[static_cast<std::size_t>(c)])) ++c;
    while (c < n && is_word_char(chars[static_cast<std::size_t>(c)])) ++c;
    return c;
}

// --- layout ---

std::string LineEdit::_display_text() const {
    if (!_secret) return _text;
    std::string out;
    // One mask per character keeps columns the same as in the real text, so caret and selection
    // code needs no special case.
    for (int i = 0; i < get_char_count(); ++i) out += _secret_char;
    return out;
}

void LineEdit::_update_layout() const {
    // Measures only when marked stale, as _caret_x and _column_at ask on each call.
    if (!_layout_dirty) return;
    _layout_dirty = false;
    auto font = get_theme_font("font");
    const std::string shown = _display_text();
    _xs = ui_text::caret_positions(font.get(), shown, get_theme_font_size("font_size"), ui_text::char_boundaries(shown));
    // _draw calls _xs.back() and _caret_x indexes the vector, so it must hold at least one entry.
    if (_xs.empty()) _xs.push_back(0.0f);
}

Rect2 LineEdit::_text_area() const {
    Rect2 area = get_theme_stylebox("normal")->content_rect({Vector2{}, get_size()});
    // The button's room and a gap of 2 are kept free even while the text is empty, so the text
    // area doesn't jump when typing starts.
    if (_clear_button) area.size.x -= _clear_button_rect().size.x + 2.0f;
    return area;
}

Rect2 LineEdit::_clear_button_rect() const {
    const Rect2 area = get_theme_stylebox("normal")->content_rect({Vector2{}, get_size()});
    const TextureRef icon = get_theme_icon("clear");
    const Vector2 s = icon ? icon->get_size() : Vector2{area.size.y, area.size.y};
    return {area.end().x - s.x, std::floor(area.position.y + (area.size.y - s.y) * 0.5f), s.x, s.y};
}

float LineEdit::_caret_x(int column) const {
    _update_layout();
    const std::size_t i = static_cast<std::size_t>(std::clamp(column, 0, static_cast<int>(_xs.size()) - 1));
    return _xs[i];
}

int LineEdit::_column_at(float x) const {
    _update_layout();
    const Rect2 area = _text_area();
    const float local = x - area.position.x + _scroll;
    // Picks the nearest caret position, and the left one on a tie: with positions 0, 10 and 20, a
    // distance of 14 gives column 1, and so does 15.
    int best = 0;
    for (std::size_t i = 0; i < _xs.size(); ++i)
        if (std::fabs(_xs[i] - local) < std::fabs(_xs[static_cast<std::size_t>(best)] - local)) best = static_cast<int>(i);
    return best;
}

Vector2 LineEdit::_get_minimum_size() const {
    const StyleBoxRef style = get_theme_stylebox("normal");
    auto font = get_theme_font("font");
    const int size = get_theme_font_size("font_size");
    Vector2 m = style->get_minimum_size();
    if (font) {
        m.y += std::ceil(font->get_height(size));
        const int chars = std::max(1, get_theme_constant("minimum_character_width"));
        m.x += std::ceil(ui_text::width_of(font.get(), "M", size) * static_cast<float>(chars));
    }
    if (_clear_button) {
        const TextureRef icon = get_theme_icon("clear");
        if (icon) m.x += icon->get_size().x + 2.0f;
    }
    return m;
}

Control::CursorShape LineEdit::get_cursor_shape(Vector2 at) const {
    if (_clear_button && !_text.empty() && _clear_button_rect().has_point(at)) return CursorShape::ARROW;
    return Control::get_cursor_shape(at);
}

void LineEdit::_draw() {
    const Rect2 rect{Vector2{}, get_size()};
    const bool focused = has_focus();
    get_theme_stylebox(_editable ? "normal" : "read_only")->draw(*this, rect);
    if (focused) get_theme_stylebox("focus")->draw(*this, rect);
    auto font = get_theme_font("font");
    if (!font) return;
    const int size = get_theme_font_size("font_size");
    const Rect2 area = _text_area();
    _update_layout();
    const float text_w = _xs.back();
    // Keep the caret in view.
    const float caret_abs = _caret_x(_caret);
    if (text_w <= area.size.x) _scroll = 0.0f;
    else {
        // Leaves one pixel for the caret at the right: in an area 100 wide, a caret at 130 gives a
        // scroll of 31, so it shows at 99.
        if (caret_abs - _scroll > area.size.x - 1.0f) _scroll = caret_abs - area.size.x + 1.0f;
        if (caret_abs - _scroll < 0.0f) _scroll = caret_abs;
        // After a deletion this stops the view from resting past the end of the shorter text.
        _scroll = std::clamp(_scroll, 0.0f, std::max(0.0f, text_w - area.size.x + 1.0f));
    }
    float origin = area.position.x - _scroll;
    if (text_w < area.size.x) origin += std::floor((area.size.x - text_w) * alignment_factor(_align));
    const float line_h = std::ceil(font->get_height(size));
    const float top = std::floor(area.position.y + (area.size.y - line_h) * 0.5f);
    const float baseline = top + std::round(font->get_ascent(size));

    if (has_selection() && focused) {
        // Both ends are cut to the text area, as a scrolled selection can reach beyond it.
        const float x0 = std::max(area.position.x, origin + _caret_x(get_selection_from_column()));
        const float x1 = std::min(area.end().x, origin + _caret_x(get_selection_to_column()));
        if (x1 > x0) draw_rect({x0, top, x1 - x0, line_h}, get_theme_color("selection_color"));
    }
    TextRun run;
    run.font_size = size;
    if (_text.empty()) {
        if (!_placeholder.empty()) {
            run.text = _placeholder;
            run.width = area.size.x;
            run.ellipsis = true;
            draw_text_run(font, {area.position.x, baseline}, std::move(run), get_theme_color("font_placeholder_color"));
        }
    } else {
        run.text = _display_text();
        const Color colour = get_theme_color(_editable ? "font_color" : "font_uneditable_color");
        draw_text_run(font, {origin, baseline}, std::move(run), colour);
    }
    if (focused && _editable) {
        const float x = std::floor(origin + caret_abs);
        const float w = static_cast<float>(std::max(1, get_theme_constant("caret_width")));
        draw_rect({x, top, w, line_h}, get_theme_color("caret_color"));
    }
    if (_clear_button && !_text.empty()) {
        const Rect2 b = _clear_button_rect();
        if (TextureRef icon = get_theme_icon("clear")) draw_texture_rect(icon, b, false, get_theme_color("clear_button_color"));
    }
}

// --- input ---

void LineEdit::_on_focus_enter() {
    if (_select_all_on_focus) select_all();
    queue_redraw();
}

bool LineEdit::_key(const InputEventKey& key) {
    const bool shift = key.shift();
    const bool ctrl = key.ctrl() || key.meta();
    if (ctrl) {
        switch (key.keycode) {
            case Key::A: select_all(); return true;
            case Key::C: copy_selection(); return true;
            case Key::X: cut_selection(); return true;
            case Key::V: paste(); return true;
            case Key::Z: if (shift) redo(); else undo(); return true;
            case Key::Y: redo(); return true;
            case Key::LEFT: _move_caret(_word_left(_caret), shift); return true;
            case Key::RIGHT: _move_caret(_word_right(_caret), shift); return true;
            case Key::BACKSPACE:
                // The key still counts as handled when the field can't be edited.
                if (!_editable) return true;
                if (has_selection()) delete_selection();
                else _replace_range(_word_left(_caret), _caret, "");
                return true;
            case Key::DELETE:
                if (!_editable) return true;
                if (has_selection()) delete_selection();
                else _replace_range(_caret, _word_right(_caret), "");
                return true;
            default: return false;
        }
    }
    switch (key.keycode) {
        case Key::BACKSPACE:
            if (!_editable) return true;
            if (has_selection()) delete_selection();
            else if (_caret > 0) _replace_range(_caret - 1, _caret, "");
            return true;
        case Key::DELETE:
            if (!_editable) return true;
            if (has_selection()) delete_selection();
            else if (_caret < get_char_count()) _replace_range(_caret, _caret + 1, "");
            return true;
        case Key::LEFT:
            // An arrow without Shift first collapses the selection to its edge: with 2 to 6
            // selected, left goes to 2.
            if (has_selection() && !shift) _move_caret(get_selection_from_column(), false);
            else _move_caret(_caret - 1, shift);
            return true;
        case Key::RIGHT:
            if (has_selection() && !shift) _move_caret(get_selection_to_column(), false);
            else _move_caret(_caret + 1, shift);
            return true;
        case Key::HOME: _move_caret(0, shift); return true;
        case Key::END: _move_caret(get_char_count(), shift); return true;
        case Key::ENTER:
        case Key::KP_ENTER: {
            text_submitted.emit(_text);
            return true;
        }
        default: break;
    }
    // Printable keys belong to the text (their characters come as text events).
    return !key.alt() && (key.unicode >= 0x20 || (key.keycode != Key::NONE && key.keycode < Key::SPECIAL));
}

void LineEdit::_gui_input(InputEvent& event) {
    if (auto* text = dynamic_cast<InputEventText*>(&event)) {
        if (_editable && !text->text.empty()) insert_text_at_caret(text->text);
        accept_event();
        return;
    }
    if (auto* key = dynamic_cast<InputEventKey*>(&event)) {
        if (!key->pressed) return;
        if (_key(*key)) accept_event();
        return;
    }
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(&event)) {
        if (mb->button != MouseButton::LEFT) return;
        accept_event();
        if (!mb->pressed) {
            _mouse_selecting = false;
            return;
        }
        if (_clear_button && !_text.empty() && _clear_button_rect().has_point(mb->position)) {
            clear();
            return;
        }
        if (mb->double_click) {
            const int at = _column_at(mb->position.x);
            // Inside a word this selects the whole of it: in "foo bar", column 5 gives 4 to 7.
            select(_word_left(at), _word_right(at));
            return;
        }
        _move_caret(_column_at(mb->position.x), mb->shift());
        // From here until the button is released, motion extends the selection from the pressed
        // column.
        _mouse_selecting = true;
        return;
    }
    if (auto* mm = dynamic_cast<InputEventMouseMotion*>(&event); mm && _mouse_selecting) {
        _move_caret(_column_at(mm->position.x), true);
        accept_event();
    }
}

}  // namespace engine
