#pragma once
// Helpers for pixel tests: a headless GL renderer (EGL surfaceless, software
// rasteriser) and comparison of pictures within a tolerance.

#include <memory>
#include <string>

#include "engine/render/Image.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Renderer.h"

namespace engine::testkit {

struct ImageDiff {
    bool same_size = false;
    int max_channel_diff = 0;  // 0..255
    double mean_channel_diff = 0.0;
    long pixels_over = 0;      // pixels with any channel off by more than the tolerance
    [[nodiscard]] std::string describe() const;
};

// Compares RGBA pictures channel by channel.
[[nodiscard]] ImageDiff compare_images(const Image& actual, const Image& expected, int tolerance);

// A headless context and a GL renderer on it; `error` says why when either is missing.
struct HeadlessGL {
    std::unique_ptr<RenderContext> context;
    std::unique_ptr<Renderer> renderer;
    std::string error;
    [[nodiscard]] bool ok() const { return renderer != nullptr; }
};
// Forces Mesa's software rasteriser so pictures are the same on every machine.
[[nodiscard]] HeadlessGL make_headless_gl();

}  // namespace engine::testkit
