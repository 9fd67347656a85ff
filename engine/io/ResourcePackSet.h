#pragma once
// The packaged content as resources see it: the packaged data folder with
// resource packs mounted over it. A file that a mounted pack holds takes the
// place of the packaged file of the same path; the pack mounted last wins.
// Paths are relative ("assets/x.png", "res://assets/x.png") and can never
// reach outside the packaged folder or a pack. Mount at start-up, before
// loads begin; reads are safe from any thread.

#include <filesystem>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/ResourcePack.h"

namespace engine {

class ResourcePackSet {
public:
    static constexpr std::size_t MAX_FILE_SIZE = ResourcePack::MAX_ENTRY_SIZE;

    explicit ResourcePackSet(std::filesystem::path packaged_root);
    ~ResourcePackSet();
    ResourcePackSet(const ResourcePackSet&) = delete;
    ResourcePackSet& operator=(const ResourcePackSet&) = delete;

    // False (reason in `error`) when the pack is missing or damaged; the
    // packaged files stay in force.
    bool mount(const std::filesystem::path& pack_file, std::string* error = nullptr,
               const ResourcePack::EntryFilter& filter = {});
    [[nodiscard]] std::size_t pack_count() const;
    [[nodiscard]] const std::filesystem::path& packaged_root() const { return _root; }

    [[nodiscard]] bool exists(std::string_view path) const;
    [[nodiscard]] std::optional<std::string> read(std::string_view path) const;
    // File names directly inside a folder, packs and packaged files merged, sorted.
    [[nodiscard]] std::vector<std::string> list(std::string_view dir) const;
    // Where a path is served from: the pack's file, or the packaged file (empty when absent).
    [[nodiscard]] std::filesystem::path source_of(std::string_view path) const;

private:
    [[nodiscard]] std::optional<std::filesystem::path> packaged_file(std::string_view clean) const;

    std::filesystem::path _root;
    std::vector<std::unique_ptr<ResourcePack>> _packs;  // in mount order
    mutable std::shared_mutex _mutex;
};

}  // namespace engine
