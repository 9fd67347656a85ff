#pragma once
// A one-shot timer owned by the tree; emits `timeout` once.

#include "engine/core/Signal.h"

namespace engine {

class SceneTreeTimer {
public:
    SceneTreeTimer(double seconds, bool process_always) : _time_left(seconds), _process_always(process_always) {}
    [[nodiscard]] double get_time_left() const { return _time_left; }
    void set_time_left(double seconds) { _time_left = seconds; }
    [[nodiscard]] bool is_process_always() const { return _process_always; }
    Signal<> timeout;

private:
    friend class SceneTree;
    double _time_left;
    bool _process_always;
    bool _fired = false;
};

}  // namespace engine
