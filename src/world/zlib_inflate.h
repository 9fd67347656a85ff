#pragma once
// Inflation of a zlib stream into a buffer of a size known in advance.

#include <cstdint>
#include <span>
#include <vector>

namespace game {

// True only when the stream is complete and yields exactly `raw_size` bytes.
[[nodiscard]] bool inflate_exact(std::span<const std::uint8_t> stream, std::uint64_t raw_size,
                                 std::vector<std::uint8_t>& out);

}  // namespace game
