/*
 * Holds a draft of attribute points and pays it out to the server one point at a time. allocate
 * and clear_draft edit the draft while it is unlocked, and begin_save starts a run. next_request
 * then names one attribute and waits until sync sees the server's value reach the target, which
 * takes the point off the draft and frees the next request. Failures, timeouts and disconnects
 * stop the run but keep the draft, with result_code telling the outcome.
 */
#include "src/ui/hud/character_allocation_state.h"

#include <algorithm>

namespace game {

namespace val = engine::val;

namespace {

std::int64_t bounded_points(std::int64_t points) {
    return std::clamp<std::int64_t>(points, 0, CharacterAllocationState::MAX_POINTS);
}

}  // namespace

bool CharacterAllocationState::is_attribute(std::string_view key) {
    return std::find(ATTRIBUTE_KEYS.begin(), ATTRIBUTE_KEYS.end(), key) != ATTRIBUTE_KEYS.end();
}

std::int64_t CharacterAllocationState::server_value(std::string_view stat) const {
    const auto it = _server_stats.find(stat);
    return it == _server_stats.end() ? 0 : it->second;
}

std::int64_t CharacterAllocationState::total_allocated() const {
    std::int64_t total = 0;
    for (const auto& [key, points] : allocations)
        if (is_attribute(key)) total += points;
    return total;
}

std::int64_t CharacterAllocationState::remaining_points() const {
    // Never negative: a draft of 5 against 3 points gives 0, so overspending has to be tested with
    // total_allocated itself.
    return std::max<std::int64_t>(0, _server_points - total_allocated());
}

// request_id is left running, so a late timeout for the former character cannot match a new
// request.
void CharacterAllocationState::_reset() {
    allocations.clear();
    _server_stats.clear();
    _server_points = 0;
    _saving = false;
    _awaiting_session = false;
    _in_flight_stat.clear();
    _in_flight_target = 0;
    result_code.clear();
    saved_points = 0;
    save_total = 0;
}

void CharacterAllocationState::_take_one(const std::string& stat) {
    const auto it = allocations.find(stat);
    if (it == allocations.end()) return;
    // Entries vanish at 0, which lets allocations.empty() mean that nothing is drafted.
    if (--it->second <= 0) allocations.erase(it);
}

// Stats may be partial: a key that is absent keeps its last known value.
void CharacterAllocationState::sync(const Value& stats, bool fresh_session) {
    if (!stats.is_object()) return;
    // 1. A different character starts from nothing.
    const std::int64_t new_id = val::has(stats, "id") ? val::get_int(stats, "id") : _player_id;
    // An id of 0 means not known yet, so the first real id does not wipe the draft.
    if (_player_id != 0 && new_id != 0 && new_id != _player_id) _reset();
    if (new_id != 0) _player_id = new_id;
    // 2-3. The server's values and points.
    for (std::string_view key : ATTRIBUTE_KEYS)
        if (val::has(stats, key)) _server_stats[std::string(key)] = val::get_int(stats, key);
    if (val::has(stats, "stat_points")) _server_points = bounded_points(val::get_int(stats, "stat_points"));
    // 4. The point in flight is confirmed once its attribute reached the target.
    if (!_in_flight_stat.empty() && server_value(_in_flight_stat) >= _in_flight_target) {
        // Exactly one point is taken, however far the value moved: with target 13, a jump from 12
        // to 15 still confirms one.
        _take_one(_in_flight_stat);
        ++saved_points;
        _in_flight_stat.clear();
        _in_flight_target = 0;
        if (allocations.empty()) {
            _saving = false;
            result_code = "saved";
        } else if (!_saving) {
            // The run had been stopped, as by a timeout, before this confirmation came; the point
            // counts but the rest is not sent.
            result_code = "interrupted";
        } else {
            result_code = "saving";
        }
    }
    // 5. A fresh session drops what was never confirmed.
    if (fresh_session) {
        _awaiting_session = false;
        // Checked after the confirmation above, so a point these same stats already show is not
        // called interrupted. An unconfirmed point stays in the draft.
        if (!_in_flight_stat.empty()) {
            _in_flight_stat.clear();
            _in_flight_target = 0;
            _saving = false;
            result_code = "interrupted";
        } else if (result_code == "disconnected") {
            result_code.clear();
        }
    }
    // 6. The budget.
    if (total_allocated() > _server_points && _in_flight_stat.empty()) {
        // Skipped while a point is in flight, because the server's points may drop before the
        // attribute rises: a draft of 3 against 2 is then no real overrun.
        _saving = false;
        result_code = "budget_changed";
    } else if (result_code == "budget_changed") {
        result_code.clear();
    }
}

bool CharacterAllocationState::allocate(std::string_view stat, std::int64_t delta) {
    if (is_locked() || !is_attribute(stat) || (delta != 1 && delta != -1)) return false;
    const std::string key(stat);
    if (delta == 1) {
        if (remaining_points() <= 0) return false;
        ++allocations[key];
    } else {
        if (allocations.find(key) == allocations.end()) return false;
        _take_one(key);
    }
    // Taking points back is allowed over budget; with 3 points, going from 5 to 4 keeps the
    // warning and reaching 3 clears it.
    result_code = total_allocated() > _server_points ? "budget_changed" : "";
    return true;
}

bool CharacterAllocationState::clear_draft() {
    if (is_locked()) return false;
    allocations.clear();
    result_code.clear();
    return true;
}

bool CharacterAllocationState::begin_save() {
    if (is_locked() || allocations.empty()) return false;
    if (total_allocated() > _server_points) {
        result_code = "budget_changed";
        return false;
    }
    _saving = true;
    saved_points = 0;
    // Fixed at the start, since the draft shrinks with each confirmed point.
    save_total = total_allocated();
    result_code = "saving";
    return true;
}

std::string CharacterAllocationState::next_request() {
    // An empty result means there is nothing to send now.
    if (!_saving || !_in_flight_stat.empty() || _awaiting_session) return "";
    for (std::string_view key : ATTRIBUTE_KEYS) {
        const auto it = allocations.find(std::string(key));
        if (it == allocations.end() || it->second <= 0) continue;
        _in_flight_stat = std::string(key);
        // Counted from the server's value, so two points on an attribute at 10 go out with targets
        // 11 and then 12.
        _in_flight_target = server_value(key) + 1;
        ++request_id;
        return _in_flight_stat;
    }
    return "";
}

void CharacterAllocationState::request_failed() {
    if (_in_flight_stat.empty()) return;
    _in_flight_stat.clear();
    _in_flight_target = 0;
    // The point remains drafted and can be saved again.
    _saving = false;
    result_code = "send_failed";
}

void CharacterAllocationState::timeout(std::int64_t expected_request_id) {
    if (_in_flight_stat.empty()) return;
    // A timer left from request 4 does nothing once request 5 is out; a negative id skips this
    // check.
    if (expected_request_id >= 0 && expected_request_id != request_id) return;
    // The request stays in flight, so a late sync can still confirm it.
    _saving = false;
    result_code = "uncertain";
}

void CharacterAllocationState::disconnected() {
    _saving = false;
    // Blocks further requests until a sync with fresh_session settles the pending one.
    _awaiting_session = true;
    result_code = "disconnected";
}

bool CharacterAllocationState::discard_pending() {
    if (!is_uncertain() || _awaiting_session) return false;
    // The point leaves the draft without counting as saved.
    _take_one(_in_flight_stat);
    _in_flight_stat.clear();
    _in_flight_target = 0;
    result_code.clear();
    return true;
}

}  // namespace game
