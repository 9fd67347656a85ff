#pragma once
// A countdown node: emits `timeout` when its wait time has passed, once
// (one-shot) or every wait time (repeating). It counts only while it can
// process, so it honours the tree's pause through its process mode, and it can
// be paused on its own.

#include <string>

#include "engine/core/Node.h"
#include "engine/core/Signal.h"

namespace engine {

class Timer : public Node {
public:
    enum class ProcessCallback { IDLE, PHYSICS };

    explicit Timer(std::string name = "Timer") : Node(std::move(name)) {}

    void set_wait_time(double seconds);
    [[nodiscard]] double get_wait_time() const { return _wait_time; }
    void set_one_shot(bool one_shot) { _one_shot = one_shot; }
    [[nodiscard]] bool is_one_shot() const { return _one_shot; }
    // Starts when the timer enters the tree and is ready.
    void set_autostart(bool autostart) { _autostart = autostart; }
    [[nodiscard]] bool has_autostart() const { return _autostart; }
    void set_timer_process_callback(ProcessCallback callback);
    [[nodiscard]] ProcessCallback get_timer_process_callback() const { return _callback; }

    // Restarts the countdown (with a new wait time when `seconds` > 0).
    void start(double seconds = -1.0);
    void stop();
    [[nodiscard]] bool is_stopped() const { return _time_left <= 0.0; }
    void set_paused(bool paused) { _paused = paused; }
    [[nodiscard]] bool is_paused() const { return _paused; }
    [[nodiscard]] double get_time_left() const { return _time_left > 0.0 ? _time_left : 0.0; }

    Signal<> timeout;

    void _ready() override;
    void _process(double delta) override;
    void _physics_process(double delta) override;

private:
    void _advance(double delta);
    void _update_processing();

    double _wait_time = 1.0;
    double _time_left = -1.0;
    bool _one_shot = false;
    bool _autostart = false;
    bool _paused = false;
    ProcessCallback _callback = ProcessCallback::IDLE;
};

}  // namespace engine
