/*
 * Computes the game's time of day from real time without ticking. An anchor pairs a server time
 * with a fraction of the day, and the current fraction is that anchor plus the days elapsed since.
 * Changes to the pace or the pause first move the anchor to the present, so the hour does not
 * jump. A fixed shift, set at construction, turns real time into server time.
 */
#include "server/game/world_clock_plan.h"

#include <charconv>
#include <cmath>

namespace lw {

namespace val = engine::val;

namespace {

std::optional<double> real_of(std::string_view text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number: "7x" stops early and is refused, as are "inf" and "nan",
    // which from_chars itself accepts.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

constexpr std::int64_t MAX_DAY_SECONDS = 7 * 86400;

}  // namespace

std::optional<WorldClockPlan::Sky> WorldClockPlan::parse_sky(std::string_view text, std::string* error) {
    const std::size_t at = text.find('@');
    const std::optional<double> hour = real_of(text.substr(0, at));
    // Without an '@' the day is 0, but "7@" has an empty day and is refused.
    const std::optional<double> day = at == std::string_view::npos ? std::optional<double>(0.0) : real_of(text.substr(at + 1));
    if (!hour || *hour < 0.0 || *hour >= 24.0 || !day || *day < 0.0 || *day > MAX_SKY_DAY) {
        if (error)
            *error = "the sky is HOUR or HOUR@DAY, an hour from 0 to below 24 and a day from 0 to 1000000, not \"" +
                     std::string(text) + "\"";
        return std::nullopt;
    }
    return Sky{*hour, *day};
}

WorldClockPlan::WorldClockPlan(const engine::Value& content, std::optional<Sky> sky, std::int64_t started_unix) {
    const std::int64_t day = val::get_int(content, "day_duration_seconds", DEFAULT_DAY_SECONDS);
    // A length outside 1 second to 7 days falls back to the default rather than to the nearest
    // bound.
    _day_seconds = day >= 1 && day <= MAX_DAY_SECONDS ? day : DEFAULT_DAY_SECONDS;
    double start_hour = val::get_float(content, "start_hour", 0.0);
    if (!std::isfinite(start_hour) || start_hour < 0.0 || start_hour >= 24.0) start_hour = 0.0;
    if (sky) {
        start_hour = sky->hour;
        // The reported time starts on the calendar day, to the second.
        _shift = static_cast<std::int64_t>(std::llround(sky->day * static_cast<double>(_day_seconds))) - started_unix;
    }
    _anchor_unix = started_unix + _shift;
    _anchor_progress = start_hour / 24.0;
    _start_day_seconds = _day_seconds;
    _start_anchor_unix = _anchor_unix;
    _start_anchor_progress = _anchor_progress;
}

double WorldClockPlan::progress_at(std::int64_t real_unix) const {
    if (_paused) return _anchor_progress;
    const double days = static_cast<double>(server_unix(real_unix) - _anchor_unix) / static_cast<double>(_day_seconds);
    const double progress = _anchor_progress + days;
    // Keeps only the part within the day: an anchor of 0.75 plus half a day is 1.25, which becomes
    // 0.25, or 6 o'clock.
    return progress - std::floor(progress);
}

void WorldClockPlan::anchor_at(std::int64_t real_unix, double progress) {
    _anchor_unix = server_unix(real_unix);
    _anchor_progress = progress - std::floor(progress);
}

bool WorldClockPlan::set_hour(double hour, std::int64_t real_unix) {
    if (!std::isfinite(hour) || hour < 0.0 || hour >= 24.0) return false;
    anchor_at(real_unix, hour / 24.0);
    return true;
}

void WorldClockPlan::set_paused(bool paused, std::int64_t real_unix) {
    // Must come before the flag changes. Pausing freezes the hour reached so far, and resuming
    // starts counting from now, so the paused time is not added.
    anchor_at(real_unix, progress_at(real_unix));
    _paused = paused;
}

bool WorldClockPlan::set_day_seconds(std::int64_t seconds, std::int64_t real_unix) {
    if (seconds < MIN_DAY_SECONDS || seconds > MAX_DAY_SECONDS) return false;
    // The time elapsed so far is counted at the old length before the new one takes over.
    anchor_at(real_unix, progress_at(real_unix));
    _day_seconds = seconds;
    return true;
}

// The start anchor comes back with its original time, so the clock shows the hour it would have
// reached had it never been changed, not the starting hour.
void WorldClockPlan::reset(std::int64_t /*real_unix*/) {
    _paused = false;
    _day_seconds = _start_day_seconds;
    _anchor_unix = _start_anchor_unix;
    _anchor_progress = _start_anchor_progress;
}

engine::Value WorldClockPlan::state() const {
    return {{"day_duration_seconds", _day_seconds},
            {"anchor_unix", _anchor_unix},
            {"anchor_progress", _anchor_progress},
            {"paused", _paused}};
}

engine::Value WorldClockPlan::update(std::int64_t real_unix) const {
    return {{"world_clock", state()}, {"server_unix_now", server_unix(real_unix)}};
}

}  // namespace lw
