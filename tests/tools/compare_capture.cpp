// Compares a capture with its committed reference within a tolerance, as the golden-image
// tests do; with UPDATE_REFERENCE=1 the capture becomes the reference.
//   compare_capture ACTUAL.png REFERENCE.png [CHANNEL_TOLERANCE] [ALLOWED_PERCENT]

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/render/Image.h"
#include "tests/support/render/RenderTestKit.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s ACTUAL.png REFERENCE.png [TOLERANCE] [ALLOWED_PERCENT]\n", argv[0]);
        return 2;
    }
    // The tolerance is per channel, on a scale of 0 to 255; a difference of exactly 24 still
    // passes by default.
    const int tolerance = argc > 3 ? std::atoi(argv[3]) : 24;
    const double allowed_percent = argc > 4 ? std::atof(argv[4]) : 1.0;
    const auto actual = engine::Image::load(argv[1]);
    if (!actual) {
        std::fprintf(stderr, "no capture at %s\n", argv[1]);
        return 1;
    }
    // Handled before the reference is loaded, so a first reference can be made where none exists.
    // Values other than exactly "1" leave the reference alone.
    if (const char* update = std::getenv("UPDATE_REFERENCE"); update && std::string(update) == "1") {
        if (!actual->save_png(argv[2])) return 1;
        std::printf("reference rewritten: %s\n", argv[2]);
        return 0;
    }
    const auto expected = engine::Image::load(argv[2]);
    if (!expected) {
        std::fprintf(stderr, "missing reference %s (run with UPDATE_REFERENCE=1)\n", argv[2]);
        return 1;
    }
    const auto diff = engine::testkit::compare_images(*actual, *expected, tolerance);
    const double pixels = static_cast<double>(actual->get_width()) * actual->get_height();
    // A picture without pixels counts as wholly different, which also avoids a division by zero.
    const double percent = pixels > 0 ? 100.0 * static_cast<double>(diff.pixels_over) / pixels : 100.0;
    std::printf("%s; %.2f%% of pixels over the tolerance (allowed %.2f%%)\n", diff.describe().c_str(), percent,
                allowed_percent);
    // The size must be tested too: on a mismatch pixels_over stays 0, so the percentage alone
    // would pass. At equal sizes, 100 bad pixels out of 10000 make 1.00% and pass the default
    // limit.
    return diff.same_size && percent <= allowed_percent ? 0 : 1;
}
