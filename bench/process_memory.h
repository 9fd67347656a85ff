#pragma once
// What the benchmark process holds, for memory counters beside the timings: resident pages
// (the kernel's count) and the bytes the C allocator has handed out and not had back.

#include <fstream>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace benchkit {

// Resident memory in MB from /proc/self/status ("VmRSS"); 0 where there is none.
inline double resident_mb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
        status.ignore(4096, '\n');
    }
    return 0.0;
}

// Bytes in use by the allocator (small blocks and own-page blocks), in MB; 0 where unknown.
inline double heap_in_use_mb() {
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
#else
    return 0.0;
#endif
}

}  // namespace benchkit
