// Writes the packaged sounds under the project root (default: the source tree).
//   content_sounds [--root DIR]

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/content/sounds/sample_sounds.h"

#ifndef SOURCE_ROOT
#define SOURCE_ROOT "."
#endif

namespace {

bool write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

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
    const content::sounds::SoundFiles files = content::sounds::generate_sounds();
    for (const std::string& folder : content::sounds::sound_folders()) {
        std::error_code ec;
        fs::remove_all(fs::path(root) / folder, ec);
    }
    for (const auto& [path, bytes] : files) {
        if (bytes.empty() || !write_file(fs::path(root) / path, bytes)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    std::printf("wrote %zu sounds under %s\n", files.size(), root.c_str());
    return 0;
}
