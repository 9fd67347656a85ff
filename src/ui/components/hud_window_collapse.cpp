/*
 * Turns title bar input into either a fold toggle or a window drag, and keeps the window's
 * geometry consistent through both. configure binds the window and its parts and records the
 * expanded layout; until it succeeds, input and fold requests are refused. set_collapsed saves or
 * restores that layout, applies the geometry at once and again from the deferred queue, then
 * announces the change. The gesture state is reset before a fold and at the end of a press, so the
 * two never overlap. The controls are held by reference and checked for life before use, since
 * they can go away before this object does.
 */
#include "src/ui/components/hud_window_collapse.h"

#include <algorithm>

#include "engine/core/CallQueue.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Control.h"
#include "src/core/log.h"
#include "src/ui/components/window_bounds.h"
#include "src/ui/components/window_docking.h"

namespace game {

namespace {

// A control queued for deletion already counts as gone, although its memory is still valid.
bool live(const engine::Control* c) { return c && c->is_alive() && !c->is_queued_for_deletion(); }

// Inside the window, the window itself not counting.
bool lies_inside(const engine::Control* window, const engine::Control* element) {
    return element && element != window && window->is_ancestor_of(element);
}

float needed_height(const engine::Control* c) { return c->get_combined_minimum_size().y; }

void set_own_minimum_height(engine::Control* c, float height) {
    c->set_custom_minimum_size({c->get_custom_minimum_size().x, height});
}

void set_height(engine::Control* c, float height) { c->set_size({c->get_size().x, height}); }

void log_refusal(const char* reason) {
    if (Log* log = Log::get()) log->error("hud_collapse_misconfigured", {{"reason", reason}});
}

engine::Vector2 pointer_of(const engine::Control* window) {
    const engine::Viewport* view = window->get_viewport();
    return view ? view->get_mouse_position() : engine::Vector2{};
}

}  // namespace

// _self holds a pointer to this object, and deferred calls keep only a weak reference to it. As
// the class can't be copied, the stored address stays right until the destructor releases it.
HudWindowCollapse::HudWindowCollapse() : _self(std::make_shared<HudWindowCollapse*>(this)) {}

HudWindowCollapse::~HudWindowCollapse() = default;

bool HudWindowCollapse::is_configured() const { return live(window()) && live(wrapper()); }

bool HudWindowCollapse::configure(engine::Control* window, engine::Control* content_wrapper,
                                  const std::vector<engine::Control*>& auxiliary_controls,
                                  engine::Control* collapsed_height_source) {
    if (!window || !content_wrapper) {
        log_refusal("no_window_or_wrapper");
        return false;
    }
    if (!lies_inside(window, content_wrapper)) {
        log_refusal("wrapper_outside_window");
        return false;
    }
    if (collapsed_height_source && !lies_inside(window, collapsed_height_source)) {
        log_refusal("height_source_outside_window");
        return false;
    }
    // A folded window must be unfolded before its references are replaced; afterwards nothing
    // would remember how to bring its content back.
    if (_collapsed && is_configured()) _restore_silently();

    _window = window;
    _wrapper = content_wrapper;
    _height_source = collapsed_height_source;
    _has_height_source = collapsed_height_source != nullptr;
    _auxiliaries.clear();
    for (engine::Control* aux : auxiliary_controls) {
        // An unusable auxiliary is skipped without refusing the whole binding, unlike a bad
        // wrapper or height source.
        if (!aux || aux == content_wrapper || !lies_inside(window, aux)) continue;
        // Duplicates would break the restore: folding would record the first entry as visible,
        // hide the control, then record the second as hidden. Unfolding would apply both and leave
        // it hidden.
        const bool twice = std::any_of(_auxiliaries.begin(), _auxiliaries.end(),
                                       [&](const auto& ref) { return ref.get() == aux; });
        if (!twice) _auxiliaries.emplace_back(aux);
    }
    _auxiliary_visibility.clear();
    _collapsed = false;
    _expanded_content_visible = content_wrapper->is_visible();
    _expanded_minimum_height = window->get_custom_minimum_size().y;
    _expanded_height = window->get_size().y;
    cancel_gesture();
    return true;
}

// Unfolds without a signal, docking or a deferred pass, and leaves _collapsed for configure to
// reset. The caller must have checked that the window and wrapper are live.
void HudWindowCollapse::_restore_silently() {
    engine::Control* w = window();
    wrapper()->set_visible(_expanded_content_visible);
    for (std::size_t i = 0; i < _auxiliaries.size(); ++i)
        if (engine::Control* aux = _auxiliaries[i].get())
            aux->set_visible(i < _auxiliary_visibility.size() ? _auxiliary_visibility[i] : true);
    set_own_minimum_height(w, _expanded_minimum_height);
    set_height(w, std::max(_expanded_height, needed_height(w)));
}

bool HudWindowCollapse::set_collapsed(bool value) {
    if (!is_configured() || value == _collapsed) return false;
    engine::Control* w = window();
    // Read before any visibility or size changes, so that the corner can be put back afterwards.
    const engine::Vector2 top_left = window_bounds::unscaled_position(w);
    cancel_gesture();
    if (value) {
        _expanded_content_visible = wrapper()->is_visible();
        _expanded_minimum_height = w->get_custom_minimum_size().y;
        // The saved height is never below the window's own minimum: a height of 180 with a minimum
        // of 200 is stored as 200.
        _expanded_height = std::max(w->get_size().y, _expanded_minimum_height);
        wrapper()->hide();
        _auxiliary_visibility.clear();
        for (const auto& ref : _auxiliaries) {
            engine::Control* aux = ref.get();
            // A control that is gone still adds an entry, false, because the restore matches
            // visibility to auxiliaries by index.
            _auxiliary_visibility.push_back(aux && aux->is_visible());
            if (aux) aux->hide();
        }
        // The custom minimum would otherwise hold the window at its expanded height. Unfolding
        // puts the saved one back.
        set_own_minimum_height(w, 0.0f);
    } else {
        wrapper()->set_visible(_expanded_content_visible);
        for (std::size_t i = 0; i < _auxiliaries.size(); ++i)
            if (engine::Control* aux = _auxiliaries[i].get())
                aux->set_visible(i < _auxiliary_visibility.size() ? _auxiliary_visibility[i] : true);
        set_own_minimum_height(w, _expanded_minimum_height);
    }
    _collapsed = value;
    // Each change outdates the settles queued before it. After a fold numbered 4 and an unfold
    // numbered 5 in the same frame, the first callback finds 5 and does nothing.
    const int generation = ++_geometry_generation;
    _apply_geometry(top_left);
    // Containers settle their sizes with the frame's deferred calls: apply once more after them.
    // A window moved in between (the docking placed it) keeps its new place.
    std::weak_ptr<HudWindowCollapse*> self = _self;
    // Taken after the first pass, because clamping may have moved the window away from top_left.
    const engine::Vector2 left_at = window_bounds::unscaled_position(w);
    engine::CallQueue::main().push([self, generation, top_left, left_at] {
        auto locked = self.lock();
        if (!locked) return;
        HudWindowCollapse* me = *locked;
        if (me->_geometry_generation != generation || !me->is_configured()) return;
        const engine::Vector2 now = window_bounds::unscaled_position(me->window());
        // If nothing else moved the window, the original corner is tried again with the settled
        // size. Say top_left.y was 600 and clamping left the window at 560: still at 560, it
        // starts from 600 again; found at 300, it stays at 300.
        me->_apply_geometry(now == left_at ? top_left : now);
    });
    collapsed_changed.emit(value);
    // Checked again because a listener of the signal may have removed the window.
    if (!value && is_configured()) window_docking::schedule_opened(window());
    return true;
}

void HudWindowCollapse::_apply_geometry(engine::Vector2 top_left) {
    if (!is_configured()) return;
    engine::Control* w = window();
    if (_collapsed) {
        wrapper()->hide();
        for (const auto& ref : _auxiliaries)
            if (engine::Control* aux = ref.get()) aux->hide();
        engine::Control* source = _height_source.get();
        // A live height source sets the folded height, but not below the default: a need of 18
        // gives 24, a need of 30 gives 30. Otherwise the window shrinks to what its remaining
        // visible content needs.
        const float height = _has_height_source && live(source)
                                 ? std::max(DEFAULT_TITLE_BAR_HEIGHT, needed_height(source))
                                 : std::max(0.0f, needed_height(w));
        set_height(w, height);
    } else {
        set_height(w, std::max(_expanded_height, needed_height(w)));
    }
    w->set_global_position(top_left);
    _clamp_window();
}

void HudWindowCollapse::_clamp_window() {
    if (_clamp) _clamp();
    else window_bounds::clamp_to_safe_area(window());
}

void HudWindowCollapse::_run_finish_step() {
    if (_finish_drag) _finish_drag();
    else window_docking::finish_drag(window());
}

void HudWindowCollapse::cancel_gesture() {
    _pointer_down = false;
    _dragging = false;
    _press_point = {};
    _drag_offset = {};
}

// Returns true when the event was consumed. A left release is consumed even without a remembered
// press, but then it neither toggles nor ends a drag.
bool HudWindowCollapse::handle_title_bar_input(engine::InputEvent* event) {
    if (!event || !is_configured()) return false;
    engine::Control* w = window();
    if (auto* button = dynamic_cast<engine::InputEventMouseButton*>(event)) {
        if (button->button != engine::MouseButton::LEFT) return false;
        const engine::Vector2 pointer = pointer_of(w);
        if (button->pressed) {
            _pointer_down = true;
            _dragging = false;
            _press_point = pointer;
            // The grab point relative to the window's corner. A press at (130, 60) on a window at
            // (100, 50) gives (30, 10), so a pointer at (180, 90) later puts the window at (150,
            // 80).
            _drag_offset = pointer - window_bounds::unscaled_position(w);
            w->move_to_front();
        } else if (_pointer_down) {
            // Must be read before cancel_gesture clears it. Clearing first also means that the
            // finish step and the signal's listeners already see is_dragging() as false.
            const bool was_drag = _dragging;
            cancel_gesture();
            if (was_drag) {
                _run_finish_step();
                drag_finished.emit();
            } else {
                toggle_collapsed();
            }
        }
        event->set_handled();
        return true;
    }
    if (dynamic_cast<engine::InputEventMouseMotion*>(event) && _pointer_down) {
        const engine::Vector2 pointer = pointer_of(w);
        if (!_dragging) {
            const engine::Vector2 d = pointer - _press_point;
            // Compares squared lengths to avoid a square root: a move of (3, 4) gives 25 and
            // starts the drag, while (4, 2) gives 20 and can still end as a click.
            if (d.x * d.x + d.y * d.y >= DRAG_THRESHOLD_SQUARED) {
                _dragging = true;
                drag_started.emit();
            }
        }
        // Both conditions are tested anew because a drag_started listener may have cancelled the
        // gesture or removed the window.
        if (_dragging && is_configured()) {
            w->set_global_position(pointer - _drag_offset);
            _clamp_window();
        }
        event->set_handled();
        return true;
    }
    return false;
}

}  // namespace game
