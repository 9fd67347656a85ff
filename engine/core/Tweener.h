#pragma once
// The steps a Tween is made of: a value animated from a start to a final value
// through a setter (PropertyTweener), a pause (IntervalTweener) and a call
// (CallbackTweener). Built through Tween's tween_* functions.

#include <algorithm>
#include <functional>
#include <optional>
#include <type_traits>

#include "engine/core/Color.h"
#include "engine/core/Easing.h"
#include "engine/core/Signal.h"
#include "engine/core/Vector2.h"

namespace engine {

class Tween;

// Sums of frame times are inexact: four steps of 0.1 must reach 0.4.
inline constexpr double TWEEN_TIME_EPSILON = 1e-9;

// Linear mix of two values: numbers, Vector2 and Color.
template <class T>
T tween_mix(const T& from, const T& to, double t) {
    if constexpr (std::is_arithmetic_v<T>)
        return static_cast<T>(from + (to - from) * t);
    else
        return from.lerp(to, static_cast<float>(t));
}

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

template <class T>
class PropertyTweener : public Tweener {
public:
    // The start value; without it the getter is read when the tweener starts.
    PropertyTweener& from(T value) {
        _from = std::move(value);
        return *this;
    }
    PropertyTweener& from_current() {
        _from.reset();
        return *this;
    }
    // The final value is added to the start value.
    PropertyTweener& as_relative() {
        _relative = true;
        return *this;
    }
    PropertyTweener& set_trans(TransitionType transition) {
        _transition = transition;
        return *this;
    }
    PropertyTweener& set_ease(EaseType ease) {
        _ease = ease;
        return *this;
    }
    PropertyTweener& set_delay(double seconds) {
        _delay = seconds > 0.0 ? seconds : 0.0;
        return *this;
    }

    PropertyTweener(std::function<T()> getter, std::function<void(T)> setter, T final_value, double duration,
                    TransitionType transition, EaseType ease)
        : Tweener(transition, ease), _getter(std::move(getter)), _setter(std::move(setter)),
          _final(std::move(final_value)), _duration(duration > 0.0 ? duration : 0.0) {}

protected:
    void _start() override {
        Tweener::_start();
        _started = false;
    }
    bool _step(double& delta) override {
        if (_done) return false;
        if (_waiting(delta, _delay)) return true;
        if (!_started) {
            _initial = _from ? *_from : (_getter ? _getter() : T{});
            _target = _relative ? static_cast<T>(_initial + _final) : _final;
            _started = true;
        }
        double t = _elapsed - _delay;
        if (t >= _duration - TWEEN_TIME_EPSILON) {
            if (_setter) _setter(_target);
            delta = std::max(0.0, t - _duration);
            return _finish();
        }
        if (_setter) _setter(tween_mix(_initial, _target, Easing::apply(_transition, _ease, t / _duration)));
        delta = 0.0;
        return true;
    }

private:
    std::function<T()> _getter;
    std::function<void(T)> _setter;
    std::optional<T> _from;
    T _final;
    T _initial{};
    T _target{};
    double _duration;
    bool _relative = false;
    bool _started = false;
};

class IntervalTweener : public Tweener {
public:
    explicit IntervalTweener(double seconds)
        : Tweener(TransitionType::LINEAR, EaseType::IN), _duration(seconds > 0.0 ? seconds : 0.0) {}

protected:
    bool _step(double& delta) override {
        if (_done) return false;
        if (_waiting(delta, _duration)) return true;
        delta = std::max(0.0, _elapsed - _duration);
        return _finish();
    }

private:
    double _duration;
};

class CallbackTweener : public Tweener {
public:
    explicit CallbackTweener(std::function<void()> call)
        : Tweener(TransitionType::LINEAR, EaseType::IN), _call(std::move(call)) {}
    CallbackTweener& set_delay(double seconds) {
        _delay = seconds > 0.0 ? seconds : 0.0;
        return *this;
    }

protected:
    bool _step(double& delta) override {
        if (_done) return false;
        if (_waiting(delta, _delay)) return true;
        delta = std::max(0.0, _elapsed - _delay);
        if (_call) _call();
        return _finish();
    }

private:
    std::function<void()> _call;
};

}  // namespace engine
