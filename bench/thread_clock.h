#pragma once
// The calling thread's own CPU time: what a frame's work took apart from its waits (for the
// rasteriser, the next frame's turn, a loaded machine's other threads).

#include <ctime>

namespace benchkit {

inline double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

inline double thread_cpu_usec() { return thread_cpu_ms() * 1e3; }

}  // namespace benchkit
