/*
 * Divides its area between its first two sortable children, with a dragger strip between them. The
 * stored state is _offset, the length the first child gets beyond its minimum; _split_position
 * turns it into a position that fits the current size, and layout, drawing, cursor and press tests
 * all start from that. A drag writes a new offset, sorts at once and then emits dragged.
 */
#include "engine/ui/SplitContainer.h"

#include <algorithm>
#include <cmath>

#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"

namespace engine {

SplitContainer::SplitContainer(std::string name, bool vertical) : Container(std::move(name)), _vertical(vertical) {
    set_mouse_filter(MouseFilter::STOP);
}

void SplitContainer::set_split_offset(int offset) {
    // Stored as given and limited only when a position is computed, so a split squeezed by a small
    // container comes back when the container grows.
    _offset = offset;
    queue_sort();
}

Vector2 SplitContainer::_get_minimum_size() const {
    Vector2 m;
    const auto kids = get_sortable_children();
    // Children after the second count neither here nor in the layout. Side by side, minimum widths
    // of 50 and 80 with a separation of 10 need 140.
    for (std::size_t i = 0; i < std::min<std::size_t>(2, kids.size()); ++i) {
        const Vector2 c = kids[i]->get_combined_minimum_size();
        if (_vertical) m = {std::max(m.x, c.x), m.y + c.y};
        else m = {m.x + c.x, std::max(m.y, c.y)};
    }
    if (kids.size() >= 2) (_vertical ? m.y : m.x) += _sep();
    return m;
}

float SplitContainer::_split_position() const {
    const auto kids = get_sortable_children();
    const float length = _vertical ? get_size().y : get_size().x;
    if (kids.size() < 2) return length;
    const Vector2 a = kids[0]->get_combined_minimum_size(), b = kids[1]->get_combined_minimum_size();
    const float min_a = _vertical ? a.y : a.x, min_b = _vertical ? b.y : b.x;
    const float pos = _collapsed ? min_a : min_a + static_cast<float>(_offset);
    // Both children keep their minimum while there is room. With a length of 300, a separation of
    // 10, minimums of 50 and 80 and an offset of 200, the wanted 250 is cut to 210. When room runs
    // out, the inner max holds the upper bound at min_a, so the clamp stays valid and the first
    // child keeps its minimum.
    return std::clamp(pos, min_a, std::max(min_a, length - _sep() - min_b));
}

Rect2 SplitContainer::get_dragger_rect() const {
    const float p = _split_position();
    return _vertical ? Rect2{0, p, get_size().x, _sep()} : Rect2{p, 0, _sep(), get_size().y};
}

void SplitContainer::_sort_children() {
    const auto kids = get_sortable_children();
    if (kids.empty()) return;
    const Vector2 size = get_size();
    if (kids.size() == 1) {
        // A lone child gets the whole area, with no strip taken off.
        fit_child_in_rect(kids[0], {Vector2{}, size});
        return;
    }
    const float p = _split_position();
    const float s = _sep();
    if (_vertical) {
        fit_child_in_rect(kids[0], {0, 0, size.x, p});
        fit_child_in_rect(kids[1], {0, p + s, size.x, size.y - p - s});
    } else {
        fit_child_in_rect(kids[0], {0, 0, p, size.y});
        fit_child_in_rect(kids[1], {p + s, 0, size.x - p - s, size.y});
    }
}

void SplitContainer::_draw() {
    if (!_dragger_visible || get_sortable_children().size() < 2 || _collapsed) return;
    if (TextureRef grabber = get_theme_icon("grabber")) {
        const Rect2 d = get_dragger_rect();
        const Vector2 s = grabber->get_size();
        draw_texture_rect(grabber, {(d.center() - s * 0.5f).floor(), s});
    }
}

Control::CursorShape SplitContainer::get_cursor_shape(Vector2 at) const {
    // The margin of 2 pixels matches the press test in _gui_input, so the split cursor shows
    // exactly where a drag can start.
    if (!_collapsed && get_dragger_rect().grow(2).has_point(at)) return _vertical ? CursorShape::VSPLIT : CursorShape::HSPLIT;
    return Container::get_cursor_shape(at);
}

void SplitContainer::_gui_input(InputEvent& event) {
    if (_collapsed) return;
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(&event)) {
        if (mb->button != MouseButton::LEFT) return;
        if (mb->pressed && get_dragger_rect().grow(2).has_point(mb->position)) {
            _dragging = true;
            _drag_from = _vertical ? mb->position.y : mb->position.x;
            const auto kids = get_sortable_children();
            const float min_a = kids.empty() ? 0.0f : (_vertical ? kids[0]->get_combined_minimum_size().y : kids[0]->get_combined_minimum_size().x);
            // Starts from the offset in effect, not the stored one. If 200 is stored but the
            // position is held at 210 with a minimum of 50, the drag begins at 160 and answers the
            // first motion, instead of having to use up the hidden 40 first.
            _drag_offset_start = static_cast<int>(_split_position() - min_a);
            accept_event();
        } else if (!mb->pressed && _dragging) {
            _dragging = false;
            accept_event();
        }
        return;
    }
    if (auto* mm = dynamic_cast<InputEventMouseMotion*>(&event); mm && _dragging) {
        const float at = _vertical ? mm->position.y : mm->position.x;
        // Measured from the press point each time, so cutting to whole pixels does not add up over
        // many motions.
        set_split_offset(_drag_offset_start + static_cast<int>(at - _drag_from));
        // set_split_offset only queues a sort; sorting now means that listeners to dragged find
        // the children already in place.
        sort_now();
        dragged.emit(_offset);
        accept_event();
    }
}

}  // namespace engine
