#pragma once
// One resource pack: a ZIP archive opened read-only. Only entries whose names
// are plain relative paths are reachable; names that are absolute, hold a ".."
// component, a backslash, a drive letter or a NUL byte are dropped when the
// pack opens, so nothing read from a pack can name a place outside it.
// Reads may come from any thread.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ResourcePack {
public:
    static constexpr std::size_t MAX_ENTRIES = 200000;
    static constexpr std::size_t MAX_ENTRY_SIZE = std::size_t{256} << 20;

    // Decides on an entry by its name and its Unix mode bits (0 when the archive has none);
    // a refused entry is counted like an unsafe name.
    using EntryFilter = std::function<bool(std::string_view name, std::uint32_t unix_mode)>;

    // Nullptr when the file is missing or not a readable ZIP archive (reason in `error`).
    [[nodiscard]] static std::unique_ptr<ResourcePack> open(const std::filesystem::path& file,
                                                            std::string* error = nullptr,
                                                            const EntryFilter& filter = {});
    ~ResourcePack();
    ResourcePack(const ResourcePack&) = delete;
    ResourcePack& operator=(const ResourcePack&) = delete;

    [[nodiscard]] const std::filesystem::path& file() const { return _file; }
    [[nodiscard]] bool has(std::string_view entry) const;
    // The entry's bytes; nullopt when absent, too large or damaged (a bad checksum).
    [[nodiscard]] std::optional<std::string> read(std::string_view entry) const;
    // Reachable file entries, sorted.
    [[nodiscard]] std::vector<std::string> entries() const;
    // Entries directly inside `dir` ("" for the top), file names only.
    [[nodiscard]] std::vector<std::string> list(std::string_view dir) const;
    // Entries the pack holds but refuses to serve (unsafe names).
    [[nodiscard]] std::size_t refused_entry_count() const { return _refused; }

    // A plain relative path in "a/b/c" form ("res://" and "./" dropped, repeated
    // slashes folded), or nullopt when it is empty or could leave its root.
    [[nodiscard]] static std::optional<std::string> normalize(std::string_view path);

private:
    struct Archive;
    ResourcePack() = default;

    std::filesystem::path _file;
    std::unique_ptr<Archive> _archive;
    std::map<std::string, std::uint64_t, std::less<>> _index;  // name -> archive index
    std::size_t _refused = 0;
    mutable std::mutex _mutex;  // the archive handle is not safe for concurrent reads
};

}  // namespace engine
