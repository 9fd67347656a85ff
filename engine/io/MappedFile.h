#pragma once
// A file mapped read-only into memory: only the pages that are read take resident memory, and
// they are the page cache's, shared with every other reader of the file. Fonts use it: a
// fallback face of megabytes is looked at in a few tables and a handful of glyphs.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace engine {

class MappedFile {
public:
    // Null, with the reason in *error, when the file cannot be opened or mapped, is empty, or is
    // larger than `max_bytes`.
    [[nodiscard]] static std::unique_ptr<MappedFile> open(const std::filesystem::path& path, std::size_t max_bytes,
                                                          std::string* error = nullptr);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    [[nodiscard]] std::span<const std::uint8_t> bytes() const { return {_data, _size}; }

private:
    MappedFile(const std::uint8_t* data, std::size_t size) : _data(data), _size(size) {}

    const std::uint8_t* _data;
    std::size_t _size;
};

}  // namespace engine
