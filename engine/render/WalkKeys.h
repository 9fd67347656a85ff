#pragma once
// The draw list's sort keys (canvas rank << 46 | z << 32 | walk place), put in order. The walk
// places ascend in the order the keys were pushed, so ordering by the upper half alone, stably,
// orders the keys whole: two passes of counting by 11 bits instead of a comparison sort of every
// key, which the walk did for each view every frame.

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace engine {

// `keys` must hold walk places 0, 1, 2 … in their low halves, in that order. `scratch` is room
// kept between calls.
inline void order_walk_keys(std::vector<std::uint64_t>& keys, std::vector<std::uint64_t>& scratch) {
    constexpr int DIGIT = 11;
    constexpr std::uint64_t MASK = (std::uint64_t{1} << DIGIT) - 1;
    if (keys.size() < 2) return;
    std::uint64_t upper = 0;
    for (const std::uint64_t key : keys) upper |= key >> 32;
    // Past two digits (256 canvas layers or more in one view) the plain sort does it.
    if (upper >> (2 * DIGIT)) {
        std::sort(keys.begin(), keys.end());
        return;
    }
    scratch.resize(keys.size());
    std::array<std::uint32_t, std::size_t{1} << DIGIT> count;
    for (int shift = 32; shift < 32 + 2 * DIGIT; shift += DIGIT) {
        count.fill(0);
        for (const std::uint64_t key : keys) ++count[(key >> shift) & MASK];
        if (count[(keys.front() >> shift) & MASK] == keys.size()) continue;  // one digit for all: nothing moves
        std::uint32_t sum = 0;
        for (std::uint32_t& c : count) {
            const std::uint32_t n = c;
            c = sum;
            sum += n;
        }
        for (const std::uint64_t key : keys) scratch[count[(key >> shift) & MASK]++] = key;
        keys.swap(scratch);
    }
}

}  // namespace engine
