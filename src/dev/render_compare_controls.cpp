// The scene's keys and mouse: switches, picking, erasing, selecting and painting with
// the brush, the stress batch of trees, zoom, reload and quit.

#include <algorithm>
#include <cmath>

#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/input/InputEventKey.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/render/Camera2D.h"
#include "engine/ui/HSlider.h"
#include "src/dev/render_compare_grid_overlay.h"
#include "src/dev/render_compare_scene.h"
#include "src/dev/render_compare_sort_lines.h"

namespace game::render_compare {

using engine::Key;
using engine::Vector2;
using engine::Vector2i;
using R = RenderCompareRules;

void RenderCompare::_unhandled_input(engine::InputEvent& event) {
    if (auto* key = dynamic_cast<engine::InputEventKey*>(&event)) {
        // Echoes are dropped, so holding a key down flips a switch once and not on every repeat.
        if (!key->pressed || key->echo) return;
        // Just the keys that press_key knows are marked handled; the others stay free for other
        // listeners.
        if (press_key(key->keycode)) event.set_handled();
        return;
    }
    auto* button = dynamic_cast<engine::InputEventMouseButton*>(&event);
    if (!button || !button->pressed || !_world) return;
    const Vector2 point = _world->get_global_mouse_position();
    // The right button erases whatever brush is active. Buttons other than left and right leave
    // before set_handled, so their events are not consumed.
    if (button->button == engine::MouseButton::RIGHT) _erase_at(point);
    else if (button->button != engine::MouseButton::LEFT) return;
    else if (_brush == BRUSH_NONE) _select_at(point);
    else if (_brush == BRUSH_ERASE) _erase_at(point);
    else _paint_at(point);
    event.set_handled();
}

// Returns whether the key belongs to the scene, not whether something changed: key 5 at the object
// limit still returns true.
bool RenderCompare::press_key(Key key) {
    switch (key) {
        case Key::KEY_1: _toggle_wind(); break;
        case Key::KEY_2: _fade = !_fade; break;
        case Key::KEY_3:
            _show_lines = !_show_lines;
            _redraw_anchor_overlay();
            break;
        case Key::KEY_5: _stress(); break;
        case Key::KEY_6: _toggle_body(); break;
        case Key::KEY_7: _toggle_resolve(); break;
        case Key::KEY_8:
            // An empty table means shift 0 for every kind. The dial is reset without its signal,
            // which would otherwise call _set_anchor_shift and do the same work again; the sort
            // keys are then recomputed once.
            _anchor_shift.clear();
            if (anchor_dial()) anchor_dial()->set_value_no_signal(0.0);
            _reapply_keys();
            break;
        case Key::P: _save_shot(); break;
        case Key::G:
            _show_grid = !_show_grid;
            _grid->set_visible(_show_grid);
            break;
        case Key::F: _toggle_door(); break;
        case Key::C: _collide = !_collide; break;
        case Key::R: _reload(); break;
        case Key::Q: zoom_by(ZOOM_STEP); break;
        case Key::E: zoom_by(1.0 / ZOOM_STEP); break;
        case Key::ESCAPE:
            if (get_tree()) get_tree()->quit(0);
            break;
        default: return false;
    }
    return true;
}

// Unbounded zoom lets a few presses shrink the view to nothing; it stays within a sane range.
void RenderCompare::zoom_by(double factor) {
    // Q multiplies and E divides by the same step, so one press of each cancels out unless a limit
    // cut the zoom in between.
    _zoom = std::clamp(_zoom * factor, ZOOM_MIN, ZOOM_MAX);
    if (_camera) _camera->set_zoom({static_cast<float>(_zoom), static_cast<float>(_zoom)});
}

// Returns the object with the greatest sort key among those whose rectangle holds the point, so
// the one drawn in front wins; on equal keys the earlier one stays. The pointer leads into
// _objects and must be used before that container changes.
PlacedObject* RenderCompare::_pick(Vector2 point) {
    PlacedObject* best = nullptr;
    for (PlacedObject& object : _objects)
        if (object.rect.has_area() && object.rect.has_point(point) && (!best || object.key > best->key)) best = &object;
    return best;
}

void RenderCompare::_erase_at(Vector2 point) {
    if (PlacedObject* picked = _pick(point)) _erase(picked);
}

void RenderCompare::_select_at(Vector2 point) {
    const PlacedObject* picked = _pick(point);
    // A click on empty ground, or on an object with no row in the kind table, keeps the current
    // selection.
    if (!picked || picked->index < 0) return;
    _selected = picked->index;
    // The shift table is filled in only when a dial first moves, so a missing entry reads as 0.
    const int shift = _selected < static_cast<int>(_anchor_shift.size()) ? _anchor_shift[static_cast<std::size_t>(_selected)] : 0;
    if (anchor_dial()) anchor_dial()->set_value_no_signal(shift);
    _update_dial_readout();
    _redraw_anchor_overlay();
}

void RenderCompare::_paint_at(Vector2 point) {
    if (_brush < 0 || _brush >= static_cast<int>(R::OBJECTS.size())) return;
    // floor keeps cells left of and above the origin apart: x / TILE = -0.25 gives cell -1, where
    // a plain cast would give 0.
    const Vector2i cell{static_cast<int>(std::floor(point.x / R::TILE)), static_cast<int>(std::floor(point.y / R::TILE))};
    const auto it = std::find_if(_objects.begin(), _objects.end(), [cell](const PlacedObject& o) { return o.cell == cell; });
    // The old object goes before the new one is placed, so painting replaces what stood on the
    // cell.
    if (it != _objects.end()) _erase(&*it);
    _place(_brush, cell);
    _after_edit();
}

void RenderCompare::_stress() {
    // A batch that would pass the limit is refused whole, not placed in part.
    if (_objects.size() + STRESS_BATCH > MAX_OBJECTS) return;
    // Twenty trees to a row, two cells apart: tree 0 stands at (1, 24), tree 19 at (39, 24) and
    // tree 20 at (1, 26). Counting on from _stress_trees puts the next batch after the last.
    for (int i = _stress_trees; i < _stress_trees + STRESS_BATCH; ++i)
        _place(R::TREE, {1 + (i % 20) * 2, 24 + (i / 20) * 2});
    _stress_trees += STRESS_BATCH;
    _after_edit();
}

// Everything back to its first value: the scene is built again at the end of the frame.
void RenderCompare::_reload() {
    // Further presses before the deferred call runs are ignored; _reset_state clears the flag
    // again.
    if (!get_tree() || _reload_pending) return;
    _reload_pending = true;
    // The scene may be gone by the time the call runs, so the lambda holds a checked reference
    // instead of a bare this.
    engine::ObjectRef<RenderCompare> self(this);
    get_tree()->call_deferred([self] {
        RenderCompare* scene = self.get();
        if (!scene) return;
        // The options are copied out first, because they have to outlive the clearing and seed the
        // new start.
        const Options options = scene->_options;
        scene->_clear_scene();
        scene->_reset_state(options);
        scene->_start();
    });
}

void RenderCompare::_reset_state(const Options& options) {
    _options = options;
    // The same seed starts the same random sequence, so a reload repeats the first build.
    _random.seed(options.seed);
    _player = {};
    _conflicts = 0;
    _selected = -1;
    _anchor_shift.clear();
    _wind = false;
    _fade = true;
    _resolve = true;
    _collide = true;
    _hour = 10.0;
    _moon = 0.0;
    _doors = R::HOUSE_DOORS_OPEN;
    _blocked.clear();
    _needs_sort = true;
    _last_vote.reset();
    _brush = BRUSH_NONE;
    _show_lines = false;
    _show_grid = true;
    _stress_trees = 0;
    _last_shot.clear();
    _ambient = {1, 1, 1, 1};
    _zoom = 2.0;
    _reload_pending = false;
}

}  // namespace game::render_compare
