/*
 * Plays a window in memory, changing the stored state and emitting the signals within the call
 * itself, with no event loop. Rectangles are stored through apply_rect and most mode changes go
 * through change_mode. Requests such as set_mode and set_size are logged even when they change
 * nothing, while the simulate_ methods leave the log alone.
 */
#include "engine/platform/FakeWindowControl.h"

#include <algorithm>

namespace engine {

namespace {
std::string xy(Vector2i v, char sep) { return std::to_string(v.x) + sep + std::to_string(v.y); }
}  // namespace

FakeWindowControl::FakeWindowControl() = default;

void FakeWindowControl::apply_rect(Rect2i rect) {
    rect.size.x = std::max(rect.size.x, _min_size.x);
    rect.size.y = std::max(rect.size.y, _min_size.y);
    // The new rectangle is stored before the signal, so receivers read the new size; a move alone
    // emits nothing.
    const bool resized = rect.size != _rect.size;
    _rect = rect;
    if (resized) size_changed.emit(_rect.size);
}

void FakeWindowControl::change_mode(WindowMode mode) {
    const WindowMode old = _mode;
    if (old == mode) return;
    // Saved only on leaving windowed mode, so going from windowed to maximised to full screen and
    // back still returns the windowed rectangle.
    if (old == WindowMode::WINDOWED) _restore_rect = _rect;
    _mode = mode;
    switch (mode) {
        case WindowMode::WINDOWED: apply_rect(_restore_rect); break;
        case WindowMode::MAXIMIZED: apply_rect(_usable); break;
        case WindowMode::FULLSCREEN:
        case WindowMode::EXCLUSIVE_FULLSCREEN: apply_rect(_screen); break;
        case WindowMode::MINIMIZED: _mode_before_minimize = old; break;
    }
    // The order is size_changed from apply_rect, then mode_changed, then minimized_changed, and
    // focus_exited last when minimising.
    mode_changed.emit(mode);
    if (mode == WindowMode::MINIMIZED) {
        minimized_changed.emit(true);
        simulate_focus(false);
    } else if (old == WindowMode::MINIMIZED) {
        minimized_changed.emit(false);
    }
}

void FakeWindowControl::set_mode(WindowMode mode) {
    _calls.push_back(std::string("set_mode ") + window_mode_name(mode));
    change_mode(mode);
}

void FakeWindowControl::set_borderless(bool borderless) {
    _calls.push_back(borderless ? "set_borderless true" : "set_borderless false");
    _borderless = borderless;
}

void FakeWindowControl::set_position(Vector2i position) {
    _calls.push_back("set_position " + xy(position, ','));
    // In the other modes the request is only logged; the rectangle to restore stays as it was.
    if (_mode == WindowMode::WINDOWED) apply_rect({position, _rect.size});
}

void FakeWindowControl::set_size(Vector2i size) {
    _calls.push_back("set_size " + xy(size, 'x'));
    if (_mode == WindowMode::WINDOWED) apply_rect({_rect.position, size});
}

void FakeWindowControl::set_min_size(Vector2i size) {
    _min_size = {std::max(1, size.x), std::max(1, size.y)};
    if (_mode == WindowMode::WINDOWED) apply_rect(_rect);
}

void FakeWindowControl::begin_move() {
    _calls.push_back("begin_move");
    ++_move_requests;
}

void FakeWindowControl::begin_resize(WindowEdge edge) {
    _calls.push_back("begin_resize " + std::to_string(static_cast<int>(edge)));
    _resize_requests.push_back(edge);
}

void FakeWindowControl::set_hit_test(WindowHitTest hit_test) { _hit_test = std::move(hit_test); }

void FakeWindowControl::set_vsync(bool enabled) {
    _calls.push_back(enabled ? "set_vsync true" : "set_vsync false");
    _vsync = enabled;
}

void FakeWindowControl::set_screen(Rect2i screen, Rect2i usable) {
    _screen = screen;
    _usable = usable;
}

void FakeWindowControl::simulate_focus(bool focused) {
    if (focused == _focus) return;
    _focus = focused;
    if (focused) {
        focus_entered.emit();
    } else {
        focus_exited.emit();
    }
}

void FakeWindowControl::simulate_restore() {
    if (_mode != WindowMode::MINIMIZED) return;
    change_mode(_mode_before_minimize);
    simulate_focus(true);
}

void FakeWindowControl::simulate_geometry(Rect2i rect) {
    const WindowMode old = _mode;
    // Set directly, since change_mode would first apply the saved rectangle and emit a size the
    // test never gave.
    _mode = WindowMode::WINDOWED;
    apply_rect(rect);
    if (old != WindowMode::WINDOWED) mode_changed.emit(_mode);
}

}  // namespace engine
