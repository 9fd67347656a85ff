/*
 * Shows a caller-owned deque of lines as a scrollable, selectable text area. The vertical offset
 * _scroll is in pixels, and line_height turns it into line indices both for drawing and for
 * finding the point under the mouse, so these two must use the same formula. Mouse input goes
 * through point_at to select, which moves the anchor and caret that _draw and get_selected_text
 * read. The caller has to call lines_changed after editing the deque, because that call brings the
 * offset back into range and asks for a redraw.
 */
#include "src/ui/components/log_view.h"

#include <algorithm>
#include <cmath>

#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/platform/CursorControl.h"
#include "engine/render/Font.h"
#include "engine/text/Utf8.h"

namespace game {

namespace {
constexpr engine::Color TEXT_COLOUR{0.86f, 0.84f, 0.78f, 1.0f};
constexpr engine::Color SELECTION_COLOUR{0.35f, 0.5f, 0.8f, 0.45f};
}  // namespace

LogView::LogView(std::string name) : engine::Control(std::move(name)) {
    set_focus_mode(FocusMode::NONE);
    set_mouse_filter(MouseFilter::STOP);
    set_default_cursor_shape(engine::CursorShape::IBEAM);
    // Lines at the top and bottom edges are usually drawn only partly in view; clipping keeps them
    // inside the control.
    set_clip_contents(true);
}

LogView::~LogView() = default;

std::shared_ptr<engine::Font> LogView::_font() const { return get_theme_font("font"); }

float LogView::line_height() const {
    const auto font = _font();
    return font ? std::ceil(font->get_height(FONT_SIZE)) + 2.0f : 16.0f;
}

float LogView::max_scroll() const {
    const float content = _lines ? static_cast<float>(_lines->size()) * line_height() : 0.0f;
    // Content shorter than the view gives 0, so the clamps on _scroll always have a valid range.
    return std::max(0.0f, content - get_size().y);
}

void LogView::set_source(const std::deque<std::string>* lines) {
    _lines = lines;
    // The old points index into the previous lines. A null source is allowed: max_scroll is then 0
    // and the offset returns to the top.
    deselect();
    lines_changed(false);
}

void LogView::lines_changed(bool front_dropped) {
    if (front_dropped) deselect();
    // Following itself is not changed here; only scroll_by turns it on or off.
    if (_following) _scroll = max_scroll();
    _scroll = std::clamp(_scroll, 0.0f, max_scroll());
    queue_redraw();
}

void LogView::scroll_by(float pixels) {
    _scroll = std::clamp(_scroll + pixels, 0.0f, max_scroll());
    // With a max_scroll of 500, an offset of 499.5 follows and one of 498 does not.
    _following = max_scroll() - _scroll <= FOLLOW_SLACK_PX;
    queue_redraw();
}

// The height is part of max_scroll, so a resize needs the same pinning or clamping as new lines.
// The selection is kept.
void LogView::_on_resized() { lines_changed(false); }

// The anchor stays where a drag began and the caret moves, so the anchor may lie after the caret;
// readers sort the two first. Equal points mean no selection.
void LogView::select(Point from, Point to) {
    _anchor = from;
    _caret = to;
    queue_redraw();
}

// Joins the selected pieces with newlines, the end byte excluded. From {2,3} to {4,1} over
// "abcdef", "gh", "ijk" gives "def", "gh" and "i". Byte offsets are cut to each line's length,
// since select does not check them.
std::string LogView::get_selected_text() const {
    if (!_lines || !has_selection()) return {};
    const Point a = std::min(_anchor, _caret), b = std::max(_anchor, _caret);
    std::string out;
    for (std::size_t line = a.line; line <= b.line && line < _lines->size(); ++line) {
        const std::string& text = (*_lines)[line];
        const std::size_t from = line == a.line ? std::min(a.byte, text.size()) : 0;
        const std::size_t to = line == b.line ? std::min(b.byte, text.size()) : text.size();
        if (line != a.line) out.push_back('\n');
        if (to > from) out.append(text, from, to - from);
    }
    return out;
}

float LogView::_width_of(std::string_view text) const {
    const auto font = _font();
    if (!font || text.empty()) return 0.0f;
    engine::TextRun run;
    run.text = std::string(text);
    run.font_size = FONT_SIZE;
    return font->get_string_size(run).x;
}

LogView::Point LogView::point_at(engine::Vector2 local) const {
    if (!_lines || _lines->empty()) return {};
    const float row = std::floor((local.y + _scroll) / line_height());
    // Tested before the cast, because converting a negative float to an unsigned integer is
    // undefined.
    if (row < 0.0f) return {0, 0};
    const auto line = static_cast<std::size_t>(row);
    // Below the last line the point is the end of the text, so a drag past the bottom selects
    // through to it.
    if (line >= _lines->size()) return {_lines->size() - 1, _lines->back().size()};
    const std::string& text = (*_lines)[line];
    // The character boundary nearest the pointer.
    std::size_t pos = 0, best = 0;
    float best_distance = std::abs(local.x);
    // Tries each character boundary by measuring the text from the line's start up to it. decode
    // is called only to move pos past one whole character, so the result never splits a UTF-8
    // sequence. On a tie the earlier boundary stays.
    while (pos < text.size()) {
        (void)engine::utf8::decode(text, pos);
        const float distance = std::abs(local.x - _width_of(std::string_view(text).substr(0, pos)));
        if (distance < best_distance) {
            best_distance = distance;
            best = pos;
        }
        if (distance > best_distance + 40.0f) break;  // moving away from the pointer
    }
    return {line, best};
}

void LogView::_gui_input(engine::InputEvent& event) {
    if (auto* button = dynamic_cast<engine::InputEventMouseButton*>(&event)) {
        if (button->button != engine::MouseButton::LEFT) return;
        accept_event();
        _selecting = button->pressed;
        // A press puts both ends on one point, which also drops the old selection. A release only
        // ends the drag and leaves the selection standing.
        if (button->pressed) select(point_at(button->position), point_at(button->position));
        return;
    }
    if (auto* motion = dynamic_cast<engine::InputEventMouseMotion*>(&event); motion && _selecting) {
        select(_anchor, point_at(motion->position));
        accept_event();
    }
}

void LogView::_draw() {
    const auto font = _font();
    if (!font || !_lines || _lines->empty()) return;
    const float height = line_height();
    const float ascent = std::round(font->get_ascent(FONT_SIZE));
    const auto first = static_cast<std::size_t>(std::max(0.0f, std::floor(_scroll / height)));
    // One past the last line to draw. With a height of 16, an offset of 40 and a view of 100 px,
    // first is 2 and last is 9 + 1 = 10, if there are that many lines.
    const auto last = std::min(_lines->size(), static_cast<std::size_t>(std::ceil((_scroll + get_size().y) / height)) + 1);
    const Point a = std::min(_anchor, _caret), b = std::max(_anchor, _caret);
    for (std::size_t line = first; line < last; ++line) {
        const std::string& text = (*_lines)[line];
        const float top = static_cast<float>(line) * height - _scroll;
        if (has_selection() && line >= a.line && line <= b.line) {
            const std::size_t from = line == a.line ? std::min(a.byte, text.size()) : 0;
            const std::size_t to = line == b.line ? std::min(b.byte, text.size()) : text.size();
            const float x0 = _width_of(std::string_view(text).substr(0, from));
            // A selected line before the last one gets at least 4 px, so an empty line inside the
            // selection still shows.
            const float x1 = line == b.line ? _width_of(std::string_view(text).substr(0, to)) : std::max(x0 + 4.0f, _width_of(text));
            draw_rect({x0, top, std::max(1.0f, x1 - x0), height}, SELECTION_COLOUR);
        }
        // Drawn after the highlight so that the text lies on top of it. The extra 1 px is half of
        // the spacing added in line_height.
        if (!text.empty()) draw_string(font, {0.0f, top + 1.0f + ascent}, text, engine::HorizontalAlignment::LEFT, -1.0f, FONT_SIZE, TEXT_COLOUR);
    }
}

}  // namespace game
