#pragma once
// The presenter of one multi-hit sequence over a target: frame i of the list is
// released at the initial delay + i × the interval (several in one frame when
// they are due), at the target's position as last seen alive, and the presenter
// frees itself after the last one. It draws nothing: the world overlay shows
// each released frame, the router sounds the ones that carry a hit.

#include <cstddef>
#include <string_view>

#include "engine/core/ObjectRef.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Control.h"

namespace game {

class EffectTarget;

class MultiHitComboVFX : public engine::Control {
public:
    using Value = engine::Value;
    static constexpr std::string_view NODE_NAME = "MultiHitSequenceScheduler";
    // 32 hits and the closing stun word; a longer list is cut.
    static constexpr std::size_t MAX_FRAMES = 33;
    static constexpr double MIN_INTERVAL_S = 0.001;

    MultiHitComboVFX();

    // False (and nothing starts) for a missing or dying target, one that is no character, or no frames.
    bool configure(engine::Node* target, const Value& frames, double initial_delay, double interval);
    [[nodiscard]] std::size_t frames_presented() const { return _next; }
    [[nodiscard]] std::size_t frame_count() const { return _frames.size(); }
    [[nodiscard]] bool reduced_motion() const { return _reduced_motion; }

    // Each released frame, whole, with the world point it shows at.
    engine::Signal<const Value&, engine::Vector2> frame_presented;
    // A released frame that carries a hit's sound (`play_outcome_audio`).
    engine::Signal<const Value&> outcome_presented;

    void _process(double delta) override;

private:
    void _follow();

    engine::ObjectRef<engine::Node> _target;  // the target as a node, so its end is seen
    const EffectTarget* _reader = nullptr;   // valid while _target is
    Value _frames = Value::array();
    double _delay = 0.0;
    double _interval = MIN_INTERVAL_S;
    double _elapsed = 0.0;
    std::size_t _next = 0;
    engine::Vector2 _position;
    bool _reduced_motion = false;
};

}  // namespace game
