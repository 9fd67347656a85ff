/*
 * Plays a fixed list of timed steps that minimise, restore, place, maximise and restore the
 * window, as `advance` is fed frame time. A step that judges the window reads its state first and
 * only then asks for the next change, so the order of the steps matters. The readings gather in
 * `_results`, which `result_line` turns into one line of text.
 */
#include "src/dev/review/window_chrome_check.h"

#include <algorithm>
#include <cstdlib>

#include "engine/platform/WindowControl.h"
#include "src/ui/components/window_frame.h"

namespace game {

using engine::WindowMode;

namespace {
const char* word(bool value) { return value ? "true" : "false"; }
}  // namespace

WindowChromeCheck::WindowChromeCheck(WindowFrame& frame, engine::WindowControl& window) : _frame(frame), _window(window) {
    _steps = {
        {0.0, [this] { _frame._on_minimize_pressed(); }},
        {0.15,
         [this] {
             _results.minimized = _window.get_mode() == WindowMode::MINIMIZED;
             _window.set_mode(WindowMode::WINDOWED);
             _frame._restore_borderless_on_focus = false;  // the next focus is ours, not a restore
             _frame._restore_borderless();
         }},
        {0.15,
         [this] {
             _placed = placed_rect(_window.get_usable_rect());
             _window.set_size(_placed.size);
             _window.set_position(_placed.position);
         }},
        {0.15,
         [this] {
             // The frame notes the rectangle while the window still has its placed size; after the
             // toggle that size is gone, and the last step compares the restored window with
             // `_placed`.
             _frame._remember_windowed_rect();
             _frame._toggle_maximize();
         }},
        {0.35,
         [this] {
             _results.maximized = _frame._window_looks_maximized();
             _frame._toggle_maximize();
         }},
        {0.5,
         [this] {
             _results.restored = _window.get_mode() == WindowMode::WINDOWED && !_frame._window_looks_maximized() &&
                                 near_rect(_placed, {_window.get_position(), _window.get_size()});
             _results.borderless = _window.is_borderless();
         }},
    };
}

engine::Rect2i WindowChromeCheck::placed_rect(engine::Rect2i usable) {
    // The lower bound is cut to the room because `std::clamp` needs low <= high. In a usable area
    // of 1000 x 600 at (0, 0) the size becomes 1000 x 600 and the inset of 48 shrinks to 0.
    const auto side = [](int wanted, int smallest, int room) { return std::clamp(wanted, std::min(smallest, room), room); };
    const engine::Vector2i size{side(PLACED_SIZE.x, SMALLEST_SIZE.x, usable.size.x),
                                side(PLACED_SIZE.y, SMALLEST_SIZE.y, usable.size.y)};
    engine::Vector2i position = usable.position + PLACED_INSET;
    position.x = std::min(position.x, usable.position.x + usable.size.x - size.x);
    position.y = std::min(position.y, usable.position.y + usable.size.y - size.y);
    return {position, size};
}

bool WindowChromeCheck::near_rect(engine::Rect2i expected, engine::Rect2i actual) {
    const auto near = [](int a, int b) { return std::abs(a - b) <= RECT_TOLERANCE; };
    return near(expected.position.x, actual.position.x) && near(expected.position.y, actual.position.y) &&
           near(expected.size.x, actual.size.x) && near(expected.size.y, actual.size.y);
}

std::string WindowChromeCheck::result_line(const Results& r) {
    return std::string("window_chrome_test minimized=") + word(r.minimized) + " maximized=" + word(r.maximized) +
           " restored=" + word(r.restored) + " borderless=" + word(r.borderless);
}

bool WindowChromeCheck::advance(double delta) {
    // Time left over carries to the next step: a first call with 0.2 runs the steps waiting 0.0
    // and 0.15 and keeps 0.05.
    _waited += delta;
    // Every step whose wait has passed runs now, in order.
    while (_next < _steps.size() && _waited + 1e-9 >= _steps[_next].wait) {
        _waited -= _steps[_next].wait;
        const std::function<void()> action = _steps[_next].action;
        ++_next;
        action();
    }
    return done();
}

}  // namespace game
