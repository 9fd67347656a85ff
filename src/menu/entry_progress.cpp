/*
 * Turns weighted stages into one progress fraction and a record of the time each took. enter()
 * books the elapsed time on the stage being left and sums the weights ahead of the new one,
 * advance() moves within it, and value() combines the two but keeps the highest result so far.
 * finish() closes the last stage and returns the times.
 */
#include "src/menu/entry_progress.h"

#include <algorithm>

#include "engine/core/Clock.h"

namespace game {

EntryProgress::Stages EntryProgress::entry_stages() {
    // The weights add up to 8200, so "assets" at half way gives (750 + 3000) / 8200, about 0.46.
    return {{"connect", 400}, {"select", 100}, {"channel", 100}, {"spawn", 150},
            {"assets", 6000}, {"scene", 500},  {"map", 800},     {"view", 150}};
}

EntryProgress::EntryProgress(Stages stages) : _stages(std::move(stages)) {
    for (const auto& [name, weight] : _stages) _total += weight;
    _start_ms = _stage_start_ms = engine::Clock::ticks_msec();
}

double EntryProgress::_weight(const std::string& stage) const {
    for (const auto& [name, weight] : _stages)
        if (name == stage) return weight;
    return 0.0;
}

void EntryProgress::_close_stage() {
    const std::uint64_t now = engine::Clock::ticks_msec();
    if (!_current.empty()) {
        // A stage entered again adds to its earlier time, so finish() writes one key per stage.
        auto it = std::find_if(_timings.begin(), _timings.end(), [&](const auto& t) { return t.first == _current; });
        if (it == _timings.end()) it = _timings.insert(_timings.end(), {_current, 0});
        it->second += now - _stage_start_ms;
    }
    _stage_start_ms = now;
}

void EntryProgress::enter(const std::string& stage) {
    _close_stage();
    _current = stage;
    _fraction = 0.0;
    // A stage outside the table sits after all of them.
    _before = 0.0;
    for (const auto& [name, weight] : _stages) {
        if (name == stage) return;
        _before += weight;
    }
}

void EntryProgress::advance(double fraction) { _fraction = std::clamp(fraction, 0.0, 1.0); }

double EntryProgress::value() {
    // An empty table has a total of 0 and skips the division.
    if (_total > 0.0) _shown = std::max(_shown, (_before + _weight(_current) * _fraction) / _total);
    return _shown;
}

engine::Value EntryProgress::finish() {
    _close_stage();
    _current.clear();
    _before = _total;
    _shown = 1.0;
    engine::Value record = engine::Value::object();
    for (const auto& [name, ms] : _timings) record[name + "_ms"] = static_cast<std::int64_t>(ms);
    record["total_ms"] = static_cast<std::int64_t>(engine::Clock::ticks_msec() - _start_ms);
    return record;
}

}  // namespace game
