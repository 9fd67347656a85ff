/*
 * Answers time queries from the system clocks or from a counter moved by hand, with manual_mode
 * read on each query to pick the source. Manual wall time is the start value plus the same
 * counter, so both manual clocks move together.
 */
#include "engine/core/Clock.h"

#include <atomic>
#include <chrono>

namespace engine {

namespace {
const auto process_start = std::chrono::steady_clock::now();
std::atomic<bool> manual_mode{false};
std::atomic<std::uint64_t> manual_usec{0};
double manual_wall_start = 0.0;

std::uint64_t real_usec() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - process_start).count());
}
}  // namespace

std::uint64_t Clock::ticks_usec() { return manual_mode ? manual_usec.load() : real_usec(); }
std::uint64_t Clock::ticks_msec() { return ticks_usec() / 1000; }

double Clock::unix_time() {
    if (manual_mode) return manual_wall_start + static_cast<double>(manual_usec.load()) / 1e6;
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count();
}

// Zeroes the counter on each call, whichever way the mode changes, so manual ticks restart at 0.
void Clock::set_manual(bool manual, double wall_start) {
    manual_mode = manual;
    manual_usec = 0;
    manual_wall_start = wall_start;
}

bool Clock::is_manual() { return manual_mode; }
void Clock::advance_usec(std::uint64_t usec) { manual_usec += usec; }
void Clock::advance_seconds(double seconds) {
    // Rounds to the nearest microsecond: 0.0000016 s adds 2. Zero, negative and NaN steps add
    // nothing.
    if (seconds > 0) manual_usec += static_cast<std::uint64_t>(seconds * 1e6 + 0.5);
}

}  // namespace engine
