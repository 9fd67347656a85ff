#pragma once
// Seeded smooth noise (simplex, with fractal octaves) and pictures made from it.
// Tileable pictures sample the noise on a torus (two circles in 4D), so their
// left and right, top and bottom edges meet without a seam at any frequency.
// The water, magma and fog shaders read such pictures as flow maps.

#include <array>
#include <cstdint>

#include "engine/render/Image.h"

namespace engine {

class Noise {
public:
    static constexpr int MAX_OCTAVES = 12;

    explicit Noise(std::uint32_t seed = 0);

    void set_seed(std::uint32_t seed);
    [[nodiscard]] std::uint32_t get_seed() const { return _seed; }
    // Features per pixel (noise space per picture pixel).
    void set_frequency(float frequency) { _frequency = frequency; }
    [[nodiscard]] float get_frequency() const { return _frequency; }
    void set_fractal_octaves(int octaves);
    [[nodiscard]] int get_fractal_octaves() const { return _octaves; }
    void set_fractal_lacunarity(float lacunarity) { _lacunarity = lacunarity; }
    void set_fractal_gain(float gain) { _gain = gain; }

    // Values in -1..1 (fractal sums are scaled back into that range).
    [[nodiscard]] float get_noise_2d(float x, float y) const;
    [[nodiscard]] float get_noise_4d(float x, float y, float z, float w) const;
    // Single-octave simplex noise, no frequency applied.
    [[nodiscard]] float simplex_2d(float x, float y) const;
    [[nodiscard]] float simplex_4d(float x, float y, float z, float w) const;

    // A picture of the noise mapped from -1..1 to 0..255 (grey in every channel; opaque).
    // `seamless`: it tiles without visible edges.
    [[nodiscard]] Image make_image(int width, int height, bool seamless, Image::Format format = Image::Format::L8) const;

private:
    [[nodiscard]] int hash(int i) const { return _perm[static_cast<std::size_t>(i & 511)]; }

    std::uint32_t _seed = 0;
    float _frequency = 0.01f;
    int _octaves = 1;
    float _lacunarity = 2.0f;
    float _gain = 0.5f;
    std::array<std::uint8_t, 512> _perm{};
};

}  // namespace engine
