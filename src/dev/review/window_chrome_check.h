#pragma once
// Drives the window's own frame through minimise, restore, maximise and restore, and notes
// whether each step left the window as it should. The waits give the desktop time to carry
// out each change before it is read back; the caller hands it the frame's time.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Rect2i.h"

namespace engine {
class WindowControl;
}

namespace game {

class WindowFrame;

class WindowChromeCheck {
public:
    // Per coordinate, how far the restored window may lie from where it was placed.
    static constexpr int RECT_TOLERANCE = 16;
    static constexpr engine::Vector2i PLACED_SIZE{1100, 620};
    static constexpr engine::Vector2i SMALLEST_SIZE{960, 540};
    static constexpr engine::Vector2i PLACED_INSET{48, 48};

    struct Results {
        bool minimized = false;
        bool maximized = false;
        bool restored = false;
        bool borderless = false;
        [[nodiscard]] bool all() const { return minimized && maximized && restored && borderless; }
    };

    WindowChromeCheck(WindowFrame& frame, engine::WindowControl& window);

    // The rectangle the window is placed at inside the usable area before it is maximised.
    [[nodiscard]] static engine::Rect2i placed_rect(engine::Rect2i usable);
    [[nodiscard]] static bool near_rect(engine::Rect2i expected, engine::Rect2i actual);
    // "window_chrome_test minimized=… maximized=… restored=… borderless=…"
    [[nodiscard]] static std::string result_line(const Results& results);

    // Moves the check on by `delta` seconds; true once every step has run.
    bool advance(double delta);
    [[nodiscard]] bool done() const { return _next >= _steps.size(); }
    [[nodiscard]] const Results& results() const { return _results; }

private:
    struct Step {
        double wait;  // seconds after the step before
        std::function<void()> action;
    };
    WindowFrame& _frame;
    engine::WindowControl& _window;
    std::vector<Step> _steps;
    std::size_t _next = 0;
    double _waited = 0.0;
    engine::Rect2i _placed;
    Results _results;
};

}  // namespace game
