/*
 * A server message sets an anchor moment, the day fraction at it, the day length and the offset
 * between the server's and the local clock; readers compute the current fraction from these on
 * demand. Messages arrive through a callback placed in the socket's stores, and clock_synced fires
 * once the whole new state is in place.
 */
#include "src/stores/world_clock.h"
#include "src/core/autoload.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "src/services/web_socket_service_new.h"
#include "src/core/log.h"

namespace game {

using engine::Value;
namespace val = engine::val;

namespace {

double rounded(double value, double scale) { return std::round(value * scale) / scale; }

}  // namespace

WorldClock::WorldClock() : engine::Node("WorldClock") {}

WorldClock* WorldClock::get() { return autoload_as<WorldClock>("WorldClock"); }

void WorldClock::_ready() {
    set_process(false);
    connect_to_socket(WebSocketServiceNew::get());
}

void WorldClock::connect_to_socket(WebSocketServiceNew* socket) {
    if (!socket) return;
    engine::ObjectRef<WorldClock> self(this);
    socket->stores.world_clock_apply = [self](const Value& clock, std::int64_t server_unix_now) {
        if (WorldClock* store = self.get()) store->apply_clock_state(clock, static_cast<double>(server_unix_now));
    };
}

void WorldClock::apply_clock_state(const Value& state, double server_unix_now) {
    // A day shorter than a second would make the fraction race.
    const std::int64_t day = val::has(state, "day_duration_seconds") ? val::get_int(state, "day_duration_seconds")
                                                                      : _day_seconds;
    _day_seconds = std::max<std::int64_t>(1, day);
    const Value& anchor = val::get(state, "anchor_unix");
    // Without an anchor the message's own time serves, so no time has passed yet and the day
    // starts from anchor_progress.
    _anchor_unix = anchor.is_number() ? anchor.get<double>() : server_unix_now;
    _anchor_progress = val::get_float(state, "anchor_progress", 0.0);
    // A NaN would survive the wrapping in get_progress, since both range comparisons there are
    // false for it.
    if (!std::isfinite(_anchor_progress)) _anchor_progress = 0.0;
    _paused = val::get_bool(state, "paused");
    // Server 1000 and local 990 store 10, which get_server_unix adds to later local readings.
    _offset_seconds = server_unix_now - engine::Clock::unix_time();
    _initialized = true;
    if (Log* log = Log::get(); log && log->on("net"))
        log->debug("net", "world_clock_synced",
                   {{"day_s", _day_seconds},
                    {"anchor_unix", static_cast<std::int64_t>(_anchor_unix)},
                    {"anchor_progress", rounded(_anchor_progress, 1e4)},
                    {"paused", _paused},
                    {"offset_s", rounded(_offset_seconds, 1e3)}});
    clock_synced.emit();
}

void WorldClock::pin_server_time(double server_unix_now) {
    _offset_seconds = server_unix_now - engine::Clock::unix_time();
}

double WorldClock::get_server_unix() const { return engine::Clock::unix_time() + _offset_seconds; }

double WorldClock::get_progress() const {
    if (_paused) return _anchor_progress;
    const double raw = _anchor_progress + (get_server_unix() - _anchor_unix) / static_cast<double>(_day_seconds);
    // floor wraps both ways: 0.75 plus half a day is 1.25 and gives 0.25, and a server time before
    // the anchor may give -0.15 and so 0.85. A raw value just under zero can round to 1.0, which
    // the next line turns into 0.
    double fraction = raw - std::floor(raw);
    if (fraction >= 1.0 || fraction < 0.0) fraction = 0.0;  // rounding at the edge of a day
    return fraction;
}

}  // namespace game
