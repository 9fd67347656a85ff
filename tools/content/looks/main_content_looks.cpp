// Writes the sample looks (outfit sheets, monster sheets and their animation
// descriptions, skill icons) under the project root (default: the source tree).
//   content_looks [--root DIR]

#include "tools/content/looks/sample_looks.h"
#include "tools/content/write_content.h"

#ifndef SOURCE_ROOT
#define SOURCE_ROOT "."
#endif

int main(int argc, char** argv) {
    return content::run_generator(argc, argv, SOURCE_ROOT, looks::sample_looks_folders(), looks::generate_sample_looks);
}
