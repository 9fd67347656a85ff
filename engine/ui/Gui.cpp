/*
 * Routes input to controls and keeps the state they share: focus, hover, pointer capture, open
 * popups, drag and tooltip. While in the tree it is the scene tree's GUI input hook:
 * process_event() sorts events by type, pointer events pick a target among popups first and then
 * the sorted roots, and _deliver() climbs from the target through its parents until the event is
 * used. A press sets the capture, which receives motion and releases until the last held button is
 * up. Controls are held through ObjectRef and tested before use, because a handler may remove
 * them.
 */
#include "engine/ui/Gui.h"

#include <algorithm>

#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/input/InputEventKey.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/input/InputEventMouseWheel.h"
#include "engine/input/InputEventScreenDrag.h"
#include "engine/input/InputEventScreenTouch.h"
#include "engine/input/InputEventText.h"
#include "engine/input/InputEventAction.h"
#include "engine/input/InputMap.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/CursorControl.h"
#include "engine/platform/FakeClipboard.h"
#include "engine/render/CanvasLayer.h"
#include "engine/render/Viewport.h"
#include "engine/ui/DefaultTheme.h"
#include "engine/ui/Popup.h"

namespace engine {
namespace {

// Button 1 maps to 1, button 3 to 4. Numbers outside 1 to 31 give 0, which keeps the shift in
// range and leaves a mask unchanged.
unsigned button_bit(int button) { return button > 0 && button < 32 ? (1u << (button - 1)) : 0u; }

// The event as `control` sees it: pointer positions in its local coordinates.
std::unique_ptr<InputEvent> localized(const InputEvent& event, const Control& control) {
    // Works on a clone, so the next control up the chain starts from the untouched event. For a
    // control at (100, 50) with scale 2, position (120, 70) becomes (10, 10).
    const Transform2D inv = control.get_global_transform_with_canvas().affine_inverse();
    std::unique_ptr<InputEvent> copy = event.clone();
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(copy.get())) mb->position = inv.xform(mb->position);
    else if (auto* mm = dynamic_cast<InputEventMouseMotion*>(copy.get())) {
        mm->position = inv.xform(mm->position);
        // A movement, not a place: the basis applies scale and rotation but leaves out the offset.
        mm->relative = inv.basis_xform(mm->relative);
    } else if (auto* w = dynamic_cast<InputEventMouseWheel*>(copy.get())) w->position = inv.xform(w->position);
    return copy;
}

// The topmost control of a subtree at a view point; `matrix` maps `c` to view pixels.
Control* find_at(Control* c, Vector2 point, const Transform2D& matrix) {
    if (!c->is_visible()) return nullptr;
    // A control scaled to zero has no inverse transform and cannot be hit.
    if (matrix.determinant() == 0.0f) return nullptr;
    const Vector2 local = matrix.affine_inverse().xform(point);
    // Clipping cuts off the whole subtree outside the control's area. Without clipping, children
    // that stick out of their parent can still be hit.
    if (c->is_clipping_contents() && !c->has_point(local)) return nullptr;
    const auto& kids = c->children();
    // Backwards, because later children are drawn over earlier ones.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* child = dynamic_cast<Control*>(it->get());
        // Top-level children are left out of this walk, just as _deliver() does not climb past a
        // top-level control.
        if (!child || child->is_set_as_top_level()) continue;
        if (Control* hit = find_at(child, point, matrix * child->get_transform())) return hit;
    }
    // An IGNORE control is never the hit itself, yet its children were already tried above.
    if (c->get_mouse_filter() != Control::MouseFilter::IGNORE && c->has_point(local)) return c;
    return nullptr;
}

int layer_of(const Control* c) {
    const CanvasLayer* layer = c->get_canvas_layer_node();
    return layer ? layer->get_layer() : 0;
}

// Text events carry no pressed state and count as presses; other kinds not named here count as not
// pressed.
bool is_pressed(const InputEvent& e) {
    if (auto* k = dynamic_cast<const InputEventKey*>(&e)) return k->pressed;
    if (auto* a = dynamic_cast<const InputEventAction*>(&e)) return a->pressed;
    return dynamic_cast<const InputEventText*>(&e) != nullptr;
}

}  // namespace

// The fixed name is what find() looks up under the root. Under another name this node would be
// missed and of_tree() would add a second one.
Gui::Gui() : Node(NODE_NAME) {
    set_process_mode(ProcessMode::ALWAYS);
    set_process(true);
    _overlay = add_new<CanvasLayer>("Overlay");
    _overlay->set_layer(OVERLAY_LAYER);
    _default_theme = make_default_theme(nullptr);
}

Gui::~Gui() = default;

Gui* Gui::find(const SceneTree* tree) {
    if (!tree || !tree->get_root()) return nullptr;
    return dynamic_cast<Gui*>(tree->get_root()->find_child(NODE_NAME, false));
}

// Finds or creates, so the result is null only without a tree or root. The new node becomes a
// child of the root.
Gui* Gui::of_tree(SceneTree* tree) {
    if (!tree || !tree->get_root()) return nullptr;
    if (Gui* gui = find(tree)) return gui;
    return tree->get_root()->add_new<Gui>();
}

void Gui::_enter_tree() {
    SceneTree* tree = get_tree();
    // The hook captures this, so _exit_tree() has to clear it before the node goes away.
    tree->set_gui_input_hook([this](InputEvent& event) { return process_event(event); });
    if (Viewport* view = Viewport::of_tree(tree)) view->size_changed.connect(this, &Gui::_on_view_resized);
}

void Gui::_exit_tree() {
    if (SceneTree* tree = get_tree()) tree->set_gui_input_hook(nullptr);
}

void Gui::_on_view_resized() {
    // Loops over a copy, since a control's reaction may register or unregister roots and change
    // _roots meanwhile.
    for (auto& ref : std::vector<ObjectRef<Control>>(_roots))
        if (Control* c = ref.get()) c->_size_changed();
}

Clipboard& Gui::get_clipboard() {
    if (_clipboard) return *_clipboard;
    // Made on first need, so callers get a usable reference even when no clipboard was set.
    if (!_own_clipboard) _own_clipboard = std::make_unique<FakeClipboard>();
    return *_own_clipboard;
}

void Gui::set_cursor_control(CursorControl* control) {
    _cursor_control = control;
    // Sent at once, because _update_cursor() reports changes only and a new control would
    // otherwise keep its old shape until the next one.
    if (_cursor_control) _cursor_control->set_cursor_shape(_cursor);
}

// --- themes ---

void Gui::set_project_theme(ThemeRef theme) {
    // Without this, later changes to the replaced theme would still refresh the controls. A
    // connection of 0 stands for none.
    if (_project_theme && _project_theme_connection) _project_theme->changed.disconnect(_project_theme_connection);
    _project_theme = std::move(theme);
    _project_theme_connection = 0;
    // Runs once for the swap itself and again whenever the theme reports a change.
    auto refresh = [this] {
        for (auto& ref : std::vector<ObjectRef<Control>>(_roots))
            if (Control* c = ref.get()) c->_propagate_theme_changed();
    };
    if (_project_theme) _project_theme_connection = _project_theme->changed.connect(this, refresh);
    refresh();
}

void Gui::set_default_theme(ThemeRef theme) {
    // Null brings back the built-in look, so _default_theme is never empty.
    _default_theme = theme ? std::move(theme) : make_default_theme(nullptr);
    for (auto& ref : std::vector<ObjectRef<Control>>(_roots))
        if (Control* c = ref.get()) c->_propagate_theme_changed();
}

// --- registry ---

void Gui::_register_root(Control* control) {
    // Direct children of the overlay stay out of _roots, so _sorted_roots() does not offer them;
    // an open popup is reached through _popups instead.
    if (control->get_parent() == _overlay) return;
    for (const auto& ref : _roots)
        if (ref.get() == control) return;
    // Dead entries are swept on each real addition, which keeps the list from growing.
    std::erase_if(_roots, [](const ObjectRef<Control>& r) { return !r.get(); });
    _roots.emplace_back(control);
}

void Gui::_unregister_root(Control* control) {
    std::erase_if(_roots, [control](const ObjectRef<Control>& r) { return !r.get() || r.get() == control; });
}

// Forgets a control that leaves the tree. Unlike _control_hidden(), it compares with this one
// control, not its subtree, and does not call the control's own hover, focus or capture callbacks.
void Gui::_control_exited(Control* control) {
    _unregister_root(control);
    if (_focus.get() == control) {
        _focus = {};
        focus_changed.emit(nullptr);
    }
    if (_hover.get() == control) _hover = {};
    if (_capture.get() == control) {
        _capture = {};
        _capture_mask = 0;
    }
    // Otherwise the next motion could start a drag from a control that has left the tree.
    if (_drag_press_source.get() == control) _drag_armed = false;
    if (_drop_target.get() == control) _drop_target = {};
    if (_tooltip_owner.get() == control) hide_tooltip();
}

// Takes the given buttons out of the capture and ends it when none is left. With buttons 1 and 3
// held the mask is 5; dropping button 1 leaves 4, so the capture stays.
void Gui::_drop_stale_capture(unsigned buttons) {
    if (!buttons) return;
    if (buttons & button_bit(static_cast<int>(MouseButton::LEFT))) _drag_armed = false;
    _capture_mask &= ~buttons;
    if (_capture_mask != 0) return;
    if (Control* cap = _capture.get()) {
        // Cleared before the callback, so code called from there already sees the capture gone.
        _capture = {};
        cap->_on_mouse_capture_lost();
    }
}

void Gui::_control_hidden(Control* control) {
    // Hiding a control hides its descendants too, so state held anywhere in the subtree has to be
    // released.
    auto inside = [control](Control* c) { return c && (c == control || control->is_ancestor_of(c)); };
    if (inside(_focus.get())) _set_focus(nullptr);
    if (Control* h = _hover.get(); inside(h)) {
        _hover = {};
        h->_set_hovered(false);
    }
    if (Control* cap = _capture.get(); inside(cap)) {
        _capture = {};
        _capture_mask = 0;
        cap->_on_mouse_capture_lost();
    }
    if (inside(_tooltip_owner.get())) hide_tooltip();
}

// --- focus ---

void Gui::_set_focus(Control* control) {
    Control* old = _focus.get();
    if (old == control) return;
    _focus = control;
    if (old) {
        old->_on_focus_exit();
        old->focus_exited.emit();
        old->queue_redraw();
    }
    if (control) {
        control->_on_focus_enter();
        control->focus_entered.emit();
        control->queue_redraw();
    }
    focus_changed.emit(control);
}

// --- popups ---

void Gui::_push_popup(Popup* popup) {
    // Removing the popup first means that pushing it again moves it to the top instead of listing
    // it twice.
    std::erase_if(_popups, [popup](const ObjectRef<Popup>& p) { return !p.get() || p.get() == popup; });
    _popups.emplace_back(popup);
    hide_tooltip();
}

void Gui::_remove_popup(Popup* popup) {
    std::erase_if(_popups, [popup](const ObjectRef<Popup>& p) { return !p.get() || p.get() == popup; });
    // Keys must not keep going to a control inside a popup that is no longer in the stack.
    if (Control* focus = _focus.get(); focus && (focus == popup || popup->is_ancestor_of(focus))) _set_focus(nullptr);
}

Popup* Gui::get_top_popup() const {
    // The newest entry is last; entries that are gone or closed are passed over.
    for (auto it = _popups.rbegin(); it != _popups.rend(); ++it)
        if (Popup* p = it->get(); p && p->is_open()) return p;
    return nullptr;
}

void Gui::close_all_popups() {
    // Hiding a popup may change _popups, so this walks a copy, top first. Its references are still
    // tested, as closing one popup may destroy another.
    auto open = _popups;
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if (Popup* p = it->get()) p->hide_popup();
}

// --- picking ---

std::vector<Control*> Gui::_sorted_roots() const {
    // The sort keys are read once up front, so the comparator does not look them up for each
    // comparison.
    struct Entry {
        Control* c;
        int layer;
        int z;
    };
    std::vector<Entry> entries;
    for (const auto& ref : _roots) {
        Control* c = ref.get();
        if (!c || !c->is_inside_tree() || !c->is_visible_in_tree()) continue;
        if (dynamic_cast<Popup*>(c)) continue;  // picked through the popup stack
        entries.push_back({c, layer_of(c), c->get_effective_z_index()});
    }
    // Drawn last is on top: higher layer, then higher z, then later in the tree.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.layer != b.layer) return a.layer > b.layer;
        if (a.z != b.z) return a.z > b.z;
        return b.c->is_before(a.c);
    });
    std::vector<Control*> out;
    out.reserve(entries.size());
    for (const Entry& e : entries) out.push_back(e.c);
    return out;
}

// Tries open popups from the top down, then the roots. `blocked` turns true as soon as an open
// popup is missed, and the roots are then not tried, so nothing behind the popups gets the
// pointer.
Control* Gui::_pick(Vector2 pos, bool& blocked) const {
    blocked = false;
    for (auto it = _popups.rbegin(); it != _popups.rend(); ++it) {
        Popup* p = it->get();
        if (!p || !p->is_open() || !p->is_visible_in_tree()) continue;
        if (Control* hit = find_at(p, pos, p->get_global_transform_with_canvas())) return hit;
        blocked = true;  // an open popup holds the pointer
    }
    if (blocked) return nullptr;
    for (Control* root : _sorted_roots())
        if (Control* hit = find_at(root, pos, root->get_global_transform_with_canvas())) return hit;
    return nullptr;
}

// Searches in the same order as _pick() but without blocking: a control behind an open popup is
// found when the popups miss the point.
Control* Gui::get_control_at(Vector2 view_position) const {
    for (auto it = _popups.rbegin(); it != _popups.rend(); ++it) {
        Popup* p = it->get();
        if (!p || !p->is_open() || !p->is_visible_in_tree()) continue;
        if (Control* hit = find_at(p, view_position, p->get_global_transform_with_canvas())) return hit;
    }
    for (Control* root : _sorted_roots())
        if (Control* hit = find_at(root, view_position, root->get_global_transform_with_canvas())) return hit;
    return nullptr;
}

// With a final transform that scales by 2, window (200, 100) becomes view (100, 50). Outside the
// tree or without a viewport the position is returned unchanged.
Vector2 Gui::_to_view(Vector2 window_pos) const {
    const Viewport* view = is_inside_tree() ? Viewport::of_tree(get_tree()) : nullptr;
    return view ? view->get_final_transform().affine_inverse().xform(window_pos) : window_pos;
}

// --- delivery ---

bool Gui::_deliver(Control* target, InputEvent& event, bool is_mouse) {
    // The wheel passes through controls that stop other pointer events, so a
    // scroll container scrolls whatever is under the pointer inside it.
    const bool wheel = dynamic_cast<InputEventMouseWheel*>(&event) != nullptr;
    // Remembers that a STOP control was passed by a wheel event, so the event still counts as used
    // although the walk goes on.
    bool stopped = false;
    for (Control* c = target; c;) {
        // A control that cannot process is skipped as a receiver, but its STOP filter below still
        // ends the walk.
        if (c->can_process() && !(is_mouse && c->get_mouse_filter() == Control::MouseFilter::IGNORE)) {
            std::unique_ptr<InputEvent> local = is_mouse ? localized(event, *c) : nullptr;
            InputEvent& e = local ? *local : event;
            // The handler may delete the control, so it is looked up again through this reference
            // before each later use.
            ObjectRef<Control> ref(c);
            // Reset per control, so an earlier acceptance, for instance from a nested event, does
            // not count for this one.
            _accepted = false;
            c->_gui_input(e);
            // The signal comes second and is skipped when the virtual handler has used the event
            // or removed the control.
            if (ref.get() && !_accepted && !e.is_handled()) c->gui_input.emit(&e);
            // Pointer handlers mark a local copy, so the result reaches the caller through this
            // return value, not through the original event.
            if (_accepted || e.is_handled()) return true;
            // The parent chain can no longer be followed, so the event counts as used.
            if (!ref.get() || !c->is_inside_tree()) return true;
        }
        if (is_mouse && c->get_mouse_filter() == Control::MouseFilter::STOP) {
            if (!wheel) return true;
            stopped = true;
        }
        if (c->is_set_as_top_level()) break;
        c = c->get_parent_control();
    }
    return stopped;
}

bool Gui::process_event(InputEvent& event) {
    _accepted = false;
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(&event))
        return _mouse_button(event, static_cast<int>(mb->button), mb->pressed, _to_view(mb->position));
    if (auto* mm = dynamic_cast<InputEventMouseMotion*>(&event)) return _mouse_motion(event, _to_view(mm->position));
    if (auto* w = dynamic_cast<InputEventMouseWheel*>(&event)) return _mouse_wheel(event, _to_view(w->position));
    if (auto* t = dynamic_cast<InputEventScreenTouch*>(&event)) {
        // Only the first finger acts as a pointer; the others are returned unused.
        if (t->index != 0) return false;
        InputEventMouseButton as_mouse(MouseButton::LEFT, t->pressed, t->position);
        as_mouse.device = -1;
        return _mouse_button(as_mouse, static_cast<int>(MouseButton::LEFT), t->pressed, _to_view(t->position));
    }
    if (auto* d = dynamic_cast<InputEventScreenDrag*>(&event)) {
        if (d->index != 0) return false;
        InputEventMouseMotion as_mouse;
        as_mouse.device = -1;
        as_mouse.position = d->position;
        as_mouse.relative = d->relative;
        // Needed: with an empty mask _mouse_motion() would take the left button as released and
        // drop the capture in the middle of the touch.
        as_mouse.button_mask = button_bit(static_cast<int>(MouseButton::LEFT));
        return _mouse_motion(as_mouse, _to_view(d->position));
    }
    return _key_event(event);
}

bool Gui::_mouse_button(InputEvent& event, int button, bool pressed, Vector2 pos) {
    _mouse_pos = pos;
    if (is_inside_tree())
        if (Viewport* view = Viewport::of_tree(get_tree())) view->set_mouse_position(pos);
    hide_tooltip();
    // A negative timer means off, so a tooltip still waiting to appear is cancelled as well.
    _tooltip_timer = -1.0;
    const bool left = button == static_cast<int>(MouseButton::LEFT);

    // A running drag swallows every button event. Releasing left finishes it, and so does pressing
    // left when the drag was forced; other presses cancel it.
    if (_drag_active) {
        if (left && (!pressed || _drag_forced)) _finish_drag(pos);
        else if (pressed) cancel_drag();
        return true;
    }

    // A press of a button the capture still holds: its release went elsewhere (a drag handled
    // outside the GUI took it), so the capture is stale and this press is picked afresh.
    if (pressed && (_capture_mask & button_bit(button))) _drop_stale_capture(_capture_mask);

    if (pressed) {
        // With one button already held, a press of another goes to the same control, wherever the
        // pointer is.
        Control* target = _capture.get();
        if (!target) {
            bool blocked = false;
            target = _pick(pos, blocked);
            if (blocked) {
                // Outside every popup: close the non-exclusive ones on top.
                for (Popup* top = get_top_popup(); top && !top->is_exclusive(); top = get_top_popup())
                    top->_outside_press();
                // The press that closes popups is used up and does not reach what lies behind
                // them.
                return true;
            }
            if (!target) {
                // A left press on empty space clears the focus, and the event is returned unused
                // so that others can have it.
                if (left && _focus.get()) _set_focus(nullptr);
                return false;
            }
            _capture = target;
            if (left) {
                _drag_armed = true;
                // The start point for the threshold test in _mouse_motion(); arming alone does not
                // begin a drag.
                _drag_from = pos;
                _drag_press_source = target;
            }
            // Focus moves before the press is delivered, so the control's handler already runs
            // with it.
            if (left && target->is_focusable(true) && _focus.get() != target) target->grab_focus();
        }
        _capture_mask |= button_bit(button);
        return _deliver(target, event, true);
    }

    // Release: to the control that took the press, wherever the pointer is now.
    if (left) _drag_armed = false;
    if (Control* target = _capture.get()) {
        // Cleared before delivery, so the handler sees the capture already ended if this was the
        // last button. With a second button still down the capture stays.
        _capture_mask &= ~button_bit(button);
        if (_capture_mask == 0) _capture = {};
        const bool used = _deliver(target, event, true);
        // The pointer may now be over something else.
        bool blocked = false;
        // During the capture hover could only be the captured control or nothing, and no motion
        // need follow the release, so the pointer is picked again now.
        if (!_capture.get()) _set_hover(_pick(pos, blocked));
        return used;
    }
    // A release without a capture, as after the captured control left the tree, goes to whatever
    // is under the pointer.
    bool blocked = false;
    Control* target = _pick(pos, blocked);
    if (blocked) return true;
    return target ? _deliver(target, event, true) : false;
}

bool Gui::_mouse_motion(InputEvent& event, Vector2 pos) {
    _mouse_pos = pos;
    if (is_inside_tree())
        if (Viewport* view = Viewport::of_tree(get_tree())) view->set_mouse_position(pos);
    // A motion without a button the capture holds: that button's release never came here.
    if (const auto* motion = dynamic_cast<const InputEventMouseMotion*>(&event); motion && _capture_mask)
        _drop_stale_capture(_capture_mask & ~static_cast<unsigned>(motion->button_mask));
    // Smaller movements stay a click. If no drag starts, the motion is handled normally below.
    if (_drag_armed && !_drag_active && (pos - _drag_from).length() >= DRAG_THRESHOLD) _try_begin_drag(pos);
    if (_drag_active) {
        _update_drag(pos);
        return true;
    }
    bool blocked = false;
    Control* over = nullptr;
    if (Control* cap = _capture.get()) {
        // The captured control keeps receiving motion outside its area, but it counts as hovered
        // only while the pointer is inside.
        const Vector2 local = cap->get_global_transform_with_canvas().affine_inverse().xform(pos);
        over = cap->has_point(local) ? cap : nullptr;
    } else {
        over = _pick(pos, blocked);
    }
    _set_hover(over);
    _update_cursor(over, pos);
    if (!_capture.get()) _tooltip_motion(over, pos);
    Control* target = _capture.get() ? _capture.get() : over;
    // Over nothing, the motion is used up only when an open popup holds the pointer.
    if (!target) return blocked;
    return _deliver(target, event, true);
}

// The wheel disregards the capture and goes to the control under the pointer.
bool Gui::_mouse_wheel(InputEvent& event, Vector2 pos) {
    _mouse_pos = pos;
    hide_tooltip();
    bool blocked = false;
    Control* target = _pick(pos, blocked);
    if (!target) return blocked;
    return _deliver(target, event, true);
}

// The order matters: cancelling a drag comes first, then the focused control and its parents, then
// closing the top popup, and focus movement last. A text field can therefore use the arrow keys
// itself before they move the focus.
bool Gui::_key_event(InputEvent& event) {
    const bool pressed = is_pressed(event);
    if (pressed && !dynamic_cast<InputEventText*>(&event)) hide_tooltip();
    const InputMap& map = InputMap::get();
    if (_drag_active && map.event_is_action_pressed(event, "ui_cancel")) {
        cancel_drag();
        return true;
    }
    Control* focus = _focus.get();
    // A control can become hidden through an ancestor, so visibility is checked again before it
    // gets keys.
    if (focus && !focus->is_visible_in_tree()) {
        _set_focus(nullptr);
        focus = nullptr;
    }
    Popup* top = get_top_popup();
    // Keys never reach what lies below an open popup.
    if (top && focus && focus != top && !top->is_ancestor_of(focus)) focus = nullptr;
    if (focus && _deliver(focus, event, false)) return true;
    // Releases trigger no popup or focus action; an exclusive popup still keeps them from going
    // further.
    if (!pressed) return top && top->is_exclusive();

    if (top && map.event_is_action_pressed(event, "ui_cancel")) {
        top->_cancel_requested();
        return true;
    }
    const bool next = map.event_is_action_pressed(event, "ui_focus_next", true);
    // Next wins when an event matches both actions.
    const bool prev = !next && map.event_is_action_pressed(event, "ui_focus_prev", true);
    if (focus) {
        Control* to = nullptr;
        if (next) to = focus->find_next_valid_focus();
        else if (prev) to = focus->find_prev_valid_focus();
        else if (map.event_is_action_pressed(event, "ui_left", true)) to = focus->find_valid_focus_neighbor(SIDE_LEFT);
        else if (map.event_is_action_pressed(event, "ui_right", true)) to = focus->find_valid_focus_neighbor(SIDE_RIGHT);
        else if (map.event_is_action_pressed(event, "ui_up", true)) to = focus->find_valid_focus_neighbor(SIDE_TOP);
        else if (map.event_is_action_pressed(event, "ui_down", true)) to = focus->find_valid_focus_neighbor(SIDE_BOTTOM);
        // With no neighbour in that direction an arrow key falls through and may be used
        // elsewhere.
        if (to) {
            to->grab_focus();
            return true;
        }
        if (next || prev) return true;  // Tab stays in the interface
    } else if (top && (next || prev)) {
        // Nothing inside the popup has the focus yet, so the first Tab enters it.
        top->focus_first_control();
        return true;
    }
    return top && top->is_exclusive();
}

void Gui::_set_hover(Control* control) {
    Control* old = _hover.get();
    // Keeps repeated motion over one control from sending enter and leave again.
    if (old == control) return;
    _hover = control;
    if (old) old->_set_hovered(false);
    if (control) control->_set_hovered(true);
}

void Gui::_update_cursor(Control* over, Vector2 pos) {
    Control::CursorShape shape = Control::CursorShape::ARROW;
    if (_drag_active) {
        shape = _drop_target.get() ? Control::CursorShape::CAN_DROP : Control::CursorShape::FORBIDDEN;
    } else if (Control* c = _capture.get() ? _capture.get() : over) {
        // The position is passed in the control's local coordinates, so the shape can differ
        // between parts of one control.
        shape = c->get_cursor_shape(c->get_global_transform_with_canvas().affine_inverse().xform(pos));
    }
    // The platform and the signal hear of changes only, not of every motion.
    if (shape == _cursor) return;
    _cursor = shape;
    if (_cursor_control) _cursor_control->set_cursor_shape(shape);
    cursor_shape_changed.emit(shape);
}

// Counts down to a single showing: at 0.02 left and steps of 0.016 the first leaves 0.004, the
// second goes below zero and shows the tooltip. The timer is switched off first, so the tooltip is
// not shown again on the next frame.
void Gui::_process(double delta) {
    if (_tooltip_timer < 0.0) return;
    _tooltip_timer -= delta;
    if (_tooltip_timer <= 0.0) {
        _tooltip_timer = -1.0;
        _show_tooltip();
    }
}

}  // namespace engine
