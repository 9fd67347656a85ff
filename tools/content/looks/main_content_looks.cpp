// Writes the sample looks (outfit sheets, monster sheets and their animation
// descriptions, skill icons) under the project root (default: the source tree).
//   content_looks [--root DIR]

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/content/looks/sample_looks.h"

#ifndef SOURCE_ROOT
#define SOURCE_ROOT "."
#endif

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::string root = SOURCE_ROOT;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--root" && i + 1 < argc) {
            root = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--root DIR]\n", argv[0]);
            return 2;
        }
    }
    const looks::ContentFiles files = looks::generate_sample_looks();
    for (const std::string& folder : looks::sample_looks_folders()) {
        std::error_code ec;
        fs::remove_all(fs::path(root) / folder, ec);
    }
    for (const auto& [path, bytes] : files) {
        const fs::path target = fs::path(root) / path;
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    std::printf("wrote %zu files under %s\n", files.size(), root.c_str());
    return 0;
}
