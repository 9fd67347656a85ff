/*
 * Lays out, draws and drives a scroll bar along one axis, with _along picking the coordinate so
 * that most of the arithmetic serves both orientations. get_grabber_rect works out the grabber
 * from the current min, max, page and value on each call, and drawing, hover and press tests share
 * it, so there is no stored rectangle to keep in step. The wheel, a track press and a drag go
 * through set_value and then emit scrolling.
 */
#include "engine/ui/ScrollBar.h"

#include <algorithm>
#include <cmath>

#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/input/InputEventMouseWheel.h"

namespace engine {

ScrollBar::ScrollBar(std::string name, Orientation orientation) : Range(std::move(name)), _orientation(orientation) {
    set_step(0.0);
    set_mouse_filter(MouseFilter::STOP);
}

double ScrollBar::wheel_step() const {
    if (_custom_step > 0.0) return _custom_step;
    // Only the derived distance is doubled, not a custom one. A page of 200 with step 0 gives
    // max(20, 1) * 2 = 40; a page of 5 gives max(0.5, 1) * 2 = 2.
    return std::max(get_page() / 10.0, std::max(get_step(), 1.0)) * 2.0;
}

Vector2 ScrollBar::_get_minimum_size() const {
    const Vector2 track = get_theme_stylebox("scroll")->get_minimum_size();
    const Vector2 grab = get_theme_stylebox("grabber")->get_minimum_size();
    Vector2 m{std::max(track.x, grab.x), std::max(track.y, grab.y)};
    const float thickness = static_cast<float>(get_theme_constant("thickness"));
    if (_orientation == Orientation::VERTICAL) m.x = std::max(m.x, thickness);
    else m.y = std::max(m.y, thickness);
    return m;
}

float ScrollBar::_track_length() const { return _along(get_size()); }

float ScrollBar::_grabber_length() const {
    const double span = get_max() - get_min();
    const float track = _track_length();
    const float min_len = std::max(8.0f, _along(get_theme_stylebox("grabber")->get_minimum_size()));
    // An empty range or a page of 0 fills the track, and leaving here also keeps the division
    // below from meeting a zero span.
    if (span <= 0.0 || get_page() <= 0.0) return track;
    // The inner min keeps the lower bound of the clamp from passing the upper one on a very short
    // track. A page of 50 in a span of 200 on a track of 120 gives 30.
    return std::clamp(static_cast<float>(get_page() / span) * track, std::min(min_len, track), track);
}

Rect2 ScrollBar::get_grabber_rect() const {
    const float track = _track_length();
    const float len = _grabber_length();
    // The value travels from min to max - page, so the page is left out of the span. With 0 to
    // 200, page 50 and value 75 the ratio is 0.5; a track of 120 and a grabber of 30 then start it
    // at 45.
    const double span = get_max() - get_min() - get_page();
    const float ratio = span > 0.0 ? static_cast<float>((get_value() - get_min()) / span) : 0.0f;
    const float start = std::floor((track - len) * std::clamp(ratio, 0.0f, 1.0f));
    const Vector2 size = get_size();
    if (_orientation == Orientation::VERTICAL) return {0.0f, start, size.x, len};
    return {start, 0.0f, len, size.y};
}

void ScrollBar::_draw() {
    get_theme_stylebox("scroll")->draw(*this, {Vector2{}, get_size()});
    const char* grabber = _dragging ? "grabber_pressed" : (_highlight ? "grabber_highlight" : "grabber");
    if (get_page() > 0.0 && get_page() >= get_max() - get_min()) return;  // everything shows: no grabber
    get_theme_stylebox(grabber)->draw(*this, get_grabber_rect());
}

void ScrollBar::_gui_input(InputEvent& event) {
    if (auto* w = dynamic_cast<InputEventMouseWheel*>(&event)) {
        // The minus here and the subtraction below cancel, so a positive delta.x raises the value
        // while a positive delta.y lowers it.
        const float amount = _orientation == Orientation::VERTICAL ? w->delta.y : -w->delta.x;
        if (amount == 0.0f) return;
        set_value(get_value() - static_cast<double>(amount) * wheel_step());
        scrolling.emit();
        accept_event();
        return;
    }
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(&event)) {
        if (mb->button != MouseButton::LEFT) return;
        accept_event();
        if (!mb->pressed) {
            _dragging = false;
            queue_redraw();
            return;
        }
        const Rect2 grab = get_grabber_rect();
        const float at = _along(mb->position);
        if (grab.has_point(mb->position)) {
            _dragging = true;
            // Remembers where along the grabber it was gripped, so that the first motion does not
            // make it jump to the pointer.
            _drag_offset = at - _along(grab.position);
        } else if (at < _along(grab.position)) {
            set_value(get_value() - std::max(get_page(), 1.0));
            scrolling.emit();
        } else {
            set_value(get_value() + std::max(get_page(), 1.0));
            scrolling.emit();
        }
        queue_redraw();
        return;
    }
    if (auto* mm = dynamic_cast<InputEventMouseMotion*>(&event)) {
        if (_dragging) {
            const float free = _track_length() - _grabber_length();
            const float start = _along(mm->position) - _drag_offset;
            const double span = get_max() - get_min() - get_page();
            // Inverse of the mapping in get_grabber_rect. When the grabber fills the track there
            // is no free length to divide by, and the value stays.
            if (free > 0.0f) set_value(get_min() + std::clamp(start / free, 0.0f, 1.0f) * span);
            scrolling.emit();
            accept_event();
        } else {
            const bool over = get_grabber_rect().has_point(mm->position);
            if (over != _highlight) {
                _highlight = over;
                queue_redraw();
            }
        }
    }
}

}  // namespace engine
