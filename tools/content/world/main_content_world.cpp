// Writes the sample world under the project root (default: the source tree), or renders
// a preview of one map floor's ground layers.
//   content_world [--root DIR]
//   content_world --preview OUT.png MAP FLOOR [--cell PX] [--root DIR]

#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/content/world/chunk_record_writer.h"
#include "tools/content/world/ground_preview.h"
#include "tools/content/world/sample_world.h"
#include "tools/content/write_content.h"

#ifndef SOURCE_ROOT
// Without a root set by the build, paths start from the current directory.
#define SOURCE_ROOT "."
#endif

// Reads the options first, then does one of two jobs. Exit code 0 means success, 1 a failed
// preview or write, and 2 a wrong command line.
int main(int argc, char** argv) {
    std::string root = SOURCE_ROOT;
    std::string preview_out;
    std::string map;
    int floor = 0;
    int cell_px = 32;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The bounds test also turns an option lacking its value into the usage message, because
        // it then falls through to the last branch.
        if (arg == "--root" && i + 1 < argc) root = argv[++i];
        else if (arg == "--cell" && i + 1 < argc) cell_px = std::stoi(argv[++i]);
        else if (arg == "--preview" && i + 3 < argc) {
            // The three values are taken in order without being examined as options, so a floor
            // such as -1 works.
            preview_out = argv[++i];
            map = argv[++i];
            floor = std::stoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--root DIR] [--preview OUT.png MAP FLOOR [--cell PX]]\n", argv[0]);
            return 2;
        }
    }
    // A preview returns before anything is generated, so it shows the map files already under the
    // root. Run once without --preview to refresh them first.
    if (!preview_out.empty()) {
        const auto picture = content::ground_preview(root, map, floor, cell_px);
        if (!picture || !picture->save_png(preview_out)) {
            std::fprintf(stderr, "no preview of %s floor %d under %s\n", map.c_str(), floor, root.c_str());
            return 1;
        }
        return 0;
    }
    const content::ContentFiles files = content::generate_sample_world();
    // A result here means failure and holds the text printed as what couldn't be written.
    if (const auto failed = content::write_content(root, content::sample_world_folders(), files)) {
        std::fprintf(stderr, "cannot write %s\n", failed->c_str());
        return 1;
    }
    std::printf("wrote %zu files under %s\n", files.size(), root.c_str());
    return 0;
}
