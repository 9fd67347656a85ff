#pragma once
// Monotonic and wall clocks; a test can switch them to a manual clock that only
// moves when told.

#include <cstdint>

namespace engine {

class Clock {
public:
    [[nodiscard]] static std::uint64_t ticks_msec();  // monotonic, since start
    [[nodiscard]] static std::uint64_t ticks_usec();  // monotonic, since start
    [[nodiscard]] static double unix_time();          // UTC wall time, seconds since 1970

    // Manual mode: the monotonic clocks and the wall clock only advance through advance_usec.
    static void set_manual(bool manual, double wall_start = 1767225600.0);
    [[nodiscard]] static bool is_manual();
    static void advance_usec(std::uint64_t usec);
    static void advance_seconds(double seconds);
};

}  // namespace engine
