#pragma once
// Gives free pages inside the shared heap back to the system now and then. Small blocks freed
// while playing (messages, nodes and texts of characters coming and going, a staged entry's
// reading) leave gaps below blocks still in use; the C allocator only returns the heap's top
// by itself, so those gaps stayed resident: some 20 MB with a crowd of 200.

#include <cstdint>

namespace client {

class HeapTrim {
public:
    // Wall time between two trims; a trim walks the heap's free blocks, about a millisecond.
    static constexpr std::uint64_t EVERY_USEC = 10'000'000;

    // Called every frame: trims when EVERY_USEC passed since the first call or the last trim.
    // True when it trimmed.
    bool tick(std::uint64_t now_usec);

private:
    std::uint64_t _since = 0;
    bool _started = false;
};

}  // namespace client
