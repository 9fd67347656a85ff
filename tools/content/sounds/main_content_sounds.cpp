// Writes the packaged sounds under the project root (default: the source tree).
//   content_sounds [--root DIR]

#include "tools/content/sounds/sample_sounds.h"
#include "tools/content/write_content.h"

#ifndef SOURCE_ROOT
#define SOURCE_ROOT "."
#endif

int main(int argc, char** argv) {
    return content::run_generator(argc, argv, SOURCE_ROOT, content::sounds::sound_folders(),
                                  content::sounds::generate_sounds, "sounds", true);
}
