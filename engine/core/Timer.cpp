#include "engine/core/Timer.h"

#include <algorithm>

#include "engine/core/Messages.h"

namespace engine {

namespace {
// Below this a repeating timer would fire every frame for nothing.
constexpr double MIN_WAIT_TIME = 0.001;
// Sums of frame times are inexact: five steps of 0.1 must reach 0.5.
constexpr double TIME_EPSILON = 1e-9;
}  // namespace

void Timer::set_wait_time(double seconds) {
    if (!(seconds > 0.0)) {
        Messages::warning("Timer \"" + get_name() + "\": wait time must be above zero");
        return;
    }
    _wait_time = std::max(seconds, MIN_WAIT_TIME);
}

void Timer::set_timer_process_callback(ProcessCallback callback) {
    _callback = callback;
    _update_processing();
}

void Timer::start(double seconds) {
    if (seconds > 0.0) set_wait_time(seconds);
    _time_left = _wait_time;
    _update_processing();
}

void Timer::stop() {
    _time_left = -1.0;
    _update_processing();
}

void Timer::_update_processing() {
    bool running = _time_left > 0.0;
    set_process(running && _callback == ProcessCallback::IDLE);
    set_physics_process(running && _callback == ProcessCallback::PHYSICS);
}

void Timer::_ready() {
    if (_autostart && is_stopped()) start();
}

void Timer::_process(double delta) {
    if (_callback == ProcessCallback::IDLE) _advance(delta);
}

void Timer::_physics_process(double delta) {
    if (_callback == ProcessCallback::PHYSICS) _advance(delta);
}

void Timer::_advance(double delta) {
    if (_paused || _time_left <= 0.0) return;
    _time_left -= delta;
    if (_time_left > TIME_EPSILON) return;
    if (_one_shot) {
        stop();
    } else {
        // Keep the phase, but fire at most once per frame.
        _time_left += _wait_time;
        if (_time_left <= TIME_EPSILON) _time_left = _wait_time;
    }
    timeout.emit();
}

}  // namespace engine
