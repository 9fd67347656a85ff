#pragma once
// Easing curves for tweens: a transition (the curve's shape) and an ease (which
// end it applies to). apply() maps progress 0..1 to eased progress; 0 stays 0
// and 1 stays 1, while BACK and ELASTIC overshoot in between.

namespace engine {

enum class TransitionType { LINEAR, SINE, QUAD, CUBIC, QUART, QUINT, EXPO, CIRC, BACK, ELASTIC, BOUNCE };
enum class EaseType { IN, OUT, IN_OUT, OUT_IN };

class Easing {
public:
    [[nodiscard]] static double apply(TransitionType transition, EaseType ease, double t);
};

}  // namespace engine
