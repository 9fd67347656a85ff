#pragma once
// Whole-file reads and writes. Writes are atomic: the bytes go to a temporary
// file beside the target, are flushed to disk, then renamed over it, so a crash
// or a full disk never leaves a half-written file behind.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace engine {

class Files {
public:
    // Larger files are refused rather than read into memory.
    static constexpr std::size_t DEFAULT_READ_LIMIT = std::size_t{256} << 20;

    // The whole file; nullopt when missing, unreadable or over the limit (the
    // reason in `error` when given).
    [[nodiscard]] static std::optional<std::string> read_text(const std::filesystem::path& path,
                                                              std::error_code* error = nullptr,
                                                              std::size_t limit = DEFAULT_READ_LIMIT);
    [[nodiscard]] static std::optional<std::vector<std::uint8_t>> read_bytes(
        const std::filesystem::path& path, std::error_code* error = nullptr, std::size_t limit = DEFAULT_READ_LIMIT);

    // Replaces the file atomically, creating missing parent folders; the file is
    // private to the user (mode 0600: settings and credentials live here). Returns the
    // failure (empty on success); on failure the old file is left untouched.
    [[nodiscard]] static std::error_code write_atomic(const std::filesystem::path& path, std::string_view data);
    [[nodiscard]] static std::error_code write_atomic(const std::filesystem::path& path,
                                                      const std::vector<std::uint8_t>& data);

    [[nodiscard]] static bool exists(const std::filesystem::path& path);
    [[nodiscard]] static bool is_directory(const std::filesystem::path& path);
    [[nodiscard]] static std::error_code make_dirs(const std::filesystem::path& dir);
    [[nodiscard]] static std::error_code remove(const std::filesystem::path& path);
    // Names of the entries of a folder, sorted (empty when missing).
    [[nodiscard]] static std::vector<std::string> list_dir(const std::filesystem::path& dir, bool files_only = true);
};

}  // namespace engine
