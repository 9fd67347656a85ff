/*
 * Maps tween progress to eased progress. Easing::apply() clamps the input, answers both ends
 * itself and builds the requested ease from ease_in() and its mirror ease_out().
 */
#include "engine/core/Easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {
using std::numbers::pi;

// Each curve as its "in" form on 0..1; out, in-out and out-in are derived.
double ease_in(TransitionType transition, double t) {
    switch (transition) {
        case TransitionType::LINEAR: return t;
        case TransitionType::SINE: return 1.0 - std::cos(t * pi / 2.0);
        case TransitionType::QUAD: return t * t;
        case TransitionType::CUBIC: return t * t * t;
        case TransitionType::QUART: return t * t * t * t;
        case TransitionType::QUINT: return t * t * t * t * t;
        // At t 0 this would give about 0.001 instead of 0, one reason why apply() answers the ends
        // before calling a curve.
        case TransitionType::EXPO: return std::pow(2.0, 10.0 * (t - 1.0));
        case TransitionType::CIRC: return 1.0 - std::sqrt(std::max(0.0, 1.0 - t * t));
        case TransitionType::BACK: {
            constexpr double s = 1.70158;
            // Dips below zero before it rises: t 0.5 gives about -0.088.
            return t * t * ((s + 1.0) * t - s);
        }
        case TransitionType::ELASTIC: {
            if (t <= 0.0 || t >= 1.0) return t;
            constexpr double period = 0.3;
            double u = t - 1.0;
            return -std::pow(2.0, 10.0 * u) * std::sin((u - period / 4.0) * (2.0 * pi) / period);
        }
        case TransitionType::BOUNCE: {
            // In-bounce is the mirrored out-bounce.
            double u = 1.0 - t;
            double out;
            // Four parabolas, each meeting the next at height 1. For t 0.5, u is 0.5 and falls in
            // the second, giving 0.765625, so the result is 0.234375.
            if (u < 1.0 / 2.75) out = 7.5625 * u * u;
            else if (u < 2.0 / 2.75) { u -= 1.5 / 2.75; out = 7.5625 * u * u + 0.75; }
            else if (u < 2.5 / 2.75) { u -= 2.25 / 2.75; out = 7.5625 * u * u + 0.9375; }
            else { u -= 2.625 / 2.75; out = 7.5625 * u * u + 0.984375; }
            return 1.0 - out;
        }
    }
    return t;
}

// Flips the curve in both directions: QUAD at 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
double ease_out(TransitionType transition, double t) { return 1.0 - ease_in(transition, 1.0 - t); }
}  // namespace

double Easing::apply(TransitionType transition, EaseType ease, double t) {
    t = std::clamp(t, 0.0, 1.0);
    if (t <= 0.0) return 0.0;
    if (t >= 1.0) return 1.0;
    switch (ease) {
        case EaseType::IN: return ease_in(transition, t);
        case EaseType::OUT: return ease_out(transition, t);
        case EaseType::IN_OUT:
            // Each half runs the curve at double speed and half height: QUAD at 0.75 calls
            // ease_out with 0.5, gets 0.75 and returns 0.5 + 0.375 = 0.875.
            return t < 0.5 ? ease_in(transition, t * 2.0) / 2.0 : 0.5 + ease_out(transition, t * 2.0 - 1.0) / 2.0;
        case EaseType::OUT_IN:
            return t < 0.5 ? ease_out(transition, t * 2.0) / 2.0 : 0.5 + ease_in(transition, t * 2.0 - 1.0) / 2.0;
    }
    return t;
}

}  // namespace engine
