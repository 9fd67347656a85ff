/*
 * Waits through _waiting() until the delay has passed, then runs the call, if there is one, and
 * finishes.
 */
#pragma once
// A tweener that makes one call, after an optional delay.

#include <algorithm>
#include <functional>

#include "engine/core/Easing.h"
#include "engine/core/Tweener.h"

namespace engine {

class CallbackTweener : public Tweener {
public:
    explicit CallbackTweener(std::function<void()> call)
        : Tweener(TransitionType::LINEAR, EaseType::IN), _call(std::move(call)) {}
    CallbackTweener& set_delay(double seconds) {
        // Negative and NaN delays become zero.
        _delay = seconds > 0.0 ? seconds : 0.0;
        return *this;
    }

protected:
    bool _step(double& delta) override {
        if (_done) return false;
        if (_waiting(delta, _delay)) return true;
        // Hands back the time the delay did not use: with _elapsed 0.7 and _delay 0.5, delta
        // becomes 0.2.
        delta = std::max(0.0, _elapsed - _delay);
        if (_call) _call();
        return _finish();
    }

private:
    std::function<void()> _call;
};

}  // namespace engine
