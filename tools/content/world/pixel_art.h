#pragma once
// Small deterministic helpers for the generated pixel art: integer hashing (no library
// random distributions, whose output differs between standard libraries), palettes and
// picture encoding.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "engine/render/Image.h"

namespace content {

// A well-mixed 32-bit hash of up to four integers and a seed.
[[nodiscard]] std::uint32_t hash32(std::uint32_t seed, int a, int b = 0, int c = 0, int d = 0);
// Uniform in [0, 1).
[[nodiscard]] double hash01(std::uint32_t seed, int a, int b = 0, int c = 0, int d = 0);
// Smooth value noise in [0, 1) with the given cell size; tiles with `period` cells when above 0.
[[nodiscard]] double value_noise(std::uint32_t seed, double x, double y, double cell, int period = 0);

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};
[[nodiscard]] Rgba rgb(std::uint32_t hex, std::uint8_t alpha = 255);
[[nodiscard]] Rgba shade(Rgba c, int delta);
[[nodiscard]] Rgba mix(Rgba a, Rgba b, double t);

void put(engine::Image& image, int x, int y, Rgba c);
[[nodiscard]] Rgba get(const engine::Image& image, int x, int y);
// Alpha-blends c over the pixel.
void blend(engine::Image& image, int x, int y, Rgba c);
void fill_rect(engine::Image& image, int x, int y, int w, int h, Rgba c);
void fill_ellipse(engine::Image& image, double cx, double cy, double rx, double ry, Rgba c);
// Draws a one-pixel darker outline around every opaque region (pixel-art look).
void outline(engine::Image& image, Rgba c);

// Lossless WebP bytes of an RGBA picture.
[[nodiscard]] std::vector<std::uint8_t> encode_webp_lossless(const engine::Image& image);

}  // namespace content
