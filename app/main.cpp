// The client's entry point: parses the command line and runs the main loop.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/SceneTree.h"

int main(int argc, char** argv) {
    bool headless = false;
    long frames = -1;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--headless") {
            headless = true;
        } else if (arg == "--frames" && i + 1 < argc) {
            frames = std::strtol(argv[++i], nullptr, 10);
        }
    }
    engine::SceneTree tree;
    if (!headless && frames < 0) frames = 1;
    for (long frame = 0; frames < 0 || frame < frames; ++frame) {
        if (!tree.step(1.0 / 60.0)) break;
    }
    return tree.exit_code();
}
