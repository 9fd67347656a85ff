// Writes the interface art (window frame, grain, pixel buttons, bar strips)
// under the project root (default: the source tree).
//   content_ui [--root DIR]

#include "tools/content/ui/ui_art.h"
#include "tools/content/write_content.h"

#ifndef SOURCE_ROOT
#define SOURCE_ROOT "."
#endif

int main(int argc, char** argv) {
    return content::run_generator(argc, argv, SOURCE_ROOT, ui_art::ui_art_folders(), ui_art::generate_ui_art,
                                  "pictures");
}
