/*
 * Scrolls one content child, keeping the scroll offset in the values of its two bars rather than
 * in a field of its own. The wheel, content drags, focus following and the setters just change a
 * bar's value; value_changed then runs sort_now, and _sort_children turns the values into the
 * content's position. The sort also writes the ranges of the bars, so _in_sort stops their signals
 * from starting another sort inside the first. The bars are children too, which is why the content
 * lookup and the focus handler have to leave them out.
 */
#include "engine/ui/ScrollContainer.h"

#include <algorithm>
#include <cmath>

#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/input/InputEventMouseWheel.h"
#include "engine/ui/Gui.h"
#include "engine/ui/HScrollBar.h"
#include "engine/ui/VScrollBar.h"

namespace engine {

ScrollContainer::ScrollContainer(std::string name) : Container(std::move(name)) {
    set_clip_contents(true);
    set_mouse_filter(MouseFilter::PASS);
    _h_bar = add_new<HScrollBar>("_h_scroll");
    _v_bar = add_new<VScrollBar>("_v_scroll");
    _h_bar->hide();
    _v_bar->hide();
    // Setting max or page during a sort may move the value and signal from inside _sort_children;
    // the flag drops that call, since the running sort reads the value afterwards.
    _h_bar->value_changed.connect(this, [this](double) { if (!_in_sort) sort_now(); });
    _v_bar->value_changed.connect(this, [this](double) { if (!_in_sort) sort_now(); });
}

void ScrollContainer::_enter_tree() {
    Container::_enter_tree();
    if (Gui* gui = get_gui()) gui->focus_changed.connect(this, &ScrollContainer::_on_focus_changed);
}

void ScrollContainer::_on_focus_changed(Control* focus) {
    // The signal tells of focus anywhere in the Gui, so controls outside this container are
    // filtered out. The bars are descendants as well, but focusing one must not scroll the
    // content.
    if (_follow_focus && focus && is_ancestor_of(focus) && focus != _h_bar && focus != _v_bar)
        ensure_control_visible(focus);
}

Control* ScrollContainer::get_content() const {
    // The first sortable child that is not a bar is the content; further ones are not placed by
    // _sort_children.
    for (Control* c : get_sortable_children())
        if (c != _h_bar && c != _v_bar) return c;
    return nullptr;
}

void ScrollContainer::set_horizontal_scroll_mode(ScrollMode mode) {
    _h_mode = mode;
    // The mode enters the minimum size as well as the layout: DISABLED adds the content's extent
    // and SHOW_ALWAYS adds the bar's.
    update_minimum_size();
    queue_sort();
}

void ScrollContainer::set_vertical_scroll_mode(ScrollMode mode) {
    _v_mode = mode;
    update_minimum_size();
    queue_sort();
}

float ScrollContainer::get_scroll_horizontal() const { return static_cast<float>(_h_bar->get_value()); }
float ScrollContainer::get_scroll_vertical() const { return static_cast<float>(_v_bar->get_value()); }

void ScrollContainer::set_scroll_horizontal(float offset) { _h_bar->set_value(offset); }
void ScrollContainer::set_scroll_vertical(float offset) { _v_bar->set_value(offset); }

// An axis that cannot scroll has to be as large as the content, while a scrolling axis asks for
// nothing on its behalf. An AUTO bar is not counted, as it takes its room from the view when it
// appears. Content of 300 by 800 with horizontal DISABLED and a vertical SHOW_ALWAYS bar 12 wide
// needs 312 by 0, plus the panel's own minimum.
Vector2 ScrollContainer::_get_minimum_size() const {
    Vector2 m;
    if (Control* c = get_content()) {
        const Vector2 cm = c->get_combined_minimum_size();
        if (_h_mode == ScrollMode::DISABLED) m.x = cm.x;
        if (_v_mode == ScrollMode::DISABLED) m.y = cm.y;
    }
    if (_v_mode == ScrollMode::SHOW_ALWAYS) m.x += _v_bar->get_combined_minimum_size().x;
    if (_h_mode == ScrollMode::SHOW_ALWAYS) m.y += _h_bar->get_combined_minimum_size().y;
    return m + get_theme_stylebox("panel")->get_minimum_size();
}

// The part of the panel left for content, in local coordinates. It depends on which bars are
// visible now, so a sort must settle their visibility before asking for it.
Rect2 ScrollContainer::_view_rect() const {
    Rect2 area = get_theme_stylebox("panel")->content_rect({Vector2{}, get_size()});
    if (_v_bar->is_visible()) area.size.x -= _v_bar->get_combined_minimum_size().x;
    if (_h_bar->is_visible()) area.size.y -= _h_bar->get_combined_minimum_size().y;
    return area;
}

void ScrollContainer::_sort_children() {
    _in_sort = true;
    const Rect2 full = get_theme_stylebox("panel")->content_rect({Vector2{}, get_size()});
    Control* content = get_content();
    const Vector2 cmin = content ? content->get_combined_minimum_size() : Vector2{};
    const float vbar_w = _v_bar->get_combined_minimum_size().x;
    const float hbar_h = _h_bar->get_combined_minimum_size().y;
    auto shows = [](ScrollMode mode, bool needed) {
        return mode == ScrollMode::SHOW_ALWAYS || (mode == ScrollMode::AUTO && needed);
    };
    bool v = shows(_v_mode, cmin.y > full.size.y);
    bool h = shows(_h_mode, cmin.x > full.size.x - (v ? vbar_w : 0.0f));
    // A horizontal bar takes height, so the vertical decision is made again once it shows. In an
    // area of 200 by 100 with bars 10 thick, content of 205 by 95 needs no vertical bar at first,
    // but the horizontal one leaves a height of 90 and then both show.
    if (h && !v) v = shows(_v_mode, cmin.y > full.size.y - hbar_h);
    _v_bar->set_visible(v);
    _h_bar->set_visible(h);
    const Rect2 view = _view_rect();

    Vector2 csize = cmin;
    if (content) {
        // Content keeps its minimum on a scrolling axis unless it expands; an expanding or
        // DISABLED axis fills at least the view. A minimum of 100 in a view of 300 becomes 300
        // with SIZE_EXPAND and stays 100 without, while a minimum of 400 stays 400 either way.
        csize.x = std::max(cmin.x, _h_mode == ScrollMode::DISABLED || (content->get_h_size_flags() & SIZE_EXPAND)
                                       ? view.size.x : cmin.x);
        csize.y = std::max(cmin.y, _v_mode == ScrollMode::DISABLED || (content->get_v_size_flags() & SIZE_EXPAND)
                                       ? view.size.y : cmin.y);
    }
    // Ranges go in before the values are read below, so that a value the bars adjust to the new
    // range is used in this same pass.
    _h_bar->set_max(csize.x);
    _h_bar->set_page(view.size.x);
    _v_bar->set_max(csize.y);
    _v_bar->set_page(view.size.y);
    // Whole-pixel offsets keep the content from shifting by fractions of a pixel. A DISABLED axis
    // sits at 0 whatever its bar holds.
    const float sx = _h_mode == ScrollMode::DISABLED ? 0.0f : std::floor(static_cast<float>(_h_bar->get_value()));
    const float sy = _v_mode == ScrollMode::DISABLED ? 0.0f : std::floor(static_cast<float>(_v_bar->get_value()));
    if (content) content->set_rect({view.position - Vector2{sx, sy}, csize});
    // Each bar starts where the view ends and is as long as the view, so with both visible the
    // corner between them stays empty.
    _v_bar->set_rect({view.end().x, full.position.y, vbar_w, view.size.y});
    _h_bar->set_rect({full.position.x, view.end().y, view.size.x, hbar_h});
    _in_sort = false;
}

void ScrollContainer::ensure_control_visible(Control* control) {
    if (!control || !is_ancestor_of(control)) return;
    // The control may be nested deeply or transformed, so its rectangle is brought into this
    // container's coordinates before it is compared with the view.
    const Transform2D to_me = get_global_transform().affine_inverse() * control->get_global_transform();
    const Rect2 r = to_me.xform_rect({Vector2{}, control->get_size()});
    const Rect2 view = _view_rect();
    float dx = 0.0f, dy = 0.0f;
    if (r.position.y < view.position.y) dy = r.position.y - view.position.y;
    else if (r.end().y > view.end().y) dy = std::min(r.end().y - view.end().y, r.position.y - view.position.y);
    if (r.position.x < view.position.x) dx = r.position.x - view.position.x;
    else if (r.end().x > view.end().x) dx = std::min(r.end().x - view.end().x, r.position.x - view.position.x);
    // This can sort and move the content at once. dx was worked out beforehand, so both shifts
    // rest on the same geometry.
    if (dy != 0.0f) set_scroll_vertical(get_scroll_vertical() + dy);
    if (dx != 0.0f) set_scroll_horizontal(get_scroll_horizontal() + dx);
}

void ScrollContainer::_draw() { get_theme_stylebox("panel")->draw(*this, {Vector2{}, get_size()}); }

void ScrollContainer::_gui_input(InputEvent& event) {
    if (auto* w = dynamic_cast<InputEventMouseWheel*>(&event)) {
        // Vertical wheel scrolls vertically when it can, else sideways.
        const bool shift = w->shift();
        float dy = shift ? 0.0f : w->delta.y;
        float dx = shift ? w->delta.y : -w->delta.x;
        if (_v_mode == ScrollMode::DISABLED || !_v_bar->is_visible()) {
            dx += dy;
            dy = 0.0f;
        }
        const double before_v = _v_bar->get_value(), before_h = _h_bar->get_value();
        if (dy != 0.0f && _v_mode != ScrollMode::DISABLED) _v_bar->set_value(before_v - dy * _v_bar->wheel_step());
        if (dx != 0.0f && _h_mode != ScrollMode::DISABLED) _h_bar->set_value(before_h + dx * _h_bar->wheel_step());
        // The event is accepted when a bar really moved. At the end of the range it stays
        // unaccepted, free for another control to use.
        if (_v_bar->get_value() != before_v || _h_bar->get_value() != before_h) accept_event();
        return;
    }
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(&event)) {
        if (mb->button != MouseButton::LEFT) return;
        // Device -1 starts a drag even while _drag_to_scroll is off. The press itself is not
        // accepted, since it may turn out to be a plain click.
        if (mb->pressed && (_drag_to_scroll || mb->device == -1)) {
            _dragging = true;
            _drag_moved = false;
            _drag_last = mb->position;
        } else if (!mb->pressed && _dragging) {
            _dragging = false;
            // scroll_started waits for the first motion, so a press and release without motion
            // emits neither signal and leaves the release unaccepted.
            if (_drag_moved) {
                scroll_ended.emit();
                accept_event();
            }
        }
        return;
    }
    if (auto* mm = dynamic_cast<InputEventMouseMotion*>(&event); mm && _dragging) {
        const Vector2 d = mm->position - _drag_last;
        _drag_last = mm->position;
        if (!_drag_moved) {
            _drag_moved = true;
            scroll_started.emit();
        }
        // The content follows the pointer, so the value goes the other way: moving down 15 at a
        // scroll of 40 gives 25. _drag_last advances on each motion, which makes d an increment
        // and not the distance from the press.
        if (_v_mode != ScrollMode::DISABLED) _v_bar->set_value(_v_bar->get_value() - d.y);
        if (_h_mode != ScrollMode::DISABLED) _h_bar->set_value(_h_bar->get_value() - d.x);
        accept_event();
    }
}

}  // namespace engine
