/*
 * Plays a list of hit frames as timed signals. configure copies the frames and starts processing;
 * each tick refreshes the target's position, emits the frames that have come due, and frees the
 * node after the last one.
 */
#include "src/effects/multi_hit_combo_vfx.h"

#include <algorithm>

#include "src/core/global.h"
#include "src/effects/effect_target.h"

namespace game {

namespace val = engine::val;

MultiHitComboVFX::MultiHitComboVFX() : engine::Control(std::string(NODE_NAME)) {
    set_mouse_filter(MouseFilter::IGNORE);
    set_process(false);
}

bool MultiHitComboVFX::configure(engine::Node* target, const Value& frames, double initial_delay, double interval) {
    const auto* reader = dynamic_cast<const EffectTarget*>(target);
    // All refusals come before any field is written, so a failed call changes nothing.
    if (!reader || target->is_queued_for_deletion() || !frames.is_array() || frames.empty()) return false;
    _frames = Value::array();
    for (const Value& frame : frames) {
        if (_frames.size() >= MAX_FRAMES) break;
        _frames.push_back(frame);
    }
    const Global* global = Global::get();
    const Value motion = global ? global->setting("general", "reduced_motion") : Value();
    _reduced_motion = motion.is_boolean() && motion.get<bool>();
    _delay = std::max(initial_delay, 0.0);
    _interval = std::max(interval, MIN_INTERVAL_S);
    _target = target;
    _reader = reader;
    _position = reader->presentation_world_position();
    set_meta("transient_world_ui", true);
    set_process(true);
    return true;
}

void MultiHitComboVFX::_follow() {
    const engine::Node* target = _target.get();
    // The target is checked first because _reader points into the same object. Once it is gone or
    // dead, the last known position stays in use for the remaining frames.
    if (target && !target->is_queued_for_deletion() && !_reader->is_dead())
        _position = _reader->presentation_world_position();  // a relocation's drawn point included
}

void MultiHitComboVFX::_process(double delta) {
    _follow();
    _elapsed += delta > 0.0 ? delta : 0.0;  // NaN and negative deltas count as 0
    // The time of frame i counts from the configure call; several may be due at once.
    while (_next < _frames.size() && _elapsed + 1e-9 >= _delay + static_cast<double>(_next) * _interval) {
        // With delay 0.1 and interval 0.05, a tick reaching 0.16 emits frames 0 and 1. The frame
        // is copied and the index advanced before any handler runs.
        const Value frame = _frames[_next++];
        frame_presented.emit(frame, _position);
        if (frame.is_object() && val::get_bool(frame, "play_outcome_audio")) outcome_presented.emit(frame);
    }
    if (_next >= _frames.size()) {
        set_process(false);
        queue_free();
    }
}

}  // namespace game
