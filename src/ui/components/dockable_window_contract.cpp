/*
 * Wires one window's parts together and then reacts to their signals. attach() stores references
 * to the window, its motion target and its grip, and a later set_open(), clamp() or body drag
 * works through them. Folding, resizing and closing also reset the body-drag flags, so one gesture
 * ends when another takes over. Work that finishes later, such as the deferred clamp and the end
 * of a conceal, reaches this object through a weak handle.
 */
#include "src/ui/components/dockable_window_contract.h"

#include "engine/core/CallQueue.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Control.h"
#include "src/core/global.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/vertical_resize_handle.h"
#include "src/ui/components/window_bounds.h"
#include "src/ui/components/window_docking.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/window_motion.h"

namespace game {

// The shared pointer holds only the address of this object. Destroying the helper drops it, so a
// weak copy kept by a pending callback no longer locks.
DockableWindowContract::DockableWindowContract() : _self(std::make_shared<DockableWindowContract*>(this)) {}

DockableWindowContract::~DockableWindowContract() = default;

bool DockableWindowContract::attach(const Parts& parts) {
    engine::Control* w = parts.window;
    if (!w) return _collapse.configure(nullptr, parts.content);  // logs the refusal
    window_docking::register_window(w);
    switch (parts.skin) {
        case Skin::DOCK: WindowSkin::dock(w); break;
        case Skin::SOLID: WindowSkin::solid(w); break;
        case Skin::CENTRAL: WindowSkin::style_central(w); break;
        case Skin::NONE: break;
    }
    if (!_collapse.configure(w, parts.content, parts.auxiliaries, parts.height_source)) return false;
    _window = w;
    // Reveal and conceal act on this target, while clamping, docking and dragging act on the
    // window itself.
    _motion_target = parts.motion_target ? parts.motion_target : w;
    _collapse.set_clamp_callback([this] { window_bounds::clamp_to_safe_area(window()); });
    if (PanelTitleBar* bar = parts.title_bar) {
        bar->close_requested.connect(w, [this] { set_open(false); });
        bar->drag_input.connect(w, [this](engine::InputEvent* event) { _collapse.handle_title_bar_input(event); });
    }
    // Folding changes the window's height, so a resize under way is ended, a body press is
    // forgotten and the new rectangle is clamped.
    _collapse.collapsed_changed.connect([this](bool collapsed) {
        if (VerticalResizeHandle* grip = _grip.get(); grip && collapsed) grip->end_resize();
        _body_down = _body_dragging = false;
        window_bounds::clamp_to_safe_area(window());
    });
    if (VerticalResizeHandle* grip = parts.grip) {
        _grip = grip;
        // A resize and a drag would both follow the same pointer, so starting the resize drops the
        // title bar gesture and the body press.
        grip->resize_started.connect(w, [this] {
            _collapse.cancel_gesture();
            _body_down = _body_dragging = false;
            if (engine::Control* win = window()) win->move_to_front();
        });
        grip->height_changed.connect(w, [this](float) { window_bounds::clamp_to_safe_area(window()); });
    }
    // This instant conceal is given no callback, so starting closed does not emit closed.
    if (parts.starts_closed) {
        WindowMotion::conceal(_motion_target.get(), true);
        _open = false;
    } else {
        _open = w->is_visible();
    }
    if (engine::Viewport* view = w->get_viewport()) view->size_changed.connect(w, [this] { clamp(); });
    if (parts.clamp_on_scale_change)
        if (Global* global = Global::get())
            global->general_settings_changed.connect(w, [this](const std::string& key, const engine::Value&) {
                if (key == "ui_scale") _clamp_at_end_of_frame();
            });
    return true;
}

// A window hidden by itself or by a parent is skipped. The grip goes first because it can change
// the height that the position clamp then works with.
void DockableWindowContract::clamp() {
    engine::Control* w = window();
    if (!w || !w->is_visible_in_tree()) return;
    if (VerticalResizeHandle* grip = _grip.get(); grip && !_collapse.is_collapsed()) grip->fit_to_safe_area();
    window_bounds::clamp_to_safe_area(w);
}

void DockableWindowContract::_clamp_at_end_of_frame() {
    std::weak_ptr<DockableWindowContract*> self = _self;
    engine::CallQueue::main().push([self] {
        if (auto locked = self.lock()) (*locked)->clamp();
    });
}

// Does nothing until attach() has succeeded, since both references are still null. is_open()
// changes at once, while closed waits for the conceal's callback. Opening unfolds the window
// before the reveal and clamps it later from the call queue.
void DockableWindowContract::set_open(bool open, bool instant) {
    engine::Control* target = _motion_target.get();
    if (!target || !window()) return;
    _open = open;
    if (open) {
        _collapse.expand();
        WindowMotion::reveal(target, instant);
        _clamp_at_end_of_frame();
        return;
    }
    _collapse.cancel_gesture();
    if (VerticalResizeHandle* grip = _grip.get()) grip->end_resize();
    _body_down = _body_dragging = false;
    std::weak_ptr<DockableWindowContract*> self = _self;
    WindowMotion::conceal(target, instant, [self] {
        if (auto locked = self.lock()) (*locked)->closed.emit();
    });
}

// Returns true when the event was used, and marks it handled as well. The pointer is read from the
// viewport, the same source for press and motion, so the differences between them stay consistent.
bool DockableWindowContract::handle_body_input(engine::InputEvent* event) {
    engine::Control* w = window();
    if (!w || !event || _collapse.is_collapsed()) return false;
    const engine::Viewport* view = w->get_viewport();
    const engine::Vector2 pointer = view ? view->get_mouse_position() : engine::Vector2{};
    if (auto* button = dynamic_cast<engine::InputEventMouseButton*>(event)) {
        if (button->button != engine::MouseButton::LEFT) return false;
        if (button->pressed) {
            _body_down = true;
            _body_dragging = false;
            _body_press = pointer;
            // Keeps the grabbed point under the pointer: a press at (110, 70) on a window at (100,
            // 50) stores (10, 20), and a pointer at (130, 70) then puts the window at (120, 50).
            _body_offset = pointer - window_bounds::unscaled_position(w);
            w->move_to_front();
        } else if (_body_down) {
            // Read before the flags are cleared, so that a plain click ends without docking.
            const bool was_drag = _body_dragging;
            _body_down = _body_dragging = false;
            if (was_drag) window_docking::finish_drag(w);
        } else {
            return false;
        }
        event->set_handled();
        return true;
    }
    if (dynamic_cast<engine::InputEventMouseMotion*>(event) && _body_down) {
        const engine::Vector2 d = pointer - _body_press;
        // Compares squared lengths, so no root is needed: a travel of (3, 4) gives 25. Once set,
        // the flag holds until the gesture ends, even if the pointer comes back to where it was
        // pressed.
        if (!_body_dragging && d.x * d.x + d.y * d.y >= HudWindowCollapse::DRAG_THRESHOLD_SQUARED) _body_dragging = true;
        if (_body_dragging) {
            w->set_global_position(pointer - _body_offset);
            window_bounds::clamp_to_safe_area(w);
        }
        event->set_handled();
        return true;
    }
    return false;
}

}  // namespace game
