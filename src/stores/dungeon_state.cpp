/*
 * Keeps the last reported run state and the summary of a finished run, and derives the clocks from
 * them on demand. Each message is stamped with the local tick count on arrival; the time queries
 * add or subtract the ticks passed since then, so no per-frame processing is needed. Fields are
 * set before the signals go out, so listeners can query the store at once. clear ends the run for
 * both a leave message and a spawn.
 */
#include "src/stores/dungeon_state.h"
#include "src/core/autoload.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "src/services/web_socket_service_new.h"
#include "src/core/store_text.h"

namespace game {

using engine::Value;
namespace val = engine::val;

namespace {

std::int64_t now_ms() { return static_cast<std::int64_t>(engine::Clock::ticks_msec()); }

}  // namespace

DungeonState::DungeonState() : engine::Node("DungeonState") {}

DungeonState* DungeonState::get() { return autoload_as<DungeonState>("DungeonState"); }

void DungeonState::_ready() {
    set_process(false);
    connect_to_socket(WebSocketServiceNew::get());
}

void DungeonState::connect_to_socket(WebSocketServiceNew* socket) {
    if (!socket) return;
    socket->dungeon_state.connect(this, &DungeonState::apply_state);
    socket->dungeon_complete.connect(this, &DungeonState::apply_complete);
    socket->dungeon_left.connect(this, &DungeonState::clear);
    socket->player_spawned.connect(this, [this](const Value&) { clear(); });
}

void DungeonState::apply_state(const Value& data) {
    active = true;
    state = data.is_object() ? data : Value::object();
    _state_arrived_ms = now_ms();
    // A state that is already completed also starts the return countdown, so the countdown does
    // not depend on a summary arriving.
    if (val::get_bool(state, "completed")) _return_at_ms = _state_arrived_ms + val::get_int(state, "return_in_ms");
    state_changed.emit();
}

void DungeonState::apply_complete(const Value& data) {
    summary = data.is_object() ? data : Value::object();
    // Replaces a return time taken from an earlier state. The state itself is not touched, so
    // is_completed still follows the last state message.
    _return_at_ms = now_ms() + val::get_int(summary, "return_in_ms");
    completed.emit(summary);
}

void DungeonState::clear() {
    // With neither a run nor a summary there is nothing to end. A spawn that follows a leave
    // message therefore does not emit left a second time.
    if (!active && summary.empty()) return;
    active = false;
    state = Value::object();
    summary = Value::object();
    left.emit();
}

void DungeonState::reopen_summary() {
    if (!summary.empty()) completed.emit(summary);
}

bool DungeonState::is_completed() const { return val::get_bool(state, "completed"); }

// Adds the local time since the state arrived to the server's figure. With elapsed_ms 60000
// received at tick 10000, a call at tick 12500 gives 62500. Once the run is completed the server's
// figure stands still.
std::int64_t DungeonState::elapsed_ms() const {
    std::int64_t elapsed = val::get_int(state, "elapsed_ms");
    if (!is_completed()) elapsed += now_ms() - _state_arrived_ms;
    return std::max<std::int64_t>(0, elapsed);
}

// The end is held as an absolute tick, so the countdown needs no updating and stays at 0 once it
// has passed.
std::int64_t DungeonState::return_in_ms() const { return std::max<std::int64_t>(0, _return_at_ms - now_ms()); }

bool DungeonState::has_time_limit() const { return val::get_int(state, "time_limit_ms") > 0 && !is_completed(); }

std::int64_t DungeonState::time_left_ms() const {
    return std::max<std::int64_t>(0, val::get_int(state, "time_limit_ms") - elapsed_ms());
}

// Whole seconds, rounded down, with the hour shown from one hour on: 3725000 ms gives "1:02:05"
// and 59999 ms gives "00:59". A negative duration reads "00:00".
std::string DungeonState::format_duration(std::int64_t ms) {
    const std::int64_t seconds = std::max<std::int64_t>(ms, 0) / 1000;
    const long long hours = seconds / 3600;
    const long long minutes = (seconds / 60) % 60;
    const long long secs = seconds % 60;
    char text[48];
    if (hours >= 1) std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", hours, minutes, secs);
    else std::snprintf(text, sizeof text, "%02lld:%02lld", minutes, secs);
    return text;
}

std::vector<std::string> DungeonState::progress_lines(const Value& state) {
    std::vector<std::string> lines;
    lines.push_back(engine::TextFormat::format(
        tr_static("DUNGEON_TRACKER_BOSSES"),
        Value::array({val::get_int(state, "bosses_killed"), val::get_int(state, "bosses_total")})));
    // The monster line appears only when the run requires all of them; the boss line is there in
    // every case.
    if (val::get_bool(state, "require_all_monsters"))
        lines.push_back(engine::TextFormat::format(
            tr_static("DUNGEON_TRACKER_MONSTERS"),
            Value::array({val::get_int(state, "monsters_killed"), val::get_int(state, "monsters_total")})));
    return lines;
}

std::string DungeonState::error_text(const Value& result) {
    // The reason becomes part of the translation key, so each reason the server sends needs its
    // own DUNGEON_ERR_ text.
    std::string text = tr_static("DUNGEON_ERR_" + store_text::upper(val::get_string(result, "reason")));
    // The player's name is put in literally, once.
    if (const std::size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, engine::TextFormat::to_text(val::get(result, "player").is_null()
                                                            ? Value("")
                                                            : val::get(result, "player")));
    return text;
}

std::string DungeonState::tr_static(std::string_view key) { return engine::tr(key); }

}  // namespace game
