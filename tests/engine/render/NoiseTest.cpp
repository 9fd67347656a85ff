// Seeded noise pictures: repeatable, seamless when asked, and spread over the
// grey range at the settings of the water flow map.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Noise.h"

using namespace engine;

namespace {

Noise flow(std::uint32_t seed) {
    Noise n(seed);
    n.set_frequency(0.034f);
    n.set_fractal_octaves(2);
    return n;
}

// Mean grey step between columns a and b over all rows.
double column_step(const Image& image, int a, int b) {
    double sum = 0;
    for (int y = 0; y < image.get_height(); ++y) sum += std::fabs(image.get_pixel(a, y).r - image.get_pixel(b, y).r);
    return sum / image.get_height();
}

}  // namespace

TEST(Noise, SameSeedSamePictureOtherSeedAnother) {
    EXPECT_EQ(flow(82371).make_image(64, 64, true), flow(82371).make_image(64, 64, true));
    EXPECT_NE(flow(82371).make_image(64, 64, true), flow(82372).make_image(64, 64, true));
    EXPECT_EQ(flow(1).make_image(8, 4, false, Image::Format::RGBA8).get_format(), Image::Format::RGBA8);
}

TEST(Noise, SeamlessPictureWrapsLikeItsInterior) {
    const Image tile = flow(82371).make_image(256, 256, true);
    double interior = 0;
    for (int x = 1; x < 256; ++x) interior += column_step(tile, x - 1, x);
    interior /= 255;
    EXPECT_LT(column_step(tile, 255, 0), interior * 2.0);
    EXPECT_GT(interior, 0.0);
    // The plain picture does not wrap: its edges jump far more than its neighbours do.
    const Image plain = flow(82371).make_image(256, 256, false);
    EXPECT_GT(column_step(plain, 255, 0), column_step(plain, 100, 101) * 3.0);
}

TEST(Noise, FlowMapUsesTheGreyRange) {
    const Image tile = flow(82371).make_image(256, 256, true);
    float lo = 1, hi = 0;
    for (int y = 0; y < 256; y += 2)
        for (int x = 0; x < 256; x += 2) {
            lo = std::min(lo, tile.get_pixel(x, y).r);
            hi = std::max(hi, tile.get_pixel(x, y).r);
        }
    EXPECT_LT(lo, 0.3f);
    EXPECT_GT(hi, 0.7f);
    const Noise n = flow(5);
    for (float x = -50; x < 50; x += 3.7f) EXPECT_LE(std::fabs(n.get_noise_2d(x, x * 0.3f)), 1.0f);
}
