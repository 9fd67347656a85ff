/*
 * Judges a timing minigame round by round. Opening a session picks the first zone; after that a
 * strike or a timeout is reduced to a hit or a miss, and one shared step counts it and either
 * moves to the next round or closes the session. A session id of 0 means nothing is running, and
 * strikes and timeouts are then answered with no messages.
 */
#include "server/game/timing_rounds.h"

namespace lw {

using engine::Value;
namespace val = engine::val;

double TimingRounds::target_for_round() const {
    // A zone that moves from round to round without a random source, so runs repeat.
    const double places[] = {0.42, 0.7, 0.2, 0.55, 0.33, 0.78};
    // Session 5 in round 1 gives index 0, so its zone runs from 0.42 to 0.60.
    return places[(_session_id + _round) % 6];
}

Value TimingRounds::start(std::int64_t session_id, std::int64_t action_id, std::int64_t now_ms) {
    _round_started_ms = now_ms;
    _session_id = session_id;
    _action_id = action_id;
    _round = 1;
    _hits = 0;
    _misses = 0;
    _target_start = target_for_round();
    return {{"session_id", _session_id}, {"action_id", _action_id},   {"round", _round},
            {"hits", 0},                 {"required_hits", REQUIRED_HITS}, {"target_start", _target_start},
            {"target_width", TARGET_WIDTH}, {"travel_ms", TRAVEL_MS},  {"timeout_ms", TIMEOUT_MS}};
}

TimingRounds::Messages TimingRounds::strike(const Value& data, std::int64_t now_ms) {
    // Judging a strike moves the round on, so a second strike sent for the same round no longer
    // matches and is ignored.
    if (_session_id == 0 || val::get_int(data, "session_id") != _session_id || val::get_int(data, "round") != _round)
        return {};
    // A strike without a position reads as -1, below every zone, and counts as a miss.
    const double at = val::get_float(data, "marker_position", -1.0);
    return judge(at >= _target_start && at <= _target_start + TARGET_WIDTH, now_ms);
}

TimingRounds::Messages TimingRounds::expire(std::int64_t now_ms) {
    if (_session_id == 0 || now_ms - _round_started_ms < TIMEOUT_MS) return {};
    return judge(false, now_ms);
}

TimingRounds::Messages TimingRounds::judge(bool hit, std::int64_t now_ms) {
    _round_started_ms = now_ms;
    hit ? ++_hits : ++_misses;
    // Three hits and three misses leave the session open, so the seventh round decides at the
    // latest.
    if (_hits >= REQUIRED_HITS || _misses >= MAX_MISSES) {
        const Value closed{{"session_id", _session_id},
                           {"result", _hits >= REQUIRED_HITS ? "completed" : "failed"},
                           {"hits", _hits},
                           {"required_hits", REQUIRED_HITS}};
        // Cleared only after the closing record has taken the session's id.
        _session_id = 0;
        return {{"minigame_closed", closed}};
    }
    ++_round;
    _target_start = target_for_round();
    return {{"minigame_update",
             {{"session_id", _session_id}, {"round", _round}, {"hits", _hits}, {"target_start", _target_start}, {"hit", hit}}}};
}

}  // namespace lw
