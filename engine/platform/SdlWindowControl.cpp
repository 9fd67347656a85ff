/*
 * Drives one SDL window: the mode, geometry and focus are read from SDL on each request, and
 * handle_event turns SDL's window events into signals. A drag started by begin_move or
 * begin_resize records the pointer and the rectangle, and later calls to update move or size the
 * window until the left button is up. The hit test is a second route, in which SDL itself asks
 * hit_test_callback what lies under the pointer. The window is borrowed and must outlive this
 * object, whose destructor still uses it.
 */
#include "engine/platform/SdlWindowControl.h"

#include <algorithm>

#include <SDL.h>

namespace engine {

namespace {

SDL_HitTestResult to_sdl(WindowHit hit) {
    switch (hit) {
        case WindowHit::DRAG: return SDL_HITTEST_DRAGGABLE;
        case WindowHit::RESIZE_TOP_LEFT: return SDL_HITTEST_RESIZE_TOPLEFT;
        case WindowHit::RESIZE_TOP: return SDL_HITTEST_RESIZE_TOP;
        case WindowHit::RESIZE_TOP_RIGHT: return SDL_HITTEST_RESIZE_TOPRIGHT;
        case WindowHit::RESIZE_LEFT: return SDL_HITTEST_RESIZE_LEFT;
        case WindowHit::RESIZE_RIGHT: return SDL_HITTEST_RESIZE_RIGHT;
        case WindowHit::RESIZE_BOTTOM_LEFT: return SDL_HITTEST_RESIZE_BOTTOMLEFT;
        case WindowHit::RESIZE_BOTTOM: return SDL_HITTEST_RESIZE_BOTTOM;
        case WindowHit::RESIZE_BOTTOM_RIGHT: return SDL_HITTEST_RESIZE_BOTTOMRIGHT;
        case WindowHit::NORMAL: break;
    }
    return SDL_HITTEST_NORMAL;
}

// SDL passes back the pointer given in set_hit_test as data. The size is read on each call, so the
// areas follow a window that has been resized.
SDL_HitTestResult hit_test_callback(SDL_Window* window, const SDL_Point* point, void* data) {
    const auto* self = static_cast<const SdlWindowControl*>(data);
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return to_sdl(self->get_hit_test().hit({point->x, point->y}, {w, h}));
}

}  // namespace

SdlWindowControl::SdlWindowControl(SDL_Window* window) : _window(window) {
    // Without this, a window that starts minimised would not report its first restore, as
    // handle_event compares against this flag.
    _minimized = (SDL_GetWindowFlags(_window) & SDL_WINDOW_MINIMIZED) != 0;
}

SdlWindowControl::~SdlWindowControl() {
    // SDL would otherwise go on calling back with a pointer to a destroyed object.
    if (_window) SDL_SetWindowHitTest(_window, nullptr, nullptr);
}

WindowMode SdlWindowControl::get_mode() const {
    const Uint32 flags = SDL_GetWindowFlags(_window);
    if (flags & SDL_WINDOW_MINIMIZED) return WindowMode::MINIMIZED;
    // The desktop flag contains the SDL_WINDOW_FULLSCREEN bit plus one more, so the whole mask is
    // compared, and before the plain flag. A test for nonzero would report exclusive full screen
    // as FULLSCREEN.
    if ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP) return WindowMode::FULLSCREEN;
    if (flags & SDL_WINDOW_FULLSCREEN) return WindowMode::EXCLUSIVE_FULLSCREEN;
    if (flags & SDL_WINDOW_MAXIMIZED) return WindowMode::MAXIMIZED;
    return WindowMode::WINDOWED;
}

void SdlWindowControl::set_mode(WindowMode mode) {
    const WindowMode old = get_mode();
    switch (mode) {
        case WindowMode::WINDOWED:
            // Full screen is left first, so the restore has only a minimised or maximised state to
            // undo.
            SDL_SetWindowFullscreen(_window, 0);
            SDL_RestoreWindow(_window);
            break;
        case WindowMode::MINIMIZED: SDL_MinimizeWindow(_window); break;
        case WindowMode::MAXIMIZED:
            SDL_SetWindowFullscreen(_window, 0);
            SDL_MaximizeWindow(_window);
            break;
        case WindowMode::FULLSCREEN: SDL_SetWindowFullscreen(_window, SDL_WINDOW_FULLSCREEN_DESKTOP); break;
        case WindowMode::EXCLUSIVE_FULLSCREEN: SDL_SetWindowFullscreen(_window, SDL_WINDOW_FULLSCREEN); break;
    }
    // The signal carries the mode SDL reports, not the one asked for. If the flags have not
    // changed by now, nothing is emitted here.
    if (get_mode() != old) mode_changed.emit(get_mode());
}

bool SdlWindowControl::is_borderless() const { return (SDL_GetWindowFlags(_window) & SDL_WINDOW_BORDERLESS) != 0; }

void SdlWindowControl::set_borderless(bool borderless) { SDL_SetWindowBordered(_window, borderless ? SDL_FALSE : SDL_TRUE); }

Vector2i SdlWindowControl::get_position() const {
    Vector2i p;
    SDL_GetWindowPosition(_window, &p.x, &p.y);
    return p;
}

void SdlWindowControl::set_position(Vector2i position) { SDL_SetWindowPosition(_window, position.x, position.y); }

Vector2i SdlWindowControl::get_size() const {
    Vector2i s;
    SDL_GetWindowSize(_window, &s.x, &s.y);
    return s;
}

void SdlWindowControl::set_size(Vector2i size) {
    const Vector2i min = get_min_size();
    // With a minimum of 200 by 100, a request for 150 by 300 becomes 200 by 300.
    SDL_SetWindowSize(_window, std::max(size.x, min.x), std::max(size.y, min.y));
}

Vector2i SdlWindowControl::get_min_size() const {
    Vector2i s;
    SDL_GetWindowMinimumSize(_window, &s.x, &s.y);
    // SDL gives 0 when no minimum was set, which becomes 1 here.
    return {std::max(1, s.x), std::max(1, s.y)};
}

void SdlWindowControl::set_min_size(Vector2i size) {
    SDL_SetWindowMinimumSize(_window, std::max(1, size.x), std::max(1, size.y));
}

Rect2i SdlWindowControl::get_usable_rect() const {
    // A failed lookup gives a negative index, which falls back to display 0.
    const int display = std::max(0, SDL_GetWindowDisplayIndex(_window));
    SDL_Rect r{};
    // The full display bounds stand in when the usable ones cannot be had; if both fail the result
    // is an empty rectangle.
    if (SDL_GetDisplayUsableBounds(display, &r) != 0 && SDL_GetDisplayBounds(display, &r) != 0) return {};
    return {r.x, r.y, r.w, r.h};
}

Vector2i SdlWindowControl::global_mouse(bool* left_held) {
    Vector2i p;
    // Desktop coordinates are needed because the window moves during a drag, which would shift
    // coordinates relative to it.
    const Uint32 buttons = SDL_GetGlobalMouseState(&p.x, &p.y);
    if (left_held) *left_held = (buttons & SDL_BUTTON_LMASK) != 0;
    return p;
}

void SdlWindowControl::begin_move() {
    _grab = Grab::MOVE;
    _grab_mouse = global_mouse(nullptr);
    _grab_rect = {get_position(), get_size()};
}

void SdlWindowControl::begin_resize(WindowEdge edge) {
    _grab = Grab::RESIZE;
    _grab_edge = edge;
    _grab_mouse = global_mouse(nullptr);
    _grab_rect = {get_position(), get_size()};
}

void SdlWindowControl::update() {
    if (_grab == Grab::NONE) return;
    bool held = false;
    // Measured from the start of the drag, so steps do not add up errors. A grab at (500, 300)
    // with the pointer now at (530, 290) gives (30, -10), and a window that began at (100, 100)
    // goes to (130, 90).
    const Vector2i delta = global_mouse(&held) - _grab_mouse;
    // The release ends the drag without applying the last travel, so the window stays where the
    // previous update put it.
    if (!held) {
        _grab = Grab::NONE;
        return;
    }
    if (_grab == Grab::MOVE) {
        set_position(_grab_rect.position + delta);
        return;
    }
    const Rect2i r = WindowHitTest::resized(_grab_rect, _grab_edge, delta, get_min_size());
    // Size and position are compared separately, so SDL is asked only for what differs.
    if (r.size != get_size()) SDL_SetWindowSize(_window, r.size.x, r.size.y);
    if (r.position != get_position()) SDL_SetWindowPosition(_window, r.position.x, r.position.y);
}

void SdlWindowControl::set_hit_test(WindowHitTest hit_test) {
    _hit_test = std::move(hit_test);
    // The callback is installed only if there is a drag area or a resizable edge with some width;
    // otherwise it is removed. The new hit test is stored first because the callback reads it
    // through this object.
    const bool any = !_hit_test.drag_areas.empty() || (_hit_test.resizable && _hit_test.edge_size > 0);
    SDL_SetWindowHitTest(_window, any ? &hit_test_callback : nullptr, any ? this : nullptr);
}

void SdlWindowControl::set_vsync(bool enabled) {
    _vsync = enabled;
    // The swap interval belongs to the current GL context, so without one the call only records
    // the request.
    if (SDL_GL_GetCurrentContext()) SDL_GL_SetSwapInterval(enabled ? 1 : 0);
}

int SdlWindowControl::get_refresh_rate() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(_window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return std::max(mode.refresh_rate, 0);  // SDL says 0 when it does not know
}

bool SdlWindowControl::has_focus() const { return (SDL_GetWindowFlags(_window) & SDL_WINDOW_INPUT_FOCUS) != 0; }

bool SdlWindowControl::handle_event(const SDL_Event& event) {
    // Events of other windows return false; any window event of this one returns true, even if the
    // switch ignores it.
    if (event.type != SDL_WINDOWEVENT || event.window.windowID != SDL_GetWindowID(_window)) return false;
    switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: focus_entered.emit(); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: focus_exited.emit(); break;
        case SDL_WINDOWEVENT_MINIMIZED:
            // The flag makes each change emit once, even if SDL sends several of these events for
            // one restore.
            if (!_minimized) {
                _minimized = true;
                minimized_changed.emit(true);
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            if (_minimized) {
                _minimized = false;
                minimized_changed.emit(false);
            }
            break;
        // SDL sends this for size changes made by the program as well as by the user, so set_size
        // is reported here too.
        case SDL_WINDOWEVENT_SIZE_CHANGED: size_changed.emit({event.window.data1, event.window.data2}); break;
        case SDL_WINDOWEVENT_CLOSE: close_requested.emit(); break;
        default: break;
    }
    return true;
}

}  // namespace engine
