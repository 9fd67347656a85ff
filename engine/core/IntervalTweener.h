#pragma once
// A tweener that only waits: a pause between the steps of a Tween.

#include <algorithm>

#include "engine/core/Easing.h"
#include "engine/core/Tweener.h"

namespace engine {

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

}  // namespace engine
