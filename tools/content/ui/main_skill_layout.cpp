// Writes the skill-board layout made from the local world's profession catalog under the
// project root (default: the source tree).
//   content_skill_layout [--root DIR]

#include "tools/content/ui/skill_layout.h"
#include "tools/content/write_content.h"

#ifndef SOURCE_ROOT
#define SOURCE_ROOT "."
#endif

int main(int argc, char** argv) {
    std::string root = SOURCE_ROOT;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--root") root = argv[i + 1];
    return content::run_generator(argc, argv, root, {}, [&root] { return skill_layout::generate_skill_layout(root); },
                                  "layouts", true);
}
