// Compares a capture with its reference picture:
//
//   capture-compare <capture.png> <reference.png> [<max differing fraction>]
//
// A pixel differs when any channel is off by more than 24 of 255 (the software
// renderer's rounding stays well inside that). Exits 0 when the pictures have one size
// and at most the given fraction of pixels differ (default 0.01), 1 otherwise, and
// prints the figures either way.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/render/Image.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: capture-compare <capture.png> <reference.png> [<max differing fraction>]\n");
        return 2;
    }
    const double allowed = argc > 3 ? std::strtod(argv[3], nullptr) : 0.01;
    std::string error;
    const auto capture = engine::Image::load(argv[1], &error);
    if (!capture) {
        std::fprintf(stderr, "cannot read %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const auto reference = engine::Image::load(argv[2], &error);
    if (!reference) {
        std::fprintf(stderr, "cannot read %s: %s\n", argv[2], error.c_str());
        return 1;
    }
    if (capture->get_size() != reference->get_size()) {
        std::fprintf(stderr, "sizes differ: %dx%d against %dx%d\n", capture->get_width(), capture->get_height(),
                     reference->get_width(), reference->get_height());
        return 1;
    }
    constexpr float THRESHOLD = 24.0f / 255.0f;
    long differing = 0;
    int left = capture->get_width(), top = capture->get_height(), right = -1, bottom = -1;  // where they differ
    for (int y = 0; y < capture->get_height(); ++y)
        for (int x = 0; x < capture->get_width(); ++x) {
            const engine::Color a = capture->get_pixel(x, y), b = reference->get_pixel(x, y);
            const float off = std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b), std::fabs(a.a - b.a)});
            if (off <= THRESHOLD) continue;
            ++differing;
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    const double fraction = static_cast<double>(differing) / (static_cast<double>(capture->get_width()) * capture->get_height());
    std::printf("%ld pixels differ (%.4f of the picture, at most %.4f allowed)", differing, fraction, allowed);
    if (differing > 0) std::printf(", within x %d..%d, y %d..%d", left, right, top, bottom);
    std::printf("\n");
    return fraction <= allowed ? 0 : 1;
}
