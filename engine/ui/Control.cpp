/*
 * Turns anchors, offsets and minimum sizes into a control's rectangle, and passes focus and drag
 * requests to the Gui. Setters for the rectangle change _anchor or _offset and then call
 * _size_changed, which recomputes _pos and _size and goes on to the children when the size
 * differs. Minimum sizes travel the other way: update_minimum_size drops the cached value and
 * defers _apply_minimum_size_change, which resizes the control and tells its parent. _gui is set
 * on entering the tree and cleared on leaving it, so requests that go through it do nothing
 * outside a tree.
 */
#include "engine/ui/Control.h"

#include <algorithm>
#include <cmath>

#include "engine/core/CallQueue.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Gui.h"

namespace engine {
namespace {

enum class AxisMode { BEGIN, CENTER, END, WIDE };

struct PresetAxes {
    AxisMode h;
    AxisMode v;
};

// Splits a preset into one mode per axis. VCENTER_WIDE, for example, spans the full width and is
// centred vertically, while HCENTER_WIDE does the reverse.
PresetAxes axes_of(Control::LayoutPreset preset) {
    using P = Control::LayoutPreset;
    switch (preset) {
        case P::TOP_LEFT: return {AxisMode::BEGIN, AxisMode::BEGIN};
        case P::TOP_RIGHT: return {AxisMode::END, AxisMode::BEGIN};
        case P::BOTTOM_LEFT: return {AxisMode::BEGIN, AxisMode::END};
        case P::BOTTOM_RIGHT: return {AxisMode::END, AxisMode::END};
        case P::CENTER_LEFT: return {AxisMode::BEGIN, AxisMode::CENTER};
        case P::CENTER_TOP: return {AxisMode::CENTER, AxisMode::BEGIN};
        case P::CENTER_RIGHT: return {AxisMode::END, AxisMode::CENTER};
        case P::CENTER_BOTTOM: return {AxisMode::CENTER, AxisMode::END};
        case P::CENTER: return {AxisMode::CENTER, AxisMode::CENTER};
        case P::LEFT_WIDE: return {AxisMode::BEGIN, AxisMode::WIDE};
        case P::TOP_WIDE: return {AxisMode::WIDE, AxisMode::BEGIN};
        case P::RIGHT_WIDE: return {AxisMode::END, AxisMode::WIDE};
        case P::BOTTOM_WIDE: return {AxisMode::WIDE, AxisMode::END};
        case P::VCENTER_WIDE: return {AxisMode::WIDE, AxisMode::CENTER};
        case P::HCENTER_WIDE: return {AxisMode::CENTER, AxisMode::WIDE};
        case P::FULL_RECT: return {AxisMode::WIDE, AxisMode::WIDE};
    }
    return {AxisMode::BEGIN, AxisMode::BEGIN};
}

// Anchors are fractions of the parent's extent. Equal ones keep the size fixed when the parent
// grows; 0 and 1 make the control stretch with it.
std::pair<float, float> anchors_of(AxisMode mode) {
    switch (mode) {
        case AxisMode::BEGIN: return {0.0f, 0.0f};
        case AxisMode::CENTER: return {0.5f, 0.5f};
        case AxisMode::END: return {1.0f, 1.0f};
        case AxisMode::WIDE: return {0.0f, 1.0f};
    }
    return {0.0f, 0.0f};
}

// Begin and end edge of an axis of `extent` for a preset, with `size` along it.
std::pair<float, float> edges_of(AxisMode mode, float extent, float size, float margin) {
    switch (mode) {
        case AxisMode::BEGIN: return {margin, margin + size};
        // The margin plays no part in centring: extent 200 and size 50 give 75 and 125. With a
        // margin of 10, END gives 140 and 190, and WIDE gives 10 and 190 whatever the size.
        case AxisMode::CENTER: return {extent * 0.5f - size * 0.5f, extent * 0.5f + size * 0.5f};
        case AxisMode::END: return {extent - size - margin, extent - margin};
        case AxisMode::WIDE: return {margin, extent - margin};
    }
    return {0.0f, size};
}

}  // namespace

Control* Control::get_parent_control() const {
    Node* parent = get_parent();
    const Gui* gui = _gui.get();
    return parent ? ControlKinds::as_control(gui ? &gui->control_kinds() : nullptr, *parent) : nullptr;
}

Gui* Control::get_gui() const { return _gui.get(); }

// --- tree ---

void Control::_enter_tree() {
    CanvasItem::_enter_tree();
    Gui* gui = Gui::of_tree(get_tree());
    // Set before the root test and the placement below, which reach the Gui through _gui.
    _gui = gui;
    if (gui && _is_gui_root()) gui->_register_root(this);
    // The theme in force first (it also asks for the minimum's deferred apply), so the placement
    // below measures the minimum once, with what the tree gives it, and that measure is kept.
    _notify_theme_changed();
    _size_changed();
    // The parent measured this child before it entered, without the tree's theme.
    if (Control* parent = get_parent_control()) parent->_min_valid = false;
}

void Control::_exit_tree() {
    // The Gui is told while _gui still refers to it. Resetting _hovered directly emits no
    // mouse_exited.
    if (Gui* gui = _gui.get()) gui->_control_exited(this);
    _gui = {};
    _hovered = false;
}

void Control::_on_parent_changed() {
    // A minimum measured under the old parent is dropped, and the anchors are applied again to the
    // new parent's rectangle.
    _min_valid = false;
    if (is_inside_tree()) _size_changed();
}

void Control::_on_visibility_changed() {
    if (Control* parent = get_parent_control(); parent && !_top_level) parent->_child_visibility_changed(this);
    if (!is_visible()) {
        if (Gui* gui = _gui.get()) gui->_control_hidden(this);
    } else {
        update_minimum_size();
    }
}

// --- rectangle ---

Rect2 Control::_parent_anchorable_rect() const {
    // The origin is zero because _pos is relative to the parent control. Top-level controls and
    // those with no parent control use the view; outside a tree they get an empty rectangle, so
    // their offsets alone count.
    if (!_top_level)
        if (Control* parent = get_parent_control()) return {Vector2{}, parent->get_size()};
    if (!is_inside_tree()) return {};
    return get_viewport_rect();
}

void Control::_size_changed() {
    const Rect2 parent = _parent_anchorable_rect();
    float edge[4];
    // Sides run left, top, right, bottom, so even indexes use the width. Anchors 0 and 1 with
    // offsets 10 and -10 in a parent 200 wide give edges 10 and 190, a width of 180.
    for (int i = 0; i < 4; ++i) {
        const float extent = (i % 2 == 0) ? parent.size.x : parent.size.y;
        edge[i] = _offset[i] + _anchor[i] * extent;
    }
    Vector2 pos{edge[0], edge[1]};
    Vector2 size{edge[2] - edge[0], edge[3] - edge[1]};
    const Vector2 min = get_combined_minimum_size();
    // Growing to the minimum changes the result but not _offset, so the anchored rectangle returns
    // when the minimum falls. With an anchored width of 40 and a minimum of 100, BEGIN moves the
    // left edge by -60, BOTH by -30 and END not at all.
    if (min.x > size.x) {
        if (_grow_h == GrowDirection::BEGIN) pos.x += size.x - min.x;
        else if (_grow_h == GrowDirection::BOTH) pos.x += 0.5f * (size.x - min.x);
        size.x = min.x;
    }
    if (min.y > size.y) {
        if (_grow_v == GrowDirection::BEGIN) pos.y += size.y - min.y;
        else if (_grow_v == GrowDirection::BOTH) pos.y += 0.5f * (size.y - min.y);
        size.y = min.y;
    }
    const bool moved = pos != _pos;
    const bool resized_now = size != _size;
    // Both are stored before any hook or signal runs, so handlers and children read the new
    // rectangle. Children are placed from this control's size, not its position, so a plain move
    // skips them.
    _pos = pos;
    _size = size;
    if (resized_now) {
        queue_redraw();
        _on_resized();
        resized.emit();
        const Gui* gui = _gui.get();
        ControlKinds* kinds = gui ? &gui->control_kinds() : nullptr;
        // A child still on its way into the tree is placed when it enters, with its minimum as the tree
        // gives it: placing it now as well would be done again.
        const bool inside = is_inside_tree();
        for (const auto& child : children())
            if (Control* c = ControlKinds::as_control(kinds, *child);
                c && !c->_top_level && (!inside || c->is_inside_tree()))
                c->_size_changed();
    }
    if (moved || resized_now) item_rect_changed.emit();
}

// Inverse of the edge sum in _size_changed: the anchors stay and the offsets are solved for. With
// a right anchor of 1 in a parent 200 wide, a right edge at 150 gives an offset of -50.
void Control::_compute_offsets(const Rect2& rect) {
    const Rect2 parent = _parent_anchorable_rect();
    _offset[SIDE_LEFT] = rect.position.x - _anchor[SIDE_LEFT] * parent.size.x;
    _offset[SIDE_TOP] = rect.position.y - _anchor[SIDE_TOP] * parent.size.y;
    _offset[SIDE_RIGHT] = rect.end().x - _anchor[SIDE_RIGHT] * parent.size.x;
    _offset[SIDE_BOTTOM] = rect.end().y - _anchor[SIDE_BOTTOM] * parent.size.y;
}

void Control::set_position(Vector2 position) {
    _compute_offsets({position, _size});
    _size_changed();
}

void Control::set_size(Vector2 size) {
    const Vector2 min = get_combined_minimum_size();
    // Raised before the offsets are stored, so the anchored rectangle itself gets the larger size.
    // set_rect stores the rectangle as given and leaves the growth to _size_changed.
    size = {std::max(size.x, min.x), std::max(size.y, min.y)};
    _compute_offsets({_pos, size});
    _size_changed();
}

void Control::set_rect(const Rect2& rect) {
    _compute_offsets(rect);
    _size_changed();
}

Vector2 Control::get_global_position() const { return get_global_transform().xform(Vector2{}); }

void Control::set_global_position(Vector2 position) {
    // Stays the identity for a top-level control, whose position is already in canvas coordinates.
    Transform2D parent_global;
    if (!_top_level)
        if (CanvasItem* parent = get_parent_item()) parent_global = parent->get_global_transform();
    set_position(parent_global.affine_inverse().xform(position));
}

Rect2 Control::get_global_rect() const { return get_global_transform().xform_rect({Vector2{}, _size}); }

Rect2 Control::get_screen_rect() const {
    return get_global_transform_with_canvas().xform_rect({Vector2{}, _size});
}

void Control::set_anchor(Side side, float anchor, bool keep_offset, bool push_opposite_anchor) {
    const Rect2 parent = _parent_anchorable_rect();
    const float range = (side % 2 == 0) ? parent.size.x : parent.size.y;
    // Opposite sides are two apart: 0 and 2 are left and right, 1 and 3 top and bottom.
    const int opposite = (side + 2) % 4;
    // Both edges are read before an anchor moves. With a range of 200 and an offset of 20, going
    // from anchor 0 to 0.5 keeps the edge at 20 by making the offset -80.
    const float previous = _offset[side] + _anchor[side] * range;
    const float previous_opposite = _offset[opposite] + _anchor[opposite] * range;
    _anchor[side] = anchor;
    const bool crossed = side < 2 ? _anchor[side] > _anchor[opposite] : _anchor[side] < _anchor[opposite];
    // The begin anchor may not pass the end anchor: either the opposite one is pushed to the same
    // value, or this one stops at it.
    if (crossed) {
        if (push_opposite_anchor) _anchor[opposite] = anchor;
        else _anchor[side] = _anchor[opposite];
    }
    if (!keep_offset) {
        _offset[side] = previous - _anchor[side] * range;
        if (push_opposite_anchor) _offset[opposite] = previous_opposite - _anchor[opposite] * range;
    }
    _size_changed();
}

void Control::set_offset(Side side, float offset) {
    _offset[side] = offset;
    _size_changed();
}

void Control::set_anchor_and_offset(Side side, float anchor, float offset) {
    // This call rewrites the offset to hold the edge still, so the wanted offset must be set after
    // it.
    set_anchor(side, anchor, false, false);
    set_offset(side, offset);
}

void Control::set_anchors_preset(LayoutPreset preset, bool keep_offsets) {
    const PresetAxes axes = axes_of(preset);
    const auto [l, r] = anchors_of(axes.h);
    const auto [t, b] = anchors_of(axes.v);
    // Ends first where they move outward, so anchors never cross on the way.
    set_anchor(SIDE_RIGHT, r, keep_offsets, false);
    set_anchor(SIDE_LEFT, l, keep_offsets, false);
    set_anchor(SIDE_BOTTOM, b, keep_offsets, false);
    set_anchor(SIDE_TOP, t, keep_offsets, false);
}

void Control::set_offsets_preset(LayoutPreset preset, LayoutPresetMode mode, int margin) {
    const PresetAxes axes = axes_of(preset);
    Vector2 size = _size;
    const Vector2 min = get_combined_minimum_size();
    // KEEP_HEIGHT takes the minimum width, KEEP_WIDTH the minimum height, MINSIZE both and
    // KEEP_SIZE neither.
    if (mode == LayoutPresetMode::MINSIZE || mode == LayoutPresetMode::KEEP_HEIGHT) size.x = min.x;
    if (mode == LayoutPresetMode::MINSIZE || mode == LayoutPresetMode::KEEP_WIDTH) size.y = min.y;
    const Rect2 parent = _parent_anchorable_rect();
    const float m = static_cast<float>(margin);
    const auto [x0, x1] = edges_of(axes.h, parent.size.x, size.x, m);
    const auto [y0, y1] = edges_of(axes.v, parent.size.y, size.y, m);
    // Measured from the anchors now in force, whichever preset they came from, so the edges land
    // where edges_of put them.
    _offset[SIDE_LEFT] = x0 - _anchor[SIDE_LEFT] * parent.size.x;
    _offset[SIDE_RIGHT] = x1 - _anchor[SIDE_RIGHT] * parent.size.x;
    _offset[SIDE_TOP] = y0 - _anchor[SIDE_TOP] * parent.size.y;
    _offset[SIDE_BOTTOM] = y1 - _anchor[SIDE_BOTTOM] * parent.size.y;
    _size_changed();
}

void Control::set_anchors_and_offsets_preset(LayoutPreset preset, LayoutPresetMode mode, int margin) {
    set_anchors_preset(preset);
    set_offsets_preset(preset, mode, margin);
}

// --- minimum size ---

void Control::set_custom_minimum_size(Vector2 size) {
    if (size == _custom_min) return;
    _custom_min = {std::max(0.0f, size.x), std::max(0.0f, size.y)};
    update_minimum_size();
}

Vector2 Control::get_combined_minimum_size() const {
    // The cached value is kept until _min_valid is cleared, so a subclass whose own minimum
    // changes has to call update_minimum_size.
    if (!_min_valid) {
        const Vector2 own = get_minimum_size();
        _min_cache = {std::max(own.x, _custom_min.x), std::max(own.y, _custom_min.y)};
        _min_valid = true;
    }
    return _min_cache;
}

void Control::update_minimum_size() {
    // The cache is dropped at once, even outside a tree; only the layout waits. The flag folds
    // repeated calls into one, and the ObjectRef lets the queued call skip a control that is gone.
    _min_valid = false;
    if (_min_update_queued || !is_inside_tree()) return;
    _min_update_queued = true;
    ObjectRef<Control> self(this);
    CallQueue::main().push([self] {
        if (Control* c = self.get()) c->_apply_minimum_size_change();
    });
}

void Control::_apply_minimum_size_change() {
    // Cleared first, so a change made by a handler below can queue another apply.
    _min_update_queued = false;
    if (!is_inside_tree()) return;
    const Vector2 min = get_combined_minimum_size();
    // An unchanged minimum ends the chain here and the parent is not told. _last_min starts at -1,
    // which no combined minimum equals, because the custom one is clamped to zero or more.
    if (min == _last_min) return;
    _last_min = min;
    _size_changed();
    minimum_size_changed.emit();
    if (Control* parent = get_parent_control(); parent && !_top_level) parent->_child_minimum_size_changed(this);
}

void Control::set_h_size_flags(int flags) {
    if (flags == _h_flags) return;
    _h_flags = flags;
    size_flags_changed.emit();
    // New flags reach the parent through its minimum-size hook; a Container answers by queuing a
    // layout.
    if (Control* parent = get_parent_control()) parent->_child_minimum_size_changed(this);
}

void Control::set_v_size_flags(int flags) {
    if (flags == _v_flags) return;
    _v_flags = flags;
    size_flags_changed.emit();
    if (Control* parent = get_parent_control()) parent->_child_minimum_size_changed(this);
}

void Control::set_stretch_ratio(float ratio) {
    if (ratio == _stretch_ratio) return;
    _stretch_ratio = ratio;
    size_flags_changed.emit();
    if (Control* parent = get_parent_control()) parent->_child_minimum_size_changed(this);
}

// --- transform ---

Transform2D Control::get_transform() const {
    // Most controls never turn: their transform needs no sine or cosine, and the walk asks it of each one every frame.
    Transform2D t = _rotation == 0.0f
                        ? Transform2D({_scale.x, 0}, {0, _scale.y}, _pos + _pivot - _scale * _pivot)
                        : Transform2D::from_parts(_pos + _pivot, _rotation, _scale) * Transform2D::translation(-_pivot);
    // Cancels the parent's global transform in advance, so multiplying by it later leaves the
    // control placed on the canvas.
    if (_top_level)
        if (CanvasItem* parent = get_parent_item()) t = parent->get_global_transform().affine_inverse() * t;
    return t;
}

void Control::set_as_top_level(bool top_level) {
    if (top_level == _top_level) return;
    Gui* gui = _gui.get();
    // Read before the flag changes. A control with no parent control is a root either way and must
    // not be registered again.
    const bool was_root = _is_gui_root();
    _top_level = top_level;
    if (gui && was_root != _is_gui_root()) {
        if (_is_gui_root()) gui->_register_root(this);
        else gui->_unregister_root(this);
    }
    _size_changed();
    queue_redraw();
}

void Control::set_clip_contents(bool clip) {
    _clip_contents = clip;
    queue_redraw();
}

std::optional<Rect2> Control::get_children_clip_rect() const {
    if (!_clip_contents) return std::nullopt;
    return Rect2{Vector2{}, _size};
}

void Control::move_to_front() {
    // Changes the real child order, so in a Container it can also change the layout.
    if (Node* parent = get_parent()) parent->move_child(this, parent->get_child_count() - 1);
}

bool Control::has_point(Vector2 local) const { return Rect2{Vector2{}, _size}.has_point(local); }

void Control::accept_event() {
    if (Gui* gui = _gui.get()) gui->_accept_event();
}

void Control::_set_hovered(bool hovered) {
    if (hovered == _hovered) return;
    // The state changes first, then the hook runs, then the signal, so both see the new value.
    _hovered = hovered;
    if (hovered) {
        _on_mouse_enter();
        mouse_entered.emit();
    } else {
        _on_mouse_exit();
        mouse_exited.emit();
    }
}

// --- focus ---

void Control::set_focus_mode(FocusMode mode) {
    _focus_mode = mode;
    if (mode == FocusMode::NONE && has_focus()) release_focus();
}

bool Control::is_focusable(bool by_click) const {
    if (!is_inside_tree() || !is_visible_in_tree()) return false;
    // CLICK counts only when the caller asks about a click; ALL counts either way.
    return _focus_mode == FocusMode::ALL || (by_click && _focus_mode == FocusMode::CLICK);
}

void Control::grab_focus() {
    if (_focus_mode == FocusMode::NONE || !is_inside_tree()) return;
    if (Gui* gui = _gui.get()) gui->_set_focus(this);
}

void Control::release_focus() {
    // Only the focus owner may clear the focus, so this cannot take it from another control.
    if (Gui* gui = _gui.get(); gui && gui->get_focus_owner() == this) gui->_set_focus(nullptr);
}

bool Control::has_focus() const {
    const Gui* gui = _gui.get();
    return gui && gui->get_focus_owner() == this;
}

// --- tooltip and drag ---

std::unique_ptr<Control> Control::_make_custom_tooltip(const std::string& text) {
    return _tooltip_builder ? _tooltip_builder(text) : nullptr;
}

Value Control::_get_drag_data(Vector2 at) { return _drag_get ? _drag_get(at) : Value(); }

bool Control::_can_drop_data(Vector2 at, const Value& data) { return _drop_test ? _drop_test(at, data) : false; }

void Control::_drop_data(Vector2 at, const Value& data) {
    if (_drop_take) _drop_take(at, data);
}

void Control::set_drag_forwarding(DragGetter get, DropTester can_drop, DropTaker drop) {
    // Replaces all three at once. An empty function brings back the default answer: no data, no
    // drop accepted, nothing taken. Subclasses that override the virtual methods bypass these
    // unless they call the base.
    _drag_get = std::move(get);
    _drop_test = std::move(can_drop);
    _drop_take = std::move(drop);
}

void Control::set_drag_preview(std::unique_ptr<Control> preview) {
    // With no Gui the preview is not handed on and is destroyed with the parameter.
    if (Gui* gui = _gui.get()) gui->set_drag_preview(std::move(preview));
}

void Control::force_drag(Value data, std::unique_ptr<Control> preview) {
    if (Gui* gui = _gui.get()) gui->force_drag(this, std::move(data), std::move(preview));
}

bool Control::is_drag_successful() const {
    const Gui* gui = _gui.get();
    return gui && gui->is_drag_successful();
}

}  // namespace engine
