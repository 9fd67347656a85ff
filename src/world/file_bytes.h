#pragma once
// Small, careful file reads for the packaged binary formats: sizes are checked against
// the file before anything is allocated.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

// Size of the file in bytes, or nothing when it cannot be opened.
[[nodiscard]] std::optional<std::uint64_t> file_size_of(const std::string& path);

// Exactly `length` bytes from `offset`; nothing when the file cannot be opened, the
// range is negative or runs past the end (a short read never yields a partial result).
[[nodiscard]] std::optional<std::vector<std::uint8_t>> read_file_range(const std::string& path, std::int64_t offset,
                                                                       std::int64_t length);

// The whole file, or nothing when it cannot be opened or exceeds `max_bytes`.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> read_whole_file(const std::string& path,
                                                                       std::uint64_t max_bytes);

}  // namespace game
