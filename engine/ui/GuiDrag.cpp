// Drag and drop: a press travels past the threshold, the pressed control (or
// a parent it passes to) answers data, the control under the pointer is asked
// whether it takes it, and the release drops it there.
#include <functional>

#include "engine/core/ObjectRef.h"
#include "engine/render/CanvasLayer.h"
#include "engine/ui/Gui.h"

namespace engine {
namespace {

// View pixels to the control's own space: for an unscaled, unrotated control at (100, 50), the
// view point (130, 60) becomes (30, 10).
Vector2 local_of(const Control& c, Vector2 view_pos) {
    return c.get_global_transform_with_canvas().affine_inverse().xform(view_pos);
}

// A preview follows the pointer and never takes it.
void ignore_pointer(Control* c) {
    c->set_mouse_filter(Control::MouseFilter::IGNORE);
    for (const auto& child : c->children())
        if (auto* cc = dynamic_cast<Control*>(child.get())) ignore_pointer(cc);
}

}  // namespace

void Gui::set_drag_preview(std::unique_ptr<Control> preview) {
    if (!preview) return;
    // While a control is answering _get_drag_data() no drag exists yet, so the preview waits here
    // until _begin_drag() shows it.
    if (_answering_drag) {
        _pending_preview = std::move(preview);
        return;
    }
    if (!_drag_active) return;
    if (Control* old = _drag_preview.get()) old->free();
    ignore_pointer(preview.get());
    Control* shown = static_cast<Control*>(_overlay->add_child(std::move(preview)));
    shown->set_position(_mouse_pos);
    _drag_preview = shown;
}

void Gui::_try_begin_drag(Vector2 /*pos*/) {
    // Disarmed before anyone is asked, so a press that no control answers is not asked about again
    // until something arms it.
    _drag_armed = false;
    for (Control* c = _drag_press_source.get(); c; c = c->get_parent_control()) {
        if (c->can_process()) {
            ObjectRef<Control> ref(c);
            _answering_drag = true;
            // Asks about the point of the press, not the present pointer: pressed at (50, 50) and
            // now at (61, 50), the control still answers for (50, 50).
            Value data = c->_get_drag_data(local_of(*c, _drag_from));
            _answering_drag = false;
            // The handler may have freed the control, and the walk cannot go on through it.
            if (!ref.get()) return;
            if (!data.is_null()) {
                _begin_drag(c, std::move(data));
                return;
            }
            // A preview set by a control that then gave no data must not show up on a parent's
            // drag.
            _pending_preview.reset();
        }
        if (c->get_mouse_filter() == Control::MouseFilter::STOP || c->is_set_as_top_level()) break;
    }
}

void Gui::force_drag(Control* source, Value data, std::unique_ptr<Control> preview) {
    if (data.is_null()) return;
    // The running drag ends as unsuccessful first, so its source and the drag_ended listeners hear
    // of it before its state is overwritten.
    if (_drag_active) _end_drag(false);
    _pending_preview = std::move(preview);
    _begin_drag(source, std::move(data));
    // Set after the call because _begin_drag() clears it.
    _drag_forced = true;
}

void Gui::_begin_drag(Control* source, Value data) {
    // Must be true before the preview is handed over below: set_drag_preview() discards one when
    // no drag is active.
    _drag_active = true;
    _drag_forced = false;
    _drag_successful = false;
    _drag_data = std::move(data);
    _drag_source = source;
    hide_tooltip();
    _tooltip_timer = -1.0;
    // The press is over: the pressed control lets go without a click.
    if (Control* cap = _capture.get()) {
        // Cleared before the callback, which therefore already sees no capture.
        _capture = {};
        _capture_mask = 0;
        cap->_on_mouse_capture_lost();
    }
    if (_pending_preview) {
        std::unique_ptr<Control> preview = std::move(_pending_preview);
        set_drag_preview(std::move(preview));
    }
    drag_started.emit();
    // Finds the drop target at once, without waiting for the next pointer move.
    _update_drag(_mouse_pos);
}

void Gui::_update_drag(Vector2 pos) {
    if (Control* preview = _drag_preview.get()) preview->set_position(pos);
    Control* accepted = nullptr;
    bool blocked = false;
    Control* under = _pick(pos, blocked);
    for (Control* c = under; c; c = c->get_parent_control()) {
        if (c->can_process() && c->get_mouse_filter() != Control::MouseFilter::IGNORE) {
            ObjectRef<Control> ref(c);
            const bool takes = c->_can_drop_data(local_of(*c, pos), _drag_data);
            if (!ref.get()) break;
            if (takes) {
                accepted = c;
                break;
            }
            if (c->get_mouse_filter() == Control::MouseFilter::STOP) break;
        }
        if (c->is_set_as_top_level()) break;
    }
    _drop_target = accepted;
    _set_hover(under);
    _update_cursor(nullptr, pos);
}

void Gui::_finish_drag(Vector2 pos) {
    // Asks again at the release point, so the drop does not rely on the target of an earlier move.
    _update_drag(pos);
    bool dropped = false;
    if (Control* target = _drop_target.get()) {
        // Holds its own Value because a handler that calls cancel_drag() resets _drag_data.
        const Value data = _drag_data;
        target->_drop_data(local_of(*target, pos), data);
        dropped = true;
    }
    _end_drag(dropped);
}

void Gui::cancel_drag() {
    if (_drag_active) _end_drag(false);
}

void Gui::_end_drag(bool successful) {
    _drag_active = false;
    _drag_forced = false;
    _drag_successful = successful;
    _drop_target = {};
    if (Control* preview = _drag_preview.get()) preview->free();
    _drag_preview = {};
    // The source is kept in a local while the drag state is cleared, so _on_drag_end() and
    // drag_ended run with is_dragging() false and the result already readable.
    Control* source = _drag_source.get();
    _drag_source = {};
    _drag_data = Value();
    if (source) source->_on_drag_end(successful);
    drag_ended.emit(successful);
    _update_cursor(nullptr, _mouse_pos);
}

}  // namespace engine
