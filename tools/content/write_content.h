#pragma once
// What every content generator does with what it made: the folders it owns
// under the project root are cleared, then each file is written in place.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

namespace content {

// Writes `bytes` to `path`, making its folders first; false when it cannot.
[[nodiscard]] inline bool write_bytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Removes each of `folders` under `root`, then writes every file (a path below
// `root` and its bytes). The path of the first file that cannot be written
// (or, with `refuse_empty`, that has no bytes) stops the writing and is
// returned; nullopt when all were written.
[[nodiscard]] inline std::optional<std::string> write_content(
    const std::filesystem::path& root, const std::vector<std::string>& folders,
    const std::map<std::string, std::vector<std::uint8_t>>& files, bool refuse_empty = false) {
    for (const std::string& folder : folders) {
        std::error_code ec;
        std::filesystem::remove_all(root / folder, ec);
    }
    for (const auto& [path, bytes] : files)
        if ((refuse_empty && bytes.empty()) || !write_bytes(root / path, bytes)) return path;
    return std::nullopt;
}

// The whole of a generator whose one option is [--root DIR] (default `root`): writes what
// `generate()` makes into `folders`, cleared first. Returns the process's exit code.
template <class Generate>
int run_generator(int argc, char** argv, std::string root, const std::vector<std::string>& folders,
                  Generate generate, const char* what = "files", bool refuse_empty = false) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--root" && i + 1 < argc) {
            root = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--root DIR]\n", argv[0]);
            return 2;
        }
    }
    const auto files = generate();
    if (const auto failed = write_content(root, folders, files, refuse_empty)) {
        std::fprintf(stderr, "cannot write %s\n", failed->c_str());
        return 1;
    }
    std::printf("wrote %zu %s under %s\n", files.size(), what, root.c_str());
    return 0;
}

}  // namespace content
