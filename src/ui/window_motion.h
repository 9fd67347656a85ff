#pragma once
// Opening and closing HUD windows with a short fade and scale about their
// centre, tied to the docking: a reveal has the window placed before it fades
// in, a conceal marks it closing so no other window treats it as a peer. One
// motion per element, stored on it under META_TWEEN; a motion stopped by a
// later reveal or conceal never completes (its end steps and `done` never run).

#include <functional>

namespace engine {
class Control;
}

namespace game {

class WindowMotion {
public:
    static constexpr double ENTER_DURATION = 0.22;
    static constexpr double EXIT_DURATION = 0.14;
    static constexpr float ENTER_SCALE = 0.98f;
    static constexpr const char* META_TWEEN = "_window_motion_tween";

    // `done` runs when the motion has run to its end (at once with `instant`).
    static void reveal(engine::Control* control, bool instant = false, std::function<void()> done = {});
    static void conceal(engine::Control* control, bool instant = false, std::function<void()> done = {});

private:
    static void _stop(engine::Control* control);
    static void _animate(engine::Control* control, float to_alpha, float to_scale, double duration,
                         std::function<void(engine::Control*)> at_end, std::function<void()> done);
};

}  // namespace game
