#pragma once
// The local world's clock as the client follows it: the game day's length, the hour
// the world started at, and the server time sent beside it. A sky text "HOUR[@DAY]"
// (from LOCAL_WORLD_SKY) starts the world at that hour and moves the time reported in
// the clock's messages to that calendar day, so the moon and weather of the day show;
// every other time the world keeps stays the real one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace lw {

class WorldClockPlan {
public:
    struct Sky {
        double hour = 0.0;  // 0 to below 24
        double day = 0.0;   // game days since server time 0
    };
    static constexpr std::int64_t DEFAULT_DAY_SECONDS = 3600;
    static constexpr double MAX_SKY_DAY = 1e6;

    // "HOUR" or "HOUR@DAY"; an error text in `error` on refusal.
    [[nodiscard]] static std::optional<Sky> parse_sky(std::string_view text, std::string* error);

    WorldClockPlan() = default;
    // `content` is the world_clock entry of the world's content; `started_unix` the real start.
    WorldClockPlan(const engine::Value& content, std::optional<Sky> sky, std::int64_t started_unix);

    [[nodiscard]] std::int64_t server_unix(std::int64_t real_unix) const { return real_unix + _shift; }
    [[nodiscard]] engine::Value state() const;  // a WorldClockState record
    // The clock message's fields: world_clock and server_unix_now.
    [[nodiscard]] engine::Value update(std::int64_t real_unix) const;
    [[nodiscard]] std::int64_t day_seconds() const { return _day_seconds; }
    [[nodiscard]] bool paused() const { return _paused; }
    // Staff changes, each from the real time `real_unix` on: the hour of the day (0 to below
    // 24), a frozen or running clock, the day's length (60 s to 7 days; false otherwise), and
    // the clock as the world started it.
    bool set_hour(double hour, std::int64_t real_unix);
    void set_paused(bool paused, std::int64_t real_unix);
    bool set_day_seconds(std::int64_t seconds, std::int64_t real_unix);
    void reset(std::int64_t real_unix);
    static constexpr std::int64_t MIN_DAY_SECONDS = 60;

private:
    // The fraction of the day at a real time.
    [[nodiscard]] double progress_at(std::int64_t real_unix) const;
    void anchor_at(std::int64_t real_unix, double progress);
    bool _paused = false;
    std::int64_t _start_day_seconds = DEFAULT_DAY_SECONDS;
    std::int64_t _start_anchor_unix = 0;
    double _start_anchor_progress = 0.0;
    std::int64_t _day_seconds = DEFAULT_DAY_SECONDS;
    std::int64_t _anchor_unix = 0;
    double _anchor_progress = 0.0;
    std::int64_t _shift = 0;
};

}  // namespace lw
