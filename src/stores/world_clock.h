#pragma once
// The game world's time of day. The server owns the clock and describes it
// (an anchor moment, the fraction of the day then, the day length and a pause
// flag) in the spawn answer and in `world_clock_update`; between messages the
// fraction is computed from the wall clock corrected by the offset to the
// server's clock, with no tick of its own. Only the server ever replaces it.

#include <cstdint>

#include "engine/core/Node.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"

namespace game {

class WebSocketServiceNew;

class WorldClock : public engine::Node {
public:
    using Value = engine::Value;

    static constexpr std::int64_t DEFAULT_DAY_SECONDS = 7200;

    WorldClock();

    [[nodiscard]] static WorldClock* get();
    void connect_to_socket(WebSocketServiceNew* socket);

    // `state` is a `WorldClockState`; `server_unix_now` the server's time beside it.
    void apply_clock_state(const Value& state, double server_unix_now);

    // Makes the server clock read `server_unix_now` at this moment, keeping the day's state.
    void pin_server_time(double server_unix_now);

    [[nodiscard]] double get_progress() const;
    [[nodiscard]] double get_game_hour() const { return get_progress() * 24.0; }
    [[nodiscard]] double get_server_unix() const;
    [[nodiscard]] bool is_paused() const { return _paused; }
    [[nodiscard]] bool is_initialized() const { return _initialized; }
    [[nodiscard]] std::int64_t real_day_duration_seconds() const { return _day_seconds; }

    engine::Signal<> clock_synced;

    void _ready() override;

private:
    std::int64_t _day_seconds = DEFAULT_DAY_SECONDS;
    double _anchor_unix = 0.0;
    double _anchor_progress = 0.0;
    bool _paused = false;
    double _offset_seconds = 0.0;
    bool _initialized = false;
};

}  // namespace game
