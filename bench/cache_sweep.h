#pragma once
// Stands in for the rest of a played frame's work before the measured part: a sweep over more
// memory than the last-level cache holds, so the measured part reads its scene from memory as a
// played frame does. Off, it does nothing. The sweep is in the benchmark's own time only.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace benchkit {

class CacheSweep {
public:
    static constexpr std::size_t BYTES = std::size_t{64} << 20;  // beyond the last-level cache

    explicit CacheSweep(bool on) : _memory(on ? BYTES : 0) {}
    void sweep() {
        for (std::size_t at = 0; at < _memory.size(); at += 64) _memory[at] += 1;
        benchmark::ClobberMemory();
    }

private:
    std::vector<std::uint8_t> _memory;
};

}  // namespace benchkit
