/*
 * Keeps one character's cell and turns each move into an own-player entry according to the chosen
 * answer mode. A queued script has the last word on that entry; otherwise it is returned, dropped
 * or held for take_late. Calling place again changes the id and cell but leaves the log, scripts
 * and held answers alone.
 */
#include "tests/support/game/stand_in_moves.h"

#include "server/game/step_directions.h"

namespace testgame {

using engine::Value;

void StandInMoves::place(std::int64_t player_id, int x, int y, int z) {
    std::lock_guard lock(_mutex);
    _player_id = player_id;
    _x = x;
    _y = y;
    _z = z;
}

void StandInMoves::set_answer(Answer answer) {
    std::lock_guard lock(_mutex);
    _answer = answer;
}

void StandInMoves::set_step_ms(int ms) {
    std::lock_guard lock(_mutex);
    _step_ms = ms;
}

void StandInMoves::script_next(std::function<Value(const Value&, Value)> script) {
    std::lock_guard lock(_mutex);
    _scripts.push_back(std::move(script));
}

StandInMoves::Messages StandInMoves::answer(const Value& move) {
    std::lock_guard lock(_mutex);
    _moves.push_back(move);
    // A missing or non-integer seq is echoed as 0.
    const std::int64_t seq = move.contains("seq") && move["seq"].is_number_integer() ? move["seq"].get<std::int64_t>() : 0;
    const std::string direction =
        move.contains("direction") && move["direction"].is_string() ? move["direction"].get<std::string>() : "";
    // LATE moves the cell at once and delays just the delivery: two late steps with dx 1 from x 5
    // hold entries with x 6 and 7.
    const bool accept = _answer == Answer::ACCEPT || _answer == Answer::LATE;
    if (accept) {
        // The world's own reading of a direction; an unknown one stays put.
        const auto [dx, dy] = lw::step_offset(direction).value_or(std::pair{0, 0});
        _x += dx;
        _y += dy;
    }
    Value own = {{"id", _player_id}, {"position", {{"x", _x}, {"y", _y}, {"z", _z}}}, {"last_processed_seq", seq}};
    if (accept && _step_ms > 0) own["move_duration_ms"] = _step_ms;
    if (!_scripts.empty()) {
        // A script overrides even SILENCE and LATE, and its answer is returned at once. The cell
        // has already moved by then, and a position the script changes is not stored back. It runs
        // under _mutex, so it must not call this object.
        own = _scripts.front()(move, std::move(own));
        _scripts.pop_front();
        if (own.is_null()) return {};
        return {{"aoi_update", {{"players", Value::array({own})}}}};
    }
    if (_answer == Answer::SILENCE) return {};
    Messages answer{{"aoi_update", {{"players", Value::array({own})}}}};
    if (_answer == Answer::LATE) {
        _late.push_back(std::move(answer));
        return {};
    }
    return answer;
}

std::vector<StandInMoves::Messages> StandInMoves::take_late() {
    std::lock_guard lock(_mutex);
    return std::exchange(_late, {});
}

std::vector<Value> StandInMoves::moves() const {
    std::lock_guard lock(_mutex);
    return _moves;
}

std::pair<int, int> StandInMoves::cell() const {
    std::lock_guard lock(_mutex);
    return {_x, _y};
}

}  // namespace testgame
