// Writes the packaged sounds under the project root (default: the source tree).
//   content_sounds [--root DIR]

#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/content/sounds/sample_sounds.h"
#include "tools/content/write_content.h"

#ifndef SOURCE_ROOT
#define SOURCE_ROOT "."
#endif

int main(int argc, char** argv) {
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
    if (const auto failed = content::write_content(root, content::sounds::sound_folders(), files, true)) {
        std::fprintf(stderr, "cannot write %s\n", failed->c_str());
        return 1;
    }
    std::printf("wrote %zu sounds under %s\n", files.size(), root.c_str());
    return 0;
}
