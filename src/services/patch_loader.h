#pragma once
// An extra resource pack beside the executable ("Quelmark.patch"), mounted over
// the packaged files before any other service starts, so that every resource
// read afterwards comes from it where it holds a file of that path. Only a
// regular file counts (never a link), and its code and executable entries are
// never served. One log line says how it went, once the log exists; no pack,
// no line.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Node.h"

namespace engine {
class ResourcePackSet;
}

namespace game {

class PatchLoader : public engine::Node {
public:
    static constexpr std::string_view NODE_NAME = "patch_loader";
    static constexpr std::string_view PATCH_NAME = "Quelmark.patch";

    // `executable_dir` and `packaged_root`: empty for the running program's own.
    explicit PatchLoader(std::filesystem::path executable_dir = {}, std::filesystem::path packaged_root = {});
    ~PatchLoader() override;

    [[nodiscard]] static PatchLoader* get();
    // The packaged files with the pack over them, for every loader of resources.
    [[nodiscard]] const engine::ResourcePackSet& files() const { return *_files; }
    [[nodiscard]] bool patch_found() const { return _patch_found; }
    [[nodiscard]] bool patch_ok() const { return _patch_ok; }
    // Entries a pack never serves: programs, libraries and scripts, and anything marked executable.
    [[nodiscard]] static bool is_code_entry(std::string_view name, std::uint32_t unix_mode);

    void _ready() override;

private:
    void report();

    std::unique_ptr<engine::ResourcePackSet> _files;
    std::filesystem::path _pack;
    bool _patch_found = false;
    bool _patch_ok = false;
    bool _reported = false;
};

}  // namespace game
