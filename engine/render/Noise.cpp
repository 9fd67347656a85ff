/*
 * Computes simplex noise in two and four dimensions, sums octaves of it and paints the result into
 * grey pictures. The seed acts only through the shuffled table _perm, which the constructor fills
 * through set_seed before any sampling. Sampling changes no state, so the same seed and settings
 * give the same values. Plain pictures take the 2D path, seamless ones the 4D path.
 */
#include "engine/render/Noise.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

// The cast truncates toward zero, so negatives with a fraction need one less: -1.3 becomes -1,
// then -2, while -2.0 stays -2. The value must fit an int.
int fast_floor(float v) {
    const int i = static_cast<int>(v);
    return v < static_cast<float>(i) ? i - 1 : i;
}

// The low three bits pick one of eight gradients, (±1, ±2) or (±2, ±1), and the result is its dot
// product with the offset: h = 5 gives 2x - y.
float grad2(int h, float x, float y) {
    h &= 7;
    const float u = h < 4 ? x : y;
    const float v = h < 4 ? y : x;
    return ((h & 1) ? -u : u) + ((h & 2) ? -2.0f * v : 2.0f * v);
}

// Each of the 32 gradients leaves one axis out, by groups of eight: w, z, y, then x.
float grad4(int h, float x, float y, float z, float w) {
    h &= 31;
    const float u = h < 24 ? x : y;
    const float v = h < 16 ? y : z;
    const float t = h < 8 ? z : w;
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v) + ((h & 4) ? -t : t);
}

// A small seeded generator for the permutation shuffle.
std::uint32_t next(std::uint32_t& state) {
    state += 0x9E3779B9u;
    std::uint32_t z = state;
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
}

}  // namespace

Noise::Noise(std::uint32_t seed) { set_seed(seed); }

void Noise::set_seed(std::uint32_t seed) {
    _seed = seed;
    std::array<std::uint8_t, 256> p{};
    for (int i = 0; i < 256; ++i) p[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    std::uint32_t state = seed;
    // Shuffles from the top down, swapping each entry with one at or below it, so every byte value
    // stays in the table exactly once.
    for (int i = 255; i > 0; --i) std::swap(p[static_cast<std::size_t>(i)], p[next(state) % static_cast<std::uint32_t>(i + 1)]);
    // Stored twice over: a lookup adds a cell index plus corner step (up to 256) to an earlier
    // hash (up to 255), and 511 is still inside.
    for (std::size_t i = 0; i < 512; ++i) _perm[i] = p[i & 255];
}

void Noise::set_fractal_octaves(int octaves) { _octaves = std::clamp(octaves, 1, MAX_OCTAVES); }

float Noise::simplex_2d(float x, float y) const {
    constexpr float F2 = 0.366025403f;  // (sqrt(3) - 1) / 2
    constexpr float G2 = 0.211324865f;  // (3 - sqrt(3)) / 6
    const float s = (x + y) * F2;
    const int i = fast_floor(x + s), j = fast_floor(y + s);
    const float t = static_cast<float>(i + j) * G2;
    const float x0 = x - (static_cast<float>(i) - t), y0 = y - (static_cast<float>(j) - t);
    // The diagonal splits the cell into two triangles; the larger offset tells which middle corner
    // to use, and a tie takes (0, 1).
    const int i1 = x0 > y0 ? 1 : 0, j1 = x0 > y0 ? 0 : 1;
    const float x1 = x0 - static_cast<float>(i1) + G2, y1 = y0 - static_cast<float>(j1) + G2;
    const float x2 = x0 - 1.0f + 2.0f * G2, y2 = y0 - 1.0f + 2.0f * G2;
    const int ii = i & 255, jj = j & 255;
    auto corner = [](float t0, int h, float cx, float cy) {
        if (t0 < 0.0f) return 0.0f;
        t0 *= t0;
        return t0 * t0 * grad2(h, cx, cy);
    };
    const float n = corner(0.5f - x0 * x0 - y0 * y0, hash(ii + hash(jj)), x0, y0) +
                    corner(0.5f - x1 * x1 - y1 * y1, hash(ii + i1 + hash(jj + j1)), x1, y1) +
                    corner(0.5f - x2 * x2 - y2 * y2, hash(ii + 1 + hash(jj + 1)), x2, y2);
    return std::clamp(40.0f * n, -1.0f, 1.0f);
}

float Noise::simplex_4d(float x, float y, float z, float w) const {
    const float F4 = (std::sqrt(5.0f) - 1.0f) / 4.0f;
    const float G4 = (5.0f - std::sqrt(5.0f)) / 20.0f;
    const float s = (x + y + z + w) * F4;
    const int i = fast_floor(x + s), j = fast_floor(y + s), k = fast_floor(z + s), l = fast_floor(w + s);
    const float t = static_cast<float>(i + j + k + l) * G4;
    const float x0 = x - (static_cast<float>(i) - t), y0 = y - (static_cast<float>(j) - t);
    const float z0 = z - (static_cast<float>(k) - t), w0 = w - (static_cast<float>(l) - t);
    // Which simplex of the hypercube: rank the offsets.
    int rx = 0, ry = 0, rz = 0, rw = 0;
    (x0 > y0 ? rx : ry)++;
    (x0 > z0 ? rx : rz)++;
    (x0 > w0 ? rx : rw)++;
    (y0 > z0 ? ry : rz)++;
    (y0 > w0 ? ry : rw)++;
    (z0 > w0 ? rz : rw)++;
    const int ii = i & 255, jj = j & 255, kk = k & 255, ll = l & 255;
    float n = 0.0f;
    // The six comparisons give each axis its own rank from 0 to 3, even on ties. Corner c steps
    // along the c highest-ranked axes: offsets (0.4, 0.1, 0.3, 0.2) rank 3, 0, 2, 1, so corner 2
    // steps along x and z.
    for (int c = 0; c < 5; ++c) {
        // Corner c: offsets 1 where the rank is at least 4 - c.
        const int oi = c == 0 ? 0 : (rx >= 4 - c ? 1 : 0);
        const int oj = c == 0 ? 0 : (ry >= 4 - c ? 1 : 0);
        const int ok = c == 0 ? 0 : (rz >= 4 - c ? 1 : 0);
        const int ol = c == 0 ? 0 : (rw >= 4 - c ? 1 : 0);
        const float g = static_cast<float>(c) * G4;
        const float cx = x0 - static_cast<float>(oi) + g, cy = y0 - static_cast<float>(oj) + g;
        const float cz = z0 - static_cast<float>(ok) + g, cw = w0 - static_cast<float>(ol) + g;
        float t0 = 0.6f - cx * cx - cy * cy - cz * cz - cw * cw;
        if (t0 < 0.0f) continue;
        t0 *= t0;
        n += t0 * t0 * grad4(hash(ii + oi + hash(jj + oj + hash(kk + ok + hash(ll + ol)))), cx, cy, cz, cw);
    }
    return std::clamp(27.0f * n, -1.0f, 1.0f);
}

float Noise::get_noise_2d(float x, float y) const {
    float sum = 0.0f, amplitude = 1.0f, total = 0.0f, f = _frequency;
    for (int o = 0; o < _octaves; ++o) {
        // The shift keeps octaves apart at the origin, where scaling alone would have them all
        // sample the same point.
        sum += amplitude * simplex_2d(x * f + static_cast<float>(o) * 17.13f, y * f);
        total += amplitude;
        amplitude *= _gain;
        f *= _lacunarity;
    }
    // Dividing by the summed amplitudes undoes their growth: gain 0.5 over three octaves sums to
    // 1.75. A gain of -1 over two octaves sums to 0, and the result is then 0.
    return total > 0.0f ? sum / total : 0.0f;
}

float Noise::get_noise_4d(float x, float y, float z, float w) const {
    float sum = 0.0f, amplitude = 1.0f, total = 0.0f, f = _frequency;
    for (int o = 0; o < _octaves; ++o) {
        const float shift = static_cast<float>(o) * 17.13f;
        sum += amplitude * simplex_4d(x * f + shift, y * f, z * f, w * f);
        total += amplitude;
        amplitude *= _gain;
        f *= _lacunarity;
    }
    return total > 0.0f ? sum / total : 0.0f;
}

Image Noise::make_image(int width, int height, bool seamless, Image::Format format) const {
    Image image(width, height, format);
    const float two_pi = 2.0f * std::numbers::pi_v<float>;
    // On the torus each axis is a circle whose length is the picture's size, so
    // the frequency keeps its meaning of features per pixel.
    const float rx = static_cast<float>(width) / two_pi, ry = static_cast<float>(height) / two_pi;
    for (int y = 0; y < image.get_height(); ++y) {
        // Divides by the height, not height - 1: a row at `height` would have the same angle as
        // row 0, so the last row meets the first at the normal step.
        const float b = two_pi * static_cast<float>(y) / static_cast<float>(std::max(1, height));
        for (int x = 0; x < image.get_width(); ++x) {
            const float a = two_pi * static_cast<float>(x) / static_cast<float>(std::max(1, width));
            const float v = seamless ? get_noise_4d(rx * std::cos(a), rx * std::sin(a), ry * std::cos(b), ry * std::sin(b))
                                     : get_noise_2d(static_cast<float>(x), static_cast<float>(y));
            const float g = std::clamp(v * 0.5f + 0.5f, 0.0f, 1.0f);
            image.set_pixel(x, y, Color{g, g, g, 1});
        }
    }
    return image;
}

}  // namespace engine
