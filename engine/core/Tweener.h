#pragma once
// The base of the steps a Tween is made of: a value animated from a start to a
// final value through a setter (PropertyTweener), a pause (IntervalTweener) and a
// call (CallbackTweener). Built through Tween's tween_* functions.

#include "engine/core/Easing.h"
#include "engine/core/Signal.h"

namespace engine {

class Tween;

// Sums of frame times are inexact: four steps of 0.1 must reach 0.4.
inline constexpr double TWEEN_TIME_EPSILON = 1e-9;

class Tweener {
public:
    virtual ~Tweener() = default;
    Signal<> finished;

protected:
    friend class Tween;
    Tweener(TransitionType transition, EaseType ease) : _transition(transition), _ease(ease) {}
    virtual void _start() {
        _elapsed = 0.0;
        _done = false;
    }
    // Advances by `delta`. Returns true while still running; once finished,
    // `delta` holds the part of it that was not needed.
    virtual bool _step(double& delta) = 0;
    // Moves the clock on by `delta`; while it is still before `until`, the whole
    // of `delta` is used up and the answer is true.
    bool _waiting(double& delta, double until) {
        _elapsed += delta;
        if (_elapsed >= until - TWEEN_TIME_EPSILON) return false;
        delta = 0.0;
        return true;
    }
    bool _finish() {
        _done = true;
        finished.emit();
        return false;
    }

    double _elapsed = 0.0;
    double _delay = 0.0;
    bool _done = false;
    TransitionType _transition;
    EaseType _ease;
};

}  // namespace engine
