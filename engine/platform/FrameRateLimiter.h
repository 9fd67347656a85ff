#pragma once
// The frame-rate cap of the main loop: given the cap and the clock, says how
// long to wait before the next frame. Deadlines advance by whole frame
// periods, so the average rate holds the cap without drift; after a stall the
// schedule restarts instead of rushing frames to catch up.

#include <cstdint>

namespace engine {

class FrameRateLimiter {
public:
    // 0 means no cap.
    void set_max_fps(int fps);
    [[nodiscard]] int get_max_fps() const { return _max_fps; }

    // Call when a frame has been produced, with the current monotonic time in
    // microseconds; returns how many microseconds to wait before the next one.
    [[nodiscard]] std::uint64_t frame_done(std::uint64_t now_usec);

private:
    int _max_fps = 0;
    std::uint64_t _next_usec = 0;
    bool _started = false;
};

}  // namespace engine
