#pragma once
// A tweener that moves a value from a start to a final value through a setter,
// eased; the start is read from the getter when none is given.

#include <algorithm>
#include <functional>
#include <optional>
#include <type_traits>

#include "engine/core/Color.h"
#include "engine/core/Easing.h"
#include "engine/core/Tweener.h"
#include "engine/core/Vector2.h"

namespace engine {

// Linear mix of two values: numbers, Vector2 and Color.
template <class T>
T tween_mix(const T& from, const T& to, double t) {
    if constexpr (std::is_arithmetic_v<T>)
        return static_cast<T>(from + (to - from) * t);
    else
        return from.lerp(to, static_cast<float>(t));
}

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

}  // namespace engine
