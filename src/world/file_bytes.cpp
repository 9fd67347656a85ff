/*
 * Reads whole files or byte ranges through C streams, measuring the open file first and returning
 * nothing as soon as a step fails.
 */
#include "src/world/file_bytes.h"

#include <cstdio>
#include <memory>

namespace game {

namespace {
// unique_ptr does not call its deleter on null, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Leaves the position at the end of the file, so a caller has to seek before it reads.
std::optional<std::uint64_t> size_of_open(std::FILE* f) {
    if (std::fseek(f, 0, SEEK_END) != 0) return std::nullopt;
    const long end = std::ftell(f);
    if (end < 0) return std::nullopt;
    return static_cast<std::uint64_t>(end);
}
}  // namespace

std::optional<std::uint64_t> file_size_of(const std::string& path) {
    FilePtr f(std::fopen(path.c_str(), "rb"));
    if (!f) return std::nullopt;
    return size_of_open(f.get());
}

std::optional<std::vector<std::uint8_t>> read_file_range(const std::string& path, std::int64_t offset,
                                                         std::int64_t length) {
    if (offset < 0 || length < 0) return std::nullopt;
    FilePtr f(std::fopen(path.c_str(), "rb"));
    if (!f) return std::nullopt;
    const auto size = size_of_open(f.get());
    if (!size) return std::nullopt;
    // Both values are known to be non-negative here, so their unsigned sum cannot wrap. In a
    // 10-byte file, offset 6 with length 4 ends at 10 and passes; length 5 is refused.
    const auto end = static_cast<std::uint64_t>(offset) + static_cast<std::uint64_t>(length);
    if (end > *size) return std::nullopt;
    if (std::fseek(f.get(), static_cast<long>(offset), SEEK_SET) != 0) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    if (length > 0 && std::fread(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) return std::nullopt;
    return bytes;
}

std::optional<std::vector<std::uint8_t>> read_whole_file(const std::string& path, std::uint64_t max_bytes) {
    FilePtr f(std::fopen(path.c_str(), "rb"));
    if (!f) return std::nullopt;
    const auto size = size_of_open(f.get());
    if (!size || *size > max_bytes) return std::nullopt;
    if (std::fseek(f.get(), 0, SEEK_SET) != 0) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(*size));
    // An empty file skips the read and gives an empty vector, which is distinct from the nothing
    // of a failure.
    if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) return std::nullopt;
    return bytes;
}

}  // namespace game
